#include "platform/os/HeldLocks.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray fdinfo(int fd)
{
    char name[48];
    std::snprintf(name, sizeof name, "/proc/self/fdinfo/%d", fd);
    const int h = ::open(name, O_RDONLY | O_CLOEXEC);
    if (h < 0)
        return {};
    QByteArray text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(h, buf, sizeof buf);
        if (n <= 0 || text.size() > (1 << 20))
            break;
        text.append(buf, n);
    }
    ::close(h);
    return text;
}

bool sameFile(int fd, dev_t dev, ino_t ino)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

} // namespace

HeldLocks::Verdict HeldLocks::fromFdinfo(const QByteArray& text)
{
    if (!text.startsWith("pos:") && !text.contains("\nflags:"))
        return Verdict::Unknown;
    for (const QByteArray& line : text.split('\n')) {
        // "lock:\t1: POSIX  ADVISORY  READ 4242 00:29:1234 128 128"; "->" marks a waiter.
        if (line.startsWith("lock:") && line.contains(" POSIX ") && !line.contains("->"))
            return Verdict::Held;
    }
    return Verdict::Lost;
}

void HeldLocks::reset()
{
    fd_ = -1;
    dev_ = 0;
    ino_ = 0;
    exact_ = false;
}

// Both sides of the comparison come from stat(), so they agree on every filesystem.
int HeldLocks::findDescriptor() const
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    const int own = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end || fd == own || !sameFile(int(fd), dev_, ino_))
            continue;
        // Another descriptor of the same file would have dropped the locks when it closed;
        // while it is open, the one the locks were taken through is the one to watch.
        if (found < 0 || fromFdinfo(fdinfo(int(fd))) == Verdict::Held)
            found = int(fd);
    }
    ::closedir(dir);
    return found;
}

void HeldLocks::watch(const QString& path)
{
    reset();
    const QString real = QFileInfo(path).canonicalFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(real.isEmpty() ? path : real).constData(), &st) != 0)
        return;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    fd_ = findDescriptor();
    exact_ = fd_ >= 0 && fromFdinfo(fdinfo(fd_)) == Verdict::Held;
}

HeldLocks::Verdict HeldLocks::verdict() const
{
    if (fd_ < 0 || !exact_ || !sameFile(fd_, dev_, ino_))
        return Verdict::Unknown;
    return fromFdinfo(fdinfo(fd_));
}

} // namespace platform
