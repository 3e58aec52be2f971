/*
 * The customer card window: a grid of customer cards read through Table1, the boxes of the current
 * card, a read-only list of the card's movements read through ADOQuery2, and lookup lists filled
 * through ADOQuery1. Each Binding pairs a box with a field. refreshRecord copies the current row
 * into the boxes whenever Table1 scrolls or its current row changes, and writeBox copies typed
 * text back only while Table1 is editing. Table1's after-signals drive applyEditState, which locks
 * the grid, navigator and searches during an edit, so an edit ends only through ToolButton6Click's
 * checked save or through discardEdit. A sequential code posts a draft row at once; its Id waits
 * in drafts_ until a save keeps it or discardEdit deletes it.
 */
#include "kelvora/backoffice/CariKart.h"
#include "ui_CariKart.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariGrupTan.h"
#include "kelvora/data/Customers.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/os/Pointer.h"
#include "platform/ui/AppError.h"
#include "platform/ui/ComboList.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Parse.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>

#include <cmath>

using platform::Field;
using platform::Formatter;
using platform::isEnter;

namespace {

// Sets only the Base role, the background of a text box; used to grey the Id and code boxes and to
// whiten the code box while it can be typed in.
void paintBase(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// The background of the boxes that are shown but cannot be typed into.
const QColor Grey(192, 192, 192);

// Dates of the movements as the desktop shows them, whatever type the driver hands back.
class DateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        const QDateTime t = Field::toDateTime(value);
        return t.isValid() ? Formatter::dateTime(t) : Field::toText(value);
    }
};

} // namespace

// One record box and the field it shows. kind decides how the widget is read and written and
// whether the number check applies; label and max matter only for Number.
struct TCariKart1::Binding {
    enum Kind { Line, Memo, Combo, Number };
    QWidget* widget;
    QString field;
    Kind kind;
    QString label;    // for messages about a number
    // Inclusive upper bound, e.g. 100 for "Isk" and 1e12 for "Risk" and "IskTutar"; both writeBox
    // and the save test against it.
    double max = 0;   // numbers: 0 to max
};

