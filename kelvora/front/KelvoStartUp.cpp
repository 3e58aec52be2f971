// The main window's start-up (settings, connection, lookup lists, hall tabs, the first floor
// plan, the order window's first show and close, the first login) and the timer's retry of what
// a failed start-up left undone.
#include "kelvora/front/Kelvo.h"
#include "ui_Kelvo.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/MasaTan.h"
#include "kelvora/backoffice/SalonTan.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/front/Login.h"
#include "kelvora/front/SiparisUnit2.h"

#include "platform/db/ConnectionText.h"
#include "platform/db/EngineMessage.h"
#include "platform/ini/ProfileFile.h"
#include "platform/os/Clock.h"
#include "platform/os/PathResolver.h"
#include "platform/ui/ErrorGuard.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

constexpr int MaxHalls = 15;

// A failed start-up is tried again after this long, then twice as long each time, up to the
// longest wait: a server that is down is not hammered by every terminal every three seconds.
constexpr int FirstRetryMs = 3000;
constexpr int LongestRetryMs = 60000;

// The server has just answered the connection made on the side; the window's own connection
// then waits no longer than this.
constexpr int AnsweredLoginSecs = 3;

const QString ServerSettingsFile = QStringLiteral(".\\Dunmar.INI");

QString displayCaption(QString s)
{
    return s.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void TMenu1::onShow()
{
    if (startedUp_)
        return;
    startedUp_ = true;
    // After the window has appeared, so that it is on screen behind the login.
    QMetaObject::invokeMethod(this, [this] { platform::guarded([this] { startUp(); }); },
                              Qt::QueuedConnection);
}

void TMenu1::startUp()
{
    const platform::ProfileFile server(ServerSettingsFile);
    serverSettingsMissing_ = !QFileInfo::exists(platform::PathResolver::resolve(ServerSettingsFile));
    const QString section = QStringLiteral("MSSQL");
    const QString auth = server.readString(section, QStringLiteral("Yetkilendirme"),
                                           QStringLiteral("SQL Server Yetkilendirmesi"));
    server_ = server.readString(section, QStringLiteral("Sunucu"), QStringLiteral(".\\SQLEXPRESS"));
    const QString user = server.readString(section, QStringLiteral("Kullanici"), QStringLiteral("sa"));
    const QString password = server.readString(section, QStringLiteral("Parola"), QStringLiteral("vqz"));
    firm_ = server.readString(section, QStringLiteral("Firma"), QStringLiteral("ADMIN"));

    const platform::ProfileFile settings(QStringLiteral(".\\Kelvora.INI"));
    idleLimit_ = idleLimitFor(settings.readInteger(QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), 0));
    startupPrintFlag_ = settings.readBool(QStringLiteral("Tanimlar"), QStringLiteral("Yazdir"), true);

    connectionText_ = buildConnectionText(auth, server_, user, password, firm_);
    settingsRead_ = true;
    retryDelayMs_ = FirstRetryMs;
    try {
        loadFromDatabase(false);
    } catch (...) {
        // Shown once; the timer tries again and reports only a different failure.
        startUpFailed(platform::currentExceptionMessage());
    }

    Login1->showModal();
    if (QAction* del = popupItem(3))
        deleteRightSnapshot_ = del->isEnabled();
}

