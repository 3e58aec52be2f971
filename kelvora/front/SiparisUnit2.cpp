/*
 * The order window's logic: it binds the open-order list, the menu groups and products and a
 * code-built line grid, opens a table bill or a phone order as a header row in qStokIslem1, fills
 * the grid from product entry and saves header and lines in one transaction. insertHeader posts
 * the header with a filling mark and leaves it in edit, and heartbeat_ renews that mark while
 * unsavedDocNo_ names a header never saved. Kaydet writes only while the document is still open
 * and its stored lines match linesWritten_, the stamp of what this window last wrote. refreshing_
 * keeps controls filled from the header from writing back into it, and closing forgets an unsaved
 * header before the clean-up runs.
 */
#include "kelvora/front/SiparisUnit2.h"
#include "ui_SiparisUnit2.h"
#include "ui_GenelTan.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariBul.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/data/Bill.h"
#include "kelvora/data/Documents.h"
#include "kelvora/data/Money.h"
#include "kelvora/data/PrintQueue.h"
#include "kelvora/data/Products.h"
#include "kelvora/data/Records.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/LogerUnit1.h"
#include "kelvora/front/Tahsilat.h"
#include "kelvora/front/UrunEkle.h"
#include "ui_UrunEkle.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ini/ProfileFile.h"
#include "platform/os/Clock.h"
#include "platform/os/Launcher.h"
#include "platform/os/Pointer.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

using platform::Field;
using platform::Formatter;

namespace {

// The INI section under which restoreFormState reads and saveFormState writes the window's
// position and maximised state.
const QString SectionName = QStringLiteral("Siparis");
// Shared by the list's delete and the window's cancel, for a document whose lines no longer match
// the stamp they passed.
const QString NotDeletedChanged = QStringLiteral("Bu sipariş başka bir terminalde değiştirildi; silinmedi.");

// The grey text a grid shows in place of rows when it has none.
QLabel* emptyText(QTableView* view, const QString& text, const QString& name)
{
    // A child of the viewport, so it is drawn over the empty rows area; disabled to show greyed;
    // the callers switch its visibility as rows come and go.
    auto* l = new QLabel(text, view->viewport());
    l->setObjectName(name);
    l->setEnabled(false);
    l->move(8, 8);
    l->adjustSize();
    return l;
}

// The row header is hidden and every row held at the given height (30 for groups, 50 for
// products), so the user cannot resize rows.
void fixedRows(QTableView* view, int height)
{
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(height);
}

// A child missing under that name is skipped without error, so a caller can fill only the boxes a
// window actually has.
void setChildProperty(QObject* root, const char* name, const char* property, const QVariant& value)
{
    if (QObject* o = root->findChild<QObject*>(QString::fromLatin1(name)))
        o->setProperty(property, value);
}

} // namespace

// ---------------------------------------------------------------- window

