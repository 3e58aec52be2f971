#include "netravo/Form1.h"

#include "netravo/EntryCheck.h"
#include "netravo/Module1.h"
#include "netravo/PrinterLink.h"
#include "netravo/TestPage.h"
#include "platform/os/RegularFile.h"
#include "platform/ui/Dialogs.h"
#include "ui_Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTimer>
#include <cmath>

using netravo::PrinterLink;
using platform::DlgAnswer;
using platform::DlgButtons;
using platform::DlgIcon;

namespace {

const QString kCaption = QStringLiteral("Lanvia");
const QString kLogoFile = QStringLiteral("P80NV.bin");
// Far beyond what a printer stores as logos.
constexpr qint64 kMaxLogoBytes = 8 * 1024 * 1024;

const QString kCurIpRefused = QStringLiteral("Please input correct printer current IP address");
const QString kConnectError = QStringLiteral("Connect printer error");
const QString kConnectFailed = QStringLiteral("Connect printer failed!");
const QString kConnectSucceed = QStringLiteral("Connect printer succeed!");
const QString kTransmitFailed = QStringLiteral("Transmit data failed!");
const QString kLogoDone = QStringLiteral("恭喜您！NV下载完成。");

const QString kCurIpEmpty = QStringLiteral("Please input printer current IP address!");
const QString kCurIpWrong = QStringLiteral("The current IP address isn't correct.");
const QString kNewIpEmpty = QStringLiteral("Please input printer set new IP address!");
const QString kNewIpWrong = QStringLiteral("The set new IP address isn't correct.");
const QString kIdEmpty = QStringLiteral("Please input printer set new Ethernet ID!");
const QString kIdWrong = QStringLiteral("The set new Ethernet ID isn't correct.");
const QString kNewIpRefused = QStringLiteral("Please input correct set new IP address");

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The number a text begins with, as a desktop BASIC reads it: blanks, a sign, digits, a point,
// an exponent; 0 when the text does not begin with a number.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

} // namespace

// Refuses every command while one runs (the waits handle events, so buttons could be clicked),
// and closes the window once the command has unwound if the user asked for it meanwhile.
class Form1::BusyScope {
public:
    explicit BusyScope(Form1* form) : form_(form)
    {
        form_->busy_ = true;
        buttons_ = {form->ui->cmdConnect, form->ui->cmdSetIP, form->ui->cmdID,
                    form->ui->cmdSend,    form->ui->cmdCut,   form->ui->cmdCash,
                    form->ui->Command1,   form->ui->Command2, form->ui->Command3,
                    form->ui->Command4,   form->ui->Command5, form->ui->Command6,
                    form->ui->Command7,   form->ui->Command8, form->ui->Command9};
        // A disabled focus widget would push the focus on to a box and set off its check.
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* b : buttons_)
            if (b == focus) {
                refocus_ = b;
                form_->setFocus(Qt::OtherFocusReason);
            }
        for (QWidget* b : buttons_)
            b->setEnabled(false);
    }
    ~BusyScope()
    {
        for (QWidget* b : buttons_)
            b->setEnabled(true);
        if (refocus_ && QApplication::focusWidget() == form_)
            refocus_->setFocus(Qt::OtherFocusReason);
        form_->busy_ = false;
        if (form_->closePending_)
            QTimer::singleShot(0, form_, &QWidget::close);
    }

private:
    Form1* form_;
    QList<QWidget*> buttons_;
    QWidget* refocus_ = nullptr;
};

