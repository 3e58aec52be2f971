/*
 * Reads, appends to, replaces and locks files named by a path. It refuses links, non-regular
 * files, files over a byte bound and files the open database holds. Each operation first looks at
 * the name, then opens it non-blocking and checks with fstat what is actually open, so a name
 * swapped between the two is judged by the file itself. Failures come back as a status and a
 * reason text built from errno. Missing names are accepted by the writers and the lock so that
 * they can create the file.
 */
#include "platform/os/RegularFile.h"

#include "platform/os/EngineFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qint64 AnySize = std::numeric_limits<qint64>::max();

RegularFileRead failure(RegularFileRead::Status status, QString reason)
{
    RegularFileRead r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

RegularFileRead linkFailure()
{
    return failure(RegularFileRead::Status::NotAFile, QStringLiteral("bir bağlantı, dosyanın kendisi değil"));
}

// ENOENT and ENOTDIR mean the name or a folder on its way is absent; every other errno gives
// Unreadable.
RegularFileRead fromErrno()
{
    const int e = errno;
    const QString why = QString::fromLocal8Bit(std::strerror(e));
    return failure(e == ENOENT || e == ENOTDIR ? RegularFileRead::Status::Missing : RegularFileRead::Status::Unreadable,
                   why);
}

RegularFileRead tooLarge(qint64 maxBytes)
{
    return failure(RegularFileRead::Status::TooLarge, sizeText(maxBytes) + QStringLiteral("'tan büyük"));
}

RegularFileRead checked(const struct stat& st, qint64 maxBytes)
{
    if (S_ISLNK(st.st_mode))
        return linkFailure();
    if (!S_ISREG(st.st_mode))
        return failure(RegularFileRead::Status::NotAFile, QStringLiteral("bir dosya değil"));
    if (st.st_size > maxBytes)
        return tooLarge(maxBytes);
    return {RegularFileRead::Status::Ok, {}, {}};
}

// Opens a name that was looked at: non-blocking, in case it was pointed at a FIFO since, and
// then what is open decides (st: what it is). -1 with r saying why.
int openChecked(const QByteArray& name, int flags, Links links, qint64 maxBytes, RegularFileRead& r,
                struct stat& st)
{
    // O_NONBLOCK keeps a FIFO from waiting for a writer. Under Refuse, O_NOFOLLOW makes a final
    // link fail with ELOOP, which is reported as a link.
    flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(name.constData(), flags, 0666);
    if (fd < 0) {
        r = errno == ELOOP && links == Links::Refuse ? linkFailure() : fromErrno();
        return -1;
    }
    // fstat describes the opened file, so a name changed after the first look is judged again
    // here.
    r = ::fstat(fd, &st) != 0 ? fromErrno() : checked(st, maxBytes);
    if (!r.ok()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

QString sizeText(qint64 bytes)
{
    constexpr qint64 MiB = 1024 * 1024;
    // Whole mebibytes print as MB: 2097152 gives "2 MB", while 1500000 stays "1500000 bayt".
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MB").arg(bytes / MiB);
    return QStringLiteral("%1 bayt").arg(bytes);
}

RegularFileRead checkRegularFile(const QString& path, qint64 maxBytes, Links links)
{
    // Closing a descriptor of the open database's file would drop the connection's locks.
    if (EngineFiles::isHeld(path))
        return failure(RegularFileRead::Status::EngineFile, QStringLiteral("programın açık veritabanı dosyası"));
    // Looked at before it is opened: opening a FIFO waits for a writer, opening a device may act.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Under Refuse, lstat shows the link itself so that checked can reject it; stat reports the
    // target instead.
    const int got = links == Links::Refuse ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st);
    if (got != 0)
        return fromErrno();
    return checked(st, maxBytes);
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, Links links)
{
    if (RegularFileRead r = checkRegularFile(path, maxBytes, links); !r.ok())
        return r;
    RegularFileRead r;
    struct stat st {};
    const int fd = openChecked(QFile::encodeName(path), O_RDONLY, links, maxBytes, r, st);
    if (fd < 0)
        return r;
    // A file that grows while it is read is still held to the bound.
    r.bytes.resize(qsizetype(st.st_size) + 1);
    // The extra byte beyond the stat size lets a read that fills the buffer reveal that the file
    // grew.
    qsizetype got = 0;
    for (;;) {
        // A full buffer doubles, capped at maxBytes + 1, and reading stops once it holds more than
        // maxBytes. With maxBytes 10 and size 4, the buffer goes to 5, 10, then 11; reading 11
        // bytes gives TooLarge.
        if (got == r.bytes.size()) {
            if (got > maxBytes)
                break;
            r.bytes.resize(qMin<qsizetype>(r.bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + got, size_t(r.bytes.size() - got));
        if (n > 0) {
            got += n;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            r = fromErrno();
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    if (got > maxBytes)
        return tooLarge(maxBytes);
    r.bytes.truncate(got);
    return r;
}

RegularFileWrite appendRegularFile(const QString& path, const QByteArray& bytes, qint64 maxBytes)
{
    // Missing passes so that O_CREAT can make the file; any other failure refuses before anything
    // is opened.
    RegularFileWrite r = checkRegularFile(path, AnySize, Links::Refuse);
    if (!r.ok() && r.status != RegularFileRead::Status::Missing)
        return r;
    struct stat st {};
    const int fd = openChecked(QFile::encodeName(path), O_WRONLY | O_APPEND | O_CREAT, Links::Refuse, AnySize, r, st);
    if (fd < 0)
        return r;
    // A second name elsewhere would be written through as a link would.
    if (st.st_nlink > 1)
        r = failure(RegularFileRead::Status::NotAFile, QStringLiteral("başka bir adı da olan bir dosya"));
    else if (st.st_size + bytes.size() > maxBytes)
        r = tooLarge(maxBytes);
    else if (!writeAll(fd, bytes))
        r = fromErrno();
    ::close(fd);
    return r;
}

RegularFileWrite replaceRegularFile(const QString& path, const QByteArray& bytes, qint64 maxBytes)
{
    // The size is judged before any temporary is made, so an oversize replace leaves nothing
    // behind.
    if (bytes.size() > maxBytes)
        return tooLarge(maxBytes);
    RegularFileWrite r = checkRegularFile(path, AnySize, Links::Refuse);
    if (!r.ok() && r.status != RegularFileRead::Status::Missing)
        return r;
    // A fresh name of our own: nothing planted beside the file is written through.
    QByteArray temp;
    int fd = -1;
    // Up to 100 random names beside the target are tried. O_EXCL collides only with an existing
    // name, which is retried, while any other error returns at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = QFile::encodeName(path + QStringLiteral(".new-%1-%2")
                                            .arg(QCoreApplication::applicationPid())
                                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fromErrno();
    }
    if (fd < 0)
        return fromErrno();
    const bool written = writeAll(fd, bytes);
    r = written ? RegularFileWrite{RegularFileRead::Status::Ok, {}, {}} : fromErrno();
    // A failing close also fails the replace, before any rename is attempted.
    if (::close(fd) != 0 && r.ok())
        r = fromErrno();
    // The rename replaces whatever name stands there, a link included, and never follows it.
    if (r.ok() && std::rename(temp.constData(), QFile::encodeName(path).constData()) != 0)
        r = fromErrno();
    // The temporary is removed on any failure, and the target name is then left as it was.
    if (!r.ok())
        ::unlink(temp.constData());
    return r;
}

RegularFileLock::RegularFileLock(const QString& path, int timeoutMs)
{
    result_ = checkRegularFile(path, AnySize, Links::Refuse);
    if (!result_.ok() && result_.status != RegularFileRead::Status::Missing)
        return;
    struct stat st {};
    const int fd = openChecked(QFile::encodeName(path), O_RDWR | O_CREAT, Links::Refuse, AnySize, result_, st);
    if (fd < 0)
        return;
    // With QDeadlineTimer, 0 allows a single try, a negative value waits forever, and 500 gives up
    // after about 500 ms of 10 ms retries.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // fd_ now owns the descriptor; the destructor closes it, which releases the flock.
            fd_ = fd;
            return;
        }
        // Only a lock held elsewhere or an interruption is retried. Other errors and an expired
        // deadline end with errno as the reason.
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
            break;
        QThread::msleep(10);
    }
    result_ = fromErrno();
    ::close(fd);
}

RegularFileLock::~RegularFileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace platform