// bindRecord must run before applyEditState at the end and before any Table1 signal arrives, since
// both applyEditState and refreshRecord dereference bindings_.
TCariKart1::TCariKart1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TCariKart1)
    , Table1(Menu1->ADOConnection1)
    , ADOQuery1(Menu1->ADOConnection1)
    , ADOQuery2(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    // The window keeps its designed size; the flags below also remove the maximize button.
    setFixedSize(size());
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
    // Reached by name as well, as the window's components are.
    for (auto [q, name] : {std::pair{&Table1, "Table1"}, {&ADOQuery1, "ADOQuery1"}, {&ADOQuery2, "ADOQuery2"}}) {
        // Object names let other code find these queries with findChild, the same way it finds the
        // designed widgets.
        q->setParent(this);
        q->setObjectName(QString::fromLatin1(name));
    }

    // Posts on Table1 are written to the CariKart table and matched by its Id column.
    Table1.setUpdateTable(QStringLiteral("CariKart"), QStringLiteral("Id"));
    Table1.addCalcField(QStringLiteral("Bakiye"));
    // Bakiye is worked out per row rather than read, e.g. Borc 1500 and Alacak 400 give 1100.
    Table1.setCalcFields([](platform::Query& q) {
        const double bakiye = q.fieldByName(QStringLiteral("Borc")).asFloat() - q.fieldByName(QStringLiteral("Alacak")).asFloat();
        q.fieldByName(QStringLiteral("Bakiye")).setValue(bakiye);
    });
    for (const char* f : {"IskTutar", "Borc", "Alacak", "Bakiye"})
        Table1.setDisplayFormat(QString::fromLatin1(f), Formatter::MoneyFormat);

    // The card grid only shows and chooses rows; it is read-only, and all changes go through the
    // boxes and the toolbar.
    DataSource1 = new platform::DatasetModel(Table1, this);
    DataSource1->setColumns({
        {QStringLiteral("Kod"), QStringLiteral("Kod"), true, {}, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Unvan"), QStringLiteral("Ünvan")},
        {QStringLiteral("Telefon"), QStringLiteral("Telefon")},
    });
    DataSource1->setReadOnly(true);
    DataSource1->bindView(ui->DBGrid1);
    ui->DBGrid1->verticalHeader()->hide();
    // Code and phone as wide as their usual texts, the title the rest of the list's width, so
    // that the phone is read without scrolling sideways.
    platform::fitColumns(ui->DBGrid1, 1, {{0, QStringLiteral("000000")}, {2, QStringLiteral("0000 000 00 00")}});

    // The account list is for viewing only: movements belong to the accounting side.
    DataSource2 = new platform::DatasetModel(ADOQuery2, this);
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    DataSource2->setColumns({
        {QStringLiteral("Id"), QStringLiteral("İşlem No"), true, Formatter::DocumentNoFormat, right},
        {QStringLiteral("Tarih"), QStringLiteral("Tarih")},
        {QStringLiteral("IslemTuru"), QStringLiteral("İşlem Türü")},
        {QStringLiteral("Borc"), QStringLiteral("Borç"), true, Formatter::MoneyFormat, right},
        {QStringLiteral("Alacak"), QStringLiteral("Alacak"), true, Formatter::MoneyFormat, right},
        {QStringLiteral("Durum"), QStringLiteral("D"), true, {}, Qt::AlignCenter},
    });
    DataSource2->setReadOnly(true);
    DataSource2->bindView(ui->cxGrid1DBTableView1);
    // Index 1 must stay the "Tarih" entry of the column list above; reordering the columns means
    // moving this delegate too.
    ui->cxGrid1DBTableView1->setItemDelegateForColumn(1, new DateDelegate(ui->cxGrid1DBTableView1));
    ui->cxGrid1DBTableView1->verticalHeader()->hide();
    ui->cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);

    // Table12AfterScroll finds the count labels by these object names, so the names must stay as
    // they are.
    auto* statusCaption = new QLabel(QStringLiteral("Kayıt:"), ui->StatusBar1);
    statusCaption->setObjectName(QStringLiteral("StatusBar1Panel0"));
    auto* statusRecNo = new QLabel(ui->StatusBar1);
    statusRecNo->setObjectName(QStringLiteral("StatusBar1Panel1"));
    auto* statusCount = new QLabel(ui->StatusBar1);
    statusCount->setObjectName(QStringLiteral("StatusBar1Panel2"));
    for (QLabel* l : {statusCaption, statusRecNo, statusCount})
        ui->StatusBar1->addWidget(l, 1);

    // Shown only by "Yeni Ekle" (ToolButton5Click); hidden again after a save, a cancel or a
    // close.
    ui->SpeedButton1->hide();
    paintBase(ui->DBEditId, Grey);
    paintBase(ui->DBEdit1, Grey);
    // The currency boxes are display only, so Tab passes over them.
    for (QLineEdit* e : {ui->cxCurrencyEdit1, ui->cxCurrencyEdit2, ui->cxCurrencyEdit3})
        e->setFocusPolicy(Qt::NoFocus);

    buildMenus();
    bindRecord();

    using platform::connectGuarded;
    connectGuarded(ui->ToolButton5, &QToolButton::clicked, this, &TCariKart1::ToolButton5Click);
    connectGuarded(ui->ToolButton11, &QToolButton::clicked, this, &TCariKart1::ToolButton11Click);
    connectGuarded(ui->ToolButton6, &QToolButton::clicked, this, &TCariKart1::ToolButton6Click);
    connectGuarded(ui->ToolButton7, &QToolButton::clicked, this, &TCariKart1::ToolButton7Click);
    connectGuarded(ui->ToolButton8, &QToolButton::clicked, this, &TCariKart1::ToolButton8Click);
    connectGuarded(ui->ToolButton2, &QToolButton::clicked, this, [this] { close(); });
    connectGuarded(ui->SpeedButton1, &QToolButton::clicked, this, &TCariKart1::SpeedButton1Click);
    connectGuarded(ui->SpeedButton12, &QToolButton::clicked, this, &TCariKart1::SpeedButton12Click);
    connectGuarded(ui->SpeedButton2, &QToolButton::clicked, this, &TCariKart1::SpeedButton2Click);
    using Nav = platform::DbNavigator::Button;
    // The navigator only moves through the rows; insert, delete and post go through the toolbar
    // buttons and their checks.
    ui->DBNavigator1->setDataset(&Table1);
    ui->DBNavigator1->setVisibleButtons({Nav::First, Nav::Prior, Nav::Next, Nav::Last});
    ui->DBNavigator1->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    connectGuarded(ui->DBNavigator1, &platform::DbNavigator::clicked, this, &TCariKart1::CariBakiyeGoster);
    // Every tab change refreshes the balance display, and the notes tab (index 2) also shows the
    // title in the caption.
    connectGuarded(ui->PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 2) // "Açıklama [Not]"
            setWindowTitle(QStringLiteral("Cari Kart [ %1 ]").arg(recordText("Unvan")));
        CariBakiyeGoster();
    });

    // Each change of Table1's state re-applies which buttons work and which boxes can be typed in.
    for (auto sig : {&platform::Query::afterOpen, &platform::Query::afterClose, &platform::Query::afterInsert,
                     &platform::Query::afterEdit, &platform::Query::afterPost, &platform::Query::afterCancel,
                     &platform::Query::afterDelete})
        connect(&Table1, sig, this, [this] { applyEditState(); });
    // Totals, caption and status bar belong to the record shown, however it came on screen (a
    // search, "Yeni Ekle", the customer search's "Cari Kart", a save, a delete).
    connect(&Table1, &platform::Query::afterScroll, this, [this] {
        refreshRecord();
        followRecord();
    });
    // While ToolButton6Click posts, saving_ is true and this is skipped; that save calls
    // followRecord itself once the transaction is committed.
    connect(&Table1, &platform::Query::afterPost, this, [this] {
        if (!saving_)
            followRecord();
    });
    // A change to the row on screen, such as a value stored by writeBox, is shown in the boxes at
    // once.
    connect(&Table1, &platform::Query::rowChanged, this, [this](int row) {
        if (row == Table1.currentRow())
            refreshRecord();
    });
    // Once the query is closed, hasRecord is false, so refreshRecord empties every box.
    connect(&Table1, &platform::Query::afterClose, this, [this] { refreshRecord(); });

    // Enter in the three search boxes runs their searches, and key or mouse release in the grid
    // refreshes the balance; see eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(ui->Edit1), static_cast<QWidget*>(ui->Edit2),
                       static_cast<QWidget*>(ui->Edit3), static_cast<QWidget*>(ui->DBGrid1),
                       ui->DBGrid1->viewport()})
        w->installEventFilter(this);
    applyEditState();
}

