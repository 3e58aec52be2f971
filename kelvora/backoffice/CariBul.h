#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TCariBul1;
}

class TCariBul1 : public platform::Form {
    Q_OBJECT
public:
    explicit TCariBul1(QWidget* parent = nullptr);
    ~TCariBul1() override;

    Ui::TCariBul1* ui;
};
