#include "kelvora/backoffice/CariGrupTan.h"
#include "ui_CariGrupTan.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/AppError.h"

namespace {

constexpr int GroupWidth = 20;

} // namespace

TCariGrupTan1::TCariGrupTan1(QWidget* parent)
    : DefinitionForm(parent)
    , ui(new Ui::TCariGrupTan1)
    , Table1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    setFixedSize(size());
    DataSource1 = new platform::DatasetModel(Table1, this);
    platform::GridColumn grup{QStringLiteral("CariGrup"), QStringLiteral("Cari Grupları")};
    grup.maxLength = GroupWidth;
    bindList(ui->cxGrid1, ui->DBNavigator1, Table1, QStringLiteral("CGrupTan"), QStringLiteral("DBGrid1"), {grup});
    // An unnamed group is not stored.
    Table1.setWriteHook([](platform::Query& q, platform::Query::WriteKind kind, const std::function<void()>& write) {
        if (kind != platform::Query::WriteKind::Delete
            && q.fieldByName(QStringLiteral("CariGrup")).asString().trimmed().isEmpty())
            throw platform::AppError(QStringLiteral("Grup adı girilmedi."));
        write();
    });
}

TCariGrupTan1::~TCariGrupTan1()
{
    delete ui;
}

void TCariGrupTan1::openList()
{
    if (Table1.isActive())
        return;
    Table1.setSql(QStringLiteral("SELECT * FROM CGrupTan Order By CariGrup"));
    Table1.open();
}

QStringList TCariGrupTan1::groups() const
{
    QStringList names;
    const int col = Table1.fieldIndex(QStringLiteral("CariGrup"));
    for (int r = 0; col >= 0 && r < Table1.recordCount(); ++r)
        names << platform::Field::toText(Table1.value(r, col)).trimmed();
    return names;
}

void TCariGrupTan1::onShow()
{
    openList();
    centreOnMainWindow();
}