TCariKart1::~TCariKart1()
{
    // bindings_ is a plain pointer created in bindRecord and owned by the card.
    delete bindings_;
    delete ui;
}

void TCariKart1::buildMenus()
{
    using platform::connectGuarded;
    // The card's context menu, opened over any part of the window by contextMenuEvent.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto add = [](QMenu* menu, const QString& text, const char* name) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    ResimEkle1 = add(PopupMenu1, QStringLiteral("Resim Ekle"), "ResimEkle1");
    ResimSil1 = add(PopupMenu1, QStringLiteral("Resim Sil"), "ResimSil1");
    Gster1 = add(PopupMenu1, QStringLiteral("Göster"), "Gster1");
    PopupMenu1->addSeparator();
    CariKoddeitirbirletir1 = add(PopupMenu1, QStringLiteral("Cari Kod değiştir/birleştir"), "CariKoddeitirbirletir1");
    zelDurum1 = add(PopupMenu1, QStringLiteral("Özel Durum"), "zelDurum1");
    PopupMenu1->addSeparator();
    Kaydet1 = add(PopupMenu1, QStringLiteral("Kaydet"), "Kaydet1");
    // F2 and F3 call the same handlers as the save and cancel buttons; ToolButton6Click returns at
    // once while its button is disabled, so F2 outside an edit does nothing.
    Kaydet1->setShortcut(Qt::Key_F2);
    Vazge1 = add(PopupMenu1, QStringLiteral("Vazgeç"), "Vazge1");
    Vazge1->setShortcut(Qt::Key_F3);
    PopupMenu1->addSeparator();
    Kes1 = add(PopupMenu1, QStringLiteral("Kes"), "Kes1");
    Kopyala1 = add(PopupMenu1, QStringLiteral("Kopyala"), "Kopyala1");
    Yapstr1 = add(PopupMenu1, QStringLiteral("Yapıştır"), "Yapstr1");
    // The shortcuts work while the menu is closed.
    addAction(Kaydet1);
    addAction(Vazge1);
    // WindowShortcut makes F2 and F3 work from any box of the window while it is active.
    for (QAction* a : {Kaydet1, Vazge1})
        a->setShortcutContext(Qt::WindowShortcut);
    connectGuarded(ResimEkle1, &QAction::triggered, this, &TCariKart1::ResimEkle1Click);
    connectGuarded(ResimSil1, &QAction::triggered, this, &TCariKart1::ResimSil1Click);
    connectGuarded(Gster1, &QAction::triggered, this, &TCariKart1::Gster1Click);
    connectGuarded(zelDurum1, &QAction::triggered, this, &TCariKart1::zelDurum1Click);
    connectGuarded(Kaydet1, &QAction::triggered, this, &TCariKart1::ToolButton6Click);
    connectGuarded(Vazge1, &QAction::triggered, this, &TCariKart1::ToolButton7Click);
    connectGuarded(Kopyala1, &QAction::triggered, this, &TCariKart1::Kopyala1Click);
    setContextMenuPolicy(Qt::DefaultContextMenu);

    // One entry of a toolbar menu: its text, its object name, where to keep the created action,
    // and the card method it calls.
    struct Item {
        const char* text;
        const char* name;
        QAction** action;
        void (TCariKart1::*handler)();
    };
    // A toolbar button that opens its menu at once.
    const auto buttonMenu = [&](QToolButton* button, const char* name, std::initializer_list<Item> items) {
        // The menu is owned by the card and handed to the button; InstantPopup opens it on a plain
        // click, with no separate arrow.
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        for (const Item& i : items) {
            *i.action = add(menu, QString::fromUtf8(i.text), i.name);
            connectGuarded(*i.action, &QAction::triggered, this, i.handler);
        }
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        return menu;
    };
    // The send menu hangs on ToolButton9 and the print menu on ToolButton10; the created actions
    // are stored in the named members.
    PopupMenu2 = buttonMenu(ui->ToolButton9, "PopupMenu2",
                            {{"Kişiye Gönder", "KiiyeGnder1", &KiiyeGnder1, &TCariKart1::KiiyeGnder1Click},
                             {"Tümüne Gönder", "TmneGnder1", &TmneGnder1, &TCariKart1::TmneGnder1Click}});
    PopupMenu3 = buttonMenu(ui->ToolButton10, "PopupMenu3",
                            {{"Liste", "Liste1", &Liste1, &TCariKart1::Liste1Click},
                             {"Etiket", "Etiket1", &Etiket1, &TCariKart1::Etiket1Click},
                             {"Kargo", "Kargo1", &Kargo1, &TCariKart1::Kargo1Click},
                             {"Kart", "Kart1", &Kart1, &TCariKart1::Kart1Click}});

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    lemeGit1 = add(PopupMenu4, QStringLiteral("İşleme Git"), "lemeGit1");
    // The position the signal gives is in viewport coordinates, so it is mapped from the viewport
    // rather than from the view itself.
    connect(ui->cxGrid1DBTableView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu4->popup(ui->cxGrid1DBTableView1->viewport()->mapToGlobal(p));
    });
}

// ---- the record's boxes

