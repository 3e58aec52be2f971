#include "kelvora/backoffice/YaziciTanim.h"
#include "ui_YaziciTanim.h"

#include "kelvora/Forms.h"
#include "kelvora/data/GroupMask.h"
#include "kelvora/front/Kelvo.h"

TYaziciTanim1::TYaziciTanim1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TYaziciTanim1)
    , qYaziciTanim1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
}

TYaziciTanim1::~TYaziciTanim1()
{
    delete ui;
}

namespace {
QString column(const platform::Query& q, int row, const char* name)
{
    const int i = q.fieldIndex(QString::fromLatin1(name));
    return i < 0 ? QString() : platform::Field::toText(q.value(row, i));
}
} // namespace

int TYaziciTanim1::definitionCount() const
{
    return qYaziciTanim1.isActive() ? qYaziciTanim1.recordCount() : 0;
}

QString TYaziciTanim1::definitionDesign(int row) const
{
    return column(qYaziciTanim1, row, "DizaynAdi");
}

QString TYaziciTanim1::definitionGroups(int row) const
{
    QStringList pickList;
    for (const auto& item : cxGrid1DBTableView1GrupAdi.items)
        pickList << item.description;
    return kelvora::data::maskDisplay(
        kelvora::data::maskNames(column(qYaziciTanim1, row, "GrupAdi"), pickList));
}

qint64 TYaziciTanim1::definitionId(int row) const
{
    return column(qYaziciTanim1, row, "Id").toLongLong();
}

QString TYaziciTanim1::definitionName(int row) const
{
    return column(qYaziciTanim1, row, "YaziciAdi");
}
