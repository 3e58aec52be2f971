/*
 * TMenu1 is the front end's main window: menus, a context menu for tables, a side bar, and hall
 * tabs. Each hall tab shows a floor plan of TableButtons read from the database for the active
 * hall. Pressing a table copies its name, id and state into the selectedTable* fields, which the
 * popup handlers then read. Moving or merging a bill takes two steps: startPending releases the
 * bill and sets the drag pointer, and the next table click goes to finishPending. Timer1 ticks
 * every three seconds. Each tick drives an idle counter that opens Login1 at its limit, retries an
 * unfinished start-up, and compares the hall's signature with the drawn one to redraw the plan or
 * only refresh the counts.
 */
#include "kelvora/front/Kelvo.h"
#include "ui_Kelvo.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/backoffice/MasaTan.h"
#include "kelvora/backoffice/SalonTan.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/data/Records.h"
#include "kelvora/front/LogerUnit1.h"
#include "kelvora/front/Login.h"
#include "kelvora/front/SiparisUnit2.h"
#include "kelvora/front/TableButton.h"
#include "kelvora/backoffice/GunlukHesap.h"
#include "kelvora/backoffice/GunlukRap.h"
#include "ui_GenelTan.h"

#include "platform/db/EngineMessage.h"
#include "platform/ini/ProfileFile.h"
#include "platform/os/Clock.h"
#include "platform/os/Launcher.h"
#include "platform/os/PathResolver.h"
#include "platform/os/Pointer.h"
#include "platform/os/RegularFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>
#include <limits>

using platform::Dialogs;
using platform::DlgAnswer;
using platform::DlgButtons;
using platform::DlgIcon;
using platform::Pointer;
namespace data = kelvora::data;
namespace records = kelvora::records;

namespace {

// Caps the buttons built per hall. Rows past the 500th are not drawn.
constexpr int MaxTables = 500;

// buildConnectionText compares the authentication choice with this text to pick SQL login instead
// of integrated security.
const QString kDefaultAuth = QStringLiteral("SQL Server Yetkilendirmesi");

// The integer keeps red in its low byte, green in the next and blue in the third. For example,
// 0x0000FF gives red 255, green 0, blue 0.
QColor bgr(int v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The palette colour only shows once the widget fills its own background.
void fill(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Hall tabs 40 px high with curved top corners, each in its sheet's colour (kept as tab data);
// the tabs behind the current one a shade darker.
class HallTabStyle : public QProxyStyle {
public:
    // Every tab is 40 px high, with 16 px of extra width to make room for the rounded corners.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_TabBarTab)
            s = QSize(s.width() + 16, 40);
        return s;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Only tab shapes on a real QTabBar are drawn here. Every other element, and tabs without
        // a bar, use the base style.
        const auto* bar = qobject_cast<const QTabBar*>(widget);
        if (element != CE_TabBarTabShape || !bar) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool current = option->state & State_Selected;
        // The colour is the one stored as tab data in the constructor. The tab under the centre of
        // the rect supplies the index.
        QColor colour = bar->tabData(bar->tabAt(option->rect.center())).value<QColor>();
        if (!current)
            colour = colour.darker(112);
        const qreal radius = 8;
        // The current tab starts 0.5 px from the top and the others 3.5 px, so they sit lower. The
        // bottom is pushed down by the radius and clipped at the rect, so only the top corners
        // show as rounded.
        const QRectF r = QRectF(option->rect).adjusted(0.5, current ? 0.5 : 3.5, -2.5, radius);
        QPainterPath shape;
        shape.addRoundedRect(r, radius, radius);
        painter->save();
        painter->setClipRect(option->rect);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QColor(0x7a, 0x7a, 0x7a));
        painter->setBrush(colour);
        painter->drawPath(shape);
        painter->restore();
    }
};

// The program's logo: its name on a light card, drawn here rather than shipped as a picture.
QPixmap logo()
{
    // The logo is drawn on a transparent 364×172 pixmap, so the space outside the rounded card
    // stays see-through.
    QPixmap pm(364, 172);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient card(0, 0, 0, pm.height());
    card.setColorAt(0, QColor(255, 252, 245));
    card.setColorAt(1, QColor(255, 226, 190));
    p.setPen(QPen(QColor(150, 70, 10), 3));
    p.setBrush(card);
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(2, 2, -2, -2), 18, 18);
    QFont name(QStringLiteral("Verdana"));
    name.setPixelSize(64);
    name.setBold(true);
    p.setFont(name);
    p.setPen(QColor(200, 80, 0));
    p.drawText(QRect(0, 10, pm.width(), 110), Qt::AlignCenter, QStringLiteral("Kelvora"));
    QFont maker(QStringLiteral("Verdana"));
    maker.setPixelSize(24);
    p.setFont(maker);
    p.setPen(QColor(90, 60, 40));
    p.drawText(QRect(0, 110, pm.width(), 44), Qt::AlignCenter, QStringLiteral("Tarvik Yazılım"));
    return pm;
}

} // namespace

