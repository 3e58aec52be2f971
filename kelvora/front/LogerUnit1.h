#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TLogForm1;
}

class TLogForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TLogForm1(QWidget* parent = nullptr);
    ~TLogForm1() override;

    Ui::TLogForm1* ui;
};
