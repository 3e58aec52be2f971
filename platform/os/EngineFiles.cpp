#include "platform/os/EngineFiles.h"

#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace platform {

namespace {

std::mutex lock;
QHash<QString, int>& held()
{
    static QHash<QString, int> h;
    return h;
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
    std::lock_guard g(lock);
    ++held()[key];
    return key;
}

void EngineFiles::release(const QString& key)
{
    std::lock_guard g(lock);
    auto it = held().find(key);
    if (it != held().end() && --it.value() <= 0)
        held().erase(it);
}

bool EngineFiles::isHeld(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString c = canonical(path);
    std::lock_guard g(lock);
    if (held().contains(c))
        return true;
    for (const QString& suffix : companions)
        if (c.endsWith(suffix) && held().contains(c.chopped(suffix.size())))
            return true;
    return false;
}

QString EngineFiles::refusal(const QString& path)
{
    return QStringLiteral("%1 programın açık veritabanı dosyasıdır; başka bir iş için açılamaz.")
        .arg(QFileInfo(path).fileName());
}

} // namespace platform