TMenu1::TMenu1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TMenu1)
{
    ui->setupUi(this);
    fill(this, bgr(883961));
    ui->Image1->setPixmap(logo());
    // Maximised: this also fills the screen where no window manager maximises the window.
    if (const QScreen* s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    // Hall sheets: 1 and 3 sky blue, 2 and 4 money green, 5 aqua, the rest silver.
    const QColor skyBlue(166, 202, 240), moneyGreen(192, 220, 192), aqua(0, 255, 255),
        silver(192, 192, 192);
    auto* tabs = ui->RzPageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        const QColor c = i == 0 || i == 2 ? skyBlue : i == 1 || i == 3 ? moneyGreen : i == 4 ? aqua : silver;
        fill(tabs->widget(i), c);
        tabs->tabBar()->setTabData(i, c);
        // Only the first hall tab is visible when the window opens.
        if (i > 0)
            tabs->setTabVisible(i, false);
    }
    QFont tabFont(QStringLiteral("Verdana"), 16);
    tabFont.setBold(true);
    tabs->tabBar()->setFont(tabFont);
    // On the tab bar alone, so that the table buttons keep the normal style; owned by the window,
    // which outlives its tab bar.
    auto* tabStyle = new HallTabStyle;
    tabStyle->setParent(this);
    tabs->tabBar()->setStyle(tabStyle);
    // Switching tabs rereads the newly selected hall.
    connectGuarded(tabs, &QTabWidget::currentChanged, this, [this] { MasaOku(); });
    setUpHallPlans();

    // Moving the mouse over the first hall or the side bar counts as activity.
    ui->TabSheet1->setMouseTracking(true);
    ui->TabSheet1->installEventFilter(this);
    ui->RzGroup1->setMouseTracking(true);
    ui->RzGroup1->installEventFilter(this);
    // Mouse moves over a child widget do not reach the group's filter, so each child also gets
    // tracking and the filter.
    for (QWidget* w : ui->RzGroup1->findChildren<QWidget*>()) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    // Placed through the layout's menu-bar slot, which needs the layout that setupUi created.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout()->setMenuBar(MainMenu1);
    buildMenus();
    buildTableMenu();
    wireSideBar();
    setUpPrinting();

    // Shows a fixed version text when the application has none set.
    ui->RzVersionStatus1->setText(QCoreApplication::applicationVersion().isEmpty()
                                      ? QStringLiteral("1.0.0.0")
                                      : QCoreApplication::applicationVersion());
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &TMenu1::updateClock);
    clock_.start();
    // Called once right away, so the clock pane is not blank for the first second.
    updateClock();

    // The idle counter in Timer1Timer counts these 3000 ms ticks.
    Timer1.setInterval(3000);
    connect(&Timer1, &platform::Ticker::tick, this, &TMenu1::Timer1Timer);
    Timer1.start();
}

TMenu1::~TMenu1()
{
    releaseButtons();
    delete ui;
}

