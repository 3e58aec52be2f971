#pragma once
// Reads a file that the programs are given by name (a settings file, a picture) only when it is
// what it claims to be: a regular file no larger than a bound that no real file of its kind
// reaches. A FIFO never blocks the open, a device (/dev/zero) is never read, an oversized file
// is not read at all, and an open database's files are never opened (EngineFiles).
//
// A program's own files (a state file, a journal, a lock) are written the same way, and are
// never reached through a symbolic link: one put in their place would have the program read,
// append to or lock whatever file the link names.
#include <QByteArray>
#include <QString>

namespace platform {

struct RegularFileRead {
    enum class Status { Ok, Missing, NotAFile, TooLarge, EngineFile, Unreadable };
    Status status = Status::Missing;
    QByteArray bytes;   // the whole file when Ok
    QString reason;     // plain words for a message when not Ok ("bir dosya değil")

    bool ok() const { return status == Status::Ok; }
    // Present, yet not read: something other than a file of the right size stands there.
    bool refused() const
    {
        return status == Status::NotAFile || status == Status::TooLarge || status == Status::EngineFile;
    }
};
// What a write or a lock came to (never any bytes).
using RegularFileWrite = RegularFileRead;

// Whether a name that is a symbolic link is followed to the file it names, or refused as no file.
enum class Links { Follow, Refuse };

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes, Links links = Links::Follow);
// The same look at the name, without opening or reading: for a reader that streams the file
// itself. Ok (with no bytes) when it may be opened.
RegularFileRead checkRegularFile(const QString& path, qint64 maxBytes, Links links = Links::Follow);

// Adds bytes at the end of a program's own file, made when missing, as long as the file then
// stays within maxBytes; never through a link.
RegularFileWrite appendRegularFile(const QString& path, const QByteArray& bytes, qint64 maxBytes);
// Replaces a program's own file whole: written beside it under a new name and renamed over it,
// so that a reader sees the old content or the new, never a part. A link, a FIFO or a device in
// its place is refused and left as it is; so is content beyond maxBytes, which no reader takes.
RegularFileWrite replaceRegularFile(const QString& path, const QByteArray& bytes, qint64 maxBytes);

// An exclusive lock on a program's own lock file (made when missing; never through a link),
// held until destruction. The system drops it with the process, so a crash leaves none behind.
class RegularFileLock {
public:
    // Waits up to timeoutMs for another holder to let go.
    RegularFileLock(const QString& path, int timeoutMs);
    ~RegularFileLock();
    RegularFileLock(const RegularFileLock&) = delete;
    RegularFileLock& operator=(const RegularFileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    // Why it is not locked.
    const RegularFileWrite& result() const { return result_; }

private:
    int fd_ = -1;
    RegularFileWrite result_;
};

// Pictures the programs read from files (tables, customers): far beyond any picture of theirs.
inline constexpr qint64 MaxPictureBytes = 32 * 1024 * 1024;

// "1 MB", "32 MB": a bound as a message names it.
QString sizeText(qint64 bytes);

} // namespace platform