void TCariKart1::bindRecord()
{
    using B = Binding;
    // The list must not change after this call: the lambdas below keep the addresses of its
    // elements.
    bindings_ = new QList<Binding>{
        {ui->DBEdit1, QStringLiteral("Kod"), B::Line, {}},
        {ui->DBEdit2, QStringLiteral("Unvan"), B::Line, {}},
        {ui->DBEdit3, QStringLiteral("Yetkili"), B::Line, {}},
        {ui->DBMemo1, QStringLiteral("Adres"), B::Memo, {}},
        {ui->DBEdit4, QStringLiteral("Telefon"), B::Line, {}},
        {ui->DBEdit5, QStringLiteral("Fax"), B::Line, {}},
        {ui->DBEdit6, QStringLiteral("Gsm"), B::Line, {}},
        {ui->DBEdit7, QStringLiteral("Mail"), B::Line, {}},
        {ui->DBEdit8, QStringLiteral("Vdairesi"), B::Line, {}},
        {ui->DBEdit9, QStringLiteral("Vno"), B::Line, {}},
        {ui->DBLookupComboBox1, QStringLiteral("FiyatTipi"), B::Combo, {}},
        {ui->DBEdit10, QStringLiteral("Risk"), B::Number, QStringLiteral("Risk Limiti"), 1e12},
        {ui->DBEdit11, QStringLiteral("Sehir"), B::Line, {}},
        {ui->DBEdit12, QStringLiteral("Isk"), B::Number, QStringLiteral("İsk%"), 100},
        {ui->DBEdit13, QStringLiteral("IskTutar"), B::Number, QStringLiteral("İnd.Tutar"), 1e12},
        {ui->DBLookupComboBox2, QStringLiteral("Plasiyer"), B::Combo, {}},
        {ui->DBLookupComboBox3, QStringLiteral("Grup"), B::Combo, {}},
        {ui->DBMemo2, QStringLiteral("Nots"), B::Memo, {}},
        {ui->DBLookupComboBox4, QStringLiteral("DovizTipi"), B::Combo, {}},
    };
    // The widths of the columns, so that a long text is stopped at the box, not by the server.
    const QList<std::pair<QWidget*, int>> widths{
        {ui->DBEdit1, 50}, {ui->DBEdit2, 200}, {ui->DBEdit3, 100}, {ui->DBEdit4, 20}, {ui->DBEdit5, 20},
        {ui->DBEdit6, 20}, {ui->DBEdit7, 100}, {ui->DBEdit8, 20}, {ui->DBEdit9, 15}, {ui->DBEdit11, 20},
        {ui->DBLookupComboBox1, 10}, {ui->DBLookupComboBox2, 20}, {ui->DBLookupComboBox3, 20},
        {ui->DBLookupComboBox4, 10}};
    // For a combo the limit is set on its line edit, so it covers typed text.
    for (const auto& [w, n] : widths) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(n);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->lineEdit()->setMaxLength(n);
    }

    for (const Binding& b : *bindings_) {
        // bp points into bindings_ and stays valid because the list is never changed after it is
        // built.
        const Binding* bp = &b;
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
            // textEdited fires only on typing, not on setText, so refreshRecord does not write its
            // own text back; the memo's textChanged also fires on setPlainText, which is why
            // writeBox checks refreshing_.
            platform::connectGuarded(e, &QLineEdit::textEdited, this, [this, bp] { writeBox(*bp); });
            e->installEventFilter(this);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget)) {
            platform::connectGuarded(m, &QPlainTextEdit::textChanged, this, [this, bp] { writeBox(*bp); });
        } else if (auto* c = qobject_cast<QComboBox*>(b.widget)) {
            // NoInsert keeps typed text out of the combo's list; the text still reaches the field
            // through textEdited, and a pick from the list through activated.
            c->setInsertPolicy(QComboBox::NoInsert);
            platform::connectGuarded(c->lineEdit(), &QLineEdit::textEdited, this, [this, bp] { writeBox(*bp); });
            platform::connectGuarded(c, &QComboBox::activated, this, [this, bp] { writeBox(*bp); });
            c->installEventFilter(this);
        }
        // The window's menu over its boxes, as over the rest of the card.
        b.widget->setContextMenuPolicy(Qt::NoContextMenu);
    }
    ui->cxDBImage1->setContextMenuPolicy(Qt::NoContextMenu);
}

// Empty when no row is current or the field does not exist in the open query.
QString TCariKart1::recordText(const char* field) const
{
    if (!hasRecord())
        return {};
    const int i = Table1.fieldIndex(QString::fromLatin1(field));
    return i < 0 ? QString() : Field::toText(Table1.fieldValue(i));
}

// True only while the query is open and some row is current; an empty result has current row -1.
bool TCariKart1::hasRecord() const { return Table1.isActive() && Table1.currentRow() >= 0; }

