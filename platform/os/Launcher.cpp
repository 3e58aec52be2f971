/*
 * Starts outside programs detached once their executable is found. start collects the program
 * folder, the working folder and the PATH folders, and locate searches them in turn. Each
 * candidate name goes through PathResolver's case-insensitive matching, and the first regular
 * executable file found is kept. Windows-style names work because backslashes become slashes and a
 * name is also tried without ".exe".
 */
#include "platform/os/Launcher.h"
#include "platform/os/Seam.h"

#include "platform/os/PathResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace platform {

namespace {

bool runnable(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

QString inFolder(const QString& dir, const QStringList& names)
{
    if (dir.isEmpty())
        return {};
    for (const QString& n : names) {
        const QString p = PathResolver::resolveIn(dir, n);
        if (runnable(p))
            return p;
    }
    return {};
}

} // namespace

Launcher& Launcher::instance()
{
    static SystemLauncher system;
    return Seam<Launcher>::get(system);
}

Launcher* Launcher::setInstance(Launcher* launcher)
{
    return Seam<Launcher>::install(launcher);
}

SystemLauncher::SystemLauncher(QString programDir)
    : programDir_(std::move(programDir))
{
}

QString SystemLauncher::locate(const QString& program, const QString& programDir,
                               const QString& workDir, const QStringList& pathDirs)
{
    QString name = program.trimmed();
    name.replace(u'\\', u'/');
    if (name.isEmpty())
        return {};
    // Both "osk" and "osk.exe" are looked for only as onboard on PATH, and nothing else is tried
    // when it is absent.
    if (name.compare(u"osk.exe", Qt::CaseInsensitive) == 0 || name.compare(u"osk", Qt::CaseInsensitive) == 0) {
        for (const QString& dir : pathDirs)
            if (const QString p = inFolder(dir, {QStringLiteral("onboard")}); !p.isEmpty())
                return p;
        return {};
    }

    // For example, "Help.EXE" gives the names {"Help.EXE", "Help"}, and each folder is tried with
    // both before the next folder.
    QStringList names{name};
    if (name.endsWith(u".exe", Qt::CaseInsensitive))
        names += name.chopped(4);

    // A name with a folder part is resolved against the working folder alone; resolveIn ignores
    // that base when the path is absolute.
    if (name.contains(u'/'))
        return inFolder(workDir, names);

    QStringList dirs{programDir, workDir};
    dirs += pathDirs;
    for (const QString& dir : dirs)
        if (const QString p = inFolder(dir, names); !p.isEmpty())
            return p;
    return {};
}

bool SystemLauncher::start(const QString& program, const QStringList& arguments, Show)
{
    const QString programDir =
        programDir_.isEmpty() ? PathResolver::programDir() : programDir_;
    const QStringList pathDirs = QString::fromLocal8Bit(qgetenv("PATH")).split(u':', Qt::SkipEmptyParts);
    const QString exe = locate(program, programDir, QDir::currentPath(), pathDirs);
    if (exe.isEmpty())
        return false;
    // The child runs in the current working folder, and this result is the only report of how it
    // started.
    return QProcess::startDetached(exe, arguments, QDir::currentPath());
}

} // namespace platform
