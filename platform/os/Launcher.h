#pragma once
// Starting outside programs without waiting for them. Programs are named as on Windows
// ("DmYardim.exe"); a failed start is not reported beyond the result.
#include <QString>
#include <QStringList>

namespace platform {

class Launcher {
public:
    // The window state asked for; another program's window cannot be forced, so it only
    // matters to the fake.
    enum class Show { Normal, Hidden };

    virtual ~Launcher() = default;
    // False when the program was not found or did not start.
    virtual bool start(const QString& program, const QStringList& arguments = {},
                       Show show = Show::Normal) = 0;

    // The installed launcher, or the system's when none is.
    static Launcher& instance();
    // Installs launcher (nullptr: the system's again) and returns the one installed before.
    static Launcher* setInstance(Launcher* launcher);
};

class SystemLauncher : public Launcher {
public:
    // programDir empty: the folder of the running program.
    explicit SystemLauncher(QString programDir = {});

    bool start(const QString& program, const QStringList& arguments = {},
               Show show = Show::Normal) override;

    // The executable file that start() runs for program, or "" when there is none. A name with a
    // folder in it is taken from the working folder. A bare name is looked for in the program's
    // folder, then the working folder, then each folder of PATH; in each, first as given and then
    // without ".exe", names matched without regard to case. "OSK.EXE" is the desktop's on-screen
    // keyboard.
    static QString locate(const QString& program, const QString& programDir,
                          const QString& workDir, const QStringList& pathDirs);

private:
    QString programDir_;
};

} // namespace platform