void TMenu1::buildMenus()
{
    // The handler may be a lambda or a TMenu1 member pointer. Either way it is connected through
    // connectGuarded.
    auto item = [this](QMenu* menu, const QString& caption, const char* name, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connectGuarded(a, &QAction::triggered, this, handler);
        return a;
    };
    auto noAction = [] {};
    auto menu = [this](QMenu* parentMenu, const QString& caption, const char* name) {
        // With no parent menu, the menu goes straight onto the menu bar.
        QMenu* m = parentMenu ? parentMenu->addMenu(caption) : MainMenu1->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    Islemler1 = menu(nullptr, QStringLiteral("İşlemler"), "Islemler1");
    Adisyon1 = item(Islemler1, QStringLiteral("&Adisyon"), "Adisyon1", noAction);
    ar1 = item(Islemler1, QStringLiteral("Çağrı"), "ar1", [this] { openModeless(LogForm1); });

    Rapolar1 = menu(nullptr, QStringLiteral("Rapolar"), "Rapolar1");
    GnlkRapor1 = item(Rapolar1, QStringLiteral("Günlük Rapor"), "GnlkRapor1",
                      [this] { openModeless(GunlukSatis1); });
    GnlkHesaplar1 = item(Rapolar1, QStringLiteral("Günlük Hesaplar"), "GnlkHesaplar1",
                         [this] { openModeless(GunlukHesap1); });

    Tanimlar1 = menu(nullptr, QStringLiteral("Tanımlar"), "Tanimlar1");
    GenelTanimlar1 = item(Tanimlar1, QStringLiteral("Genel Parametreler"), "GenelTanimlar1",
                          [this] { openModeless(GenelTan1); });
    GarsonTanmlar1 = item(Tanimlar1, QStringLiteral("Garson Tanımları"), "GarsonTanmlar1",
                          [] { GarsonTan1->showModal(); });
    MasaTanmlar1 = item(Tanimlar1, QStringLiteral("Masa Tanımları"), "MasaTanmlar1",
                        [this] { openModeless(MasaTan1); });
    SalonTanmlar1 = item(Tanimlar1, QStringLiteral("Salon Tanımları"), "SalonTanmlar1",
                         [this] { openModeless(SalonTan1); });
    YazcTanmlar1 = item(Tanimlar1, QStringLiteral("Yazıcı Tanımları"), "YazcTanmlar1",
                        [this] { openModeless(YaziciTanim1); });
    Tanimlar1->addSeparator();
    Dizaynlar1 = menu(Tanimlar1, QStringLiteral("Dizaynlar"), "Dizaynlar1");
    AdisyonFii1 = item(Dizaynlar1, QStringLiteral("Adisyon Fişi"), "AdisyonFii1", &TMenu1::AdisyonFii1Click);
    MutfakFii1 = item(Dizaynlar1, QStringLiteral("Mutfak Fişi"), "MutfakFii1", &TMenu1::MutfakFii1Click);
    Se1 = item(Dizaynlar1, QStringLiteral("Seç"), "Se1", &TMenu1::Se1Click);
    Yazdir1 = menu(Tanimlar1, QStringLiteral("Yazdır"), "Yazdir1");
    AdisyonFii2 = item(Yazdir1, QStringLiteral("Adisyon Fişi"), "AdisyonFii2", &TMenu1::AdisyonFii2Click);
    MutfakFii2 = item(Yazdir1, QStringLiteral("Mutfak Fişi"), "MutfakFii2", &TMenu1::MutfakFisYazdir2Click);

    Yardim1 = menu(nullptr, QStringLiteral("Yardım"), "Yardim1");
    UzakYardm1 = item(Yardim1, QStringLiteral("Uzak Yardım Desteği"), "UzakYardm1",
                      [] { platform::Launcher::instance().start(QStringLiteral("DmYardim.exe")); });
    Yardm2 = item(Yardim1, QStringLiteral("Yardım "), "Yardm2",
                  [] { Dialogs::instance().inform(QStringLiteral("Yardım dosyası bulunamadı")); });
    Yardim1->addSeparator();
    Hakknda1 = item(Yardim1, QStringLiteral("Hakkında"), "Hakknda1",
                    [this] { Dialogs::instance().inform(windowTitle()); });

    // Çıkış sits on the bar itself. Closing the window leads to onClose's confirmation.
    k1 = MainMenu1->addAction(QStringLiteral("Çıkış"));
    k1->setObjectName(QStringLiteral("k1"));
    connectGuarded(k1, &QAction::triggered, this, [this] { close(); });

    // Any change of the menu's items (a login hiding them) counts as activity.
    QList<QAction*> all = MainMenu1->actions();
    // The list grows while it is walked: each submenu's actions are appended and visited later, so
    // nested menus at any depth are connected. An index loop is used because a range-for would
    // break when the list grows.
    for (int i = 0; i < all.size(); ++i) {
        connect(all[i], &QAction::changed, this, &TMenu1::resetIdle);
        if (QMenu* m = all[i]->menu())
            all += m->actions();
    }
}

void TMenu1::buildTableMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setStyleSheet(QStringLiteral(
        "QMenu { font-family: Tahoma; font-size: 14pt; }"
        " QMenu::item { min-height: 50px; padding: 0 24px; }"
        " QMenu::item:selected { background: #3478c6; color: white; }"
        " QMenu::item:disabled { color: gray; }"
        " QMenu::item:default { font-weight: bold; }"));
    auto item = [this](const QString& caption, const char* name, auto handler) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connectGuarded(a, &QAction::triggered, this, handler);
        return a;
    };
    // The order of these items is what popupItem's positions mean in MenuAc: 0 Yeni Adisyon, 1
    // Adisyon Aç, 2 Masa Rezerve, 3 Adisyon Sil, 4 Adisyon Yazdır, 5 Masa Birleştir, 6 Masa
    // Değiştir, 7 the separator, 8 Tasarım Modu.
    item(QStringLiteral("Yeni Adisyon"), "YeniAdisyonMenu", [this] {
        if (SiparisForm1->mayDropUnsavedLines())
            YeniAdisyon();
    });
    QAction* open = item(QStringLiteral("Adisyon Aç"), "AdisyonAcMenu", &TMenu1::AdisyonAc);
    open->setEnabled(false);
    // The default item shows in bold. It stays disabled until a table with an open bill is
    // pressed.
    PopupMenu1->setDefaultAction(open);
    item(QStringLiteral("Masa Rezerve"), "MasaRezerve1", &TMenu1::Rezerve1Click);
    item(QStringLiteral("Adisyon Sil"), "AdisSil", &TMenu1::Sil1Click);
    item(QStringLiteral("Adisyon Yazdır"), "AdisYazdir", &TMenu1::AdisYazdirClick);
    item(QStringLiteral("Masa Birleştir"), "MasaBiletir1", &TMenu1::MasaBiletir1Click);
    item(QStringLiteral("Masa Değiştir"), "MasaAktar1", &TMenu1::MasaAktar1Click);
    // The separator is an action of its own at position 7, which puts Tasarım Modu at 8.
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction* design = item(QStringLiteral("Tasarım Modu"), "TasarmModu1", &TMenu1::TasarmModu1Click);
    design->setCheckable(true);
    design->setEnabled(false);
}

