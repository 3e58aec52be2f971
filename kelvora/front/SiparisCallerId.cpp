// The order window's caller-ID events: each call is looked up among the customers, logged and
// announced by the slide-in notice, whose click registers an unknown number or opens an order
// for the known caller.
#include "kelvora/front/SiparisUnit2.h"
#include "ui_Kelvo.h"
#include "ui_LogerUnit1.h"
#include "ui_SiparisUnit2.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariKart.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/LogerUnit1.h"
#include "platform/callerid/CIDv5.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"
#include "platform/ui/SlideNotice.h"

#include <limits>

namespace {

const QString Unrecognised = QStringLiteral("Tanımlanamayan arama!");

// A call's number matches exactly; the first customer by Id is the one taken.
const QString ByPhoneSql = QStringLiteral("SELECT * FROM CariKart WHERE Telefon=:pNumara ORDER BY Id");
const QString ByMobileSql = QStringLiteral("SELECT * FROM CariKart WHERE Gsm=:pNumara ORDER BY Id");

// The call time as the log shows it: short date, then long time.
QString callTime()
{
    const QDateTime now = platform::Clock::instance().now();
    return platform::Formatter::date(now.date()) + u' ' + platform::Formatter::time(now.time());
}

QString noticeText(const QString& number, const QString& rest)
{
    return QStringLiteral("Sipariş : ") + number + QStringLiteral(" \r") + rest;
}

} // namespace

void TSiparisForm1::setupCallerId()
{
    qCari1 = new platform::Query(Menu1->ADOConnection1, this);
    qCari1->setObjectName(QStringLiteral("qCari1"));

    // A window of its own, so that it comes up while the order window is hidden.
    suiMSNPopForm1 = new platform::SlideNotice(this);
    suiMSNPopForm1->setObjectName(QStringLiteral("suiMSNPopForm1"));
    suiMSNPopForm1->setTitle(QStringLiteral("[Vesko Sipariş]"));
    suiMSNPopForm1->setTextColor(QColor(0, 0, 128));
    suiMSNPopForm1->setAnimationTime(400);
    suiMSNPopForm1->setStayTime(99999999);
    platform::connectGuarded(suiMSNPopForm1, &platform::SlideNotice::clicked, this,
                             &TSiparisForm1::suiMSNPopForm1Click);

    // Every show of the window starts the control; a running control runs on.
    platform::connectGuarded(this, &platform::Form::shown, this, [this] {
        CIDv51->setVisible(false);
        CIDv51->Start();
    });
    useCallerId(new platform::TCIDv5(this));
}

void TSiparisForm1::useCallerId(platform::ICIDv5* control)
{
    if (CIDv51 == control)
        return;
    delete CIDv51;
    CIDv51 = control;
    control->setParent(this);
    control->setObjectName(QStringLiteral("CIDv51"));
    platform::connectGuarded(control, &platform::ICIDv5::OnActivate, this, &TSiparisForm1::CIDv51Activate);
    platform::connectGuarded(control, &platform::ICIDv5::OnCallerID, this, &TSiparisForm1::CIDv51CallerID);
    platform::connectGuarded(control, &platform::ICIDv5::OnSignalA, this, &TSiparisForm1::CIDv51SignalA);
}

void TSiparisForm1::CIDv51Activate() { ui->RzStatusPane2->setText(QStringLiteral("Caller ID Aktif")); }

void TSiparisForm1::CIDv51SignalA(const QString& Level1)
{
    qint64 level = 0;
    try {
        level = platform::parse::toInt(Level1);
    } catch (const platform::ConversionError&) {
        // A device that keeps sending such levels would stack one error box per second.
        if (badLevelReported_)
            return;
        badLevelReported_ = true;
        throw;
    }
    badLevelReported_ = false;
    auto* graph = LogForm1->ui->PerformanceGraph1;
    graph->DataPoint(Qt::yellow, static_cast<int>(std::clamp<qint64>(level, std::numeric_limits<int>::min(),
                                                                      std::numeric_limits<int>::max())));
    graph->Update();
}

QString TSiparisForm1::caller(const QString& field) const
{
    // A look-up that found no row reads as empty text.
    if (!qCari1->isActive() || qCari1->isEmpty())
        return {};
    return qCari1->fieldByName(field).asString();
}

