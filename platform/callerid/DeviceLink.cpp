#include "platform/callerid/DeviceLink.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform::callerid {

namespace {

speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// What one event reads at most: a device that always has data must not keep the window from
// its other events.
constexpr qsizetype ReadChunk = 4096;

} // namespace

bool makeRaw(int fd, int baud)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speedOf(baud));
    ::cfsetospeed(&t, speedOf(baud));
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

DeviceLink* DeviceLink::create(const QString& endpoint, int baud, QObject* parent, QString* why)
{
    const qsizetype colon = endpoint.indexOf(u':');
    const QString scheme = colon < 0 ? QString() : endpoint.left(colon).trimmed().toLower();
    const QString path = colon < 0 ? QString() : endpoint.mid(colon + 1).trimmed();
    if (!path.isEmpty() && scheme == QLatin1String("serial"))
        return new SerialLink(path, baud, parent);
    if (!path.isEmpty() && scheme == QLatin1String("unix"))
        return new SocketLink(path, parent);
    if (why)
        *why = QStringLiteral("unknown device \"%1\" (serial:/path or unix:/path)").arg(endpoint);
    return nullptr;
}

// ---------------------------------------------------------------- serial

SerialLink::SerialLink(const QString& path, int baud, QObject* parent)
    : DeviceLink(parent)
    , path_(path)
    , baud_(baud)
{
}

SerialLink::~SerialLink() { closeFd(); }

void SerialLink::open()
{
    // Only a terminal is a serial device. Anything else named here (a file, a FIFO, memory,
    // /dev/zero) is refused before it is opened for writing, and regular files and FIFOs before
    // they are opened at all: opening is never allowed to create or truncate.
    const QByteArray p = QFile::encodeName(path_);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0) {
        fail(errnoText("stat"));
        return;
    }
    const QString notSerial = QStringLiteral("not a serial device, not used: %1 ").arg(path_);
    if (!S_ISCHR(st.st_mode)) {
        refused_ = true;
        fail(notSerial + QStringLiteral("is no character device"));
        return;
    }
    // Asked for its terminal settings through a descriptor that cannot write.
    const int look = ::open(p.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (look < 0) {
        fail(errnoText("open"));
        return;
    }
    struct stat looked {};
    termios t{};
    if (::fstat(look, &looked) != 0 || !S_ISCHR(looked.st_mode) || ::tcgetattr(look, &t) != 0) {
        ::close(look);
        refused_ = true;
        fail(notSerial + QStringLiteral("takes no terminal settings"));
        return;
    }
    fd_ = ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ::close(look);
    if (fd_ < 0) {
        fail(errnoText("open"));
        return;
    }
    // The name may have been pointed elsewhere since the look: only the terminal looked at is used.
    if (::fstat(fd_, &st) != 0 || st.st_rdev != looked.st_rdev || st.st_ino != looked.st_ino
        || st.st_dev != looked.st_dev) {
        fail(QStringLiteral("the device changed while it was opened"));
        return;
    }
    // One program at a time: the lock holds against root too, which TIOCEXCL does not.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        fail(errno == EWOULDBLOCK ? QStringLiteral("busy: another program holds the device")
                                  : errnoText("flock"));
        return;
    }
    ::ioctl(fd_, TIOCEXCL);
    // In cooked mode a terminal echoes the host's own queries back as input.
    if (!makeRaw(fd_, baud_)) {
        fail(errnoText("tcsetattr"));
        return;
    }
    // What the device said before anyone listened is stale.
    ::tcflush(fd_, TCIFLUSH);
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SerialLink::readReady);
    emit opened();
}

void SerialLink::readReady()
{
    // One read per event; the notifier comes again while more is waiting.
    char buf[ReadChunk];
    for (;;) {
        if (fd_ < 0)
            return;
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            emit received(QByteArray(buf, static_cast<qsizetype>(n)));
            return;
        }
        if (n == 0) {
            fail(QStringLiteral("device closed"));
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            fail(errnoText("read")); // EIO: unplugged
        return;
    }
}

bool SerialLink::write(const QByteArray& bytes)
{
    if (fd_ < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
    return true;
}

void SerialLink::fail(const QString& why)
{
    closeFd();
    emit lost(why);
}

void SerialLink::closeFd()
{
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// ---------------------------------------------------------------- local socket

SocketLink::SocketLink(const QString& path, QObject* parent)
    : DeviceLink(parent)
    , path_(path)
    , socket_(new QLocalSocket(this))
{
    // What waits unread stays bounded: past this the socket leaves the rest with the system.
    socket_->setReadBufferSize(16 * ReadChunk);
    connect(socket_, &QLocalSocket::connected, this, &DeviceLink::opened);
    connect(socket_, &QLocalSocket::readyRead, this, &SocketLink::readSome);
    // The device's last words (BUSY) may come with its hang-up.
    const auto drain = [this] {
        if (!failed_ && socket_->bytesAvailable() > 0)
            emit received(socket_->readAll());
    };
    connect(socket_, &QLocalSocket::disconnected, this, [this, drain] {
        drain();
        fail(QStringLiteral("device closed"));
    });
    connect(socket_, &QLocalSocket::errorOccurred, this, [this, drain] {
        drain();
        fail(socket_->errorString());
    });
}

void SocketLink::open()
{
    if (!QFile::exists(path_)) {
        fail(QStringLiteral("no device at %1").arg(path_));
        return;
    }
    socket_->connectToServer(path_);
}

void SocketLink::readSome()
{
    readScheduled_ = false;
    if (failed_)
        return;
    emit received(socket_->read(ReadChunk));
    // The socket says readyRead only for new bytes, and not while a box that a handler opened
    // runs its own loop inside the last one: what is left, or came meanwhile, is read next.
    if (!failed_ && !readScheduled_ && socket_->bytesAvailable() > 0) {
        readScheduled_ = true;
        QMetaObject::invokeMethod(this, &SocketLink::readSome, Qt::QueuedConnection);
    }
}

bool SocketLink::write(const QByteArray& bytes)
{
    if (!isOpen())
        return false;
    return socket_->write(bytes) == bytes.size();
}

bool SocketLink::isOpen() const
{
    return !failed_ && socket_->state() == QLocalSocket::ConnectedState;
}

void SocketLink::close()
{
    failed_ = true;
    socket_->abort();
}

void SocketLink::fail(const QString& why)
{
    // The socket reports an error and then its disconnection: one loss.
    if (failed_)
        return;
    failed_ = true;
    emit lost(why);
}

} // namespace platform::callerid
