/*
 * Edits the printer definitions: a name, a design file picked through OpenDialog1, and a set of
 * product groups stored as a mask text. The definition* readers give, per row, either the grid's
 * display text or a value taken straight from the dataset.
 */
#include "kelvora/backoffice/YaziciTanim.h"
#include "ui_YaziciTanim.h"

#include "kelvora/Forms.h"
#include "kelvora/data/GroupMask.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ui/ErrorGuard.h"

using platform::GridColumn;
namespace mask = kelvora::data;

TYaziciTanim1::TYaziciTanim1(QWidget* parent)
    : DefinitionForm(parent)
    , ui(new Ui::TYaziciTanim1)
    , qYaziciTanim1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    OpenDialog1.title = QStringLiteral("Dizayn Dosyası Seç");
    OpenDialog1.filter = QStringLiteral("Dizayn Dosyası (*.frf)");
    OpenDialog1.initialDir = QStringLiteral(".");
    OpenDialog1.fileName = QStringLiteral("*.frf");

    GridColumn name{QStringLiteral("YaziciAdi"), QStringLiteral("Yazici Adı")};
    name.maxLength = 100;
    GridColumn design{QStringLiteral("DizaynAdi"), QStringLiteral("Dizayn Adı")};
    design.kind = GridColumn::Kind::Button;
    design.maxLength = 100;
    GridColumn groups{QStringLiteral("GrupAdi"), QStringLiteral("Grup Adı")};
    groups.kind = GridColumn::Kind::CheckList;
    groups.checkItems = &cxGrid1DBTableView1GrupAdi;
    // Ticked items become the mask text stored in GrupAdi; decode turns the stored text back into
    // the item indexes that the check list ticks.
    groups.encode = [](const QList<int>& ticked) { return QVariant(mask::maskText(ticked)); };
    groups.decode = [](const QVariant& v) { return mask::maskBits(platform::Field::toText(v)); };
    // The cell resolves names against the items as they are at each call, so it follows a later
    // fill of the item list.
    groups.display = [this](const QVariant& v) {
        return mask::maskDisplay(
            mask::maskNames(platform::Field::toText(v), cxGrid1DBTableView1GrupAdi.descriptions()));
    };
    bindList(ui->cxGrid1, ui->DBNavigator1, qYaziciTanim1, QStringLiteral("YaziciTanim"),
             QStringLiteral("cxGrid1DBTableView1"), {name, design, groups});
    platform::connectGuarded(ui->cxGrid1, &platform::DataGrid::buttonClicked, this, [this](int column) {
        // Only the design column has a button, so only its clicks open the picker.
        if (column == DesignColumn)
            cxGrid1DBTableView1DizaynAdiPropertiesButtonClick();
    });
}

TYaziciTanim1::~TYaziciTanim1()
{
    delete ui;
}

void TYaziciTanim1::onShow()
{
    centreOnMainWindow();
}

void TYaziciTanim1::cxGrid1DBTableView1DizaynAdiPropertiesButtonClick()
{
    pickFileInto(OpenDialog1, QStringLiteral("DizaynAdi"));
}

namespace {
// An empty text when the column is missing from the result, so the readers below need no check of
// their own.
QString column(const platform::Query& q, int row, const char* name)
{
    const int i = q.fieldIndex(QString::fromLatin1(name));
    return i < 0 ? QString() : platform::Field::toText(q.value(row, i));
}
} // namespace

int TYaziciTanim1::definitionCount() const
{
    return qYaziciTanim1.isActive() ? ui->cxGrid1->recordCount() : 0;
}

QString TYaziciTanim1::definitionDesign(int row) const
{
    return ui->cxGrid1->displayText(row, DesignColumn);
}

QString TYaziciTanim1::definitionGroups(int row) const
{
    return ui->cxGrid1->displayText(row, GroupsColumn);
}

// Taken from the stored mask rather than the grid's joined display text, so each name comes as its
// own item.
QStringList TYaziciTanim1::definitionGroupNames(int row) const
{
    return mask::maskNames(column(qYaziciTanim1, row, "GrupAdi"), cxGrid1DBTableView1GrupAdi.descriptions());
}

qint64 TYaziciTanim1::definitionId(int row) const
{
    // Zero when the column is missing or its text is not a number, since toLongLong gives 0 on an
    // empty or unreadable text.
    return column(qYaziciTanim1, row, "Id").toLongLong();
}

QString TYaziciTanim1::definitionName(int row) const
{
    return column(qYaziciTanim1, row, "YaziciAdi");
}
