#pragma once
#include "kelvora/backoffice/DefinitionForm.h"
#include "platform/db/Query.h"

namespace Ui {
class TGarsonTan1;
}

namespace platform {
class DatasetModel;
}

class TGarsonTan1 : public DefinitionForm {
    Q_OBJECT
public:
    explicit TGarsonTan1(QWidget* parent = nullptr);
    ~TGarsonTan1() override;

    Ui::TGarsonTan1* ui;

    // On the main window's connection; other windows read it as a lookup list.
    platform::Query qGarson1;
    // The waiter list of the bill windows' waiter boxes (key field Kod).
    platform::DatasetModel* DataSource1 = nullptr;

protected:
    void onShow() override;
};
