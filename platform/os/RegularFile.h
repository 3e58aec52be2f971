#pragma once
// Reads a file that the programs are given by name (a settings file, a picture) only when it is
// what it claims to be: a regular file no larger than a bound that no real file of its kind
// reaches. A FIFO never blocks the open, a device (/dev/zero) is never read, an oversized file
// is not read at all, and an open database's files are never opened (EngineFiles).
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

RegularFileRead readRegularFile(const QString& path, qint64 maxBytes);
// The same look at the name, without opening or reading: for a reader that streams the file
// itself. Ok (with no bytes) when it may be opened.
RegularFileRead checkRegularFile(const QString& path, qint64 maxBytes);

// Pictures the programs read from files (tables, customers): far beyond any picture of theirs.
inline constexpr qint64 MaxPictureBytes = 32 * 1024 * 1024;

// "1 MB", "32 MB": a bound as a message names it.
QString sizeText(qint64 bytes);

} // namespace platform