void TMenu1::wireSideBar()
{
    // SiparisForm1 is asked first whether its unsaved lines may be dropped, and ordering starts
    // only if they may.
    connectGuarded(ui->RzGroup1Siparis, &QPushButton::clicked, this, [this] {
        if (SiparisForm1->mayDropUnsavedLines())
            SiparisGir();
    });
    connectGuarded(ui->RzGroup1Yenile, &QPushButton::clicked, this, [this] { MasaOku(); });
    connectGuarded(ui->RzGroup1GunlukRapor, &QPushButton::clicked, this,
                   [this] { openModeless(GunlukSatis1); });
    connectGuarded(ui->RzGroup1GunlukHesap, &QPushButton::clicked, this,
                   [this] { openModeless(GunlukHesap1); });
    connectGuarded(ui->RzGroup1Cikis, &QPushButton::clicked, this, [this] { close(); });
}

QAction* TMenu1::popupItem(int position) const
{
    const auto items = PopupMenu1->actions();
    return position >= 0 && position < items.size() ? items[position] : nullptr;
}

void TMenu1::openModeless(platform::Form* form)
{
    form->show();
    form->activateWindow();
}

QString TMenu1::buildConnectionText(const QString& authentication, const QString& server,
                                    const QString& user, const QString& password,
                                    const QString& firm)
{
    // The exact kDefaultAuth text selects a SQL Server login with the given user. Any other value
    // selects integrated (SSPI) security.
    QString s = authentication == kDefaultAuth
        ? QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Connect Timeout=10;")
        : QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;"
                         "Connect Timeout=10;");
    // Each value quoted where it needs it: a ";" in a password must not end it, nor a value
    // add a key of its own ("...;Data Source=...").
    using platform::ConnectionText;
    // The catalogue name is the firm prefixed with "DM_", so firm "01" gives "DM_01".
    s += QStringLiteral("Initial Catalog=") + ConnectionText::quote(QStringLiteral("DM_") + firm)
        + QStringLiteral(";Data Source=") + ConnectionText::quote(server)
        + QStringLiteral(";User ID=") + ConnectionText::quote(user)
        + QStringLiteral(";Password=") + ConnectionText::quote(password) + QStringLiteral("; ");
    return s;
}

QString TMenu1::activeHall() const
{
    // hallNames_ is used when it has an entry for the tab. Otherwise the tab text is used with
    // "&&" turned back into "&", so "Bar && Cafe" becomes "Bar & Cafe".
    const int i = ui->RzPageControl1->currentIndex();
    if (i >= 0 && i < hallNames_.size())
        return hallNames_[i];
    return ui->RzPageControl1->tabText(i).replace(QLatin1String("&&"), QLatin1String("&"));
}

// ---------------------------------------------------------------------------------------------
// Floor plan

void TMenu1::releaseButtons()
{
    // The pointers are guarded, so buttons already destroyed elsewhere are skipped.
    for (const QPointer<kelvora::TableButton>& b : std::as_const(buttons_)) {
        if (!b)
            continue;
        if (b == busyButton_) {
            // Its own handler is still running.
            b->hide();
            b->deleteLater();
        } else {
            // Every other button is deleted at once, so none is left on the sheet while the new
            // plan is built.
            delete b.data();
        }
    }
    buttons_.clear();
}

kelvora::TableButton* TMenu1::tableButton(const QString& table) const
{
    // Returns the first live button whose caption matches, or null if none does.
    for (const auto& b : buttons_)
        if (b && b->caption() == table)
            return b;
    return nullptr;
}

