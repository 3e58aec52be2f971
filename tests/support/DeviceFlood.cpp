/*
 * Stands in for a caller-ID device that writes without pause, as a pseudo-terminal reached through
 * a symlink at path or as a Unix socket listening at path. The constructor makes the endpoint and
 * records any failure in error_. start() runs run() on a thread until the deadline passes or
 * stop() sets stop_. The destructor joins that thread before it closes the descriptors and removes
 * path.
 */
#include "DeviceFlood.h"

#include "platform/callerid/DeviceLink.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace test {

namespace {

// Reads errno at the time of the call, so it must come straight after the failing system call.
QString errnoText(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

DeviceFlood::DeviceFlood(Mode mode, const QString& path, QByteArray bytes)
    : mode_(mode)
    , path_(path)
    , bytes_(std::move(bytes))
{
    const QByteArray name = QFile::encodeName(path_);
    if (mode_ == Mode::Pty) {
        // The master is non-blocking: a slow reader makes write() fail with EAGAIN rather than
        // hold the thread where stop_ is never checked.
        char slaveName[256] = {};
        if (::openpty(&master_, &slave_, slaveName, nullptr, nullptr) != 0) {
            error_ = errnoText("openpty");
            return;
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        platform::callerid::makeRaw(slave_, 9600);
        ::unlink(name.constData());
        if (::symlink(slaveName, name.constData()) != 0)
            error_ = errnoText("symlink");
        return;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero that addr{} supplies, so a name exactly as long
    // as sun_path is refused.
    if (static_cast<size_t>(name.size()) >= sizeof addr.sun_path) {
        error_ = QStringLiteral("socket path too long");
        return;
    }
    std::memcpy(addr.sun_path, name.constData(), static_cast<size_t>(name.size()));
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(name.constData());
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listener_, 4) != 0)
        error_ = errnoText("listen");
}

DeviceFlood::~DeviceFlood()
{
    // Joining first keeps the thread from writing to a descriptor closed here.
    stop();
    for (int fd : {master_, slave_, listener_})
        if (fd >= 0)
            ::close(fd);
    ::unlink(QFile::encodeName(path_).constData());
}

QString DeviceFlood::endpoint() const
{
    return (mode_ == Mode::Pty ? QStringLiteral("serial:") : QStringLiteral("unix:")) + path_;
}

void DeviceFlood::start(int ms)
{
    // Joins any earlier run so that only one thread ever writes.
    stop();
    stop_ = false;
    thread_ = std::thread([this, ms] { run(ms); });
}

void DeviceFlood::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void DeviceFlood::run(int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Milliseconds left before the deadline; zero or negative once it has passed.
    const auto left = [&] {
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    };
    int fd = master_;
    if (mode_ == Mode::Socket) {
        // The program connects when it starts; until then there is no one to talk to.
        pollfd p{listener_, POLLIN, 0};
        // Polls in 20 ms slices, so stop() and the deadline are noticed within about 20 ms while
        // no one connects.
        while (!stop_ && left() > 0 && ::poll(&p, 1, 20) == 0) {
        }
        if (stop_ || left() <= 0)
            return;
        fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
    }
    qsizetype at = 0;
    while (!stop_ && left() > 0) {
        pollfd p{fd, POLLOUT, 0};
        // A full reader or a time-out just loops back, which rechecks stop_ and the deadline.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const char* from = bytes_.constData() + at;
        const auto size = static_cast<size_t>(bytes_.size() - at);
        // MSG_NOSIGNAL makes a closed peer return EPIPE instead of raising SIGPIPE in the test
        // process.
        const ssize_t n = mode_ == Mode::Socket ? ::send(fd, from, size, MSG_NOSIGNAL) : ::write(fd, from, size);
        if (n > 0) {
            written_ += n;
            // Wraps to the start of bytes_: with 10 bytes and at 7, a write takes at most 3, and
            // at becomes 10 % 10 = 0.
            at = (at + n) % bytes_.size();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            break; // the reader went away
        }
    }
    if (mode_ == Mode::Socket)
        ::close(fd);
}

} // namespace test