TSiparisForm1::TSiparisForm1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TSiparisForm1)
    , qStokIslem1(Menu1->ADOConnection1)
    , qTeslimat1(Menu1->ADOConnection1)
    , qPlasiyer1(Menu1->ADOConnection1)
    , qStokGrup1(Menu1->ADOConnection1)
    , qStokKart1(Menu1->ADOConnection1)
    , qStokFiyat1(Menu1->ADOConnection1)
    , StokDB1(Menu1->ADOConnection1)
    , qStokKal1(Menu1->ADOConnection1)
    , ADOQuery1(Menu1->ADOConnection1)
    , ADOQuery2(Menu1->ADOConnection1)
{
    // Must come first: every ui-> widget used below is created here.
    ui->setupUi(this);

    // Header posts go to Stokisl, keyed by Irsaliye_id, whose display uses the document-number
    // format read back by refreshHeaderControls.
    qStokIslem1.setUpdateTable(QStringLiteral("Stokisl"), QStringLiteral("Irsaliye_id"));
    qStokIslem1.setDisplayFormat(QStringLiteral("Irsaliye_id"), Formatter::DocumentNoFormat);

    // Open-order list.
    TeslimatDS1 = new platform::DatasetModel(qTeslimat1, this);
    // Owner title, total and waiter code; only the total gets the amount format and right
    // alignment.
    TeslimatDS1->setColumns({
        {QStringLiteral("Unvan"), QStringLiteral("Ünvan")},
        {QStringLiteral("Toplam"), QStringLiteral("Toplam"), true, Formatter::AmountFormat,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("SaticiKodu"), QStringLiteral("Garson")},
    });
    // The list is only read here; deletions and reviews go through the data functions and then
    // requery it.
    TeslimatDS1->setReadOnly(true);
    TeslimatDS1->bindView(ui->cxGrid3DBTableView1);
    // The owner's title takes what the amount and the waiter code leave.
    ui->cxGrid3DBTableView1->verticalHeader()->hide();
    ui->cxGrid3DBTableView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->cxGrid3DBTableView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui->cxGrid3DBTableView1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    listEmpty_ = new QLabel(QStringLiteral("<Siparişler>"), ui->cxGrid3DBTableView1->viewport());
    listEmpty_->setObjectName(QStringLiteral("cxGrid3EmptyText"));
    listEmpty_->setEnabled(false);
    listEmpty_->move(8, 8);
    listEmpty_->adjustSize();
    // The footer sum and the empty text follow every change of the list's rows, not only its
    // opening.
    for (auto sig : {&platform::Query::afterOpen, &platform::Query::afterClose,
                     &platform::Query::rowsReset, &platform::Query::afterDelete,
                     &platform::Query::afterPost})
        connect(&qTeslimat1, sig, this, [this] { refreshListFooter(); });
    // qTeslimat1 is not open yet, so this shows a zero sum and the empty text.
    refreshListFooter();

    // The menu: groups, and the products of the current group.
    MenugrupDS1 = new platform::DatasetModel(qStokGrup1, this);
    MenugrupDS1->setColumns({{QStringLiteral("Grup"), QStringLiteral("Menüler")}});
    MenugrupDS1->setReadOnly(true);
    // The group list drives the products: its afterScroll reloads qStokKart1 for the current
    // group.
    MenugrupDS1->bindView(ui->cxGridDBTableView1);
    ui->cxGridDBTableView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    fixedRows(ui->cxGridDBTableView1, 30);
    groupsEmpty_ = emptyText(ui->cxGridDBTableView1, QStringLiteral("<Menu Yok>"), QStringLiteral("cxGridDBTableView1EmptyText"));
    MenuDS1 = new platform::DatasetModel(qStokKart1, this);
    MenuDS1->setColumns({
        {QStringLiteral("Aciklama"), QStringLiteral("Ürün Açıklaması")},
        {QStringLiteral("Fiyat1"), QStringLiteral("Fiyat"), true, Formatter::AmountFormat,
         Qt::AlignRight | Qt::AlignVCenter},
    });
    MenuDS1->setReadOnly(true);
    MenuDS1->bindView(ui->cxGrid2DBTableView1);
    ui->cxGrid2DBTableView1->horizontalHeader()->hide();
    ui->cxGrid2DBTableView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->cxGrid2DBTableView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Tall rows with word wrap and no eliding let long product names break onto a second line
    // instead of being cut.
    fixedRows(ui->cxGrid2DBTableView1, 50);
    productsEmpty_ = emptyText(ui->cxGrid2DBTableView1, QStringLiteral("<Veri Yok>"), QStringLiteral("cxGrid2DBTableView1EmptyText"));
    // Groups as a narrow column of tabs to the left of their products.
    ui->cxGrid2Level1->setFixedWidth(130);
    ui->cxGrid2DBTableView1->setWordWrap(true);
    ui->cxGrid2DBTableView1->setTextElideMode(Qt::ElideNone);
    // Either query opening, closing or resetting recomputes both empty texts and the group count
    // footer.
    for (platform::Query* q : {&qStokGrup1, &qStokKart1})
        for (auto sig : {&platform::Query::afterOpen, &platform::Query::afterClose, &platform::Query::rowsReset})
            connect(q, sig, this, [this] { refreshMenuEmptyTexts(); });
    refreshMenuEmptyTexts();
    platform::connectGuarded(&qStokGrup1, &platform::Query::afterScroll, this, &TSiparisForm1::qStokGrup1AfterScroll);
    // The product query is moved to the clicked row first, since the double-click handler reads
    // qStokKart1's current row.
    platform::connectGuarded(ui->cxGrid2DBTableView1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        qStokKart1.moveTo(i.row());
        cxGrid2DBTableView1DblClick();
    });
    StokFiyatDS = new platform::DatasetModel(qStokFiyat1, this);
    StokFiyatDS->setColumns({
        {QStringLiteral("Aciklama"), QStringLiteral("Porsiyon")},
        {QStringLiteral("Fiyat"), QStringLiteral("Fiyat"), true, Formatter::AmountFormat,
         Qt::AlignRight | Qt::AlignVCenter},
    });
    // The portions shown by the add-product window; its rows come from qStokFiyat1, which the
    // double-click handler reopens.
    StokFiyatDS->setReadOnly(true);
    // Code entry: Enter in either box.
    platform::connectGuarded(ui->cxTextEdit1, &QLineEdit::returnPressed, this, &TSiparisForm1::BarkodGir);
    platform::connectGuarded(ui->cxTextEdit2, &QLineEdit::returnPressed, this, &TSiparisForm1::BarkodGir);

    // Line grid.
    cxGrid1TableView1 = new TOrderLineGrid(ui->Panel2);
    // Created in code and put into linesLayout; every line of the document lives in this grid
    // until a save.
    cxGrid1TableView1->setObjectName(QStringLiteral("cxGrid1TableView1"));
    ui->linesLayout->addWidget(cxGrid1TableView1);
    connect(cxGrid1TableView1, &TOrderLineGrid::newRecord, this,
            &TSiparisForm1::cxGrid1TableView1DataControllerNewRecord);
    // Lines changed after a save are saved as a header change is: "Kaydet" is there for them.
    connect(cxGrid1TableView1, &TOrderLineGrid::linesChanged, this, [this] {
        // Only with a header row present; without one there is nothing for Kaydet to save into.
        if (qStokIslem1.isActive() && qStokIslem1.currentRow() >= 0)
            ui->suiButton1->setEnabled(true);
    });

    // Header dataset events.
    platform::connectGuarded(&qStokIslem1, &platform::Query::afterInsert, this, &TSiparisForm1::qStokIslem1AfterInsert);
    platform::connectGuarded(&qStokIslem1, &platform::Query::afterEdit, this, &TSiparisForm1::qStokIslem1AfterEdit);
    // These three set the button states from the header's state; insertHeader's append, post, edit
    // leaves them as after an edit.
    platform::connectGuarded(&qStokIslem1, &platform::Query::afterPost, this, &TSiparisForm1::qStokIslem1AfterPost);
    // Every header event refreshes the controls, so they always show the current header row.
    for (auto sig : {&platform::Query::afterOpen, &platform::Query::afterClose, &platform::Query::afterScroll,
                     &platform::Query::afterInsert, &platform::Query::afterEdit, &platform::Query::afterPost,
                     &platform::Query::afterCancel})
        connect(&qStokIslem1, sig, this, [this] { refreshHeaderControls(); });
    connect(&qStokIslem1, &platform::Query::rowChanged, this, [this] { refreshHeaderControls(); });
    // The waiter combo is rebuilt whenever the waiter query opens, and then re-selects the
    // header's waiter.
    connect(&qPlasiyer1, &platform::Query::afterOpen, this, [this] { refreshWaiterList(); });

    // Header controls write into the header, which puts it into edit.
    platform::connectGuarded(ui->cxDBDateEdit1, &QDateEdit::dateChanged, this, [this](QDate d) {
        // refreshing_ is true while refreshHeaderControls fills the controls, so its own setDate
        // does not write Tarih and put the header into edit.
        if (!refreshing_)
            setHeaderField(QStringLiteral("Tarih"), QDateTime(d, QTime(0, 0)));
    });
    // activated fires on a user's choice only, not on setCurrentIndex, so a refresh never writes
    // SaticiKodu.
    platform::connectGuarded(ui->cxDBLookupComboBox1, &QComboBox::activated, this, [this](int) {
        setHeaderField(QStringLiteral("SaticiKodu"), ui->cxDBLookupComboBox1->currentText());
    });
    // textEdited, not textChanged: a setText from the refresh does not write back into the header.
    platform::connectGuarded(ui->cxDBButtonEdit2, &QLineEdit::textEdited, this, [this](const QString& t) {
        setHeaderField(QStringLiteral("CariKod"), t);
    });
    platform::connectGuarded(ui->cxDBButtonEdit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        setHeaderField(QStringLiteral("Unvan"), t);
    });
    // Both the code and the title box get a trailing button that opens the customer finder.
    for (QLineEdit* e : {ui->cxDBButtonEdit2, ui->cxDBButtonEdit1}) {
        QAction* ellipsis = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                         QLineEdit::TrailingPosition);
        ellipsis->setText(QStringLiteral("…"));
        ellipsis->setObjectName(e->objectName() + QStringLiteral("Button"));
        platform::connectGuarded(ellipsis, &QAction::triggered, this,
                                 &TSiparisForm1::cxButtonEdit1PropertiesButtonClick);
    }

    platform::connectGuarded(ui->suiButton8, &QPushButton::clicked, this, &TSiparisForm1::suiButton8Click);
    platform::connectGuarded(ui->suiButton7, &QPushButton::clicked, this, &TSiparisForm1::suiButton7Click);
    platform::connectGuarded(ui->suiButton6, &QPushButton::clicked, this, &TSiparisForm1::suiButton6Click);
    platform::connectGuarded(ui->suiButton4, &QPushButton::clicked, this, &TSiparisForm1::suiButton4Click);
    platform::connectGuarded(ui->suiButton2, &QPushButton::clicked, this, &TSiparisForm1::suiButton2Click);
    platform::connectGuarded(ui->suiButton1, &QPushButton::clicked, this, &TSiparisForm1::suiButton1Click);
    platform::connectGuarded(ui->suiButton5, &QPushButton::clicked, this, &TSiparisForm1::suiButton5Click);
    platform::connectGuarded(ui->suiButton9, &QPushButton::clicked, this, &TSiparisForm1::suiButton9Click);
    platform::connectGuarded(ui->SpeedButton1, &QToolButton::clicked, this, &TSiparisForm1::SpeedButton1Click);
    // Image1 has no click signal; eventFilter turns its left-button release into Image1Click.
    ui->Image1->installEventFilter(this);
    ui->Image1->setCursor(Qt::PointingHandCursor);

    // The printer menu opens on the right button of three buttons, disabled ones included: a
    // disabled widget drops the event in its own handler, but its event filters still see it.
    suiPopupMenu2 = new QMenu(this);
    suiPopupMenu2->setObjectName(QStringLiteral("suiPopupMenu2"));
    platform::connectGuarded(suiPopupMenu2, &QMenu::triggered, this, &TSiparisForm1::YaziciMenuClick);
    for (QWidget* b : {ui->suiButton1, ui->suiButton5, ui->suiButton9})
        b->installEventFilter(this);

    setupCallerId();

    // A member timer, parented so it belongs to the window; showNewDocument starts it and a save
    // or close stops it.
    heartbeat_.setParent(this);
    heartbeat_.setObjectName(QStringLiteral("FillingMarkTimer"));
    // HeartbeatSecs is in seconds; QTimer takes milliseconds.
    heartbeat_.setInterval(kelvora::data::HeartbeatSecs * 1000);
    connect(&heartbeat_, &QTimer::timeout, this, [this] {
        // A failed renewal is retried on the next beat; it must not pester the user.
        try {
            heartbeat();
        } catch (const std::exception&) {
        }
    });
}

