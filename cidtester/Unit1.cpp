/*
 * Main window of the caller-ID tester. It wraps a device control and a Desktop, each either passed
 * in or created here (TCIDv5, SystemDesktop). Caller-ID events become rows of the call grid with a
 * beep and a balloon, and signal events move four level bars. A 500 ms timer polls the model and
 * serial to show the connection state and clears the list once a connected device disappears.
 * Errors from guarded handlers reach a two-line memo through the error sink set in the constructor
 * and restored in the destructor.
 */
#include "cidtester/Unit1.h"
#include "ui_Unit1.h"

#include "cidtester/Desktop.h"
#include "cidtester/Unit2.h"
#include "platform/callerid/CIDv5.h"
#include "platform/os/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace cidtester {

TForm1* Form1 = nullptr;

namespace {

// Holds a label's full device text so elision can be redone at each resize; the filter ignores
// labels without it.
const char* const FullTextProperty = "deviceText";

const QString Connected = QStringLiteral("Cihaz bağlı");
const QString Waiting = QStringLiteral("Bağlantı bekleniyor");

const QStringList StartText = {
    QStringLiteral("Cihaz ile ilgili başka program çalışıyorsa lütfen sonlandırınız."),
    QStringLiteral("Aynı anda, 1 uygulama cihazla bağlantı kurabilir."),
};

// Columns by index as the code fills them, their widths and where the user sees them.
struct Column {
    int width;
    int shownAt;
};
// Indexed by the column number used when filling cells: 0 date-time, 1 device, 2 count, 3 line, 4
// number. shownAt puts line first, then number, date, device and count.
constexpr Column Columns[] = {{148, 2}, {131, 3}, {90, 4}, {73, 0}, {100, 1}};

} // namespace

QIcon TForm1::programIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(190, 70, 50));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 28, 28, 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("☎"));
    return QIcon(pm);
}