Form1::Form1(QWidget* parent)
    : QWidget(parent), ui(new Ui::Form1), Timer1(new QTimer(this)),
      Netravo1(new PrinterLink(this))
{
    ui->setupUi(this);
    // The printer prints in fixed pitch; so does the box, and the test page's diamond shows.
    ui->txtChar->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ui->txtChar->setPlainText(netravo::testPage());

    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, [this] {
        TimedOut = true;
        Timer1->stop();
    });
    connect(Netravo1, &PrinterLink::connected, this,
            [this] { Connected = Netravo1->state() == PrinterLink::Connected; });

    for (QLineEdit* box : {ui->txtCurIP, ui->txtSetIP, ui->txtID})
        box->installEventFilter(this);

    connect(ui->cmdConnect, &QPushButton::clicked, this, &Form1::cmdConnect_Click);
    connect(ui->cmdSetIP, &QPushButton::clicked, this, &Form1::cmdSetIP_Click);
    connect(ui->cmdID, &QPushButton::clicked, this, &Form1::cmdID_Click);
    connect(ui->cmdSend, &QPushButton::clicked, this, [this] { runCommand(printBoxBytes()); });
    connect(ui->cmdCut, &QPushButton::clicked, this, [this] { runCommand(hex("1D564200")); });
    connect(ui->cmdCash, &QPushButton::clicked, this, [this] { runCommand(hex("1B70005050")); });
    connect(ui->Command1, &QPushButton::clicked, this,
            [this] { runCommand(hex("1F1B1F0909060688")); });
    connect(ui->Command2, &QPushButton::clicked, this,
            [this] { runCommand(hex("1F1B1F0909060644")); });
    connect(ui->Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(ui->Command4, &QPushButton::clicked, this,
            [this] { runCommand(hex("1F1B1F8004050644")); });
    connect(ui->Command5, &QPushButton::clicked, this,
            [this] { runCommand(hex("1F1B1F8004050666")); });
    connect(ui->Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(ui->Command7, &QPushButton::clicked, this,
            [this] { runCommand(hex("1B401B61011C7001000A1B40")); });
    connect(ui->Command8, &QPushButton::clicked, this, &Form1::Command8_Click);
    connect(ui->cmdEnd, &QPushButton::clicked, this, &QWidget::close);

    startUp();
    ui->cmdConnect->setFocus();
}

Form1::~Form1()
{
    unloaded_ = true;
    for (QLineEdit* box : {ui->txtCurIP, ui->txtSetIP, ui->txtID})
        box->removeEventFilter(this);
    delete ui;
}

void Form1::startUp()
{
    CurIpValid = NewIpValid = IdValid = true;
    NewIp = hex("C0A87BC8");
    NewId = hex("008080808080");
    IpCmd = hex("1F1B1F91004950");
    IdCmd = hex("1F1B1F91004944");
    CurIp = hex("C0A87B64");
    ui->comLanguage->addItems({QStringLiteral("中文简体"), QStringLiteral("中文繁体"),
                               QStringLiteral("韩文"), QStringLiteral("日文")});
    ui->comLanguage->setCurrentIndex(0);
    Netravo1->close();
    Connected = false;
}

QString Form1::logoFolder() const
{
    return logoFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : logoFolder_;
}

QHostAddress Form1::printerAddress() const
{
    const auto b = [this](int i) { return quint32(quint8(CurIp[i])); };
    return QHostAddress(b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3));
}

QByteArray Form1::printBoxBytes() const
{
    QString text = ui->txtChar->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    // One code point at a time, so that what the code page lacks becomes "?".
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].unicode() < 0x80) {
            out += char(text[i].unicode());
            ++i;
            continue;
        }
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder encoder("windows-1254");
        const QByteArray b = encoder(QStringView(text).mid(i, n));
        out += encoder.hasError() || b.size() != 1 ? QByteArray("?") : b;
        i += n;
    }
    return out;
}

void Form1::message(const QString& text)
{
    platform::Dialogs::instance().ask(kCaption, text, DlgIcon::None, DlgButtons::Ok);
}