void TCariKart1::refreshRecord()
{
    // Kept on while the boxes are rewritten, so that the signals of those writes do not store the
    // text back through writeBox.
    refreshing_ = true;
    const bool has = hasRecord();
    for (const Binding& b : *bindings_) {
        // With no record, every box gets the empty text of a null value, so a closed or empty
        // query clears the card.
        const int i = has ? Table1.fieldIndex(b.field) : -1;
        const QVariant v = i >= 0 ? Table1.fieldValue(i) : QVariant();
        const QString text = Field::toText(v);
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
            // A number being typed ("2,") stays as typed while it means the stored value.
            if (b.kind == Binding::Number) {
                const auto typed = platform::parse::tryFloat(e->text());
                // Left alone: an empty box over a null value, and a box whose text parses to the
                // stored number.
                if ((v.isNull() && e->text().trimmed().isEmpty()) || (typed && !v.isNull() && *typed == Field::toFloat(v)))
                    continue;
            }
            if (e->text() != text)
                e->setText(text);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget)) {
            if (m->toPlainText() != text)
                m->setPlainText(text);
        } else if (auto* c = qobject_cast<QComboBox*>(b.widget)) {
            if (c->currentText() != text)
                c->setEditText(text);
        }
    }
    // The Id box is not a binding; it is filled here and is never written back.
    ui->DBEditId->setText(has ? recordText("Id") : QString());
    refreshing_ = false;
    // Called after refreshing_ is cleared; it touches only the picture box.
    refreshPicture();
}

void TCariKart1::refreshPicture()
{
    // The "Resim" field's bytes are decoded into picture_; an empty field or bytes that do not
    // decode leave it null and show the "[Resim]" text.
    const int i = hasRecord() ? Table1.fieldIndex(QStringLiteral("Resim")) : -1;
    const QByteArray bytes = i >= 0 ? Table1.fieldValue(i).toByteArray() : QByteArray();
    picture_ = QPixmap();
    if (!bytes.isEmpty())
        picture_.loadFromData(bytes);
    auto* box = ui->cxDBImage1;
    if (picture_.isNull()) {
        box->setPixmap(QPixmap());
        box->setText(QStringLiteral("[Resim]"));
    } else {
        // Scaled to the box with its proportions kept, so a wide picture leaves bands above and
        // below.
        box->setPixmap(picture_.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TCariKart1::writeBox(const Binding& b)
{
    // Typing outside an edit, and the card's own refresh, never reach the dataset.
    if (refreshing_ || !Table1.isEditing())
        return;
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(b.widget))
        text = e->text();
    else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget))
        text = m->toPlainText();
    else if (auto* c = qobject_cast<QComboBox*>(b.widget))
        text = c->currentText();
    Field f = Table1.fieldByName(b.field);
    // Text and combo fields are stored exactly as shown, untrimmed; Kod and Unvan are trimmed only
    // by the save.
    if (b.kind != Binding::Number) {
        f.setValue(text);
        return;
    }
    // A number is stored once it reads as one; the save refuses a box that does not.
    if (text.trimmed().isEmpty()) {
        // An emptied number box stores null. A text out of range, e.g. "150" in "İsk%" whose max
        // is 100, stores nothing and leaves the old value in the field.
        f.clear();
    } else if (const auto v = platform::parse::tryFloat(text); v && std::isfinite(*v) && *v >= 0 && *v <= b.max) {
        refreshing_ = true;
        f.setValue(*v);
        refreshing_ = false;
    }
}

void TCariKart1::applyEditState()
{
    const bool editing = Table1.isEditing();
    ui->ToolButton5->setEnabled(!editing);
    ui->ToolButton8->setEnabled(!editing);
    ui->ToolButton6->setEnabled(editing);
    ui->ToolButton7->setEnabled(editing);
    // Nothing replaces or leaves the record while it is being edited: it is saved through the
    // checks or given up.
    for (QWidget* w : {static_cast<QWidget*>(ui->DBGrid1), static_cast<QWidget*>(ui->DBNavigator1),
                       static_cast<QWidget*>(ui->Edit1), static_cast<QWidget*>(ui->Edit2),
                       static_cast<QWidget*>(ui->Edit3), static_cast<QWidget*>(ui->SpeedButton12)})
        w->setEnabled(!editing);
    for (const Binding& b : *bindings_) {
        // The code box can be typed in only during an edit and only after "Yeni Ekle" or "Özel
        // Durum" has set codeEditable_.
        const bool writable = editing && (b.widget != ui->DBEdit1 || codeEditable_);
        if (auto* e = qobject_cast<QLineEdit*>(b.widget))
            e->setReadOnly(!writable);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget))
            m->setReadOnly(!writable);
        else if (auto* c = qobject_cast<QComboBox*>(b.widget))
            c->setEnabled(writable);
    }
    // Outside an edit the code box also follows codeEditable_, but writeBox still ignores its
    // typing because no edit is open.
    if (!editing)
        ui->DBEdit1->setReadOnly(!codeEditable_);
    // Only "Yeni Ekle" sets codeWhite_, so "Özel Durum" unlocks the code box but leaves it grey.
    paintBase(ui->DBEdit1, codeWhite_ ? QColor(Qt::white) : Grey);
}

// Status bar first, then the balance display for the current row.
void TCariKart1::followRecord()
{
    Table12AfterScroll();
    platform::guarded([&] { CariBakiyeGoster(); });
}

void TCariKart1::Table12AfterScroll()
{
    // recNo and recordCount of Table1, written into the labels named in the constructor.
    ui->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel1"))->setText(QString::number(Table1.recNo()));
    ui->StatusBar1->findChild<QLabel*>(QStringLiteral("StatusBar1Panel2"))->setText(QString::number(Table1.recordCount()));
}

// ---- new, edit, save, cancel, delete