void TMenu1::MasaOku()
{
    // Read before the rows: a change in between then differs at the next tick instead of
    // being taken as already drawn.
    buildFloorPlan(data::hallSignature(ADOConnection1, activeHall()));
}

void TMenu1::buildFloorPlan(const data::HallSignature& signature)
{
    const QString hall = activeHall();
    // Selects the tables of the active hall through the pSalon parameter.
    qMasalar.setSql(data::HallTablesSql);
    qMasalar.setParam(QStringLiteral("pSalon"), hall);
    qMasalar.open();

    QWidget* sheet = hallPlan(ui->RzPageControl1->currentIndex());
    // One repaint for the whole hall instead of one per button.
    sheet->setUpdatesEnabled(false);
    // Updates come back on when the function leaves, even if a picture error is thrown from the
    // loop.
    const auto repaint = qScopeGuard([sheet] { sheet->setUpdatesEnabled(true); });
    releaseButtons();
    // Cleared before building and set again only at the end. If the build throws, the next tick
    // finds a mismatch and tries again.
    signature_.reset();
    // Restarts Timer1 if it is not running.
    if (!Timer1.enabled())
        Timer1.start();
    // Whatever changed the hall (a payment, a table operation, another terminal) changed them.
    showTableCounts();

    // Field positions are looked up once for all rows. Id is looked up per row below.
    const int iMasa = qMasalar.fieldIndex(QStringLiteral("Masa"));
    const int iDurum = qMasalar.fieldIndex(QStringLiteral("Durum"));
    const int iX = qMasalar.fieldIndex(QStringLiteral("Poz_X"));
    const int iY = qMasalar.fieldIndex(QStringLiteral("Poz_Y"));
    const int iResim = qMasalar.fieldIndex(QStringLiteral("MasaResmi"));
    // Each picture is loaded and fitted once per build: ten tables on Default.bmp read the file
    // once.
    QHash<QString, QPixmap> pictures;
    QStringList misplaced;
    buttons_.reserve(qMin(qMasalar.recordCount(), MaxTables));
    for (int row = 0; row < qMasalar.recordCount() && row < MaxTables; ++row) {
        // A table without a picture name uses Images\Default.bmp.
        const QString picture = qMasalar.value(row, iResim).toString().trimmed();
        const QString path = QStringLiteral("Images\\")
            + (picture.isEmpty() ? QStringLiteral("Default.bmp") : picture);
        auto found = pictures.constFind(path);
        if (found == pictures.constEnd()) {
            // Only from a regular file: a FIFO under the name would hold the floor plan for ever.
            const QString file = platform::PathResolver::resolve(path);
            const platform::RegularFileRead read = platform::readRegularFile(file, platform::MaxPictureBytes);
            QPixmap pm;
            // A file that cannot be read or decoded throws, which ends the whole build. The
            // message adds the reader's reason when the read was refused. The file suffix, such as
            // "bmp", is passed as the format.
            if (!read.ok() || !pm.loadFromData(read.bytes, QFileInfo(file).suffix().toLatin1().constData()))
                throw platform::FileError(QStringLiteral("%1 dosyası açılamıyor").arg(path)
                                          + (read.refused() ? QStringLiteral(": ") + read.reason : QString()));
            // The pixmap is stored already fitted, so every button using it shares the fitted
            // copy.
            found = pictures.insert(path, kelvora::TableButton::fitPicture(pm));
        }
        auto* b = new kelvora::TableButton(platform::Field::toText(qMasalar.value(row, iMasa)),
                                           platform::Field::toText(qMasalar.value(row, iDurum)),
                                           *found, sheet);
        b->setTableId(platform::Field::toInteger(qMasalar.value(row, qMasalar.fieldIndex(QStringLiteral("Id")))));
        // One table with an unusable position must not blank the hall: it goes to the origin.
        const std::optional<QPoint> at = kelvora::tablePosition(qMasalar.value(row, iX), qMasalar.value(row, iY));
        if (!at)
            misplaced << b->caption();
        b->move(at.value_or(QPoint(0, 0)));
        // A press goes to MenuAc, which records the table and sets the menu items. A full click
        // goes to AdisyonBak.
        connectGuarded(b, &kelvora::TableButton::mouseDown, this,
                       [this, b](Qt::MouseButton m, Qt::KeyboardModifiers k) { MenuAc(b, m, k); });
        connectGuarded(b, &QAbstractButton::clicked, this, [this, b] { AdisyonBak(b); });
        b->show();
        buttons_ << b;
    }
    // The captions of tables put at the origin are passed along for the hall to handle.
    finishHallPlan(sheet, misplaced);

    signature_ = signature;
}