TSiparisForm1::~TSiparisForm1()
{
    // ui is the only member made with new in the constructor and not parented to the window.
    delete ui;
}

// Returns 0 when the header query has no Irsaliye_id column; callers such as the cancel treat 0 as
// no document.
qint64 TSiparisForm1::currentDocNo() const
{
    const int i = qStokIslem1.fieldIndex(QStringLiteral("Irsaliye_id"));
    if (i < 0)
        return 0;
    return Field::toInteger(qStokIslem1.fieldValue(i));
}

// A null QVariant when no product is current, rather than a read from a row that is not there.
QVariant TSiparisForm1::currentProduct(const QString& field) const
{
    if (!qStokKart1.isActive() || qStokKart1.currentRow() < 0)
        return {};
    return qStokKart1.fieldValue(qStokKart1.fieldIndex(field));
}

// ---- new bill and new order

void TSiparisForm1::openHeaderDatasets()
{
    // Waiters open first so the combo is filled before the header row is shown; then the open
    // documents and the list.
    qPlasiyer1.setSql(kelvora::data::WaitersSql);
    qPlasiyer1.open();
    kelvora::data::openOpenDocuments(qStokIslem1);
    kelvora::data::openOpenDocumentList(qTeslimat1);
}

void TSiparisForm1::discardUnsavedHeader()
{
    // Also stops the timer; forgetUnsavedHeader alone leaves it running, as newTableBill and
    // newOrder restart it through showNewDocument.
    heartbeat_.stop();
    forgetUnsavedHeader();
}

void TSiparisForm1::forgetUnsavedHeader()
{
    // The window replaces its document; a header it made and never saved would otherwise
    // wait for the clean-up with its table marked.
    if (unsavedDocNo_ > 0) {
        // Cleared before the database call: if the discard throws, the number is already gone and
        // is not tried again.
        const qint64 no = unsavedDocNo_;
        unsavedDocNo_ = 0;
        kelvora::data::discardUnsavedHeader(Menu1->ADOConnection1, no);
    }
}

qint64 TSiparisForm1::insertHeader(const QString& tipi, bool tableBill)
{
    auto& db = Menu1->ADOConnection1;
    // Append, then post so the header gets its Irsaliye_id, then edit so the header controls keep
    // writing into the same row; currentDocNo reads the posted number.
    qStokIslem1.append();
    // The document date is today at midnight, not the current time.
    qStokIslem1.fieldByName(QStringLiteral("Tarih")).setValue(QDateTime(platform::Clock::instance().today(), QTime(0, 0)));
    qStokIslem1.fieldByName(QStringLiteral("Tipi")).setValue(tipi);
    qStokIslem1.fieldByName(QStringLiteral("Islem_Turu")).setValue(kelvora::records::KindOpen);
    qStokIslem1.fieldByName(QStringLiteral("Kdv_Onay")).setValue(true);
    // Only a table bill takes the default waiter from the general settings and the main store; a
    // phone order leaves both to the user.
    if (tableBill) {
        qStokIslem1.fieldByName(QStringLiteral("SaticiKodu")).setValue(GenelTan1->ui->cxTextEdit2->text());
        qStokIslem1.fieldByName(QStringLiteral("Depo")).setValue(kelvora::records::MainStore);
    }
    // The mark is made from the database's time, so every terminal's clean-up measures it against
    // one clock.
    qStokIslem1.fieldByName(kelvora::data::FillingMarkColumn)
        .setValue(kelvora::data::fillingMark(kelvora::data::databaseNow(db)));
    qStokIslem1.post();
    qStokIslem1.edit();
    // A new document has no stored lines; Kaydet compares the database's line stamp with this
    // empty stamp.
    linesWritten_ = {};
    return currentDocNo();
}

bool TSiparisForm1::newTableBill(const QString& masa, qint64 tableId)
{
    auto& db = Menu1->ADOConnection1;
    // The wait pointer stays on until Restore's destructor, which runs on return and on a throw
    // alike.
    platform::Pointer::instance().set(platform::Pointer::SqlWait);
    struct Restore {
        ~Restore() { platform::Pointer::instance().set(platform::Pointer::Default); }
    } restore;

    forgetUnsavedHeader();
    openHeaderDatasets();

    bool won = true;
    try {
        // Committed only when the table is won; otherwise the header insert is rolled back with
        // it.
        platform::Transaction t(db);
        const qint64 no = insertHeader(kelvora::records::TypeTableBill, true);
        // No table for an empty name; the given id when positive; otherwise a lookup by name,
        // which may find none.
        const std::optional<qint64> table = masa.isEmpty() ? std::nullopt
            : tableId > 0                                 ? std::optional<qint64>(tableId)
                                                          : kelvora::data::tableIdByName(db, masa);
        // The owner code carries the table id as text, "0" when there is no table.
        qStokIslem1.fieldByName(QStringLiteral("CariKod")).setValue(QString::number(table.value_or(0)));
        qStokIslem1.fieldByName(QStringLiteral("Unvan")).setValue(masa);
        // The table is taken only when it is still free in the database: two terminals that
        // clicked it at once get one bill between them.
        if (table)
            won = kelvora::data::claimTable(db, *table, no);
        if (won) {
            t.commit();
            // Set only after the commit, so the heartbeat and forgetUnsavedHeader act only on a
            // header that exists in the database.
            unsavedDocNo_ = no;
        }
    } catch (...) {
        // The rolled-back header must leave the buffer too.
        platform::guarded([&] { qStokIslem1.requery(); });
        throw;
    }
    // The table was lost: the buffer drops the rolled-back header, the grid empties, the window
    // closes and the tables are reread before the user is told.
    if (!won) {
        qStokIslem1.requery(); // the rolled-back header leaves the buffer
        refreshHeaderControls();
        cxGrid1TableView1->setRecordCount(0);
        if (isVisible())
            close();
        Menu1->MasaOku();
        platform::Dialogs::instance().inform(QStringLiteral("Bu masaya başka bir terminalde adisyon açıldı."));
        return false;
    }

    showNewDocument();
    return true;
}

// Unlike a table bill, no transaction and no table claim: the header is posted as it is.
void TSiparisForm1::newOrder(const QString& tipi)
{
    forgetUnsavedHeader();
    openHeaderDatasets();
    unsavedDocNo_ = insertHeader(tipi, false);
    showNewDocument();
}

void TSiparisForm1::showNewDocument()
{
    // Kitchen printing stays off until the document is saved, since the kitchen gets only stored
    // lines.
    ui->suiButton5->setEnabled(false);
    ui->suiButton2->setEnabled(true);
    ui->suiButton1->setEnabled(true);
    ui->suiButton4->setEnabled(true);
    // A new bill starts empty also when the window is already open.
    cxGrid1TableView1->setRecordCount(0);
    // Renews the filling mark until a save or close clears unsavedDocNo_.
    heartbeat_.start();
    show();
}

void TSiparisForm1::heartbeat()
{
    // Nothing left to keep alive: the timer stops itself.
    if (unsavedDocNo_ <= 0) {
        heartbeat_.stop();
        return;
    }
    auto& db = Menu1->ADOConnection1;
    // Renews the unsaved header's mark with database time, so no terminal's clean-up takes it for
    // abandoned while it is being filled.
    kelvora::data::touchUnsavedHeader(db, unsavedDocNo_, kelvora::data::databaseNow(db));
}

// ---- header events and controls

void TSiparisForm1::qStokIslem1AfterInsert()
{
    // After an insert: save on, kitchen print off, new order on.
    ui->suiButton1->setEnabled(true);
    ui->suiButton5->setEnabled(false);
    ui->suiButton9->setEnabled(true);
}

void TSiparisForm1::qStokIslem1AfterEdit()
{
    // After an edit: save on, kitchen print off, new order off.
    ui->suiButton1->setEnabled(true);
    ui->suiButton5->setEnabled(false);
    ui->suiButton9->setEnabled(false);
}

