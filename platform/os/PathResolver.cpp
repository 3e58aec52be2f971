#include "platform/os/PathResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// The entry of dir whose name equals name without regard to case; the first in name order
// when several do, so that the choice does not depend on the file system.
QString matchInFolder(const QString& dir, const QString& name)
{
    QDir d(dir);
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

} // namespace

QString PathResolver::resolveIn(const QString& base, const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    QString current;
    if (QDir::isAbsolutePath(p)) {
        current = QStringLiteral("/");
    } else {
        current = QDir::cleanPath(QDir(base).absolutePath());
    }
    const QString direct = QDir::cleanPath(QDir(current).filePath(p));
    if (QFileInfo::exists(direct))
        return direct;

    bool matching = true; // once a component is missing, the rest cannot exist either
    for (const QString& part : p.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            current = QDir::cleanPath(current + QStringLiteral("/.."));
            continue;
        }
        QString name = part;
        if (matching && !QFileInfo::exists(QDir(current).filePath(part))) {
            const QString found = matchInFolder(current, part);
            if (found.isEmpty())
                matching = false;
            else
                name = found;
        }
        current = QDir(current).filePath(name);
    }
    return QDir::cleanPath(current);
}

QString PathResolver::resolve(const QString& path)
{
    return resolveIn(QDir::currentPath(), path);
}

namespace {
QString& programDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString PathResolver::programDir()
{
    const QString& dir = programDirOverride();
    return dir.isEmpty() ? QCoreApplication::applicationDirPath() : dir;
}

void PathResolver::setProgramDir(const QString& dir)
{
    programDirOverride() = dir;
}

QString PathResolver::resolveBesideProgram(const QString& path)
{
    return resolveIn(programDir(), path);
}

} // namespace platform