TForm1::TForm1(platform::ICIDv5* control, std::unique_ptr<Desktop> desktop, QWidget* parent)
    : platform::Form(parent)
    , ui(new Ui::TForm1)
    , CIDv51(control ? control : new platform::TCIDv5(this))
    , desktop_(desktop ? std::move(desktop) : std::make_unique<SystemDesktop>())
{
    ui->setupUi(this);
    // The control is reparented to this window whether it was passed in or created, so it is
    // deleted with the window.
    CIDv51->setParent(this);
    CIDv51->setObjectName(QStringLiteral("CIDv51"));
    setWindowIcon(programIcon());
    ui->tempMemo->hide();

    // The application-wide error event: every handler's error lands in the memo.
    previousSink_ = platform::setErrorSink([this](const QString& m) { ApplicationEvents1Exception(m); });

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    BalantKlavuzu1 = MainMenu1->addAction(QStringLiteral("Bağlantı Kılavuzu"));
    BalantKlavuzu1->setObjectName(QStringLiteral("BalantKlavuzu1"));
    Yardm1 = MainMenu1->addAction(QStringLiteral("Yardım"));
    Yardm1->setObjectName(QStringLiteral("Yardm1"));
    layout()->setMenuBar(MainMenu1);
    platform::connectGuarded(BalantKlavuzu1, &QAction::triggered, this, &TForm1::BalantKlavuzu1Click);
    platform::connectGuarded(Yardm1, &QAction::triggered, this, &TForm1::Yardm1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Listeyisil1 = PopupMenu1->addAction(QStringLiteral("Listeyi sil"));
    Listeyisil1->setObjectName(QStringLiteral("Listeyisil1"));
    ki1 = PopupMenu1->addAction(QStringLiteral("Çıkış"));
    ki1->setObjectName(QStringLiteral("ki1"));
    platform::connectGuarded(Listeyisil1, &QAction::triggered, this, &TForm1::Listeyisil1Click);
    platform::connectGuarded(ki1, &QAction::triggered, this, &TForm1::ki1Click);
    for (QLabel* l : {ui->Label9, ui->Label24, ui->Label25})
        connect(l, &QWidget::customContextMenuRequested, this,
                [this, l](const QPoint& at) { PopupMenu1->popup(l->mapToGlobal(at)); });

    // The call grid: report style, fixed columns and rows of 20 pixels.
    QTableWidget* g = ui->GridView1;
    QHeaderView* h = g->horizontalHeader();
    h->setFixedHeight(20);
    h->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(20);
    for (int c = 0; c < 5; ++c)
        g->setColumnWidth(c, Columns[c].width);
    // Each visual slot is filled in order with the column meant for it; for example, slot 0 gets
    // column 3. A later move never shifts an earlier slot.
    for (int visual = 0; visual < 5; ++visual)
        for (int c = 0; c < 5; ++c)
            if (Columns[c].shownAt == visual)
                h->moveSection(h->visualIndex(c), visual);
    h->setSectionsMovable(false);

    // The device's own texts never size the window: the labels take the width the window gives
    // them and a longer text is cut there (setDeviceText).
    for (QLabel* l : {ui->Label24, ui->Label25}) {
        // With the Ignored horizontal policy, a long text never widens the window.
        l->setSizePolicy(QSizePolicy::Ignored, l->sizePolicy().verticalPolicy());
        l->installEventFilter(this);
    }

    // The narrow families are tried in order.
    QFont narrow;
    narrow.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                        QStringLiteral("DejaVu Sans Condensed")});
    narrow.setPixelSize(16);
    ui->Memo2->setFont(narrow);
    setMemo(StartText);

    platform::connectGuarded(CIDv51, &platform::ICIDv5::OnCallerID, this, &TForm1::CIDv51CallerID);
    platform::connectGuarded(CIDv51, &platform::ICIDv5::OnSignalA, this, &TForm1::CIDv51SignalA);

    // Timer1 polls every 500 ms. Timer2 fires only once, after 50 ms, because its handler stops
    // it.
    Timer1.setInterval(500);
    platform::connectGuarded(&Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1.start();
    Timer2.setInterval(50);
    platform::connectGuarded(&Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    Timer2.start();

    // The tray icon opens the same popup as the labels.
    desktop_->showTrayIcon(windowIcon(), QApplication::applicationName(), PopupMenu1);
}

TForm1::~TForm1()
{
    // Puts the previous sink back, so errors no longer reach this window.
    platform::setErrorSink(previousSink_);
    delete ui;
}

void TForm1::onShow()
{
    // Resets the count, hides the control and starts the device. Centring waits for adjustSize so
    // the final size is known.
    CallCount = 0;
    ui->Label5->setText(QStringLiteral("0"));
    CIDv51->setVisible(false);
    CIDv51->Start();
    // Centred on the screen once its size is known.
    adjustSize();
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm1::onClose(platform::CloseAction&)
{
    // Stops the device poll and tells the owner the window is done.
    Timer1.stop();
    emit finished();
}

// ---- the memo

void TForm1::setMemo(const QStringList& lines)
{
    memo_ = lines;
    Memo2Change();
}

void TForm1::appendMemo(const QString& line)
{
    memo_ << line;
    Memo2Change();
}

void TForm1::Memo2Change()
{
    // Only the last two lines are kept; appending a third drops the first.
    while (memo_.size() > 2)
        memo_.removeFirst();
    ui->Memo2->setPlainText(memo_.join(u'\n'));
}

void TForm1::ApplicationEvents1Exception(const QString& message)
{
    // Stamps each error with the time from the platform clock.
    appendMemo(platform::Formatter::time(platform::Clock::instance().now().time()) + u':' + message);
}

// ---- control events

void TForm1::CIDv51CallerID(const QString& DeviceID, const QString& Line, const QString& PhoneNumber,
                            const QString& DateTime, const QString&)
{
    QTableWidget* g = ui->GridView1;
    // A sixth row makes the count exceed five, so the oldest row is dropped before adding. The
    // grid never shows more than six calls.
    if (g->rowCount() > 5)
        g->removeRow(0);
    const int row = g->rowCount();
    g->insertRow(row);
    ++CallCount;
    ui->Label5->setText(QString::number(CallCount));
    // Cells are placed by column index; the header's order decides where they appear.
    const auto cell = [&](int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        g->setItem(row, column, item);
    };
    cell(3, Line);
    cell(4, PhoneNumber);
    cell(0, DateTime);
    cell(1, DeviceID);
    cell(2, QString::number(CallCount));
    // Beeps for 100 ms at 1000 Hz and shows the number in a balloon for 10 s.
    desktop_->beep(1000, 100);
    desktop_->showBalloon(QStringLiteral("Çağrı: ") + QString::number(CallCount), PhoneNumber, 10000);
}

void TForm1::CIDv51SignalA(const QString& Level1, const QString& Level2, const QString& Level3,
                           const QString& Level4)
{
    // All four are read before any bar moves.
    const qint64 levels[] = {platform::parse::toInt(Level1), platform::parse::toInt(Level2),
                             platform::parse::toInt(Level3), platform::parse::toInt(Level4)};
    QProgressBar* bars[] = {ui->ProgressBar1, ui->ProgressBar2, ui->ProgressBar3, ui->ProgressBar4};
    QLabel* labels[] = {ui->Label1, ui->Label2, ui->Label3, ui->Label4};
    for (int i = 0; i < 4; ++i) {
        // A bar ignores a value outside its range; it shows the nearest end instead.
        bars[i]->setValue(static_cast<int>(std::clamp<qint64>(levels[i], bars[i]->minimum(), bars[i]->maximum())));
        // The label shows the unclamped value, so an out-of-range reading is still readable.
        labels[i]->setText(QString::number(levels[i]));
    }
}

// ---- device texts

void TForm1::setDeviceText(QLabel* label, const QString& text)
{
    label->setProperty(FullTextProperty, text);
    elideDeviceText(label);
}

void TForm1::elideDeviceText(QLabel* label)
{
    const QString full = label->property(FullTextProperty).toString();
    // The text is cut to the label's content width. The tooltip shows the full text only when
    // something was cut.
    const QString shown = label->fontMetrics().elidedText(full, Qt::ElideRight, label->contentsRect().width());
    label->setText(shown);
    label->setToolTip(shown == full ? QString() : full);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Only labels that carry the property are re-elided; every event still goes on to the base
    // filter.
    if (event->type() == QEvent::Resize && label && label->property(FullTextProperty).isValid())
        elideDeviceText(label);
    return platform::Form::eventFilter(watched, event);
}

// ---- timers

void TForm1::Timer1Timer()
{
    // An empty model means no device answered.
    const QString model = CIDv51->Command(QStringLiteral("devicemodel"));
    if (!model.isEmpty()) {
        setDeviceText(ui->Label24, QStringLiteral("Cihaz modeli: ") + model);
        setDeviceText(ui->Label25, QStringLiteral("Seri no: ") + CIDv51->Command(QStringLiteral("serial")));
    } else {
        setDeviceText(ui->Label24, QString());
        setDeviceText(ui->Label25, QString());
    }
    // Label9 is read before it is overwritten below, so the clearing happens once, on the change
    // from Connected to no device, not on every tick.
    if (ui->Label9->text() == Connected && model.isEmpty()) {
        resetList();
        // A device that is gone measures nothing: its last levels must not stay up.
        for (QProgressBar* bar : {ui->ProgressBar1, ui->ProgressBar2, ui->ProgressBar3, ui->ProgressBar4})
            bar->setValue(0);
        for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3, ui->Label4})
            label->setText(QStringLiteral("-"));
    }
    ui->Label9->setText(model.isEmpty() ? Waiting : Connected);
}

