#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TLogin1;
}

class TLogin1 : public platform::Form {
    Q_OBJECT
public:
    explicit TLogin1(QWidget* parent = nullptr);
    ~TLogin1() override;

    Ui::TLogin1* ui;
};