void TMenu1::MenuAc(kelvora::TableButton* button, Qt::MouseButton mouse, Qt::KeyboardModifiers)
{
    // These fields are what the popup handlers and the move or merge steps act on.
    selectedTableName_ = button->caption();
    selectedTableId_ = button->tableId();
    selectedTableState_ = button->state();
    const std::optional<qint64> readable = platform::parse::tryInt(selectedTableState_);
    if (!readable) {
        // Said as any unreadable state is, and then the menu of a free table: a table whose
        // state was lost must still be reservable and freeable.
        platform::reportError(QStringLiteral("'%1' geçerli bir tamsayı değil").arg(selectedTableState_));
    }
    const qint64 state = readable.value_or(0);
    // A positive state is the number of the table's open bill, 0 is free, and -1 is reserved. A
    // reserved table is not above zero, so it gets the free table's menu.
    const bool open = state > 0;
    // For example, state 0 enables Yeni Adisyon and Masa Rezerve. State 57 enables Adisyon Aç,
    // Yazdır, Birleştir and Değiştir instead. Adisyon Sil needs deleteRightSnapshot_, and for an
    // open bill startupPrintFlag_ as well.
    popupItem(0)->setEnabled(!open);
    popupItem(1)->setEnabled(open);
    popupItem(2)->setEnabled(!open);
    popupItem(3)->setEnabled(open ? startupPrintFlag_ && deleteRightSnapshot_ : deleteRightSnapshot_);
    for (int i : {4, 5, 6})
        popupItem(i)->setEnabled(open);
    // Only a right press opens the menu here. A left button opens it on the click in AdisyonBak.
    if (mouse == Qt::RightButton)
        PopupMenu1->popup(QCursor::pos());
}

void TMenu1::AdisyonBak(kelvora::TableButton* button)
{
    // Marks the button whose handler is running, so a redraw started from here defers its
    // deletion. The guard clears the mark on every exit.
    busyButton_ = button;
    const auto done = qScopeGuard([this] { busyButton_ = nullptr; });
    selectedTableName_ = button->caption();
    selectedTableId_ = button->tableId();
    selectedTableState_ = button->state();
    const QString state = selectedTableState_;
    // The default pointer means normal use. The drag pointer means a move or merge is waiting for
    // a target table.
    if (Pointer::instance().current() == Pointer::Default) {
        // An unreadable state was said when the button was pressed.
        const std::optional<qint64> s = platform::parse::tryInt(state);
        // An open bill shows the menu, and a free table starts a new bill once unsaved lines may
        // be dropped. A reserved table (-1) matches neither branch and only shows the message
        // below.
        if (s && *s > 0)
            PopupMenu1->popup(QCursor::pos());
        else if (s && *s == 0 && SiparisForm1->mayDropUnsavedLines())
            YeniAdisyon();
        if (state == QLatin1String("-1"))
            Dialogs::instance().inform(QStringLiteral("Rezerve"));
    }
    // Checked separately from the default case, so a click while dragging finishes the pending
    // move or merge.
    if (Pointer::instance().current() == Pointer::Drag)
        finishPending(state);
}

void TMenu1::finishPending(const QString& chosen)
{
    // sourceBill_ holds, as text, the bill number that startPending released.
    const qint64 bill = platform::parse::toInt(sourceBill_);
    // "0" means a free table, so the bill is moved there. Any other state is the target's bill
    // number, and the bill is merged into it.
    if (chosen == QLatin1String("0")) {
        // A merge needs a bill to merge with; only the bill's own table takes it back.
        if (pendingMerge_ && selectedTableId_ != sourceTableId_) {
            Dialogs::instance().inform(QStringLiteral("Boş masayla birleştirilemez!"));
            return;
        }
        switch (data::moveBill(ADOConnection1, bill, selectedTableId_, selectedTableName_)) {
        case data::MoveResult::Moved:
            break;
        // The drag stays on, so another table can be chosen.
        case data::MoveResult::TableTaken:
            // Taken meanwhile by another terminal: the bill still waits for a table.
            MasaOku();
            Dialogs::instance().inform(QStringLiteral("Seçilen masa boş değil!"));
            return;
        case data::MoveResult::BillGone:
            endPending();
            MasaOku();
            Dialogs::instance().inform(QStringLiteral("Taşınan adisyon bulunamadı!"));
            return;
        }
    } else {
        const qint64 target = platform::parse::toInt(chosen);
        switch (data::mergeBills(ADOConnection1, bill, target, selectedTableId_)) {
        case data::MergeResult::Merged:
            break;
        // The cases that return without endPending keep the drag on, so the user can pick another
        // table. Only a missing source bill ends it.
        case data::MergeResult::SameBill:
            Dialogs::instance().inform(QStringLiteral("Adisyon kendi masasıyla birleştirilemez!"));
            return;
        case data::MergeResult::TargetNotOpen:
            Dialogs::instance().inform(target == -1
                    ? QStringLiteral("Rezerve masayla birleştirilemez!")
                    : QStringLiteral("Seçilen masada açık adisyon yok!"));
            return;
        case data::MergeResult::TargetBeingFilled:
            Dialogs::instance().inform(QStringLiteral("Seçilen masanın adisyonu şu an dolduruluyor; birleştirilemez!"));
            return;
        case data::MergeResult::SourceMissing:
            endPending();
            MasaOku();
            Dialogs::instance().inform(QStringLiteral("Taşınan adisyon bulunamadı!"));
            return;
        }
    }
    // Success ends the drag and redraws, so the pointer and the plan show the result.
    endPending();
    MasaOku();
}