void TForm1::Timer2Timer()
{
    // Stopping here makes Timer2 a one-shot.
    Timer2.stop();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            w->raise();
    activateWindow();
}

// ---- commands

void TForm1::resetList()
{
    ui->GridView1->setRowCount(0);
    // The memo text comes from the hidden tempMemo, one memo line per text line, trimmed to the
    // last two.
    setMemo(ui->tempMemo->toPlainText().split(u'\n'));
    CallCount = 0;
    ui->Label5->setText(QStringLiteral("0"));
}

void TForm1::Listeyisil1Click() { resetList(); }

void TForm1::ki1Click() { close(); }

void TForm1::BalantKlavuzu1Click()
{
    // Form2 is shown and brought to the front on every click.
    Form2->show();
    Form2->raise();
    Form2->activateWindow();
}

void TForm1::Yardm1Click()
{
    // The lines are joined with CRLF, and the two empty strings become blank lines. The help
    // appears as a warning dialog with an OK button.
    const QString q = QStringLiteral("\"");
    const QStringList lines = {
        QStringLiteral("Caller ID cihazları, santralin gönderdiği arayan numara bilgisini, bilgisayara aktarır. "),
        QStringLiteral("Telefon hattındaki ") + q + QStringLiteral("numara gösterme özelliği") + q
            + QStringLiteral("  aktif olması gerekir. "),
        QStringLiteral("Telefon makinesi ekranında arayan numara görünüyorsa ") + q
            + QStringLiteral("numara gösterme özelliği") + q + QStringLiteral("  aktif  demektir."),
        QString(),
        QString(),
        QStringLiteral("Telefon kapalı ve zil çalmıyorsa, sinyal göstergeleri en fazla 0..2 civarında olmalıdır. "),
        QStringLiteral("Zil çalarken veya konuşma esnasında göstergelerin daha fazla yükselmesi normaldir."),
        QStringLiteral("Sinyal sürekli ve yüksek ise, sorun var demektir. İnternet hattında, ADSL Siplitter "
                       "kullanılmamış  veya ters bağlı olabilir. "),
    };
    platform::Dialogs::instance().ask(platform::Dialogs::appTitle(), lines.join(QStringLiteral("\r\n")),
                                      platform::DlgIcon::Warning, platform::DlgButtons::Ok);
}

} // namespace cidtester
