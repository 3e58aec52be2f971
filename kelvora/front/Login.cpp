#include "kelvora/front/Login.h"
#include "ui_Login.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/AdminPasswordSource.h"
#include "platform/os/Launcher.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PasswordEcho.h"
#include "ui_GenelTan.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QMenu>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>

namespace {

// What a waiter login does to an item.
enum class Effect { Hide, Disable, DisableAndHide };

// Items reached by name, so that a window restricts them as soon as its design has them.
struct NamedRight {
    QWidget* (*window)();
    const char* objectName;
    Effect effect;
};

const NamedRight waiterNamedRights[] = {
    {[]() -> QWidget* { return GenelTan1; }, "cxCheckBox1", Effect::Hide},   // print manager
    {[]() -> QWidget* { return SiparisForm1; }, "suiButton7", Effect::Hide}, // "Tahsilat"
    {[]() -> QWidget* { return SiparisForm1; }, "suiButton8", Effect::Hide}, // "Sil"
};

// Items of the table menu, which the floor plan addresses by position.
struct TableMenuRight {
    int position;
    Effect effect;
};

const TableMenuRight waiterTableMenuRights[] = {
    {3, Effect::Disable},        // "Adisyon Sil"
    {8, Effect::DisableAndHide}, // "Tasarım Modu"
};

void apply(QObject* item, Effect effect)
{
    const bool disable = effect != Effect::Hide;
    const bool hide = effect != Effect::Disable;
    if (auto* action = qobject_cast<QAction*>(item)) {
        if (disable)
            action->setEnabled(false);
        if (hide)
            action->setVisible(false);
    } else if (auto* widget = qobject_cast<QWidget*>(item)) {
        if (disable)
            widget->setEnabled(false);
        if (hide)
            widget->setVisible(false);
    }
}

void showLoggedInUser(const QString& who)
{
    if (!Menu1)
        return;
    if (QObject* pane = Menu1->findChild<QObject*>(QStringLiteral("RzStatusPane11")))
        pane->setProperty("text", who);
}

// The current waiter row's password of the waiter list; no list or no row: empty text.
QString fallbackPassword()
{
    if (!GarsonTan1 || !GarsonTan1->qGarson1.isActive() || GarsonTan1->qGarson1.isEmpty())
        return {};
    auto& list = GarsonTan1->qGarson1;
    if (list.fieldIndex(QStringLiteral("Parola")) < 0)
        return {};
    return list.fieldByName(QStringLiteral("Parola")).asString();
}

QFont largeFont()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(27);
    return f;
}

} // namespace

TLogin1::TLogin1(QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TLogin1)
    , ADOQuery1(Menu1->ADOConnection1)
{
    ui->setupUi(this);
    setWindowFlag(Qt::FramelessWindowHint);

    QPushButton* digits[] = {ui->RzBitBtn10, ui->RzBitBtn1, ui->RzBitBtn2, ui->RzBitBtn3,
                             ui->RzBitBtn4,  ui->RzBitBtn5, ui->RzBitBtn6, ui->RzBitBtn7,
                             ui->RzBitBtn8,  ui->RzBitBtn9};
    for (int d = 0; d < 10; ++d) {
        digits[d]->setFont(largeFont());
        platform::connectGuarded(digits[d], &QPushButton::clicked, this,
                                 [this, d] { RzBitBtnDigitClick(d); });
    }
    ui->RzBitBtn11->setFont(largeFont());
    ui->Label1->setFont(largeFont());
    QPalette gray = ui->Label1->palette();
    gray.setColor(QPalette::WindowText, Qt::gray);
    ui->Label1->setPalette(gray);
    platform::setStarEcho(ui->cxTextEdit1);
    ui->cxTextEdit1->setFont(largeFont());
    ui->RzBackground1->installEventFilter(this);
    ui->RzBitBtn11->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    ui->RzBitBtn11->setIconSize(QSize(40, 40));
    ui->RzBitBtn11->setLayoutDirection(Qt::RightToLeft); // the picture to the right
    ui->suiButton4->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    ui->RzBmpButton1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    platform::connectGuarded(ui->RzBitBtn11, &QPushButton::clicked, this, &TLogin1::RzBitBtn11Click);
    platform::connectGuarded(ui->RzBitBtn12, &QPushButton::clicked, this, &TLogin1::RzBitBtn12Click);
    platform::connectGuarded(ui->RzBmpButton1, &QToolButton::clicked, this,
                             &TLogin1::RzBmpButton1Click);
    platform::connectGuarded(ui->suiButton4, &QToolButton::clicked, this,
                             &TLogin1::suiButton4Click);
    ui->cxTextEdit1->installEventFilter(this);

    // The settings again, over what the settings window read; its "Depo" is left alone.
    const TGenelTan1::Settings s = TGenelTan1::readSettings();
    if (GenelTan1) {
        GenelTan1->ui->cxCheckBox1->setChecked(s.yazdir);
        GenelTan1->ui->cxComboBox1->setCurrentText(s.kasa);
        GenelTan1->ui->cxSpinEdit1->setText(s.ekranSure);
        GenelTan1->ui->cxTextEdit1->setText(s.arabirim);
        GenelTan1->ui->cxTextEdit3->setText(s.tartiFlag);
    }
    // The outside interface program; its absence is not reported.
    if (!s.arabirim.isEmpty())
        platform::Launcher::instance().start(s.arabirim);
}

