/*
 * The customer-group editor is a fixed-size window with a one-column grid over CGrupTan, driven by
 * navigator buttons that call Table1 directly. Every dataset signal reruns updateButtons, so the
 * buttons follow Table1's state. Posting, inserting and refreshing first pass through
 * checkBeforePost, which trims the name and rejects empty or over-long ones. The list opens when
 * the window is shown; closing with a typed group posts it, and the window stays open if that
 * fails.
 */
#include "kelvora/backoffice/CariGrupTan.h"
#include "ui_CariGrupTan.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QHeaderView>

namespace {

// The longest group name accepted, in characters.
constexpr int GroupWidth = 20;

} // namespace

TCariGrupTan1::TCariGrupTan1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TCariGrupTan1)
    , Table1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    setFixedSize(size());
    // Edits are written back to CGrupTan, with rows identified by Id.
    Table1.setUpdateTable(QStringLiteral("CGrupTan"), QStringLiteral("Id"));
    DataSource1 = new platform::DatasetModel(Table1, this);
    DataSource1->setColumns({{QStringLiteral("CariGrup"), QStringLiteral("Cari Grupları")}});
    DataSource1->setErrorHandler([](const std::exception& e) { platform::reportError(QString::fromUtf8(e.what())); });
    DataSource1->bindView(ui->DBGrid1);
    ui->DBGrid1->verticalHeader()->hide();
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);

    using platform::connectGuarded;
    connectGuarded(ui->DBNavigator1First, &QToolButton::clicked, this, [this] { Table1.first(); });
    connectGuarded(ui->DBNavigator1Prior, &QToolButton::clicked, this, [this] { Table1.prior(); });
    connectGuarded(ui->DBNavigator1Next, &QToolButton::clicked, this, [this] { Table1.next(); });
    connectGuarded(ui->DBNavigator1Last, &QToolButton::clicked, this, [this] { Table1.last(); });
    connectGuarded(ui->DBNavigator1Insert, &QToolButton::clicked, this, [this] {
        // A group being typed is checked before a new row starts. If the check fails, the
        // exception stops the insert.
        checkBeforePost();
        Table1.insert();
        ui->DBGrid1->setFocus();
        // The editor opens on the new row's only column, so typing can start at once.
        ui->DBGrid1->edit(DataSource1->index(Table1.currentRow(), 0));
    });
    connectGuarded(ui->DBNavigator1Delete, &QToolButton::clicked, this, &TCariGrupTan1::deleteCurrent);
    connectGuarded(ui->DBNavigator1Edit, &QToolButton::clicked, this, [this] { Table1.edit(); });
    connectGuarded(ui->DBNavigator1Post, &QToolButton::clicked, this, &TCariGrupTan1::post);
    connectGuarded(ui->DBNavigator1Cancel, &QToolButton::clicked, this, [this] { Table1.cancel(); });
    connectGuarded(ui->DBNavigator1Refresh, &QToolButton::clicked, this, [this] {
        // A pending edit is checked before the rows are read again.
        checkBeforePost();
        Table1.requery();
    });
    // Any change of state or position recomputes which buttons are enabled.
    for (auto sig : {&platform::Query::afterOpen, &platform::Query::afterClose, &platform::Query::afterScroll,
                     &platform::Query::afterInsert, &platform::Query::afterEdit, &platform::Query::afterPost,
                     &platform::Query::afterCancel, &platform::Query::afterDelete})
        connect(&Table1, sig, this, [this] { updateButtons(); });
    connect(&Table1, &platform::Query::rowChanged, this, [this] { updateButtons(); });
    updateButtons();
}

TCariGrupTan1::~TCariGrupTan1()
{
    delete ui;
}

void TCariGrupTan1::openList()
{
    // Once open, the list is not re-read here, so the current row and any pending edit survive a
    // second show.
    if (Table1.isActive())
        return;
    Table1.setSql(QStringLiteral("SELECT * FROM CGrupTan Order By CariGrup"));
    Table1.open();
}

QStringList TCariGrupTan1::groups() const
{
    QStringList names;
    const int col = Table1.fieldIndex(QStringLiteral("CariGrup"));
    // If there is no CariGrup field, col is -1 and the loop does not run, so the list is empty. An
    // empty table gives an empty list as well.
    for (int r = 0; col >= 0 && r < Table1.recordCount(); ++r)
        names << platform::Field::toText(Table1.value(r, col)).trimmed();
    return names;
}

// A group is a name of at most 20 characters; an unnamed one is not stored.
void TCariGrupTan1::checkBeforePost()
{
    // Only a row in edit state that has changes is checked; otherwise there is nothing to store.
    if (!Table1.isEditing() || !Table1.isModified())
        return;
    const QString name = Table1.fieldByName(QStringLiteral("CariGrup")).asString().trimmed();
    if (name.isEmpty())
        throw platform::AppError(QStringLiteral("Grup adı girilmedi."));
    // "  Toptan  " is trimmed to "Toptan" and accepted; a 21-character name is rejected, while one
    // of 20 is accepted.
    if (name.size() > GroupWidth)
        throw platform::AppError(QStringLiteral("Grup adı en çok %1 karakter olabilir.").arg(GroupWidth));
    // The trimmed name is written back, so surrounding blanks are not stored.
    Table1.fieldByName(QStringLiteral("CariGrup")).setValue(name);
}

void TCariGrupTan1::post()
{
    checkBeforePost();
    Table1.post();
}

void TCariGrupTan1::deleteCurrent()
{
    if (!Table1.isActive() || Table1.isEmpty())
        return;
    // A row being inserted is not stored yet, so it is dropped without asking.
    if (Table1.state() == platform::Query::State::Insert) {
        Table1.cancel();
        return;
    }
    if (!platform::Dialogs::instance().confirm(QStringLiteral("Kayıt silinsin mi?")))
        return;
    Table1.deleteRecord();
}

void TCariGrupTan1::updateButtons()
{
    const bool active = Table1.isActive();
    const bool editing = Table1.isEditing();
    const bool rows = active && !Table1.isEmpty();
    // First and Prior are off while editing or on the first row; Next and Last are off on the last
    // row.
    for (QWidget* b : {ui->DBNavigator1First, ui->DBNavigator1Prior})
        b->setEnabled(rows && !editing && !Table1.bof());
    for (QWidget* b : {ui->DBNavigator1Next, ui->DBNavigator1Last})
        b->setEnabled(rows && !editing && !Table1.eof());
    // Insert needs only an open table, so a group can be added to an empty list.
    ui->DBNavigator1Insert->setEnabled(active);
    ui->DBNavigator1Delete->setEnabled(rows);
    ui->DBNavigator1Edit->setEnabled(rows && !editing);
    ui->DBNavigator1Post->setEnabled(editing);
    ui->DBNavigator1Cancel->setEnabled(editing);
    ui->DBNavigator1Refresh->setEnabled(active);
}

void TCariGrupTan1::onShow()
{
    openList();
    // Without a parent window the position is left as it is.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void TCariGrupTan1::onClose(platform::CloseAction& action)
{
    // Not editing: the close goes ahead.
    if (!Table1.isEditing())
        return;
    // A typed group is kept as the grid keeps it when the row is left; one that cannot be
    // stored keeps the window open.
    if (!Table1.isModified()) {
        Table1.cancel();
        return;
    }
    // guarded returns false when post throws; CloseAction::None then keeps the window open with
    // the row still in edit.
    if (!platform::guarded([&] { post(); }))
        action = platform::CloseAction::None;
}