int TMenu1::idleLimitFor(int minutes)
{
    // Twenty ticks a minute, kept within an int however large the setting.
    return int(std::clamp<qint64>(20LL * minutes, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

bool TMenu1::startUpComplete() const
{
    return settingsRead_ && ADOConnection1.isOpen() && listsLoaded_ && orderWindowStarted_;
}

void TMenu1::connectDatabase(bool serverAnswered)
{
    const platform::ConnectionText text(connectionText_);
    if (text.engine() == platform::DbEngine::Sqlite) {
        ADOConnection1.open(connectionText_);
        return;
    }
    // A server that accepts and never answers must not freeze the window: it is tried on the
    // side first, while the window goes on handling events.
    if (!serverAnswered)
        connectionProbe_.run(connectionText_);
    ADOConnection1.open(connectionText_, AnsweredLoginSecs);
}

void TMenu1::loadFromDatabase(bool serverAnswered)
{
    startUpRunning_ = true;
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{startUpRunning_};

    // Each step runs once; a retry goes on from the step that failed. The connection stays as it
    // is once made: the windows opened meanwhile hold datasets on it.
    if (!ADOConnection1.isOpen()) {
        connectDatabase(serverAnswered);
        setPane(ui->RzStatusPane2, server_);
        setPane(ui->RzStatusPane4, firm_);
    }
    if (!listsLoaded_) {
        loadLists();
        loadHallTabs();
        listsLoaded_ = true;
        firstPlanPending_ = true;
        const QSignalBlocker quiet(ui->RzPageControl1);
        ui->RzPageControl1->setCurrentIndex(0);
    }

    // The order window's first show and close come whatever became of the first floor plan,
    // whose error is shown afterwards; a plan that failed is built again by the next tick.
    std::exception_ptr planError;
    if (firstPlanPending_) {
        firstPlanPending_ = false;
        try {
            MasaOku();
        } catch (...) {
            planError = std::current_exception();
        }
    }
    if (!orderWindowStarted_) {
        // Showing starts the caller-ID control and closing runs the clean-up of abandoned
        // documents. A window the user already works in is left alone: it has started the
        // control, and its own closing will run the clean-up.
        if (!SiparisForm1->isVisible()) {
            SiparisForm1->show();
            SiparisForm1->close();
        }
        orderWindowStarted_ = true;
    }
    if (planError)
        std::rethrow_exception(planError);
}

void TMenu1::loadLists()
{
    GarsonTan1->qGarson1.setSql(QStringLiteral("Select * From Plasiyerler Order By Id"));
    GarsonTan1->qGarson1.open();
    SalonTan1->qSalonTanim1.setSql(QStringLiteral("SELECT * FROM SalonTan"));
    SalonTan1->qSalonTanim1.open();
    MasaTan1->qMasaTanim1.setSql(QStringLiteral("SELECT * FROM MasaTanim "));
    MasaTan1->qMasaTanim1.open();

    // The order of the groups fixes the bits of the printers' group masks.
    auto& picks = YaziciTanim1->cxGrid1DBTableView1GrupAdi;
    picks.beginUpdate();
    picks.clear();
    try {
        ADOQuery1.setSql(QStringLiteral("SELECT * From Gruplar Order By Id"));
        ADOQuery1.open();
        for (ADOQuery1.first(); !ADOQuery1.eof(); ADOQuery1.next())
            picks.add(ADOQuery1.fieldByName(QStringLiteral("Grup")).asString(), QString());
    } catch (...) {
        picks.endUpdate();
        throw;
    }
    picks.endUpdate();

    YaziciTanim1->qYaziciTanim1.setSql(QStringLiteral("SELECT * FROM YaziciTanim Order By Id"));
    YaziciTanim1->qYaziciTanim1.open();
    qBankKart1.setSql(QStringLiteral("Select * From Banka Where Pos=1 Order By Id"));
    qBankKart1.open();
}

void TMenu1::loadHallTabs()
{
    qSalonlar.setSql(QStringLiteral("Select * From SalonTan Order By Id"));
    qSalonlar.open();
    auto* tabs = ui->RzPageControl1;
    const QSignalBlocker quiet(tabs);
    hallNames_.clear();
    // Fifteen sheets: halls after the fifteenth get none.
    for (qSalonlar.first(); !qSalonlar.eof() && hallNames_.size() < MaxHalls; qSalonlar.next()) {
        const QString name = qSalonlar.fieldByName(QStringLiteral("SalonAdi")).asString();
        const int i = hallNames_.size();
        tabs->setTabVisible(i, true);
        tabs->setTabText(i, displayCaption(name));
        hallNames_ << name;
    }
    for (int i = qMax<int>(1, hallNames_.size()); i < tabs->count(); ++i)
        tabs->setTabVisible(i, false);
    if (hallNames_.isEmpty())
        tabs->setTabText(0, QStringLiteral("Salonlar"));
}

void TMenu1::startUpFailed(const QString& message)
{
    const qint64 now = platform::Clock::instance().monotonicMs();
    nextRetryAt_ = now + retryDelayMs_;
    retryDelayMs_ = qMin(retryDelayMs_ * 2, LongestRetryMs);

    QString shown = message;
    // Without the settings file the defaults were used: that may be why nothing is found.
    if (serverSettingsMissing_ && !ADOConnection1.isOpen())
        shown += QStringLiteral("\nDunmar.INI bulunamadı; varsayılan sunucu ayarları kullanıldı "
                                "(Sunucu: %1, Firma: %2).")
                     .arg(server_, firm_);
    // The engine's details differ from one attempt to the next; its sentence says what failed.
    const QString failure = platform::messageSentence(shown);
    if (failure == lastTickError_)
        return;
    lastTickError_ = failure;
    platform::reportError(shown);
}

void TMenu1::retryStartUp()
{
    // One attempt at a time, none while a message is on screen, and not before its time.
    if (startUpRunning_ || connectionProbe_.running() || platform::errorDisplayShowing())
        return;
    if (platform::Clock::instance().monotonicMs() < nextRetryAt_)
        return;
    if (!ADOConnection1.isOpen()
        && platform::ConnectionText(connectionText_).engine() == platform::DbEngine::SqlServer) {
        // The window goes on while the server is tried; the rest follows its answer.
        platform::connectGuarded(&connectionProbe_, &platform::ConnectionProbe::finished, this,
            [this](bool ok, const QString& message) {
                if (ok)
                    runRetry(true);
                else
                    startUpFailed(message);
            },
            Qt::SingleShotConnection);
        connectionProbe_.start(connectionText_);
        return;
    }
    runRetry(false);
}

void TMenu1::runRetry(bool serverAnswered)
{
    try {
        loadFromDatabase(serverAnswered);
        retryDelayMs_ = FirstRetryMs;
    } catch (...) {
        startUpFailed(platform::currentExceptionMessage());
    }
}