// Drops any open link and opens a fresh one to the printer; the outcome is in Connected.
// Returns false when the command must end here (no usable address, or the window is closing).
bool Form1::Connect_printer(bool announceSuccess)
{
    // A command may be started without the box losing the focus (a key, a shortcut): it goes
    // to the address the box shows, never to one the user no longer sees.
    QByteArray bytes = CurIp;
    CurIpValid = netravo::checkParts(ui->txtCurIP->text(), u'.', 4, 7, &bytes);
    if (CurIpValid)
        CurIp = bytes;
    if (!CurIpValid) {
        message(kCurIpRefused);
        ui->txtCurIP->setFocus();
        ui->txtCurIP->selectAll();
        return false;
    }
    if (Netravo1->state() == PrinterLink::Connected) {
        Netravo1->close();
        Connected = false;
        netravo::WaitUntil([this] { return Netravo1->state() != PrinterLink::Connected; }, 1000);
        Connected = false;
    }
    if (Netravo1->state() != PrinterLink::Closed) {
        // A link the printer dropped: the command's send will fail and close it.
        message(kConnectError);
        return true;
    }
    TimedOut = false;
    Timer1->setInterval(connectWaitMs_);
    Timer1->start();
    Connected = false;
    Netravo1->connectTo(printerAddress());
    // A refused connection raises an error at once; the wait still runs its full time.
    netravo::WaitUntil([this] { return Connected || TimedOut || closePending_; }, -1);
    Timer1->stop();
    if (closePending_) {
        Netravo1->close();
        Connected = false;
        return false;
    }
    if (!Connected) {
        message(kConnectFailed);
        Netravo1->close();
        Connected = false;
    } else if (announceSuccess) {
        message(kConnectSucceed);
    }
    return true;
}

// One send; true once the system has taken all of it.
bool Form1::sendData(const QByteArray& data)
{
    bool ok = !data.isEmpty() && Netravo1->write(data);
    if (ok) {
        ok = netravo::WaitUntil(
                 [this] {
                     return Netravo1->flushed() || closePending_ ||
                            Netravo1->state() != PrinterLink::Connected;
                 },
                 writeWaitMs_) &&
             Netravo1->flushed();
    }
    if (!ok) {
        if (!closePending_)
            message(kTransmitFailed);
        Netravo1->close();
        Connected = false;
    }
    return ok;
}

// Printers print and free their port when the connection ends, so no link outlives its command.
void Form1::endCommand()
{
    Netravo1->close();
    Connected = false;
}

void Form1::runCommand(const QByteArray& data)
{
    if (busy_)
        return;
    BusyScope busy(this);
    if (!Connect_printer() || !Connected)
        return;
    // An empty print box has nothing to send, which is no failure.
    if (data.isEmpty() || sendData(data))
        endCommand();
}

void Form1::cmdConnect_Click()
{
    if (busy_)
        return;
    BusyScope busy(this);
    Connect_printer(true);
}

// The two commands that give the printer a new setting: refused while the box's last check
// failed, asked for with the box's text as typed, then the prefix and the checked bytes as two
// sends. True when both were sent.
bool Form1::sendSetting(bool valid, const QString& refused, QLineEdit* box,
                        const QString& question, const QByteArray& prefix,
                        const QByteArray& value)
{
    if (busy_)
        return false;
    if (!valid) {
        message(refused);
        box->setFocus();
        return false;
    }
    if (platform::Dialogs::instance().ask(kCaption, question + QStringLiteral("\r\nAre you sure?"),
                                          DlgIcon::None, DlgButtons::YesNo) != DlgAnswer::Yes)
        return false;
    BusyScope busy(this);
    if (!Connect_printer() || !Connected)
        return false;
    if (!sendData(prefix) || !sendData(value))
        return false;
    endCommand();
    return true;
}

void Form1::cmdSetIP_Click()
{
    // Taken now: the boxes stay editable during the waits.
    const QString typed = ui->txtSetIP->text();
    const QByteArray ip = NewIp;
    if (!sendSetting(NewIpValid, kNewIpRefused, ui->txtSetIP,
                     QStringLiteral("The printer IP address will be modified as ") + typed, IpCmd,
                     ip))
        return;
    // From now on commands go to the address the printer was just given.
    ui->txtCurIP->setText(typed);
    CurIp = ip;
    ui->txtCurIP->setFocus();
}

void Form1::cmdID_Click()
{
    sendSetting(IdValid, kIdWrong, ui->txtID,
                QStringLiteral("The printer Ethernet ID will be modified as 0-") + ui->txtID->text(),
                IdCmd, NewId);
}

