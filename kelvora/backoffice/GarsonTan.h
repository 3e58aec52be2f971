#pragma once
#include "platform/db/Query.h"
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

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qGarson1;
};