void TCariKart1::ToolButton5Click()
{
    // Any pending edit and its drafts are given up before the query is replaced with the full list
    // by code.
    discardEdit();
    ui->SpeedButton1->show();
    Table1.setSql(kelvora::data::CardAllByCodeSql);
    Table1.open();
    Table1.last();
    ui->DBEdit1->setFocus();
    // The flags are set before append, so the applyEditState run by afterInsert already unlocks
    // and whitens the code box.
    codeEditable_ = true;
    codeWhite_ = true;
    Table1.append();
    applyEditState();
}

void TCariKart1::showCustomer(const QString& kod)
{
    // An edit in progress is given up before another customer, chosen by code through the pKod
    // parameter, replaces the list.
    discardEdit();
    Table1.setSql(kelvora::data::CardByCodeSql);
    Table1.setParam(QStringLiteral("pKod"), kod);
    Table1.open();
    show();
    activateWindow();
}

void TCariKart1::SpeedButton1Click()
{
    QString code;
    {
        platform::PointerShape wait(platform::Pointer::Wait);
        // The next code is read with the wait pointer shown; the pointer comes back when wait
        // leaves this block.
        code = kelvora::data::nextCustomerCode(Menu1->ADOConnection1);
    }
    // Only works while the code box can be typed in, that is, during an edit opened by "Yeni Ekle"
    // or "Özel Durum".
    if (ui->DBEdit1->isReadOnly())
        return;
    Table1.fieldByName(QStringLiteral("Kod")).setValue(code);
    // Stored at once with its code alone; the card takes it back should it be given up.
    Table1.post();
    // The new Id is noted as a draft and the row is opened again for editing, so the user goes on
    // filling in the same card.
    drafts_ << Table1.fieldByName(QStringLiteral("Id")).asInteger();
    Table1.edit();
}

void TCariKart1::ToolButton11Click()
{
    // With no customer listed there is nothing to edit (a new one comes from "Yeni Ekle").
    if (!hasRecord())
        return;
    Table1.edit();
}

void TCariKart1::ToolButton6Click()
{
    // Reached also through F2, which works whatever the button's state.
    if (!ui->ToolButton6->isEnabled())
        return;
    // Hides the sequential-code button on every way out of the save, the early returns included.
    struct HideSequential {
        QWidget* button;
        ~HideSequential() { button->hide(); }
    } hide{ui->SpeedButton1};

    auto& dlg = platform::Dialogs::instance();
    const QString kod = ui->DBEdit1->text().trimmed();
    const QString unvan = ui->DBEdit2->text().trimmed();
    if (kod.isEmpty()) {
        dlg.inform(QStringLiteral("Kod girilmedi!"));
        ui->DBEdit1->setFocus();
        return;
    }
    if (unvan.isEmpty()) {
        dlg.inform(QStringLiteral("Ünvan girilmemiş"));
        ui->DBEdit2->setFocus();
        return;
    }
    // All three Number bindings are line edits, which the static_cast relies on. Example: "150" in
    // "İsk%" gives "İsk%: 0 ile 100 arasında bir sayı girin." and puts the focus back in that box.
    for (const Binding& b : *bindings_) {
        if (b.kind != Binding::Number)
            continue;
        auto* e = static_cast<QLineEdit*>(b.widget);
        if (e->text().trimmed().isEmpty())
            continue;
        const auto v = platform::parse::tryFloat(e->text());
        if (!v || !std::isfinite(*v) || *v < 0 || *v > b.max) {
            dlg.inform(QStringLiteral("%1: 0 ile %2 arasında bir sayı girin.").arg(b.label, Formatter::number(b.max, QStringLiteral("#,##0"))));
            e->setFocus();
            return;
        }
    }

    auto& db = Menu1->ADOConnection1;
    const bool inserting = Table1.state() == platform::Query::State::Insert;
    // An insert has no Id yet; 0 is passed only where the insert case ignores it.
    const qint64 id = inserting ? 0 : Table1.fieldByName(QStringLiteral("Id")).asInteger();
    // The trimmed code and title are what get stored, whatever spaces were typed around them.
    Table1.fieldByName(QStringLiteral("Kod")).setValue(kod);
    Table1.fieldByName(QStringLiteral("Unvan")).setValue(unvan);
    bool changedElsewhere = false;
    {
        // The code is tested against every other customer, whatever the state, together with
        // the write; an edit is written only over the values it was read with.
        platform::Transaction t(db);
        // During an edit the card's own Id is left out of the test, so keeping an unchanged code
        // is not taken for a duplicate. The edit stays open, so the code can be changed and the
        // save tried again.
        if (kelvora::data::codeTaken(db, kod, inserting ? std::nullopt : std::optional<qint64>(id))) {
            dlg.inform(QStringLiteral("Cari Kod daha önce girilmiş"));
            ui->DBEdit1->setFocus();
            return;
        }
        // An edit counts as changed elsewhere when customerAsRead finds the stored row no longer
        // matching what Table1 read; an insert is never tested.
        changedElsewhere = !inserting && !kelvora::data::customerAsRead(db, Table1);
        if (!changedElsewhere) {
            // The totals a post shows are read once the save is committed: they decide nothing
            // of it, and read inside it they would be held.
            const QScopedValueRollback<bool> later(saving_, true);
            Table1.post();
            t.commit();
        }
    }
    if (changedElsewhere) {
        // Said once the transaction is over; the card then shows what is stored now.
        dlg.inform(QStringLiteral("Bu cari kart siz düzenlerken başka bir terminalde değiştirildi ya da "
                                  "silindi; kaydedilmedi. Kart yeniden okundu."));
        // The edit and any drafts are given up, the list is read again, and showRow returns to the
        // same card if it still exists.
        discardEdit();
        codeEditable_ = false;
        codeWhite_ = false;
        requeryList();
        showRow(id);
        applyEditState();
        return;
    }
    // Run here because saving_ kept afterPost from running it during the save.
    followRecord();
    // The saved row stops being a draft before removeDrafts, so only other leftover draft rows are
    // deleted.
    drafts_.removeAll(Table1.fieldByName(QStringLiteral("Id")).asInteger());
    platform::guarded([&] { removeDrafts(); });
    codeEditable_ = false;
    codeWhite_ = false;
    applyEditState();
    // Called after every successful save.
    IslemleriGuncelle();
}