void TSiparisForm1::qStokIslem1AfterPost()
{
    // After a post: save off, kitchen print and new order on.
    ui->suiButton1->setEnabled(false);
    ui->suiButton5->setEnabled(true);
    ui->suiButton9->setEnabled(true);
}

void TSiparisForm1::refreshWaiterList()
{
    // No signals while the list is cleared and refilled.
    const QSignalBlocker block(ui->cxDBLookupComboBox1);
    ui->cxDBLookupComboBox1->clear();
    if (qPlasiyer1.isActive()) {
        const int kod = qPlasiyer1.fieldIndex(QStringLiteral("Kod"));
        for (int r = 0; r < qPlasiyer1.recordCount(); ++r)
            ui->cxDBLookupComboBox1->addItem(Field::toText(qPlasiyer1.value(r, kod)).trimmed());
    }
    refreshHeaderControls();
}

void TSiparisForm1::refreshHeaderControls()
{
    // Held for the whole body; the slots read it to tell a refresh from a user's change.
    refreshing_ = true;
    const bool has = qStokIslem1.isActive() && qStokIslem1.currentRow() >= 0;
    const auto text = [&](const char* f) {
        return has ? qStokIslem1.fieldByName(QString::fromLatin1(f)).asString() : QString();
    };
    // Shown with the document-number format set on Irsaliye_id in the constructor.
    ui->cxDBTextEdit1->setText(has ? qStokIslem1.fieldByName(QStringLiteral("Irsaliye_id")).displayText() : QString());
    const QDateTime tarih = has ? qStokIslem1.fieldByName(QStringLiteral("Tarih")).asDateTime() : QDateTime();
    {
        const QSignalBlocker block(ui->cxDBDateEdit1);
        // With no header or no date the box shows today, without writing it into the header.
        ui->cxDBDateEdit1->setDate(tarih.isValid() ? tarih.date() : platform::Clock::instance().today());
    }
    // A lookup shows nothing for a code that is not in its list.
    ui->cxDBLookupComboBox1->setCurrentIndex(ui->cxDBLookupComboBox1->findText(text("SaticiKodu").trimmed()));
    // setText only on a difference, so a box the user is typing in keeps its cursor.
    if (ui->cxDBButtonEdit2->text() != text("CariKod"))
        ui->cxDBButtonEdit2->setText(text("CariKod"));
    if (ui->cxDBButtonEdit1->text() != text("Unvan"))
        ui->cxDBButtonEdit1->setText(text("Unvan"));
    refreshing_ = false;
}

void TSiparisForm1::setHeaderField(const QString& field, const QVariant& value)
{
    // No header row: the value is dropped without error.
    if (!qStokIslem1.isActive() || qStokIslem1.currentRow() < 0)
        return;
    if (!qStokIslem1.isEditing())
        qStokIslem1.edit();
    qStokIslem1.fieldByName(field).setValue(value);
}

// ---- open-order list

void TSiparisForm1::refreshListFooter()
{
    // Sums Toplam over every row by index, so the current row does not move.
    double sum = 0;
    int rows = 0;
    if (qTeslimat1.isActive()) {
        rows = qTeslimat1.recordCount();
        const int i = qTeslimat1.fieldIndex(QStringLiteral("Toplam"));
        for (int r = 0; r < rows; ++r)
            sum += Field::toFloat(qTeslimat1.value(r, i));
    }
    ui->cxGrid3Footer->setText(Formatter::number(sum, Formatter::AmountFormat));
    listEmpty_->setVisible(rows == 0);
}

qint64 TSiparisForm1::listedDocNo()
{
    // The delete, payment and review buttons all need a listed row; with none the AppError ends
    // the action.
    if (!qTeslimat1.isActive() || qTeslimat1.isEmpty())
        throw platform::AppError(QStringLiteral("Listede seçili sipariş yok."));
    return qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger();
}

void TSiparisForm1::requeryList()
{
    // The list is reread and set on its last row.
    qTeslimat1.requery();
    qTeslimat1.last();
    refreshListFooter();
}

void TSiparisForm1::suiButton8Click()
{
    const qint64 n = listedDocNo();
    // The document open in this window is never deleted from the list; the user is sent to the
    // cancel button.
    if (n == currentDocNo() && qStokIslem1.currentRow() >= 0) {
        platform::Dialogs::instance().inform(QStringLiteral("Bu sipariş şu an pencerede açık; silinemez. Açık siparişi \"Vazgeç\" ile iptal edin."));
        return;
    }
    if (!platform::Dialogs::instance().confirm(QStringLiteral("Sipariş silinecek Emin misiniz?")))
        return;
    // Its table is freed now rather than by some terminal's next clean-up. The list may be a
    // while old: a paid order, or a new one another terminal is filling, stays.
    using kelvora::data::RemoveResult;
    // Lines added to it since the list was read (a merge) would go unbilled with it.
    const RemoveResult r = kelvora::data::removeOpenDocument(Menu1->ADOConnection1, n, 0, true,
                                                             kelvora::data::listedLinesStamp(qTeslimat1));
    // Reread whatever the result, so the list shows the database as it now is.
    requeryList();
    if (r == RemoveResult::NotOpen)
        platform::Dialogs::instance().inform(QStringLiteral("Bu sipariş başka bir terminalde tahsil edilmiş; silinmedi."));
    else if (r == RemoveResult::BeingFilled)
        platform::Dialogs::instance().inform(QStringLiteral("Bu sipariş başka bir terminalde dolduruluyor; silinmedi."));
    else if (r == RemoveResult::LinesChanged)
        platform::Dialogs::instance().inform(NotDeletedChanged);
}

void TSiparisForm1::suiButton7Click()
{
    if (!qTeslimat1.isActive() || qTeslimat1.isEmpty())
        throw platform::AppError(QStringLiteral("Listede seçili sipariş yok."));
    // The listed total is what the payment window starts from.
    const double toplam = qTeslimat1.fieldByName(QStringLiteral("Toplam")).asFloat();
    Tahsilat1->setWindowTitle(QStringLiteral("Sipariş Tahsilat"));
    // The payment window's boxes, those it has.
    setChildProperty(Tahsilat1, "StaticText1", "text", Formatter::number(toplam, Formatter::LiraFormat));
    // The same total goes into each of the three amount boxes the payment window has.
    for (const char* box : {"cxCurrencyEdit2", "cxCurrencyEdit4", "cxCurrencyEdit1"})
        setChildProperty(Tahsilat1, box, "value", toplam);
    setChildProperty(Tahsilat1, "RzStatusPane1", "text", QString::number(listedDocNo()));
    Tahsilat1->setShownDiscount(qTeslimat1.fieldByName(QStringLiteral("Indirim")).asFloat());
    setChildProperty(Tahsilat1, "cxTextEdit1", "text", qTeslimat1.fieldByName(QStringLiteral("CariKod")).asString());
    setChildProperty(Tahsilat1, "cxTextEdit6", "text", qTeslimat1.fieldByName(QStringLiteral("Unvan")).asString());
    setChildProperty(Tahsilat1, "cxCalcEdit1", "value", 0.0);
    setChildProperty(Tahsilat1, "cxCurrencyEdit3", "value", 0.0);
    // The window title returns to "Tahsilat" when the modal ends, also on a throw.
    struct Restore {
        ~Restore() { Tahsilat1->setWindowTitle(QStringLiteral("Tahsilat")); }
    } restore;
    Tahsilat1->showModal();
}

