/*
 * Edits the list of halls. The constructor binds the grid, the navigator and qSalonTanim1, and
 * installs checkWrite as the write hook, which runs each insert, update and delete inside a
 * transaction. checkWrite refuses an empty or taken name on insert or rename. It also refuses to
 * delete a hall that was renamed elsewhere or that still has tables. A rename moves the hall's
 * tables to the new name before the commit.
 */
#include "kelvora/backoffice/SalonTan.h"
#include "ui_SalonTan.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/MasaTan.h"
#include "kelvora/data/Definitions.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Database.h"
#include "platform/db/DatasetModel.h"
#include "platform/ui/AppError.h"

using platform::DbNavigator;
using platform::GridColumn;

TSalonTan1::TSalonTan1(QWidget* parent)
    : DefinitionForm(parent)
    , ui(new Ui::TSalonTan1)
    , qSalonTanim1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    // The table window's hall column lists its halls through this model over qSalonTanim1.
    DataSource1 = new platform::DatasetModel(qSalonTanim1, this);
    cxStyle1.setBold(true);

    GridColumn id{QStringLiteral("Id")};
    id.readOnly = true;
    id.kind = GridColumn::Kind::Integer;
    GridColumn ad{QStringLiteral("SalonAdi"), QStringLiteral("Salon Adı")};
    // Tables store their hall's name in 50 characters.
    ad.maxLength = 50;
    bindList(ui->cxGrid1, ui->DBNavigator1, qSalonTanim1, QStringLiteral("SalonTan"),
             QStringLiteral("cxGrid1DBTableView1"), {id, ad});
    ui->cxGrid1->setFooterCount(QStringLiteral("Id"));
    ui->DBNavigator1->setVisibleButtons({DbNavigator::Button::Insert, DbNavigator::Button::Delete,
                                         DbNavigator::Button::Edit, DbNavigator::Button::Post,
                                         DbNavigator::Button::Cancel, DbNavigator::Button::Refresh});
    qSalonTanim1.setWriteHook([this](platform::Query& q, platform::Query::WriteKind kind,
                                     const std::function<void()>& write) { checkWrite(q, kind, write); });
}

TSalonTan1::~TSalonTan1()
{
    delete ui;
}

void TSalonTan1::checkWrite(platform::Query& q, platform::Query::WriteKind kind,
                            const std::function<void()>& write)
{
    using Kind = platform::Query::WriteKind;
    platform::Database& db = q.database();
    const int adField = q.fieldIndex(QStringLiteral("SalonAdi"));
    const QString name = platform::Field::toText(q.fieldValue(adField));
    const QString oldName = platform::Field::toText(q.oldValue(adField));
    const QVariant id = q.fieldValue(q.fieldIndex(QStringLiteral("Id")));
    // A rename is an update whose name text really differs; retyping the same name moves no tables
    // and skips the name checks.
    const bool renamed = kind == Kind::Update && q.isFieldChanged(adField) && name != oldName;

    // The checks, the write and the move of the tables commit together; an exception before commit
    // leaves nothing committed.
    platform::Transaction t(db);
    if (kind == Kind::Delete) {
        // Renamed elsewhere, its tables went with the new name: the count under the name seen
        // here would find none.
        if (const auto stored = kelvora::data::storedHallName(db, id); stored && *stored != name)
            throw platform::AppError(
                QStringLiteral("\"%1\" salonu başka bir terminalde değiştirilmiş; silinmedi. Listeyi yenileyin.")
                    .arg(name));
        if (kelvora::data::hallTableCount(db, name) > 0)
            throw platform::AppError(
                QStringLiteral("\"%1\" salonunda masalar var; salon silinemez. Önce masalarını silin ya da "
                               "başka salona taşıyın.").arg(name));
        write();
        t.commit();
        return;
    }
    if ((kind == Kind::Insert || renamed) && name.trimmed().isEmpty())
        throw platform::AppError(QStringLiteral("Salon adı boş olamaz."));
    if ((kind == Kind::Insert || renamed) && kelvora::data::hallNameTaken(db, name, id))
        throw platform::AppError(QStringLiteral("\"%1\" adında bir salon zaten var.").arg(name));
    write();
    int moved = 0;
    // moveHallTables returns how many tables it moved from the old name to the new; only a nonzero
    // count makes the table window read its list again.
    if (renamed)
        moved = kelvora::data::moveHallTables(db, oldName, name);
    t.commit();

    // The table window shows the tables in their new hall, unless a row there is being edited.
    if (moved > 0 && MasaTan1)
        MasaTan1->readAgain();
}
