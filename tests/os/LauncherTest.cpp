/*
 * Tests the program launcher. SystemLauncher::locate is checked against a table of names, searched
 * over four temporary folders filled with small shell scripts. start() is checked to run a script
 * in the background with its arguments and to report a missing program. A test fake is checked to
 * replace Launcher::instance() while it lives. The helpers build the folders and scripts, and
 * waitForText polls a marker file because start() returns before the started program has written
 * anything.
 */
#include "platform/os/Launcher.h"

#include "support/FakeOs.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using platform::Launcher;
using platform::SystemLauncher;

namespace {

// A shell script that leaves "<tag> <arguments>" in <marker>.
void script(const QString& path, const QString& tag, const QString& marker = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its tag and all its arguments to the marker, or to /dev/null when none is
    // given; e.g. tag arabirim with arguments -a and "b c" leaves "arabirim -a b c".
    f.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" > \"%2\"\n").arg(tag, marker.isEmpty() ? "/dev/null" : marker).toUtf8());
    f.close();
    // Without the owner execute bit the launcher would pass the file over, just as it does with
    // plainFile's output.
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

// Creates an empty file with no execute bit, which the search must skip.
void plainFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QString waitForText(const QString& path)
{
    // Polls for up to ten seconds, in 20 ms steps.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray b = f.readAll();
            // A file without its final newline may still be in the middle of being written, so
            // only a complete line is accepted; trimmed() then drops that newline.
            if (b.endsWith('\n'))
                return QString::fromUtf8(b.trimmed());
        }
        QThread::msleep(20);
    }
    // An empty result after the deadline makes the comparison fail instead of hanging.
    return {};
}

// Four empty folders under one temporary directory, passed to locate as the program folder, the
// working folder and the PATH list in that order; all of them go away with tmp.
struct Folders {
    QTemporaryDir tmp;
    QString prog = tmp.filePath("prog"), work = tmp.filePath("work"), path1 = tmp.filePath("path1"),
            path2 = tmp.filePath("path2");
    Folders()
    {
        for (const QString& d : {prog, work, path1, path2})
            QDir().mkpath(d);
    }
    QString locate(const QString& program) const
    {
        // The folders are given explicitly, so the result does not depend on the real PATH or the
        // current directory.
        return SystemLauncher::locate(program, prog, work, {path1, path2});
    }
};

} // namespace

TEST(Launcher, SearchesProgramFolderThenWorkingFolderThenPath)
{
    Folders f;
    script(f.prog + "/ikisi", "p");
    script(f.work + "/ikisi", "w");
    script(f.work + "/Calisma", "w");
    script(f.path1 + "/yolda", "1");
    script(f.path2 + "/yolda", "2");
    script(f.path2 + "/sonda", "2");
    script(f.prog + "/adli.exe", "p");
    script(f.prog + "/adli", "p");
    script(f.work + "/tam.exe", "w");
    script(f.prog + "/tam", "p");
    plainFile(f.prog + "/duz");
    script(f.path1 + "/duz", "1");
    // A name with a backslash is split into folders under the working folder, and every part is
    // matched regardless of case.
    script(f.work + "/alt/Kur.sh", "w");

    struct Case { const char* program; QString want; };
    // The last two rows show that a name found nowhere and an empty name both give an empty
    // string.
    const Case cases[] = {
        {"ikisi.exe", f.prog + "/ikisi"},    // program folder before working folder
        {"calisma.EXE", f.work + "/Calisma"}, // ".exe" dropped, case folded
        {"YOLDA.exe", f.path1 + "/yolda"},   // PATH in its order
        {"sonda", f.path2 + "/sonda"},
        {"adli.exe", f.prog + "/adli.exe"},  // the name as given before the name without ".exe"
        {"tam.exe", f.prog + "/tam"},        // each folder is searched in full before the next
        {"duz", f.path1 + "/duz"},           // a file that cannot run is passed over
        {"alt\\kur.sh", f.work + "/alt/Kur.sh"}, // a name with a folder is taken from the working folder
        {"Yok.exe", ""},
        {"", ""},
    };
    // The streamed name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(f.locate(c.program), c.want) << c.program;
}

TEST(Launcher, OnScreenKeyboardIsTheDesktopKeyboard)
{
    Folders f;
    // Checked before any script exists: with no onboard anywhere the result is empty.
    EXPECT_EQ(f.locate("OSK.EXE"), "") << "no keyboard installed";
    script(f.path2 + "/onboard", "k");
    // An ordinary name would find this program-folder file first, but every spelling of OSK.EXE
    // must skip it and resolve to onboard on the PATH.
    script(f.prog + "/osk", "not this");
    for (const char* name : {"OSK.EXE", "osk.exe", "Osk"})
        EXPECT_EQ(f.locate(name), f.path2 + "/onboard") << name;
}

TEST(Launcher, StartsWithArgumentsWithoutWaitingAndFailsSilently)
{
    Folders f;
    const QString marker = f.tmp.filePath("ran.txt");
    script(f.work + "/Arabirim", "arabirim", marker);
    SystemLauncher launcher(f.prog);
    const QString before = QDir::currentPath();
    // The working folder is made current because the script lives there and locate searches the
    // current working folder.
    ASSERT_TRUE(QDir::setCurrent(f.work));
    // "arabirim.exe" finds the "Arabirim" script through the same .exe dropping and case folding
    // that locate uses.
    const bool started = launcher.start("arabirim.exe", {"-a", "b c"}, Launcher::Show::Hidden);
    const bool missing = launcher.start("YokBoyleProgram.exe");
    // The folder is restored right after the calls, so later tests start from where they expect.
    QDir::setCurrent(before);
    EXPECT_TRUE(started);
    EXPECT_FALSE(missing);
    // started is true as soon as the process is launched, so only this check waits for the
    // script's output.
    EXPECT_EQ(waitForText(marker), "arabirim -a b c");
}

TEST(Launcher, FakeRecordsCallsWhileInstalled)
{
    Launcher* real = &Launcher::instance();
    {
        // Constructing the fake installs it as Launcher::instance(); the last check shows that
        // leaving the block puts the previous instance back.
        test::FakeLauncher fake;
        EXPECT_EQ(&Launcher::instance(), &fake);
        // The fake returns true until setResult(false), and records each call; a start without a
        // Show is recorded as Normal.
        EXPECT_TRUE(Launcher::instance().start("DmYardim.exe"));
        fake.setResult(false);
        EXPECT_FALSE(Launcher::instance().start("OSK.EXE", {}, Launcher::Show::Hidden));
        const QList<test::FakeLauncher::Call> want{
            {"DmYardim.exe", {}, Launcher::Show::Normal},
            {"OSK.EXE", {}, Launcher::Show::Hidden},
        };
        EXPECT_EQ(fake.calls(), want);
    }
    EXPECT_EQ(&Launcher::instance(), real);
}
