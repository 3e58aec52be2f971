/*
 * Plays a caller-ID device for a host program. plug() either listens on a local socket at the path
 * or opens a pseudo-terminal and points a symbolic link at its slave; unplug() undoes either.
 * Bytes from the host arrive through the socket's readyRead or ptyReadable, are split into lines
 * by hostBytes, reported through hostLine, and an "IDENT?" line is answered with the current
 * identity. All output goes through send(), which drops it while unplugged or, in socket mode,
 * while no host is connected. A timer started by setLevelsEvery sends level lines.
 */
#include "platform/callerid/CidSimulator.h"

#include "platform/callerid/DeviceLink.h"
#include "platform/callerid/LineProtocol.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace platform::callerid {

CidSimulator::CidSimulator(Mode mode, const QString& path, QObject* parent)
    : QObject(parent)
    , mode_(mode)
    , path_(path)
{
    // The timer does nothing until setLevelsEvery starts it.
    connect(&levels_, &QTimer::timeout, this, &CidSimulator::periodicLevels);
}

// Unplugging here removes the socket file or the link when the object goes away.
CidSimulator::~CidSimulator() { unplug(); }

QString CidSimulator::endpoint() const
{
    // For example, socket mode with path "/tmp/cid.sock" gives "unix:/tmp/cid.sock".
    return (mode_ == Mode::Socket ? QStringLiteral("unix:") : QStringLiteral("serial:")) + path_;
}