void TMenu1::startPending(bool merge)
{
    // The pressed table's state is the bill number to carry.
    sourceBill_ = selectedTableState_;
    // Moving from a free or reserved table has nothing to carry, so no drag starts.
    if (!merge && (sourceBill_ == QLatin1String("0") || sourceBill_ == QLatin1String("-1"))) {
        sourceBill_ = QStringLiteral("0");
        return;
    }
    std::optional<qint64> released;
    try {
        const qint64 bill = platform::parse::toInt(sourceBill_);
        released = data::releaseBill(ADOConnection1, bill, selectedTableId_);
    } catch (...) {
        endPending();
        throw;
    }
    // releaseBill returns nothing when the bill is no longer the one drawn on that table.
    if (!released) {
        // Another terminal moved, merged, deleted or paid the bill since the button was drawn.
        endPending();
        MasaOku();
        Dialogs::instance().inform(QStringLiteral("Masanın durumu değişti, adisyon taşınmadı!"));
        return;
    }
    sourceTable_ = *released;
    // Kept so that finishPending can let a merge drop the bill back on its own table.
    sourceTableId_ = selectedTableId_;
    pendingMerge_ = merge;
    // The drag pointer is what routes the next table click in AdisyonBak to finishPending.
    Pointer::instance().set(Pointer::Drag);
    Dialogs::instance().inform(merge ? QStringLiteral("Birleştirilecek masayı seçin!")
                                     : QStringLiteral("Boş bir masa seçin!"));
}

void TMenu1::endPending()
{
    // "0" is the value meaning no bill is being carried.
    sourceBill_ = QStringLiteral("0");
    sourceTable_ = 0;
    sourceTableId_ = 0;
    pendingMerge_ = false;
    Pointer::instance().set(Pointer::Default);
}

void TMenu1::MasaAktar1Click() { startPending(false); }
void TMenu1::MasaBiletir1Click() { startPending(true); }

void TMenu1::Rezerve1Click()
{
    auto& dlg = Dialogs::instance();
    // The state is read fresh from the database rather than taken from the button, so a change
    // since drawing is seen.
    const QString stored = data::tableStateText(ADOConnection1, selectedTableId_);
    // A NULL state counts as free, as it is drawn.
    const qint64 state = platform::parse::tryInt(stored).value_or(0);
    // A reserved table offers cancelling. setReserved returning false means the table changed
    // before the update.
    if (state == records::TableReserved) {
        if (dlg.confirm(QStringLiteral("Masa Rezervasyonu iptal edilecek?"))
            && !data::setReserved(ADOConnection1, selectedTableId_, false))
            dlg.inform(QStringLiteral("Masanın durumu değişti, rezervasyon iptal edilmedi!"));
    } else if (state > 0) {
        // A bill was opened there since the button was drawn.
        dlg.inform(QStringLiteral("Masanın durumu değişti, rezerve edilmedi!"));
    } else if (dlg.confirm(QStringLiteral("Masa Rezerve edilecek?"))
               && !data::setReserved(ADOConnection1, selectedTableId_, true)) {
        dlg.inform(QStringLiteral("Masanın durumu değişti, rezerve edilmedi!"));
    }
    // Redraws in every case, including when the user declined.
    MasaOku();
}

void TMenu1::Sil1Click()
{
    if (Dialogs::instance().confirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"))) {
        // The state as drawn; an unreadable one was drawn as free.
        const qint64 bill = platform::parse::tryInt(selectedTableState_).value_or(0);
        // On failure the plan is redrawn before the message, so it shows the table's current state
        // behind the box.
        if (!data::deleteTableBill(ADOConnection1, bill, selectedTableId_)) {
            MasaOku();
            Dialogs::instance().inform(QStringLiteral("Masanın durumu değişti, silinmedi!"));
            return;
        }
    }
    // Redraws after a deletion, or after the user declined.
    MasaOku();
}

