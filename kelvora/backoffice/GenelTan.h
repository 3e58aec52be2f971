#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TGenelTan1;
}

class TGenelTan1 : public platform::Form {
    Q_OBJECT
public:
    explicit TGenelTan1(QWidget* parent = nullptr);
    ~TGenelTan1() override;

    Ui::TGenelTan1* ui;
};