void TSiparisForm1::CIDv51CallerID(const QString&, const QString& Line, const QString& PhoneNumber,
                                   const QString&, const QString&)
{
    const QString& line = Line;
    const QString& number = PhoneNumber;
    const QString time = callTime();
    suiMSNPopForm1->dismiss();
    ui->RzStatusPane4->setText(number);
    callRecognised_ = false;

    qCari1->setSql(ByPhoneSql);
    qCari1->setParam(QStringLiteral("pNumara"), number);
    qCari1->open();
    if (!qCari1->isEmpty()) {
        LogForm1->log(QStringLiteral("L") + line + QStringLiteral(" Çağrı :") + caller(QStringLiteral("Unvan"))
                      + QStringLiteral(" Tel:") + number + u' ' + time);
    } else {
        qCari1->setSql(ByMobileSql);
        qCari1->setParam(QStringLiteral("pNumara"), number);
        qCari1->open();
    }
    callRecognised_ = !qCari1->isEmpty();
    const QString unvan = caller(QStringLiteral("Unvan"));
    LogForm1->log(QStringLiteral("L") + line + QStringLiteral(" Çağrı:") + unvan + QStringLiteral(" Gsm:") + number
                  + u' ' + time);
    Menu1->ui->Memo1->appendPlainText(QStringLiteral("L") + line + QStringLiteral(" No:") + number + u' ' + unvan);
    suiMSNPopForm1->setMessageText(
        callRecognised_ ? noticeText(number, unvan + u'\r' + caller(QStringLiteral("Adres")))
                        : noticeText(number, Unrecognised));
    suiMSNPopForm1->popup();
}

void TSiparisForm1::Button2Click()
{
    const QString line = QStringLiteral("1");
    const QString number = LogForm1->ui->Edit1->text();
    const QString time = callTime();
    suiMSNPopForm1->dismiss();
    ui->RzStatusPane4->setText(number);
    callRecognised_ = false;

    // Any part of the stored number; what was typed matches as text, "%" and "_" included.
    const auto& dialect = Menu1->ADOConnection1.dialect();
    const QString pattern = u'%' + platform::SqlDialect::escapeLike(number) + u'%';
    qCari1->setSql(dialect.selectTop(
        1, QStringLiteral("* FROM CariKart WHERE Telefon LIKE :pNumara") + dialect.likeEscape() + QStringLiteral(" ORDER BY Id")));
    qCari1->setParam(QStringLiteral("pNumara"), pattern);
    qCari1->open();
    QString kind = QStringLiteral(" Tel:");
    if (qCari1->isEmpty()) {
        qCari1->setSql(QStringLiteral("SELECT * FROM CariKart WHERE Gsm LIKE :pNumara") + dialect.likeEscape()
                       + QStringLiteral(" ORDER BY Id"));
        qCari1->setParam(QStringLiteral("pNumara"), pattern);
        qCari1->open();
        kind = QStringLiteral(" Gsm:");
    }
    callRecognised_ = !qCari1->isEmpty();
    if (callRecognised_)
        LogForm1->log(QStringLiteral("L") + line + QStringLiteral(" Çağrı :") + caller(QStringLiteral("Unvan")) + kind
                      + number + u' ' + time);
    suiMSNPopForm1->setMessageText(noticeText(number, callRecognised_ ? caller(QStringLiteral("Unvan")) : Unrecognised));
    suiMSNPopForm1->popup();
}

void TSiparisForm1::suiMSNPopForm1Click()
{
    const QString number = ui->RzStatusPane4->text();
    if (!callRecognised_) {
        if (platform::Dialogs::instance().confirm(
                QStringLiteral("Telefon numarası kayıtlı değil. \rKayıt yapmak istermisiniz?")))
            openNewCustomerCard(number);
        return;
    }
    // Lines not saved yet are dropped only when the user agrees; otherwise the call waits.
    if (!mayDropUnsavedLines()) {
        suiMSNPopForm1->popup();
        return;
    }
    // A phone order has no table: it is made as "Sipariş" makes one, never on the table that
    // was pressed last, whose bill or reservation it would take over. Its kind is that of a
    // bill, as the documents record a recognised caller's ("Acik").
    const QString kod = caller(QStringLiteral("Kod"));
    const QString unvan = caller(QStringLiteral("Unvan"));
    newOrder(kelvora::records::TypeTableBill);
    setHeaderField(QStringLiteral("Unvan"), unvan);
    setHeaderField(QStringLiteral("CariKod"), kod);
    refreshHeaderControls();
    suiMSNPopForm1->dismiss();
}

void TSiparisForm1::openNewCustomerCard(const QString& number)
{
    CariKart1->show();
    CariKart1->raise();
    CariKart1->activateWindow();
    // The card's "Yeni Ekle" and its record's phone fields, where the card offers them.
    if (CariKart1->metaObject()->indexOfMethod("ToolButton5Click()") < 0)
        return;
    QMetaObject::invokeMethod(CariKart1, "ToolButton5Click", Qt::DirectConnection);
    auto* table = CariKart1->findChild<platform::Query*>(QStringLiteral("Table1"));
    if (!table || !table->isEditing())
        return;
    const QString field = number.startsWith(QLatin1String("05")) ? QStringLiteral("Gsm") : QStringLiteral("Telefon");
    if (table->fieldIndex(field) >= 0)
        table->fieldByName(field).setValue(number);
}