void TMenu1::TasarmModu1Click()
{
    // Position 8 is Tasarım Modu. Its check mark is flipped here.
    QAction* a = popupItem(8);
    a->setChecked(!a->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Timer

void TMenu1::setPane(QLabel* pane, const QString& text)
{
    // The text is set only when it differs, so panes are not repainted on every tick or second.
    if (pane->text() != text)
        pane->setText(text);
}

void TMenu1::updateClock()
{
    setPane(ui->RzClockStatus1, platform::Formatter::dateTime(platform::Clock::instance().now()));
}

void TMenu1::showTableCounts()
{
    // No hall is passed here, unlike the signature and the table query.
    const data::TableCounts counts = data::countTables(ADOConnection1);
    setPane(ui->RzStatusPane5, QStringLiteral("Açık Masa: (%1)").arg(counts.open));
    setPane(ui->RzStatusPane7, QStringLiteral("Boş Masa: (%1)").arg(counts.free));
}

void TMenu1::Timer1Timer()
{
    const QPoint at = Pointer::instance().pos();
    // Pointer movement is detected by comparing x + y with the last tick's sum. A move from
    // (100,50) to (90,60) keeps the sum at 150 and counts as still.
    const int sum = at.x() + at.y();
    if (sum == lastCursorSum_) {
        setPane(ui->RzStatusPane8, QStringLiteral("-"));
    } else {
        setPane(ui->RzStatusPane8, QStringLiteral("+"));
        // Movement sets the counter to -2, so the increment below makes it -1. With a limit of 3,
        // the login comes after four still ticks, about twelve seconds.
        idleCounter_ = -2;
    }
    ++idleCounter_;
    setPane(ui->RzStatusPane9, QString::number(idleCounter_));

    // The login opens only on the tick the counter equals the limit, with no login showing and no
    // movement. The counter keeps rising past the limit, so this happens once per idle stretch.
    if (idleCounter_ == idleLimit_ && !Login1->showing()
        && ui->RzStatusPane8->text() == QLatin1String("-")) {
        Login1->showModal();
    } else if (idleLimit_ == 0) {
        idleCounter_ = -2;
    }

    try {
        // A start-up that failed part-way is tried again; it reports its own failures.
        if (settingsRead_ && !startUpComplete())
            retryStartUp();
        // Nothing on the database until the start-up is through, nor while a message is being
        // read: its box runs ticks too, and they would only stack up further boxes.
        if (startUpComplete() && !startUpRunning_ && !platform::errorDisplayShowing()) {
            // A changed signature rebuilds the plan, which also refreshes the counts.
            const data::HallSignature now = data::hallSignature(ADOConnection1, activeHall());
            if (signature_ != now)
                buildFloorPlan(now); // the counts with it
            else
                showTableCounts(); // other halls may have changed
            // The printer test runs only while GenelTan1's cxCheckBox1 is checked.
            if (GenelTan1->ui->cxCheckBox1->isChecked())
                YaziciTest();
            // Clearing the last error after a good tick lets the same error be shown again if it
            // comes back.
            lastTickError_.clear();
        }
    } catch (...) {
        // The message goes through reportTickError, and the tick stops here without storing the
        // pointer sum.
        reportTickError(platform::currentExceptionMessage());
        return;
    }
    lastCursorSum_ = sum;
}

void TMenu1::reportTickError(const QString& message)
{
    // The same failure tick after tick (no server, a missing picture) is shown once.
    if (platform::messageSentence(message) != lastTickError_) {
        // Only the sentence part of the message is compared, so repeats of the same failure stay
        // quiet.
        lastTickError_ = platform::messageSentence(message);
        platform::reportError(message);
    }
}

// ---------------------------------------------------------------------------------------------

void TMenu1::onClose(platform::CloseAction& action)
{
    // Topmost windows need no normalising here: the question box stays above every window.
    if (Dialogs::instance().ask(QStringLiteral("Dikkat"),
            QStringLiteral("Çıkmak istediğinize emin misiniz?"), DlgIcon::Information,
            DlgButtons::YesNo)
        == DlgAnswer::Yes) {
        // A new bill left unsaved would keep its table taken after the restart.
        platform::guarded([] { SiparisForm1->discardUnsavedHeader(); });
        // Exiting ends the event loop. A "No" answer instead sets the action to None, so the
        // window stays open.
        QCoreApplication::exit(0);
    }
    else
        action = platform::CloseAction::None;
}

bool TMenu1::eventFilter(QObject* watched, QEvent* event)
{
    // Every mouse move over a filtered widget restarts the idle count. The event still goes on to
    // the base filter.
    if (event->type() == QEvent::MouseMove)
        resetIdle();
    return platform::Form::eventFilter(watched, event);
}