bool CidSimulator::plug()
{
    // A second plug while plugged changes nothing and reports success.
    if (plugged_)
        return true;
    error_.clear();
    // Cleared so a partial line from an earlier session is not joined to new input.
    inbuf_.clear();
    if (mode_ == Mode::Socket) {
        server_ = new QLocalServer(this);
        QLocalServer::removeServer(path_); // a socket file left by a run that was killed
        // On failure the server is deleted and plugged_ stays false.
        if (!server_->listen(path_)) {
            error_ = server_->errorString();
            delete server_;
            server_ = nullptr;
            return false;
        }
        connect(server_, &QLocalServer::newConnection, this, &CidSimulator::newConnection);
        plugged_ = true;
        return true;
    }

    // openpty writes the slave's device path here; the link will point at it.
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error_ = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // The master was made non-blocking just above, so the read and write loops stop instead of
    // waiting when the terminal has nothing to give or take.
    makeRaw(slave_, 9600);
    // The link is replaced in one step, as a device node appears.
    const QByteArray link = QFile::encodeName(path_);
    const QByteArray tmp = link + ".new";
    ::unlink(tmp.constData());
    // On failure the temporary link is removed and both descriptors are closed, so a failed plug
    // leaves nothing open.
    if (::symlink(name, tmp.constData()) != 0 || ::rename(tmp.constData(), link.constData()) != 0) {
        error_ = QStringLiteral("link %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(tmp.constData());
        closePty();
        return false;
    }
    // Each time the master becomes readable, ptyReadable drains it.
    masterNotifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(masterNotifier_, &QSocketNotifier::activated, this, &CidSimulator::ptyReadable);
    plugged_ = true;
    return true;
}

void CidSimulator::unplug()
{
    if (!plugged_)
        return;
    // Cleared first so send() drops anything attempted during teardown.
    plugged_ = false;
    if (mode_ == Mode::Socket) {
        if (client_) {
            // Disconnecting first keeps the socket's own disconnected handler from emitting
            // hostDisconnected a second time.
            client_->disconnect(this);
            client_->abort();
            client_->deleteLater();
            client_ = nullptr;
            emit hostDisconnected();
        }
        server_->close();
        delete server_;
        server_ = nullptr;
        QFile::remove(path_);
    } else {
        ::unlink(QFile::encodeName(path_).constData());
        closePty();
    }
}

void CidSimulator::closePty()
{
    if (masterNotifier_) {
        // Disabled before the descriptor closes, so no activation arrives for a closed descriptor.
        masterNotifier_->setEnabled(false);
        masterNotifier_->deleteLater();
        masterNotifier_ = nullptr;
    }
    // Closing the master hangs up the program that holds the slave.
    for (int* fd : {&slave_, &master_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

bool CidSimulator::hasHost() const
{
    if (!plugged_)
        return false;
    // In pty mode, whether any program has opened the slave cannot be seen, so a plugged device
    // always counts as having a host.
    return mode_ == Mode::Pty || client_;
}

void CidSimulator::newConnection()
{
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        // A second connection gets a BUSY line and a disconnect, and deletes itself once
        // disconnected; the held client is untouched.
        if (client_) {
            // One program at a time.
            s->write(formatLine({QStringLiteral("BUSY")}));
            s->flush();
            s->disconnectFromServer();
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            emit refusedBusy();
            continue;
        }
        client_ = s;
        inbuf_.clear();
        connect(s, &QLocalSocket::readyRead, this, [this, s] { hostBytes(s->readAll()); });
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            // A socket that is no longer the client is only deleted, without a hostDisconnected.
            if (client_ == s) {
                client_ = nullptr;
                emit hostDisconnected();
            }
            s->deleteLater();
        });
        emit hostConnected();
    }
}

void CidSimulator::ptyReadable()
{
    char buf[1024];
    for (;;) {
        // The master is non-blocking, so the loop ends when read returns 0 or fails with anything
        // but EINTR, for example when no more bytes are waiting.
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            hostBytes(QByteArray(buf, static_cast<qsizetype>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return;
    }
}

void CidSimulator::hostBytes(const QByteArray& bytes)
{
    inbuf_ += bytes;
    qsizetype nl;
    // For example, a buffer "IDENT?\r\nCA" yields the line "IDENT?" (its CR chopped) and keeps
    // "CA" for the next read.
    while ((nl = inbuf_.indexOf('\n')) >= 0) {
        QByteArray line = inbuf_.left(nl);
        inbuf_.remove(0, nl + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        emit hostLine(text);
        // The answer uses the identity held at the moment of the question.
        if (text == QLatin1String("IDENT?"))
            sendFields({QStringLiteral("IDENT"), model_, serial_});
    }
    // A remainder longer than MaxLine with no newline is thrown away whole.
    if (inbuf_.size() > MaxLine)
        inbuf_.clear();
}

void CidSimulator::send(const QByteArray& bytes)
{
    if (!plugged_)
        return;
    if (mode_ == Mode::Socket) {
        if (client_) {
            client_->write(bytes);
            client_->flush();
        }
        return;
    }
    // Nobody reading: the terminal's queue fills and the rest is lost, as on a wire.
    qsizetype done = 0;
    // A partial write continues from where it stopped; any failure other than EINTR ends the loop
    // and the unwritten rest is dropped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (!(n < 0 && errno == EINTR))
            return;
    }
}

void CidSimulator::sendFields(const QStringList& fields) { send(formatLine(fields)); }

void CidSimulator::setIdentity(const QString& model, const QString& serial)
{
    model_ = model;
    serial_ = serial;
    // Sent even with no host; send() then drops it.
    sendFields({QStringLiteral("IDENT"), model_, serial_});
}

void CidSimulator::call(const QString& line, const QString& number, const QString& deviceId,
                        const QString& dateTime, const QString& other)
{
    // On the wire the device id comes first, before line and number, unlike the parameter order.
    sendFields({QStringLiteral("CALL"), deviceId.isEmpty() ? serial_ : deviceId, line, number, dateTime, other});
}

void CidSimulator::sendLevels(const QStringList& levels)
{
    QStringList f{QStringLiteral("SIG")};
    // For example, {"3", "1"} sends SIG 3 1 0 0 0 0 0 0; entries past the eighth are ignored.
    for (int i = 0; i < 8; ++i)
        f << (i < levels.size() ? levels[i] : QStringLiteral("0"));
    sendFields(f);
}

void CidSimulator::setLevelsEvery(int ms, const QStringList& levels)
{
    fixedLevels_ = levels;
    // The levels are stored even when stopping, and a later start reuses them.
    if (ms <= 0) {
        levels_.stop();
        return;
    }
    // start() restarts a running timer with the new interval.
    levels_.start(ms);
}

void CidSimulator::periodicLevels()
{
    if (!fixedLevels_.isEmpty()) {
        sendLevels(fixedLevels_);
        return;
    }
    QStringList quiet;
    // Only four random values, each 0, 1 or 2, are made; sendLevels pads the other four with "0".
    for (int i = 0; i < 4; ++i)
        quiet << QString::number(QRandomGenerator::global()->bounded(3));
    sendLevels(quiet);
}

void CidSimulator::sendRaw(const QByteArray& line)
{
    // For example, "abc" is sent as "abc\n", while a line already ending in LF is sent unchanged.
    send(line.endsWith('\n') ? line : line + '\n');
}

} // namespace platform::callerid