void TSiparisForm1::suiButton6Click()
{
    const qint64 n = listedDocNo();
    // Reviewing the open document into itself is refused.
    if (n == currentDocNo() && qStokIslem1.currentRow() >= 0) {
        platform::Dialogs::instance().inform(QStringLiteral("Bu sipariş zaten pencerede açık."));
        return;
    }
    // The review copies into the current header, which must be in edit or insert.
    if (!qStokIslem1.isEditing())
        throw platform::NotEditingError(QStringLiteral("Veri kümesi düzenleme ya da ekleme durumunda değil"));

    // The listed document is read and removed in one transaction, and only while it is still
    // open and no other terminal is filling it: what is copied is what was removed. The table
    // that held it holds this one from then on: a clean-up before the save would otherwise
    // free it, the listed document being gone.
    auto& db = Menu1->ADOConnection1;
    using kelvora::data::RemoveResult;
    RemoveResult r;
    {
        platform::Transaction t(db);
        // Held from the read on: a line saved elsewhere before the removal would be lost.
        const QString held = db.dialect().lockForUpdate();
        ADOQuery1.setSql(QStringLiteral("SELECT * FROM Stokisl%1 Where Irsaliye_id=:pId").arg(held));
        ADOQuery1.setParam(QStringLiteral("pId"), n);
        ADOQuery1.open();
        qStokKal1.setSql(QStringLiteral("SELECT * FROM StokKal%1 Where FisNo=:pFisNo").arg(held));
        // FisNo is matched as text, so the number goes in as a string.
        qStokKal1.setParam(QStringLiteral("pFisNo"), QString::number(n));
        qStokKal1.open();
        // Passing this window's document moves the removed one's table to it; the commit comes
        // only when the removal succeeded.
        r = kelvora::data::removeOpenDocumentHeld(db, n, currentDocNo(), true);
        if (r == RemoveResult::Removed)
            t.commit();
    }
    // Nothing was removed, so nothing is copied: both reads are closed and the list is reread
    // before the reason is shown.
    if (r != RemoveResult::Removed) {
        ADOQuery1.close();
        qStokKal1.close();
        requeryList();
        auto& dlg = platform::Dialogs::instance();
        if (r == RemoveResult::NotOpen)
            dlg.inform(QStringLiteral("Bu sipariş başka bir terminalde tahsil edilmiş; incelenemez."));
        else if (r == RemoveResult::BeingFilled)
            dlg.inform(QStringLiteral("Bu sipariş başka bir terminalde dolduruluyor; incelenemez."));
        else
            dlg.inform(QStringLiteral("Bu sipariş artık yok."));
        return;
    }

    // The discount comes along: the reviewed order is charged as it was.
    for (const char* f : {"Tarih", "SaticiKodu", "CariKod", "Unvan", "Indirim"}) {
        const QString name = QString::fromLatin1(f);
        qStokIslem1.fieldByName(name).setValue(ADOQuery1.fieldByName(name).value());
    }
    // Read before ADOQuery1 closes; it is needed for the net total below.
    const double discount = ADOQuery1.fieldByName(QStringLiteral("Indirim")).asFloat();
    ADOQuery1.close();
    qStokIslem1.edit();

    auto* g = cxGrid1TableView1;
    // Emptied, then sized to the read lines: the new rows hold no values, so nothing of the
    // earlier lines remains.
    g->setRecordCount(0);
    g->setRecordCount(qStokKal1.recordCount());
    double total = 0, vat = 0;
    int i = 0;
    const QDateTime now = platform::Clock::instance().now();
    // i follows the query's row, so grid row i holds the i-th stored line.
    for (qStokKal1.first(); !qStokKal1.eof(); qStokKal1.next(), ++i) {
        const auto f = [&](const char* name) { return qStokKal1.fieldByName(QString::fromLatin1(name)); };
        const QString birim = f("Birim").asString();
        const double fiyat = f("BFiyat").asFloat();
        double miktar = f("Miktar").asFloat();
        double tutar = f("BToplam").asFloat();
        double kdvTop = f("BkdvTop").asFloat();
        // An hourly line is recharged up to now, and its amount and VAT are worked out again from
        // that quantity.
        if (kelvora::data::isHourlyUnit(birim)) {
            // Its minutes up to now, as the bill window shows them now.
            miktar = kelvora::data::chargedQuantity(birim, miktar, f("Tarih").asDateTime(), now);
            tutar = kelvora::data::lineAmount(birim, miktar, fiyat);
            kdvTop = kelvora::data::lineVat(tutar, f("Bkdv").asFloat());
            // The stored start goes with the row, so a save keeps counting from it rather than
            // from the save.
            g->setLineStart(i, f("Tarih").value());
        }
        g->setValue(i, TOrderLineGrid::cxGrid1Aciklama, f("Aciklama").asString().trimmed());
        g->setValue(i, TOrderLineGrid::cxGrid1Miktar, miktar);
        g->setValue(i, TOrderLineGrid::cxGrid1Birim, birim.trimmed());
        g->setValue(i, TOrderLineGrid::cxGrid1Fiyat, fiyat);
        g->setValue(i, TOrderLineGrid::cxGrid1Tutar, tutar);
        g->setValue(i, TOrderLineGrid::cxGrid1Kdv, f("Bkdv").asFloat());
        g->setValue(i, TOrderLineGrid::cxGrid1Kod, f("Skodu").asString().trimmed());
        g->setValue(i, TOrderLineGrid::cxGrid1SId, f("Sid").asInteger());
        g->setValue(i, TOrderLineGrid::cxGrid1Detay, f("OzelAcik5").asString().trimmed());
        g->setValue(i, TOrderLineGrid::cxGrid1Yazdir, f("Yazdir").asFloat());
        // Totals use the recomputed amounts for hourly lines and the stored ones for the rest.
        total += tutar;
        vat += kdvTop;
    }
    // AraToplam is rounded to cents; Toplam is the total less the copied discount.
    qStokIslem1.fieldByName(QStringLiteral("AraToplam")).setValue(kelvora::data::cents(total));
    qStokIslem1.fieldByName(QStringLiteral("Toplam")).setValue(kelvora::data::netAmount(total, discount));
    qStokIslem1.fieldByName(QStringLiteral("Kdv")).setValue(vat);
    // The reviewed document is gone from the database, so the list drops it.
    requeryList();
}

// ---- lines

void TSiparisForm1::cxGrid1TableView1DataControllerNewRecord(int row)
{
    auto* g = cxGrid1TableView1;
    // Text cells get empty text so the save's text reads see a value.
    for (int c : {TOrderLineGrid::cxGrid1Aciklama, TOrderLineGrid::cxGrid1Birim, TOrderLineGrid::cxGrid1Kod,
                  TOrderLineGrid::cxGrid1Detay})
        g->setValue(row, c, QString());
    // A new line starts at quantity 1 with zero price, amount and VAT rate.
    g->setValue(row, TOrderLineGrid::cxGrid1Miktar, 1.0);
    for (int c : {TOrderLineGrid::cxGrid1Fiyat, TOrderLineGrid::cxGrid1Tutar, TOrderLineGrid::cxGrid1Kdv})
        g->setValue(row, c, 0.0);
    g->setValue(row, TOrderLineGrid::cxGrid1SId, 0);
    // Nothing of a new line has been sent to the kitchen.
    g->setValue(row, TOrderLineGrid::cxGrid1Yazdir, 0);
}

// ---- product entry

int TSiparisForm1::addProductLine(const QString& aciklama, double miktar, const QString& birim, double fiyat,
                                  double kdv, const QString& kod, qint64 sid, const QString& detay)
{
    // A line priced by the hour starts with the save and has no minutes before it, whatever
    // quantity was typed: the bill window would charge it nothing at this moment either.
    const QDateTime now = platform::Clock::instance().now();
    // Start and now are the same moment, so an hourly line gets no charged minutes.
    const double q = kelvora::data::chargedQuantity(birim, miktar, now, now);
    // The amount comes from lineAmount with the charged quantity; Yazdir 0 marks the line as not
    // yet sent to the kitchen.
    return cxGrid1TableView1->appendLine(aciklama, q, birim, fiyat, kelvora::data::lineAmount(birim, q, fiyat), kdv,
                                         kod, sid, detay, 0);
}

