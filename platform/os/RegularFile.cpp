#include "platform/os/RegularFile.h"

#include "platform/os/EngineFiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

RegularFileRead failure(RegularFileRead::Status status, QString reason)
{
    RegularFileRead r;
    r.status = status;
    r.reason = std::move(reason);
    return r;
}

RegularFileRead fromErrno()
{
    const int e = errno;
    const QString why = QString::fromLocal8Bit(std::strerror(e));
    return failure(e == ENOENT || e == ENOTDIR ? RegularFileRead::Status::Missing : RegularFileRead::Status::Unreadable,
                   why);
}

RegularFileRead checked(const struct stat& st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return failure(RegularFileRead::Status::NotAFile, QStringLiteral("bir dosya değil"));
    if (st.st_size > maxBytes)
        return failure(RegularFileRead::Status::TooLarge, sizeText(maxBytes) + QStringLiteral("'tan büyük"));
    return {RegularFileRead::Status::Ok, {}, {}};
}

} // namespace

QString sizeText(qint64 bytes)
{
    constexpr qint64 MiB = 1024 * 1024;
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MB").arg(bytes / MiB);
    return QStringLiteral("%1 bayt").arg(bytes);
}

RegularFileRead checkRegularFile(const QString& path, qint64 maxBytes)
{
    // Closing a descriptor of the open database's file would drop the connection's locks.
    if (EngineFiles::isHeld(path))
        return failure(RegularFileRead::Status::EngineFile, QStringLiteral("programın açık veritabanı dosyası"));
    // Looked at before it is opened: opening a FIFO waits for a writer, opening a device may act.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return fromErrno();
    return checked(st, maxBytes);
}

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes)
{
    if (RegularFileRead r = checkRegularFile(path, maxBytes); !r.ok())
        return r;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Non-blocking, in case the name was pointed at a FIFO since; what is open decides.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fromErrno();
    RegularFileRead r;
    if (::fstat(fd, &st) != 0) {
        r = fromErrno();
    } else if (r = checked(st, maxBytes); r.ok()) {
        // A file that grows while it is read is still held to the bound.
        r.bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype got = 0;
        for (;;) {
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
        if (got > maxBytes)
            r = failure(RegularFileRead::Status::TooLarge, sizeText(maxBytes) + QStringLiteral("'tan büyük"));
        else
            r.bytes.truncate(got);
    }
    ::close(fd);
    return r;
}

} // namespace platform
