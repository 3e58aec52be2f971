#include "kelvora/backoffice/MasaTan.h"
#include "ui_MasaTan.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/SalonTan.h"
#include "kelvora/data/Definitions.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Database.h"
#include "platform/ui/AppError.h"
#include "platform/ui/ErrorGuard.h"

using platform::GridColumn;

TMasaTan1::TMasaTan1(QWidget* parent)
    : DefinitionForm(parent)
    , ui(new Ui::TMasaTan1)
    , qMasaTanim1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    OpenPictureDialog1.filter = QStringLiteral("Bitmaps (*.bmp)");
    OpenPictureDialog1.initialDir = QStringLiteral(".");

    GridColumn id{QStringLiteral("Id")};
    id.readOnly = true;
    id.kind = GridColumn::Kind::Integer;
    GridColumn masa{QStringLiteral("Masa")};
    masa.maxLength = 50;
    GridColumn salon{QStringLiteral("Salon")};
    salon.kind = GridColumn::Kind::Lookup;
    // The halls window is made after this one.
    salon.list = [] { return SalonTan1 ? SalonTan1->DataSource1 : nullptr; };
    salon.listField = QStringLiteral("SalonAdi");
    GridColumn durum{QStringLiteral("Durum")};
    durum.kind = GridColumn::Kind::Integer;
    GridColumn garson{QStringLiteral("Garson")};
    garson.maxLength = 200;
    GridColumn resim{QStringLiteral("MasaResmi"), QStringLiteral("Masa Şekli *.bmp")};
    resim.kind = GridColumn::Kind::Button;
    resim.maxLength = 200;
    // Positions on the hall tab, in pixels.
    GridColumn x{QStringLiteral("Poz_X")};
    x.kind = GridColumn::Kind::Integer;
    x.minimum = 0;
    x.maximum = 32767;
    GridColumn y = x;
    y.field = QStringLiteral("Poz_Y");
    bindList(ui->cxGrid1, ui->DBNavigator1, qMasaTanim1, QStringLiteral("MasaTanim"),
             QStringLiteral("cxGrid1DBTableView1"), {id, masa, salon, durum, garson, resim, x, y});
    ui->cxGrid1->setFooterCount(QStringLiteral("Id"));
    qMasaTanim1.setWriteHook([this](platform::Query& q, platform::Query::WriteKind kind,
                                    const std::function<void()>& write) { checkWrite(q, kind, write); });
    platform::connectGuarded(ui->cxGrid1, &platform::DataGrid::buttonClicked, this, [this](int column) {
        if (column == ui->cxGrid1->columnOf(QStringLiteral("MasaResmi")))
            cxGrid1DBTableView1MasaResmiPropertiesButtonClick();
    });
}

TMasaTan1::~TMasaTan1()
{
    delete ui;
}

void TMasaTan1::onShow()
{
    if (SalonTan1)
        ui->cxGrid1->setContentFont(SalonTan1->cxStyle1);
    // States change all day (bills opened and paid, here and on other terminals): the list as
    // read at start-up would show bills long gone.
    readAgain();
}

void TMasaTan1::readAgain()
{
    // A row being typed into is the user's; it is not thrown away.
    if (!qMasaTanim1.isActive() || qMasaTanim1.isEditing())
        return;
    const int row = qMasaTanim1.currentRow();
    qMasaTanim1.requery();
    if (row >= 0 && !qMasaTanim1.isEmpty())
        qMasaTanim1.moveTo(qMin(row, qMasaTanim1.recordCount() - 1));
}

void TMasaTan1::cxGrid1DBTableView1MasaResmiPropertiesButtonClick()
{
    pickFileInto(OpenPictureDialog1, QStringLiteral("MasaResmi"));
}

void TMasaTan1::checkWrite(platform::Query& q, platform::Query::WriteKind kind,
                           const std::function<void()>& write)
{
    using Kind = platform::Query::WriteKind;
    platform::Database& db = q.database();
    const QVariant id = q.fieldValue(q.fieldIndex(QStringLiteral("Id")));
    if (kind == Kind::Delete) {
        // Its open bill would stay behind with no table to reach it from.
        platform::Transaction t(db);
        if (const qint64 bill = kelvora::data::tableBill(db, id); bill > 0)
            throw platform::AppError(
                QStringLiteral("Masada açık adisyon var (%1); masa silinemez.").arg(bill));
        write();
        t.commit();
        return;
    }
    const int masaField = q.fieldIndex(QStringLiteral("Masa"));
    const int salonField = q.fieldIndex(QStringLiteral("Salon"));
    const bool inserted = kind == Kind::Insert;
    const QString name = platform::Field::toText(q.fieldValue(masaField));
    const QString hall = platform::Field::toText(q.fieldValue(salonField));
    const bool nameSet = inserted || q.isFieldChanged(masaField);
    // The hall list may be older than another terminal's rename or delete of a hall.
    const bool hallSet = (inserted || q.isFieldChanged(salonField)) && !hall.trimmed().isEmpty();
    if (!nameSet && !hallSet) {
        write();
        return;
    }
    // A table without a name could not be told apart from another.
    if (nameSet && name.trimmed().isEmpty())
        throw platform::AppError(QStringLiteral("Masa adı boş olamaz."));
    platform::Transaction t(db);
    if (nameSet && kelvora::data::tableNameTaken(db, name, id))
        throw platform::AppError(
            QStringLiteral("\"%1\" adında bir masa zaten var. Masa adı bütün salonlarda tek olmalı.").arg(name));
    if (hallSet && !kelvora::data::hallExists(db, hall))
        throw platform::AppError(
            QStringLiteral("\"%1\" adında bir salon artık yok; masa kaydedilmedi. Salon listesini yenileyin.").arg(hall));
    write();
    t.commit();
}
