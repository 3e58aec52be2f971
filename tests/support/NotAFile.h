#pragma once
// What can stand under a file's name without being a file the programs may read whole: a FIFO
// (its open waits for a writer), a link to a device that never ends, a file far too large (made
// sparse, so that it costs no disk), a folder.
#include <QByteArray>
#include <QString>

namespace test {

enum class NotAFile { Fifo, DevZero, Oversized, Folder };

struct NotAFileCase {
    const char* name;
    NotAFile kind;
};

inline constexpr NotAFileCase NotAFileCases[] = {
    {"FIFO", NotAFile::Fifo},
    {"link to /dev/zero", NotAFile::DevZero},
    {"oversized file", NotAFile::Oversized},
    {"folder", NotAFile::Folder},
};

// Makes it at path; an oversized file starts with head and holds size bytes in all.
// False when it could not be made.
bool makeNotAFile(NotAFile kind, const QString& path, qint64 size = 0, const QByteArray& head = {});

} // namespace test
