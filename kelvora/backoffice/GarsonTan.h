#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TGarsonTan1;
}

class TGarsonTan1 : public platform::Form {
    Q_OBJECT
public:
    explicit TGarsonTan1(QWidget* parent = nullptr);
    ~TGarsonTan1() override;

    Ui::TGarsonTan1* ui;
};
