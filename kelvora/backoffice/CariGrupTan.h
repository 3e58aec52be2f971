#pragma once
#include "platform/ui/Form.h"

namespace Ui {
class TCariGrupTan1;
}

class TCariGrupTan1 : public platform::Form {
    Q_OBJECT
public:
    explicit TCariGrupTan1(QWidget* parent = nullptr);
    ~TCariGrupTan1() override;

    Ui::TCariGrupTan1* ui;
};
