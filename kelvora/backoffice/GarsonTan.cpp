/*
 * Sets up the waiter definition window. qGarson1 runs on the main window's connection and is shown
 * in the grid through bindList, with posts going to the table Plasiyerler by Id. DataSource1 wraps
 * the same query as a model for other windows, and the window centres on the main window when
 * shown.
 */
#include "kelvora/backoffice/GarsonTan.h"
#include "ui_GarsonTan.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/DatasetModel.h"

using platform::GridColumn;

TGarsonTan1::TGarsonTan1(QWidget* parent)
    : DefinitionForm(parent)
    , ui(new Ui::TGarsonTan1)
    , qGarson1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    DataSource1 = new platform::DatasetModel(qGarson1, this);

    // Id stays in the dataset as the update key but is hidden from the grid.
    GridColumn id{QStringLiteral("Id")};
    id.visible = false;
    GridColumn kod{QStringLiteral("Kod")};
    kod.maxLength = 20;
    GridColumn satici{QStringLiteral("Satici"), QStringLiteral("Garson")};
    satici.maxLength = 200;
    GridColumn depo{QStringLiteral("Depo")};
    depo.maxLength = 20;
    GridColumn oran{QStringLiteral("Oran")};
    oran.kind = GridColumn::Kind::Float;
    // The password is typed into a masked cell of at most four characters.
    GridColumn parola{QStringLiteral("Parola")};
    parola.kind = GridColumn::Kind::Password;
    parola.maxLength = 4;
    bindList(ui->cxGrid1, ui->DBNavigator1, qGarson1, QStringLiteral("Plasiyerler"),
             QStringLiteral("cxGrid1DBTableView1"), {id, kod, satici, depo, oran, parola});
}

TGarsonTan1::~TGarsonTan1()
{
    delete ui;
}

void TGarsonTan1::onShow()
{
    centreOnMainWindow();
}