TLogin1::~TLogin1()
{
    delete ui;
}

void TLogin1::RzBitBtnDigitClick(int digit)
{
    ui->cxTextEdit1->setText(ui->cxTextEdit1->text() + QString::number(digit));
}

void TLogin1::RzBitBtn11Click()
{
    const QString typed = ui->cxTextEdit1->text();
    // An empty password matches nothing: not a waiter or administrator row left without one.
    if (typed.isEmpty()) {
        ui->Label2->setText(QStringLiteral("Şifre Hatalı"));
        return;
    }

    ADOQuery1.setSql(QStringLiteral("SELECT * FROM Plasiyerler Where Parola=:pParola"));
    ADOQuery1.setParam(QStringLiteral("pParola"), typed);
    ADOQuery1.open();
    QString waiter;
    const bool isWaiter = !ADOQuery1.isEmpty();
    if (isWaiter)
        waiter = ADOQuery1.fieldByName(QStringLiteral("Kod")).asString();
    ADOQuery1.close();
    ADOQuery1.clearParams(); // the typed text is kept nowhere

    // Read on every attempt: an unreadable file stops the check with its error, the text kept.
    const QString admin = platform::AdminPasswordSource::instance().password();

    if (isWaiter) {
        GenelTan1->ui->cxTextEdit2->setText(waiter);
        ui->Label2->setText(waiter);
        showLoggedInUser(waiter);
        applyWaiterRestrictions();
        ui->cxTextEdit1->clear();
        finish();
        return;
    }
    // Both comparisons always run, so the time says nothing about which one matched.
    const bool isAdmin = sameSecret(typed, admin) | sameSecret(typed, fallbackPassword());
    ui->cxTextEdit1->clear();
    if (isAdmin) {
        ui->Label2->setText(QStringLiteral("Yönetici Girişi Yapıldı"));
        showLoggedInUser(QStringLiteral("Yönetici"));
        finish();
    } else {
        ui->Label2->setText(QStringLiteral("Şifre Hatalı"));
    }
}

void TLogin1::finish()
{
    loggedIn_ = true;
    if (isModalOpen())
        setModalResult(platform::ModalResult::Ok);
    else
        close();
    loggedIn_ = false;
}

void TLogin1::RzBitBtn12Click()
{
    ui->cxTextEdit1->clear();
}

void TLogin1::RzBmpButton1Click()
{
    // A new bill left unsaved would keep its table taken after the restart.
    if (SiparisForm1)
        platform::guarded([] { SiparisForm1->discardUnsavedHeader(); });
    // Ends every loop at once, this dialog's too; no window is asked to close.
    QCoreApplication::exit(0);
}

void TLogin1::suiButton4Click()
{
    platform::Launcher::instance().start(QStringLiteral("DmYardim.exe"));
}

void TLogin1::applyWaiterRestrictions()
{
    for (const NamedRight& r : waiterNamedRights)
        if (QWidget* window = r.window())
            if (QObject* item = window->findChild<QObject*>(QLatin1String(r.objectName)))
                apply(item, r.effect);

    if (!Menu1)
        return;
    for (const TableMenuRight& r : waiterTableMenuRights)
        if (QAction* item = Menu1->popupItem(r.position))
            apply(item, r.effect);
    // With every top-level item hidden the menu bar takes no room at all.
    if (auto* bar = Menu1->findChild<QMenuBar*>(QStringLiteral("MainMenu1")))
        for (QAction* top : bar->actions())
            apply(top, Effect::Hide);
}

bool TLogin1::sameSecret(const QString& typed, const QString& stored)
{
    const QByteArray a = QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void TLogin1::onShow()
{
    if (QScreen* s = screen())
        setGeometry(s->geometry());
    activateWindow();
    ui->cxTextEdit1->setFocus(Qt::OtherFocusReason);
}

void TLogin1::onClose(platform::CloseAction& action)
{
    // Only a login or the program's own modal result closes the lock; the window manager's
    // close does not.
    if (!loggedIn_ && modalResult() == platform::ModalResult::None)
        action = platform::CloseAction::None;
}

bool TLogin1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->RzBackground1 && event->type() == QEvent::Paint) {
        QPainter p(ui->RzBackground1);
        const QRect r = ui->RzBackground1->rect();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(0xA6, 0xCA, 0xF0)); // sky blue
        p.fillRect(r, g);
        return false;
    }
    if (watched != ui->cxTextEdit1 || event->type() != QEvent::KeyPress)
        return platform::Form::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* edit = ui->cxTextEdit1;
    if (platform::isEnter(key)) {
        platform::guarded([this] { RzBitBtn11Click(); });
        return true;
    }
    const int room = MaxTypedLength - (edit->text().size() - edit->selectionLength());
    if (key->matches(QKeySequence::Paste)) {
        const QString pasted = QGuiApplication::clipboard()->text().left(qMax(0, room));
        if (!pasted.isEmpty())
            edit->insert(pasted);
        return true;
    }
    const QString typed = key->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() && typed.size() > room)
        return true;
    return platform::Form::eventFilter(watched, event);
}
