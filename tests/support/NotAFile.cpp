/*
 * Creates, at a given path, one of the NotAFile kinds: a FIFO, a symbolic link to /dev/zero, a
 * file of the given size that starts with head, or a folder. It reports whether that worked.
 */
#include "NotAFile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace test {

bool makeNotAFile(NotAFile kind, const QString& path, qint64 size, const QByteArray& head)
{
    switch (kind) {
    case NotAFile::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case NotAFile::DevZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case NotAFile::Oversized: {
        QFile f(path);
        // resize() grows the file to size after head is written; a size below head's length would
        // cut head short.
        return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
    }
    case NotAFile::Folder:
        return QDir().mkdir(path);
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace test
