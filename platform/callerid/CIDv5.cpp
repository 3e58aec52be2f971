#include "platform/callerid/CIDv5.h"

#include "platform/callerid/DeviceLink.h"
#include "platform/ini/ProfileFile.h"
#include "platform/os/Clock.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QStandardPaths>
#include <QtDebug>

namespace platform {

using callerid::DeviceLink;
using callerid::Message;

namespace {
const QString Section = QStringLiteral("CallerID");
}

TCIDv5::TCIDv5(QObject* parent)
    : TCIDv5(QString(), parent)
{
    fromSettings_ = true;
}

TCIDv5::TCIDv5(const QString& endpoint, QObject* parent)
    : ICIDv5(parent)
    , endpoint_(endpoint)
{
    retry_.setInterval(1000);
    connect(&retry_, &QTimer::timeout, this, &TCIDv5::tryOpen);
}

TCIDv5::~TCIDv5()
{
    if (link_)
        delete link_.data();
}

QString TCIDv5::settingsFileName() { return QStringLiteral("CallerID.ini"); }

QString TCIDv5::defaultEndpoint()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QStringLiteral("unix:") + QDir(dir).filePath(QStringLiteral("callerid.sock"));
}

QString TCIDv5::configuredEndpoint()
{
    const auto ini = ProfileFile::besideProgram(settingsFileName());
    const QString e = ini.readString(Section, QStringLiteral("Device"), QString()).trimmed();
    return e.isEmpty() ? defaultEndpoint() : e;
}

int TCIDv5::configuredBaudRate()
{
    return ProfileFile::besideProgram(settingsFileName()).readInteger(Section, QStringLiteral("Baud"), 9600);
}

void TCIDv5::Start()
{
    if (started_)
        return;
    started_ = true;
    if (fromSettings_) {
        endpoint_ = configuredEndpoint();
        baud_ = configuredBaudRate();
    }
    QMetaObject::invokeMethod(this, [this] { emit OnActivate(); }, Qt::QueuedConnection);
    retry_.start();
    tryOpen();
}

bool TCIDv5::isOpen() const { return link_ && link_->isOpen(); }

QString TCIDv5::Command(const QString& name)
{
    if (name == QLatin1String("devicemodel"))
        return isOpen() ? model_ : QString();
    if (name == QLatin1String("serial"))
        return isOpen() && !model_.isEmpty() ? serial_ : QString();
    return {};
}

void TCIDv5::tryOpen()
{
    if (link_) {
        // Open but silent so far: ask again, the device may have come up behind the port.
        if (link_->isOpen() && model_.isEmpty())
            link_->write(callerid::formatLine({QStringLiteral("IDENT?")}));
        return;
    }
    QString why;
    DeviceLink* link = DeviceLink::create(endpoint_, baud_, this, &why);
    if (!link) {
        linkLost(why);
        return;
    }
    link_ = link;
    connect(link, &DeviceLink::opened, this, &TCIDv5::linkOpened);
    connect(link, &DeviceLink::received, this, &TCIDv5::received);
    connect(link, &DeviceLink::lost, this, &TCIDv5::linkLost);
    link->open();
}

void TCIDv5::linkOpened()
{
    reader_.reset();
    emit diagnostic(QStringLiteral("device open: %1").arg(endpoint_));
    if (link_)
        link_->write(callerid::formatLine({QStringLiteral("IDENT?")}));
}

void TCIDv5::linkLost(const QString& why)
{
    forget();
    const bool refused = link_ && link_->refused();
    if (DeviceLink* l = link_.data()) {
        link_ = nullptr;
        l->disconnect(this);
        l->close();
        l->deleteLater();
    }
    // What was named is no device: trying it again cannot help, only a mended setting can.
    if (refused)
        retry_.stop();
    // An absent device is retried every second; say so once, not every second.
    if (why != lastProblem_) {
        lastProblem_ = why;
        qDebug().noquote() << "caller ID:" << endpoint_ << why;
        emit diagnostic(why);
        // A wrong setting, not a device that is away: the user must hear of it (once), after
        // the handler that tried it has returned.
        if (refused)
            QMetaObject::invokeMethod(this, [this] {
                Dialogs::instance().inform(
                    QStringLiteral("CallerID.ini içinde arayan numara cihazı olarak verilen \"%1\" bir seri "
                                   "port değil; kullanılmıyor ve ona hiçbir şey yazılmıyor. CallerID.ini "
                                   "içindeki Device ayarını düzeltip programı yeniden başlatın.")
                        .arg(endpoint_.section(u':', 1)));
            }, Qt::QueuedConnection);
    }
}

void TCIDv5::forget()
{
    model_.clear();
    serial_.clear();
    reader_.reset();
    pending_.clear();
}

void TCIDv5::received(const QByteArray& bytes)
{
    const auto r = reader_.feed(bytes);
    for (const QString& why : r.dropped) {
        qDebug().noquote() << "caller ID: line dropped:" << why;
        emit diagnostic(QStringLiteral("line dropped: ") + why);
    }
    // A handler may show a message box, whose own event loop brings the next reads here before
    // it returns: those lines queue behind the ones still waiting, and whichever call runs
    // takes them in the order the device sent them.
    pending_ += r.messages;
    while (!pending_.isEmpty())
        handle(pending_.takeFirst()); // BUSY ends the link and empties the queue
}

void TCIDv5::handle(const Message& m)
{
    switch (m.kind) {
    case Message::Kind::Ident:
        model_ = m.fields[0];
        serial_ = m.fields[1];
        if (!model_.isEmpty())
            lastProblem_.clear();
        break;
    case Message::Kind::Call: {
        QString when = m.fields[3];
        if (when.isEmpty())
            when = Clock::instance().now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        emit OnCallerID(m.fields[0], m.fields[1], m.fields[2], when, m.fields[4]);
        break;
    }
    case Message::Kind::Signal: {
        const QStringList& l = m.fields;
        emit OnSignalA(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
        break;
    }
    case Message::Kind::Busy:
        linkLost(QStringLiteral("busy: another program holds the device"));
        break;
    case Message::Kind::IdentQuery:
        break; // our own question, echoed by a device that is not in raw mode
    }
}

} // namespace platform