void TSiparisForm1::refreshMenuEmptyTexts()
{
    // A closed group query counts as no groups; the footer shows the same count.
    const int groups = qStokGrup1.isActive() ? qStokGrup1.recordCount() : 0;
    groupsEmpty_->setVisible(groups == 0);
    productsEmpty_->setVisible(!qStokKart1.isActive() || qStokKart1.isEmpty());
    ui->cxGridDBTableView1Footer->setText(QString::number(groups));
}

void TSiparisForm1::qStokGrup1AfterScroll()
{
    // The product query is reloaded on every move of the group list.
    qStokKart1.setSql(kelvora::data::GroupProductsSql);
    // No current group: NULL, which matches no product.
    if (qStokGrup1.isActive() && qStokGrup1.currentRow() >= 0)
        qStokKart1.setParam(QStringLiteral("pGrup"), qStokGrup1.fieldByName(QStringLiteral("Grup")).value());
    qStokKart1.open();
}

void TSiparisForm1::cxGrid2DBTableView1DblClick()
{
    // No current product: nothing to add.
    if (!qStokKart1.isActive() || qStokKart1.currentRow() < 0)
        return;
    const double fiyat1 = qStokKart1.fieldByName(QStringLiteral("Fiyat1")).asFloat();
    qStokFiyat1.setSql(kelvora::data::PortionsSql);
    qStokFiyat1.setParam(QStringLiteral("pKod"), qStokKart1.fieldByName(QStringLiteral("Kod")).value());
    qStokFiyat1.open();
    // A product without portions hides the portion grid in the add-product window.
    if (qStokFiyat1.isEmpty()) {
        UrunEkle1->ui->cxGrid1->hide();
    } else {
        UrunEkle1->ui->cxGrid1->show();
        // The whole portion at the card's price: first, current, and never stored.
        qStokFiyat1.first();
        // Inserted at the first row, so "Tam" at the card's price heads the portion list.
        qStokFiyat1.insert();
        qStokFiyat1.fieldByName(QStringLiteral("Aciklama")).setValue(QStringLiteral("Tam"));
        qStokFiyat1.fieldByName(QStringLiteral("Fiyat")).setValue(fiyat1);
    }
    // The card's price is handed over before the modal add-product window opens.
    UrunEkle1->setPrice(fiyat1);
    UrunEkle1->ui->cxMemo1->clear();
    UrunEkle1->showModal();
}

void TSiparisForm1::BarkodGir()
{
    // The code is always taken from cxTextEdit1, whichever box Enter was pressed in.
    QLineEdit* box = ui->cxTextEdit1;
    if (box->text().isEmpty())
        return;
    auto& dlg = platform::Dialogs::instance();
    // "3*K1": the code after the first asterisk; the quantity still comes from its box.
    if (const int star = box->text().indexOf(u'*'); star >= 0)
        box->setText(box->text().mid(star + 1));
    // The server ignores blanks around a scanned code; SQLite would not.
    QString code = box->text().trimmed();

    double miktar = 0;
    bool byWeight = false;
    // The code is read as a scale barcode against the setting in the general settings'
    // cxTextEdit3.
    const auto scale = kelvora::data::readScaleBarcode(code, GenelTan1->ui->cxTextEdit3->text());
    switch (scale.kind) {
    case kelvora::data::ScaleBarcode::Kind::BadCheckDigit:
        // A misread scale code is cleared so the next scan starts fresh.
        box->clear();
        dlg.inform(QStringLiteral("Tartı barkodu hatalı okundu (kontrol hanesi tutmuyor). Lütfen yeniden okutun."));
        return;
    case kelvora::data::ScaleBarcode::Kind::Valid:
        // A scale code with no weight adds nothing.
        if (scale.grams <= 0) {
            box->clear();
            dlg.inform(QStringLiteral("Tartı barkodunda ağırlık yok."));
            return;
        }
        code = scale.productCode;
        box->setText(code);
        // Grams turned into kilograms; byWeight lets this quantity stand even when it is very
        // small.
        miktar = scale.kilograms();
        byWeight = true;
        break;
    case kelvora::data::ScaleBarcode::Kind::NotScale: {
        // Refused before anything is added; the code stays for a second Enter.
        const auto q = platform::parse::tryFloat(ui->cxTextEdit2->text());
        if (!q) {
            dlg.inform(QStringLiteral("Miktar bir sayı değil: \"%1\"").arg(ui->cxTextEdit2->text()));
            ui->cxTextEdit2->setFocus();
            ui->cxTextEdit2->selectAll();
            return;
        }
        // 0 and less than a thousandth count as 1; a negative or huge one is a slip.
        if (const QString problem = kelvora::data::quantityProblem(*q); !problem.isEmpty()) {
            dlg.inform(problem);
            ui->cxTextEdit2->setFocus();
            ui->cxTextEdit2->selectAll();
            return;
        }
        miktar = *q;
        break;
    }
    }

    // The product is found by code with the SQL the connection's dialect needs.
    StokDB1.setSql(kelvora::data::productLookupSql(Menu1->ADOConnection1.dialect()));
    StokDB1.setParam(QStringLiteral("pKod"), code);
    StokDB1.open();
    if (!StokDB1.isEmpty()) {
        const auto f = [this](const char* n) { return StokDB1.fieldByName(QString::fromLatin1(n)); };
        const double fiyat = f("Fiyat1").asFloat();
        // Typed 0 or 0.0005 gives quantity 1; typed 2.5 stays 2.5; a scale weight stays as read.
        const bool counted = byWeight || miktar > 0.001;
        const double q = counted ? miktar : 1.0;
        const double kdv = f("Kdv").asFloat();
        // A card with a price or VAT rate no line can hold adds nothing.
        if (const QString problem = kelvora::data::lineProblem(q, fiyat, kdv); !problem.isEmpty()) {
            box->clear();
            dlg.inform(problem);
            return;
        }
        // Name, unit, price, VAT, code and Id come from the product card; the kitchen note starts
        // empty.
        addProductLine(f("Aciklama").asString(), q, f("Birim").asString(), fiyat, kdv, f("Kod").asString(),
                       f("Id").asInteger(), QString());
    }
    // An unknown code adds nothing and the box is cleared without a message.
    box->clear();
    box->setFocus();
}

void TSiparisForm1::suiButton4Click()
{
    // Only the grid's selected rows go, after the user agrees.
    if (platform::Dialogs::instance().confirm(QStringLiteral(" Silmek İstediğinize Emin misiniz?")))
        cxGrid1TableView1->deleteSelectedRows();
}

void TSiparisForm1::suiButton2Click()
{
    if (!platform::Dialogs::instance().confirm(QStringLiteral("Sipariş [İPTAL] edilecek Emin misiniz?")))
        return;
    // The tables are found by the document they hold, never from the owner code. A document
    // another terminal has paid, or given lines this window never saw (a merge), is no longer
    // this window's to delete.
    using kelvora::data::RemoveResult;
    const qint64 n = currentDocNo();
    // With no document number the removal is not tried; linesWritten_ lets it refuse a document
    // given lines this window never saw.
    const RemoveResult r = n > 0 ? kelvora::data::removeOpenDocument(Menu1->ADOConnection1, n, 0, false, linesWritten_)
                                 : RemoveResult::Gone;
    if (r == RemoveResult::NotOpen)
        platform::Dialogs::instance().inform(QStringLiteral("Bu sipariş başka bir terminalde tahsil edilmiş; silinmedi."));
    else if (r == RemoveResult::LinesChanged)
        platform::Dialogs::instance().inform(NotDeletedChanged);
    // Cleared whatever the result, so closing does not discard the header again.
    unsavedDocNo_ = 0;
    // The buffered edit is dropped; the window then closes.
    if (qStokIslem1.isEditing())
        qStokIslem1.cancel();
    close();
}

bool TSiparisForm1::mayDropUnsavedLines()
{
    // A hidden window gave its document up when it closed.
    if (!isVisible() || !cxGrid1TableView1->hasUnsavedLines())
        return true;
    return platform::Dialogs::instance().confirm(QStringLiteral("Kaydedilmemiş ürünler silinecek Emin misiniz?"));
}