void TCariKart1::ToolButton7Click()
{
    // The message is shown before the edit is given up.
    platform::Dialogs::instance().inform(QStringLiteral("Yapılan işlemden Vazgeçildi!"));
    discardEdit();
    ui->SpeedButton1->hide();
}

// Gives up a pending insert or edit, and the row a sequential code stored for it.
void TCariKart1::discardEdit()
{
    // The cancel comes first; the draft rows are then deleted from the database, and the list is
    // read again so that they disappear from the grid.
    if (Table1.isEditing())
        Table1.cancel();
    if (!drafts_.isEmpty()) {
        removeDrafts();
        if (Table1.isActive())
            requeryList();
    }
}

void TCariKart1::removeDrafts()
{
    auto& db = Menu1->ADOConnection1;
    // The loop runs over a copy because removeAll changes drafts_. Each Id leaves drafts_ only
    // after its removeDraft call returns, so a call that fails leaves it, and the Ids after it,
    // listed.
    const QList<qint64> ids = drafts_;
    for (qint64 id : ids) {
        kelvora::data::removeDraft(db, id);
        drafts_.removeAll(id);
    }
}

void TCariKart1::requeryList()
{
    // Keeps the position by row number, clamped to the new size: with row 7 and 5 rows after the
    // requery, row 4 becomes current; with row -1, row 0 does.
    const int row = Table1.currentRow();
    Table1.requery();
    if (!Table1.isEmpty())
        Table1.moveTo(qMin(qMax(row, 0), Table1.recordCount() - 1));
}

void TCariKart1::showRow(qint64 id)
{
    // A linear search for the Id among the open rows; if no row matches, the row requeryList chose
    // stays current.
    const int key = Table1.fieldIndex(QStringLiteral("Id"));
    for (int r = 0; key >= 0 && r < Table1.recordCount(); ++r)
        if (Field::toInteger(Table1.value(r, key)) == id) {
            Table1.moveTo(r);
            return;
        }
}

void TCariKart1::ToolButton8Click()
{
    // Deleting is refused while no card is shown or while one is being edited.
    if (!hasRecord() || Table1.isEditing())
        return;
    const QString kod = recordText("Kod");
    const qint64 id = Table1.fieldByName(QStringLiteral("Id")).asInteger();
    auto& db = Menu1->ADOConnection1;
    {
        platform::PointerShape wait(platform::Pointer::Wait);
        ADOQuery2.close();
        // At most 100 movements of this code are read. DataSource2 shows ADOQuery2, so the
        // movement grid now lists them too.
        ADOQuery2.setSql(db.dialect().selectTop(100, QStringLiteral("* from CariIslem where CariKod=:pKod order by Tarih")));
        ADOQuery2.setParam(QStringLiteral("pKod"), kod);
        ADOQuery2.open();
    }
    auto& dlg = platform::Dialogs::instance();
    // A single movement is enough to refuse the delete.
    if (!ADOQuery2.isEmpty()) {
        dlg.inform(QStringLiteral("Cari Kart işlem görmüş silinemez!"));
        return;
    }
    if (dlg.ask(QStringLiteral("Dikkat"), QStringLiteral("Kayıt Silinecek Eminmisiniz?"), platform::DlgIcon::None,
                platform::DlgButtons::YesNo)
        != platform::DlgAnswer::Yes)
        return;
    // Checked again by the delete itself: another terminal may have booked a movement or
    // changed the card while the question was open.
    switch (kelvora::data::deleteCustomer(db, id, kod)) {
    case kelvora::data::DeleteResult::Deleted:
        requeryList();
        dlg.inform(QStringLiteral("Kayıt Silindi"));
        break;
    case kelvora::data::DeleteResult::HasMovements:
        dlg.inform(QStringLiteral("Cari Kart işlem görmüş silinemez!"));
        break;
    case kelvora::data::DeleteResult::Changed:
        requeryList();
        dlg.inform(QStringLiteral("Kayıt başka bir terminalde değiştirilmiş ya da silinmiş; silinmedi."));
        break;
    }
}

void TCariKart1::zelDurum1Click()
{
    // Unlocks the code box of the card on screen; the box stays grey because codeWhite_ is left
    // unchanged.
    codeEditable_ = true;
    applyEditState();
}

void TCariKart1::Kopyala1Click()
{
    // Copies the whole title to the clipboard and leaves it selected.
    ui->DBEdit2->selectAll();
    ui->DBEdit2->copy();
}

// ---- searches