void Form1::Command3_Click()
{
    QComboBox* combo = ui->comLanguage;
    int index = combo->currentIndex();
    // Text typed into the box that is no item chooses nothing.
    if (index >= 0 && combo->currentText() != combo->itemText(index))
        index = -1;
    QByteArray data = hex("1F1B1FEE000A");
    data[4] = char(index < 0 ? 0 : (index + 1) * 17);
    runCommand(data);
}

void Form1::Command8_Click()
{
    if (busy_)
        return;
    const double n = std::round(leadingNumber(ui->txtcodepage->text()));
    if (!(n >= 0 && n <= 255)) {
        message(kTransmitFailed);
        Netravo1->close();
        Connected = false;
        return;
    }
    QByteArray data = hex("1F1B1FFF000A");
    data[4] = char(int(n));
    runCommand(data);
}

void Form1::Command6_Click()
{
    if (busy_)
        return;
    BusyScope busy(this);
    if (!Connect_printer() || !Connected)
        return;
    QDir folder(logoFolder());
    QString path = folder.filePath(kLogoFile);
    if (!QFile::exists(path)) {
        const QStringList found = folder.entryList({kLogoFile}, QDir::Files);
        if (!found.isEmpty())
            path = folder.filePath(found.first());
    }
    // The file itself, sent as it is: a link could send any file of the user's to the network,
    // and a FIFO or a device would hold the window or never end.
    const QByteArray logo = platform::readRegularFile(path, kMaxLogoBytes, platform::Links::Refuse).bytes;
    if (logo.isEmpty()) {
        message(kTransmitFailed);
        Netravo1->close();
        Connected = false;
        return;
    }
    if (!sendData(logo))
        return;
    endCommand();
    // The printer needs the time to store the image before anything else reaches it.
    netravo::Delay(3000, [this] { return closePending_; });
    if (!closePending_)
        message(kLogoDone);
}

void Form1::checkCurIP()
{
    const QString text = ui->txtCurIP->text();
    if (text.isEmpty()) {
        message(kCurIpEmpty);
        focusBack(ui->txtCurIP);
        return;
    }
    QByteArray bytes = CurIp;
    if (netravo::checkParts(text, u'.', 4, 7, &bytes)) {
        CurIp = bytes;
        CurIpValid = true;
    } else {
        CurIpValid = false;
        message(kCurIpWrong);
    }
}

void Form1::checkSetIP()
{
    const QString text = ui->txtSetIP->text();
    if (text.isEmpty()) {
        message(kNewIpEmpty);
        focusBack(ui->txtSetIP);
        return;
    }
    NewIpValid = netravo::checkParts(text, u'.', 4, 7, &NewIp);
    if (!NewIpValid)
        message(kNewIpWrong);
}

void Form1::checkID()
{
    const QString text = ui->txtID->text();
    if (text.isEmpty()) {
        message(kIdEmpty);
        focusBack(ui->txtID);
        return;
    }
    IdValid = netravo::checkParts(text, u'-', 5, 9, &NewId, 1);
    if (!IdValid)
        message(kIdWrong);
}

void Form1::focusBack(QLineEdit* box)
{
    QTimer::singleShot(0, box, [this, box] {
        refocusing_ = true;
        box->setFocus(Qt::OtherFocusReason);
        refocusing_ = false;
    });
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && !unloaded_) {
        if (event->type() == QEvent::FocusIn) {
            // Queued: a mouse press places the cursor after the focus arrives.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another program or opening a popup is no leaving of the box.
            if (!refocusing_ && reason != Qt::ActiveWindowFocusReason &&
                reason != Qt::PopupFocusReason) {
                if (box == ui->txtCurIP)
                    checkCurIP();
                else if (box == ui->txtSetIP)
                    checkSetIP();
                else if (box == ui->txtID)
                    checkID();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        // Unwind the running wait first; the window closes when the command has ended.
        closePending_ = true;
        event->ignore();
        return;
    }
    Netravo1->close();
    Connected = false;
    closePending_ = false;
    event->accept();
    if (!unloaded_) {
        unloaded_ = true;
        emit unloaded();
    }
}