void TSiparisForm1::suiButton9Click()
{
    // A new order starts only when no unsaved lines are lost without consent.
    if (mayDropUnsavedLines())
        Menu1->SiparisGir();
}

// ---- saving and kitchen queueing

void TSiparisForm1::suiButton1Click()
{
    auto& dlg = platform::Dialogs::instance();
    // Checked on the controls' text, not on the header fields.
    if (ui->cxDBButtonEdit1->text().trimmed().isEmpty()) {
        dlg.inform(QStringLiteral("Sipariş Sahibi Seçilmemiş"));
        return;
    }
    if (ui->cxDBLookupComboBox1->currentText().trimmed().isEmpty()) {
        dlg.inform(QStringLiteral("Garson Seçilmemiş"));
        return;
    }
    // A save needs at least one line.
    if (cxGrid1TableView1->recordCount() == 0) {
        dlg.inform(QStringLiteral("Ürün girilmemiş"));
        return;
    }
    Kaydet();
}

void TSiparisForm1::Kaydet()
{
    auto* g = cxGrid1TableView1;
    // No lines: nothing is written and the header stays as it is.
    if (g->recordCount() == 0)
        return;
    if (!qStokIslem1.isActive() || qStokIslem1.currentRow() < 0)
        throw platform::AppError(QStringLiteral("Kaydedilecek sipariş yok."));

    // Every cell is read before anything is written: a bad cell stops the save untouched.
    QList<kelvora::data::OrderLine> lines;
    lines.reserve(g->recordCount());
    for (int r = 0; r < g->recordCount(); ++r) {
        kelvora::data::OrderLine l;
        // text and number read as the grid's comment says; a numeric cell without value throws
        // before anything is written.
        l.kod = g->text(r, TOrderLineGrid::cxGrid1Kod);
        l.aciklama = g->text(r, TOrderLineGrid::cxGrid1Aciklama);
        l.detay = g->text(r, TOrderLineGrid::cxGrid1Detay);
        l.miktar = g->number(r, TOrderLineGrid::cxGrid1Miktar);
        l.birim = g->text(r, TOrderLineGrid::cxGrid1Birim);
        l.fiyat = g->number(r, TOrderLineGrid::cxGrid1Fiyat);
        l.tutar = g->number(r, TOrderLineGrid::cxGrid1Tutar);
        l.kdv = g->number(r, TOrderLineGrid::cxGrid1Kdv);
        // The product Id goes through Field::toInteger rather than number.
        l.sid = Field::toInteger(g->value(r, TOrderLineGrid::cxGrid1SId));
        l.yazdir = g->number(r, TOrderLineGrid::cxGrid1Yazdir);
        l.start = g->lineStart(r);
        l.savedRow = g->savedRow(r);
        // The line check first, then the amount check; the first problem found stops the save.
        QString problem = kelvora::data::lineProblem(l.miktar, l.fiyat, l.kdv);
        if (problem.isEmpty())
            problem = kelvora::data::amountProblem(l.tutar);
        if (!problem.isEmpty()) {
            g->setFocusedRow(r);
            // Rows are shown counted from 1: grid row 2 is reported as "Satır 3".
            platform::Dialogs::instance().inform(QStringLiteral("Satır %1: %2").arg(r + 1).arg(problem));
            return;
        }
        lines << l;
    }

    // Raw header values, so nulls reach the line writer as nulls.
    const auto hv = [&](const char* f) { return qStokIslem1.fieldByName(QString::fromLatin1(f)).value(); };
    kelvora::data::LineHeader h;
    h.fisNo = currentDocNo();
    h.cariKod = hv("CariKod");
    h.unvan = hv("Unvan");
    h.depo = hv("Depo");
    h.islem = hv("Islem_Turu");
    h.plasiyer = hv("SaticiKodu");
    h.belgeNo = hv("BelgeNo");

    auto& db = Menu1->ADOConnection1;
    const QDateTime now = platform::Clock::instance().now();
    QList<kelvora::data::OrderLine> written;
    // Set once the header reaches the buffer's post, so the catch knows to undo it.
    bool posted = false;
    using kelvora::data::OpenState;
    OpenState state = OpenState::Open;
    bool linesChanged = false;
    std::optional<QString> discountRefused;
    try {
        // Header, old lines and new lines change together or not at all, and only while the
        // document is still open and its lines are those this window wrote: a bill paid, deleted
        // or given lines elsewhere (a merge, the bill window, a split) is not written over.
        platform::Transaction t(db);
        // Holds the header row for the transaction and reports whether the document is still open.
        state = kelvora::data::holdOpenDocument(db, h.fisNo);
        // The database's line stamp against what this window last wrote; any difference means
        // someone else changed the lines.
        linesChanged = state == OpenState::Open && kelvora::data::linesStamp(db, h.fisNo) != linesWritten_;
        if (state == OpenState::Open && !linesChanged) {
            // Replaces the document's lines; the returned total is the sum the header takes, and
            // written receives the lines as stored.
            const double total = kelvora::data::rewriteOrderLines(db, h, lines, now, &written);
            // Taken inside the transaction, but kept in linesWritten_ only after the commit.
            const kelvora::data::LinesStamp writtenStamp = kelvora::data::linesStamp(db, h.fisNo);
            // The discount given in the bill window (or brought by "İncele >") stays taken from
            // the new total, checked against it: lines taken off may leave less than it.
            const int iIndirim = qStokIslem1.fieldIndex(QStringLiteral("Indirim"));
            // A discount changed in the buffer, as a review brings, wins over the one stored.
            const double discount = qStokIslem1.isFieldChanged(iIndirim)
                ? Field::toFloat(qStokIslem1.fieldValue(iIndirim))
                : kelvora::data::storedDiscount(db, h.fisNo);
            discountRefused = kelvora::data::discountProblem(discount, total);
            // A refused discount skips the post and the commit, so the rewritten lines are rolled
            // back with the transaction.
            if (discountRefused) {
                *discountRefused += QStringLiteral(" Siparişin indirimi: %1 TL, ürünlerin toplamı: %2 TL; kaydedilmedi.")
                                        .arg(Formatter::number(discount, Formatter::AmountFormat),
                                             Formatter::number(total, Formatter::AmountFormat));
            } else {
                if (!qStokIslem1.isEditing())
                    qStokIslem1.edit();
                // AraToplam takes the total as returned, while Indirim is rounded to cents.
                qStokIslem1.fieldByName(QStringLiteral("AraToplam")).setValue(total);
                qStokIslem1.fieldByName(QStringLiteral("Indirim")).setValue(kelvora::data::cents(discount));
                qStokIslem1.fieldByName(QStringLiteral("Toplam")).setValue(kelvora::data::netAmount(total, discount));
                // The filling mark is cleared: the header is now saved and no clean-up should take
                // it.
                qStokIslem1.fieldByName(kelvora::data::FillingMarkColumn).clear();
                qStokIslem1.post();
                posted = true;
                // Committed only after the post, so header and lines are stored together.
                t.commit();
                linesWritten_ = writtenStamp;
                // The grid shows what was stored: a line priced by the hour its minutes up to now.
                for (int r = 0; r < written.size() && r < g->recordCount(); ++r)
                    g->setStored(r, written[r].miktar, written[r].tutar, written[r].start);
                // From here hasUnsavedLines is false until the lines change again.
                g->markSaved();
            }
        }
    } catch (...) {
        // The buffer holds a post the database never kept.
        if (posted) {
            // The post reached the buffer but not the database: back into edit with every
            // column to be written again.
            qStokIslem1.edit();
            // Each field but the key is set to its own value, so the next post writes every column
            // again.
            for (int i = 0; i < qStokIslem1.fieldCount(); ++i)
                if (qStokIslem1.fieldName(i).compare(QStringLiteral("Irsaliye_id"), Qt::CaseInsensitive) != 0)
                    qStokIslem1.setFieldValue(i, qStokIslem1.fieldValue(i));
        }
        throw;
    }
    if (discountRefused) {
        platform::Dialogs::instance().inform(*discountRefused);
        return;
    }
    // Nothing was written; the grid keeps its lines for the user.
    if (state != OpenState::Open || linesChanged) {
        // Said once the transaction is over: no lock is held while the message is read. The
        // window keeps its lines.
        platform::Dialogs::instance().inform(
            linesChanged                   ? QStringLiteral("Bu sipariş başka bir terminalde değiştirildi; kaydedilmedi.")
            : state == OpenState::NotOpen ? QStringLiteral("Bu sipariş başka bir terminalde tahsil edilmiş; kaydedilmedi.")
                                          : QStringLiteral("Bu sipariş artık yok; kaydedilmedi."));
        return;
    }
    // Saved: the heartbeat stops and closing no longer discards this header.
    unsavedDocNo_ = 0;
    heartbeat_.stop();
    // The last line becomes the focused row.
    g->setFocusedRow(g->recordCount() - 1);
    requeryList();
}