void TCariKart1::searchCode()
{
    // Each search replaces Table1's query with a search of the chosen kind; the title search shows
    // the wait pointer.
    kelvora::data::openCardSearch(Table1, kelvora::data::CardSearch::Code, ui->Edit1->text());
}

void TCariKart1::searchTitle()
{
    platform::PointerShape wait(platform::Pointer::Wait);
    kelvora::data::openCardSearch(Table1, kelvora::data::CardSearch::Title, ui->Edit2->text());
}

void TCariKart1::searchPhone(const QString& text)
{
    // An empty phone box starts no search.
    if (text.isEmpty())
        return;
    kelvora::data::openCardSearch(Table1, kelvora::data::CardSearch::Phone, text);
}

void TCariKart1::SpeedButton12Click()
{
    // Lists every customer, ordered by title.
    Table1.setSql(kelvora::data::CardAllByTitleSql);
    Table1.open();
}

void TCariKart1::SpeedButton2Click()
{
    // While the modal group list is open, the card ignores losing activation (see onDeactivate);
    // Done clears the flag on every way out.
    inGroups_ = true;
    struct Done {
        TCariKart1* card;
        ~Done() { card->inGroups_ = false; }
    } done{this};
    CariGrupTan1->showModal();
    // The lookups are read again, so groups added in the group list appear in the "Grup" box.
    loadLookups();
}

// ---- lists of the lookup boxes

void TCariKart1::loadLookups()
{
    // Reads the first column of every row, trimmed, drops empty texts and keeps the first of
    // duplicates, e.g. "TL", " TL ", "" and "USD" give "TL" and "USD".
    const auto column = [this](const QString& sql) {
        ADOQuery1.close();
        ADOQuery1.setSql(sql);
        ADOQuery1.open();
        QStringList items;
        for (int r = 0; r < ADOQuery1.recordCount(); ++r)
            if (const QString s = Field::toText(ADOQuery1.value(r, 0)).trimmed(); !s.isEmpty())
                items << s;
        items.removeDuplicates();
        return items;
    };
    platform::refillList(ui->DBLookupComboBox2, column(QStringLiteral("SELECT Satici FROM Plasiyerler Order By Id")));
    // The group list is opened before its names are taken from it.
    CariGrupTan1->openList();
    platform::refillList(ui->DBLookupComboBox3, CariGrupTan1->groups());
    platform::refillList(ui->DBLookupComboBox1, column(QStringLiteral("SELECT DISTINCT FiyatTipi FROM CariKart")));
    platform::refillList(ui->DBLookupComboBox4, column(QStringLiteral("SELECT DISTINCT DovizTipi FROM CariKart")));
}

// ---- show, close, focus

void TCariKart1::onShow()
{
    // Every show starts on the first tab; the last saved position is restored, or the window is
    // centred on the primary screen.
    ui->PageControl1->setCurrentIndex(0);
    if (!formState_.restore(*this)) {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
    // The lookup lists are read again on every show.
    platform::guarded([&] { loadLookups(); });
    if (!shownBefore_) {
        shownBefore_ = true;
        // Focus goes to the title search only the first time the card is shown.
        ui->Edit2->setFocus();
    }
}

void TCariKart1::onClose(platform::CloseAction&)
{
    // Closing gives up an open edit and its drafts, puts the code box back to read-only grey and
    // saves the window's position.
    platform::guarded([&] { discardEdit(); });
    codeEditable_ = false;
    codeWhite_ = false;
    applyEditState();
    ui->SpeedButton1->hide();
    platform::guarded([&] { formState_.save(*this); });
}

// The card closes as soon as another window becomes active.
void TCariKart1::onDeactivate()
{
    // The group list opened from the "Grup" box is the card's own, as its message boxes are.
    if (inGroups_)
        return;
    if (isVisible())
        close();
}

bool TCariKart1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == ui->Edit1 && isEnter(key)) {
            platform::guarded([&] { searchCode(); });
            return true;
        }
        if (watched == ui->Edit2 && isEnter(key)) {
            platform::guarded([&] { searchTitle(); });
            return true;
        }
        if (watched == ui->Edit3) {
            // Handled before the key reaches the box: typing searches with the text so far.
            const QString text = ui->Edit3->text();
            if (isEnter(key)) {
                platform::guarded([&] { searchPhone(text); });
                return true;
            }
            // The filter runs before the box takes the key, so the search uses the text before it:
            // with "053" in the box, typing "2" searches "053", not "0532".
            if (!key->text().isEmpty() && text.size() >= 3)
                platform::guarded([&] { searchPhone(text); });
            return false;
        }
        // Enter in a record box moves on to the next one.
        if (isEnter(key) && watched != ui->DBGrid1) {
            for (const Binding& b : *bindings_)
                if (b.widget == watched && b.kind != Binding::Memo) {
                    focusNextChild();
                    return true;
                }
        }
    }
    // Choosing a row with the keyboard or the mouse refreshes the balance for the row now current.
    if ((event->type() == QEvent::KeyRelease && watched == ui->DBGrid1)
        || (event->type() == QEvent::MouseButtonRelease && watched == ui->DBGrid1->viewport()))
        platform::guarded([&] { CariBakiyeGoster(); });
    return platform::Form::eventFilter(watched, event);
}

void TCariKart1::contextMenuEvent(QContextMenuEvent* event)
{
    // The same menu opens wherever the window receives a context menu event.
    PopupMenu1->popup(event->globalPos());
}
