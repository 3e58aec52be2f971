#include "platform/os/EngineFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include <sys/stat.h>

namespace platform {

namespace {

std::mutex lock;

struct Held {
    int count = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;
};

QHash<QString, Held>& held()
{
    static QHash<QString, Held> h;
    return h;
}

// The file's identity, so that it is known under any name: a folder renamed meanwhile, a link.
bool identity(const QString& path, dev_t& dev, ino_t& ino)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    dev = st.st_dev;
    ino = st.st_ino;
    return true;
}

bool heldIdentity(const QString& path)
{
    dev_t dev = 0;
    ino_t ino = 0;
    if (!identity(path, dev, ino))
        return false;
    for (const Held& h : std::as_const(held()))
        if (h.known && h.dev == dev && h.ino == ino)
            return true;
    return false;
}

// canonicalFilePath resolves links through the file system's names only; it never opens. A
// file not there yet (a companion, a name to save under) is named by its folder's real path.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    if (const QString c = info.canonicalFilePath(); !c.isEmpty())
        return c;
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? info.absoluteFilePath() : dir + u'/' + info.fileName();
}

const QString companions[] = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

} // namespace

QString EngineFiles::hold(const QString& databasePath)
{
    const QString key = canonical(databasePath);
    Held id;
    id.known = identity(key, id.dev, id.ino);
    std::lock_guard g(lock);
    Held& h = held()[key];
    if (h.count++ == 0)
        h = Held{1, id.dev, id.ino, id.known};
    return key;
}

void EngineFiles::release(const QString& key)
{
    std::lock_guard g(lock);
    auto it = held().find(key);
    if (it != held().end() && --it.value().count <= 0)
        held().erase(it);
}

bool EngineFiles::isHeld(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString c = canonical(path);
    std::lock_guard g(lock);
    if (held().contains(c) || heldIdentity(c))
        return true;
    for (const QString& suffix : companions)
        if (c.endsWith(suffix) && (held().contains(c.chopped(suffix.size())) || heldIdentity(c.chopped(suffix.size()))))
            return true;
    return false;
}

QString EngineFiles::refusal(const QString& path)
{
    return QStringLiteral("%1 programın açık veritabanı dosyasıdır; başka bir iş için açılamaz.")
        .arg(QFileInfo(path).fileName());
}

} // namespace platform