void TSiparisForm1::suiButton5Click()
{
    if (!mayDropUnsavedLines())
        return;
    // The stored document is queued for the kitchen, then a new order begins.
    kelvora::data::queueForKitchen(Menu1->ADOConnection1, currentDocNo(), kelvora::records::QueuedFromOrderPrint);
    Menu1->SiparisGir();
}

void TSiparisForm1::YaziciMenuClick(QAction* item)
{
    // The kitchen gets the document as stored: lines not saved would not reach it.
    if (!item || !mayDropUnsavedLines())
        return;
    // The item's data is the printer Id that rebuildPrinterMenu stored.
    kelvora::data::queueForKitchen(Menu1->ADOConnection1, currentDocNo(), item->data().toLongLong());
}

void TSiparisForm1::rebuildPrinterMenu()
{
    // Cleared first, so without open printer definitions the menu stays empty and never pops up.
    suiPopupMenu2->clear();
    if (!YaziciTanim1 || !YaziciTanim1->qYaziciTanim1.isActive())
        return;
    platform::Query& q = YaziciTanim1->qYaziciTanim1;
    const int id = q.fieldIndex(QStringLiteral("Id"));
    const int name = q.fieldIndex(QStringLiteral("YaziciAdi"));
    // Read by row so that the definitions window's current row stays where it is.
    for (int r = 0; r < q.recordCount(); ++r) {
        QAction* a = suiPopupMenu2->addAction(Field::toText(q.value(r, name)));
        // Each action carries its printer's Id for YaziciMenuClick.
        a->setData(Field::toInteger(q.value(r, id)));
    }
}

void TSiparisForm1::popupPrinterMenu(const QPoint& globalPos)
{
    // An empty menu is not shown.
    if (!suiPopupMenu2->isEmpty())
        suiPopupMenu2->popup(globalPos);
}

bool TSiparisForm1::eventFilter(QObject* watched, QEvent* event)
{
    // A context menu on any of the three buttons is consumed here, even when the button is
    // disabled.
    if (event->type() == QEvent::ContextMenu
        && (watched == ui->suiButton1 || watched == ui->suiButton5 || watched == ui->suiButton9)) {
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        // guarded keeps an exception from leaving the event filter.
        platform::guarded([&] { popupPrinterMenu(at); });
        return true;
    }
    // Only a left-button release on the image opens the log window.
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        platform::guarded([&] { Image1Click(); });
        return true;
    }
    // Every other event goes on to the base class.
    return platform::Form::eventFilter(watched, event);
}

// ---- other controls

void TSiparisForm1::cxButtonEdit1PropertiesButtonClick()
{
    // The finder's search runs first, and its title returns to "Cari Bul" when the modal ends.
    CariBul1->Edit2Change();
    CariBul1->setWindowTitle(QStringLiteral("Paket Cari Seç"));
    struct Restore {
        ~Restore() { CariBul1->setWindowTitle(QStringLiteral("Cari Bul")); }
    } restore;
    CariBul1->showModal();
}

void TSiparisForm1::SpeedButton1Click()
{
    // Starts the on-screen keyboard.
    platform::Launcher::instance().start(QStringLiteral("OSK.EXE"), {}, platform::Launcher::Show::Hidden);
}

void TSiparisForm1::Image1Click()
{
    // Also when it is open behind this window.
    LogForm1->show();
    LogForm1->raise();
    LogForm1->activateWindow();
}

// ---- show and close

void TSiparisForm1::onShow()
{
    auto& pointer = platform::Pointer::instance();
    pointer.set(platform::Pointer::SqlWait);
    struct Restore {
        ~Restore() { platform::Pointer::instance().set(platform::Pointer::Default); }
    } restore;
    // Position and maximised state from the INI before the menu loads.
    restoreFormState();
    qStokGrup1.setSql(kelvora::data::MenuGroupsSql);
    qStokGrup1.open();
    // The group list's opening showed its first group; the window starts on every product.
    qStokKart1.setSql(kelvora::data::AllProductsSql);
    // Reopened with every product, replacing the first group's products loaded by the group list's
    // opening.
    qStokKart1.open();
    // Every show starts with an empty grid.
    cxGrid1TableView1->setRecordCount(0);
    // Rebuilt on each show, so printers defined since then are offered.
    rebuildPrinterMenu();
}

void TSiparisForm1::onClose(platform::CloseAction&)
{
    auto& pointer = platform::Pointer::instance();
    pointer.set(platform::Pointer::SqlWait);
    struct Restore {
        ~Restore() { platform::Pointer::instance().set(platform::Pointer::Default); }
    } restore;
    // Closing always hides the window; a failing step is shown and the next one still runs.
    platform::guarded([&] { saveFormState(); });
    // Stopped before the header is forgotten, so no beat renews a header being discarded.
    heartbeat_.stop();
    platform::guarded([&] { forgetUnsavedHeader(); });
    platform::guarded([&] {
        // The clean-up runs only while the connection is open.
        if (Menu1->ADOConnection1.isOpen())
            kelvora::data::cleanUp(Menu1->ADOConnection1);
    });
}

void TSiparisForm1::restoreFormState()
{
    // The INI lies beside the program and carries the application's name.
    const auto ini = platform::ProfileFile::besideProgram(QCoreApplication::applicationName() + QStringLiteral(".INI"));
    // Without a saved state the window fills the screen; a saved one is maximised unless it says
    // otherwise.
    if (ini.readBool(SectionName, QStringLiteral("Saved"), false)) {
        move(ini.readInteger(SectionName, QStringLiteral("Left"), x()),
             ini.readInteger(SectionName, QStringLiteral("Top"), y()));
        if (ini.readBool(SectionName, QStringLiteral("Maximized"), true))
            fillScreen();
    } else {
        fillScreen();
    }
}

void TSiparisForm1::fillScreen()
{
    // Maximised, as the main window: this also fills the screen where no window manager
    // maximises the window.
    if (const QScreen* s = Menu1 ? Menu1->screen() : screen())
        setGeometry(s->availableGeometry());
    // The maximised flag is set as well, so isMaximized reports it when saveFormState runs.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TSiparisForm1::saveFormState()
{
    auto ini = platform::ProfileFile::besideProgram(QCoreApplication::applicationName() + QStringLiteral(".INI"));
    // While maximised, the normal geometry is saved, so the stored position is that of the
    // unmaximised window.
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    ini.writeBool(SectionName, QStringLiteral("Maximized"), isMaximized());
    ini.writeInteger(SectionName, QStringLiteral("Left"), g.x());
    ini.writeInteger(SectionName, QStringLiteral("Top"), g.y());
    // Written last; restoreFormState reads the other keys only when this is true.
    ini.writeBool(SectionName, QStringLiteral("Saved"), true);
}
