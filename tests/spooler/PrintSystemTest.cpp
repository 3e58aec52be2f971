// The emulated print system: its seeded state, each call's effect and failure, the journal,
// and two programs sharing one system.
#include "platform/spooler/PrintSystem.h"

#include "support/FakeOs.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace platform;

namespace {

class PrintSystemTest : public ::testing::Test {
protected:
    // The working folder is switched to the temporary folder, so the relative Windows-style paths
    // used in the copy tests resolve inside it. The system's own state lives in the "system"
    // subfolder.
    void SetUp() override
    {
        oldCwd = QDir::currentPath();
        QDir::setCurrent(work.path());
        sys = std::make_unique<PrintSystem>(work.filePath("system"));
    }
    // Restoring the old working folder keeps later tests from running inside a folder that is
    // about to be deleted.
    void TearDown() override { QDir::setCurrent(oldCwd); }

    void write(const QString& path, const QByteArray& bytes = "data")
    {
        // Parent folders are created first, so any nested path can be written.
        QDir().mkpath(QFileInfo(work.filePath(path)).path());
        QFile f(work.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // An unreadable file yields an empty array, so a content comparison fails instead of the
        // test stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A driver's files in an environment's folder, under the names given.
    void driverFiles(const QString& env, const QStringList& names)
    {
        // Creates empty files in the environment's driver folder. The names here may differ in
        // case from those in the driver record, which only lists them with a leading backslash.
        const QString dir = sys->driverFolder(env);
        QDir().mkpath(dir);
        for (const QString& n : names) {
            QFile f(dir + "/" + n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    DriverInfo3 sampleDriver(const QString& env) const
    {
        // The driver's paths carry a leading backslash and mixed case. Tests check that the record
        // is stored exactly as given.
        DriverInfo3 d;
        d.version = 2;
        d.name = "Sample Series";
        d.environment = env;
        d.driverPath = "\\uniDRV.DLL";
        d.dataFile = "\\SAMPLE.GPD";
        d.configFile = "\\uniDRVui.DLL";
        d.helpFile = "\\uniDRV.HLP";
        d.dependentFiles = {"\\ttfsub.GPD", "SAMPLE.DLL"};
        d.monitorName = "";
        d.defaultDataType = "RAW";
        return d;
    }
    void installSampleDriver(const QString& env)
    {
        driverFiles(env, {"UNIDRV.DLL", "SAMPLE.GPD", "uniDRVui.DLL", "UNIDRV.HLP", "TTFSUB.GPD", "SAMPLE.DLL"});
        ASSERT_TRUE(sys->addPrinterDriver(sampleDriver(env)));
    }
    PrinterInfo2 samplePrinter(const QString& port = "LPT1:") const
    {
        PrinterInfo2 p;
        p.printerName = "Sample Series";
        p.portName = port;
        p.driverName = "Sample Series";
        p.printProcessor = "WinPrint";
        p.datatype = "RAW";
        return p;
    }

    // Members are destroyed in reverse order, so `sys` is released before the temporary folder
    // holding its files is removed.
    QTemporaryDir work;
    QString oldCwd;
    std::unique_ptr<PrintSystem> sys;
};

TEST_F(PrintSystemTest, NewSystemStartsFromTheSeededState)
{
    const std::optional<QList<PortInfo2>> ports = sys->enumPorts();
    ASSERT_TRUE(ports);
    QStringList names;
    for (const PortInfo2& p : *ports) {
        names += p.name;
        EXPECT_EQ(p.description, "Local Port");
        EXPECT_EQ(p.monitorName, "Local Port");
    }
    // A fresh system lists exactly these eight ports, all belonging to the local monitor.
    EXPECT_EQ(names, QStringList({"LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:", "FILE:"}));
    EXPECT_EQ(sys->enumMonitors(), QStringList({"Local Port", "Standard TCP/IP Port"}));

    const std::optional<OsVersionInfo> v = sys->getVersionEx(PrintSystem::VersionRecordEx);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->platformId, 2);
    EXPECT_EQ(v->major, 6);
    EXPECT_EQ(v->minor, 1);
    const Wow64Answer w = sys->isWow64Process();
    EXPECT_TRUE(w.functionFound && w.callSucceeded);
    // The default WOW64 flag follows the host: it is 1 when the CPU architecture name contains
    // "64".
    EXPECT_EQ(w.flag, QSysInfo::currentCpuArchitecture().contains("64") ? 1 : 0);

    EXPECT_TRUE(sys->drivers().isEmpty());
    EXPECT_TRUE(sys->printers().isEmpty());
    // The seeded registry includes this key, so opening it succeeds on a fresh system.
    EXPECT_TRUE(sys->regOpenKeyEx(RegRoot::CurrentUser,
                                  "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", true));
    // The state file exists as soon as the system is constructed.
    EXPECT_TRUE(QFile::exists(sys->statePath()));
    EXPECT_EQ(sys->getPrinterDriverDirectory(PrintSystem::EnvX86), sys->root() + "/spool/drivers/W32X86");
    EXPECT_EQ(sys->getPrinterDriverDirectory(PrintSystem::EnvX64), sys->root() + "/spool/drivers/x64");
    // Constructing the system also creates the driver folders on disk, not just their names.
    EXPECT_TRUE(QFileInfo(sys->root() + "/spool/drivers/x64").isDir());
}

TEST_F(PrintSystemTest, VersionQueryFailsPerRecordSize)
{
    struct Case {
        bool extendedWorks, basicWorks;
        int size;
        bool answers;
    };
    const Case cases[] = {
        {true, true, 156, true},   {true, true, 148, true},  {false, true, 156, false},
        {false, true, 148, true},  {true, false, 148, false}, {true, true, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extendedWorks << c.basicWorks << " " << c.size);
        sys->setVersion({2, 5, 1, 2600, {}}, c.extendedWorks, c.basicWorks);
        const std::optional<OsVersionInfo> v = sys->getVersionEx(c.size);
        EXPECT_EQ(v.has_value(), c.answers);
        if (v)
            EXPECT_EQ(v->minor, 1);
        else
            EXPECT_EQ(sys->lastError(), winerr::InvalidParameter);
    }
}

TEST_F(PrintSystemTest, Wow64AnswerAsSet)
{
    struct Case {
        int flag;
        bool callSucceeds;
        Wow64Answer expected;
    };
    const Case cases[] = {
        {-1, true, {false, false, 0}},
        {1, false, {true, false, 0}},
        {0, true, {true, true, 0}},
        {1, true, {true, true, 1}},
        {2, true, {true, true, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        sys->setWow64(c.flag, c.callSucceeds);
        const Wow64Answer a = sys->isWow64Process();
        EXPECT_EQ(a.functionFound, c.expected.functionFound);
        EXPECT_EQ(a.callSucceeded, c.expected.callSucceeded);
        EXPECT_EQ(a.flag, c.expected.flag);
    }
}

TEST_F(PrintSystemTest, CopyFileResolvesWindowsNamesAndReportsFailures)
{
    write("Src Dir/Sub/Driver.DLL", "new");
    write("dest/DRIVER.dll", "old");
    write("dest/keep.txt", "keep");
    struct Case {
        const char* from;
        const char* to;
        bool failIfExists;
        int error; // 0: copied
    };
    const Case cases[] = {
        // names as a Windows program builds them, in any case, onto the existing file
        {"src dir\\SUB\\driver.dll", "Dest\\Driver.DLL", false, 0},
        {"Src Dir\\Sub\\Driver.DLL", "dest\\keep.txt", true, 80},
        {"Src Dir\\Sub\\Missing.DLL", "dest\\x.dll", false, winerr::FileNotFound},
        {"Src Dir\\Sub\\Driver.DLL", "nowhere\\x.dll", false, winerr::PathNotFound},
        {"Src Dir\\Sub", "dest\\x", false, winerr::AccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + std::string(" -> ") + c.to);
        const bool ok = sys->copyFile(c.from, c.to, c.failIfExists);
        EXPECT_EQ(ok, c.error == 0);
        EXPECT_EQ(sys->lastError(), c.error);
    }
    // One file under its first spelling, with the new content.
    EXPECT_EQ(QDir(work.filePath("dest")).entryList(QDir::Files),
              QStringList({"DRIVER.dll", "keep.txt"}));
    EXPECT_EQ(read(work.filePath("dest/DRIVER.dll")), "new");
    EXPECT_EQ(read(work.filePath("dest/keep.txt")), "keep");

    // With the fault injected, the copy fails before any file is created.
    sys->setFault("CopyFile", winerr::AccessDenied);
    EXPECT_FALSE(sys->copyFile("Src Dir\\Sub\\Driver.DLL", "dest\\other.dll", false));
    EXPECT_EQ(sys->lastError(), winerr::AccessDenied);
    EXPECT_FALSE(QFile::exists(work.filePath("dest/other.dll")));
}

TEST_F(PrintSystemTest, DriverIsRegisteredOnlyWithAllItsFilesAndStoredAsGiven)
{
    const DriverInfo3 d = sampleDriver(PrintSystem::EnvX64);
    // Every file except SAMPLE.DLL is present, so registration fails. The last journal line names
    // the missing file.
    driverFiles(PrintSystem::EnvX64, {"UNIDRV.DLL", "SAMPLE.GPD", "uniDRVui.DLL", "UNIDRV.HLP", "TTFSUB.GPD"});
    EXPECT_FALSE(sys->addPrinterDriver(d));
    EXPECT_EQ(sys->lastError(), winerr::FileNotFound);
    EXPECT_TRUE(sys->drivers().isEmpty());
    EXPECT_TRUE(sys->journal().last().endsWith("for \"SAMPLE.DLL\""));

    // The lower-case "sample.dll" satisfies "SAMPLE.DLL", so file matching ignores case.
    driverFiles(PrintSystem::EnvX64, {"sample.dll"});
    ASSERT_TRUE(sys->addPrinterDriver(d));
    // The stored record equals the one given, and it is kept per environment.
    EXPECT_EQ(sys->driver(PrintSystem::EnvX64, "Sample Series"), d);
    EXPECT_FALSE(sys->driver(PrintSystem::EnvX86, "Sample Series"));

    // Registering again replaces the record.
    DriverInfo3 again = d;
    again.version = 3;
    // Registering the same name in the same environment replaces the record, so the count stays 1.
    ASSERT_TRUE(sys->addPrinterDriver(again));
    ASSERT_EQ(sys->drivers().size(), 1);
    EXPECT_EQ(sys->drivers().first().version, 3);

    DriverInfo3 unknown = d;
    unknown.environment = "Windows IA64";
    EXPECT_FALSE(sys->addPrinterDriver(unknown));
    EXPECT_EQ(sys->lastError(), winerr::InvalidEnvironment);

    sys->setFault("AddPrinterDriver", winerr::AccessDenied);
    EXPECT_FALSE(sys->addPrinterDriver(d));
    EXPECT_EQ(sys->lastError(), winerr::AccessDenied);
}

TEST_F(PrintSystemTest, PrinterNeedsAKnownPortAndTheMachinesDriver)
{
    // With the flag set to 1, a printer needs the x64 driver, so an x86-only install is refused.
    sys->setWow64(1);
    installSampleDriver(PrintSystem::EnvX86);
    struct Case {
        const char* what;
        PrinterInfo2 printer;
        int error;
    };
    PrinterInfo2 noProcessor = samplePrinter();
    noProcessor.printProcessor = "Other";
    const Case before[] = {
        {"driver only for the other environment", samplePrinter(), winerr::UnknownPrinterDriver},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sys->addPrinter(c.printer), 0u);
        EXPECT_EQ(sys->lastError(), c.error);
    }
    installSampleDriver(PrintSystem::EnvX64);
    PrinterInfo2 unnamed = samplePrinter();
    // A name made only of a space counts as no name.
    unnamed.printerName = " ";
    const Case cases[] = {
        {"empty port", samplePrinter(""), winerr::UnknownPort},
        {"unknown port", samplePrinter("LPT9:"), winerr::UnknownPort},
        {"no name", unnamed, winerr::InvalidPrinterName},
        {"unknown print processor", noProcessor, winerr::UnknownPrintProcessor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sys->addPrinter(c.printer), 0u);
        EXPECT_EQ(sys->lastError(), c.error);
    }
    EXPECT_TRUE(sys->printers().isEmpty());

    // The port and the printer name are both matched regardless of case. The printer's stored port
    // keeps the spelling it was given.
    const quintptr h = sys->addPrinter(samplePrinter("lpt1:"));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(sys->printer("SAMPLE SERIES"), samplePrinter("lpt1:"));
    // A second add under the same name fails even with another port, and the first printer is left
    // unchanged.
    EXPECT_EQ(sys->addPrinter(samplePrinter("COM1:")), 0u);
    EXPECT_EQ(sys->lastError(), winerr::PrinterAlreadyExists);
    EXPECT_EQ(sys->printer("Sample Series")->portName, "lpt1:");

    EXPECT_TRUE(sys->closePrinter(h));
    // A handle closes only once, and 0 is never a valid handle.
    EXPECT_FALSE(sys->closePrinter(h));
    EXPECT_EQ(sys->lastError(), winerr::InvalidHandle);
    EXPECT_FALSE(sys->closePrinter(0));
}

TEST_F(PrintSystemTest, RegistryValueIsWrittenThroughAnOpenKey)
{
    const QString sub = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
    // The key path is matched regardless of case, and so is the value name read back below.
    const std::optional<int> key = sys->regOpenKeyEx(RegRoot::CurrentUser, sub.toUpper(), true);
    ASSERT_TRUE(key);
    EXPECT_EQ(sys->regSetValueEx(*key, "Device", "P,winspool,LPT1:"), winerr::Success);
    EXPECT_EQ(sys->registryText(RegRoot::CurrentUser, sub, "device"), "P,winspool,LPT1:");

    sys->setFault("RegSetValueEx", winerr::AccessDenied);
    EXPECT_EQ(sys->regSetValueEx(*key, "Device", "Q,winspool,LPT1:"), winerr::AccessDenied);
    // A faulted write leaves the previous value in place.
    EXPECT_EQ(sys->registryText(RegRoot::CurrentUser, sub, "Device"), "P,winspool,LPT1:");
    // Setting the fault to 0 clears it.
    sys->setFault("RegSetValueEx", 0);
    EXPECT_EQ(sys->regCloseKey(*key), winerr::Success);
    EXPECT_EQ(sys->regCloseKey(*key), winerr::InvalidHandle);
    EXPECT_EQ(sys->regSetValueEx(*key, "Device", "R"), winerr::InvalidHandle);

    // Removing the key makes later opens fail with `FileNotFound`.
    sys->removeRegistryKey(RegRoot::CurrentUser, sub);
    EXPECT_FALSE(sys->regOpenKeyEx(RegRoot::CurrentUser, sub, true));
    EXPECT_EQ(sys->lastError(), winerr::FileNotFound);
}

TEST_F(PrintSystemTest, JournalHoldsEveryCallWithItsResult)
{
    test::FakeClock clock;
    // A no-op sleeper lets `sleep(500)` return at once, and the fake clock fixes the timestamp
    // written to the file.
    sys->setSleeper([](int) {});
    sys->getVersionEx(156);
    sys->copyFile("missing.dll", "x.dll", false);
    sys->sleep(500);
    sys->outputDebugString("LPT1:\n");
    // Each line shows the call and its arguments. A result follows where there is one, and an
    // error is shown with its number and message. The newline in the debug string is escaped.
    EXPECT_EQ(sys->journal(), QStringList({
                                  "GetVersionEx(156) -> platform 2, version 6.1.7601",
                                  "CopyFile(\"missing.dll\", \"x.dll\", FALSE) -> error 2 (The system "
                                  "cannot find the file specified.)",
                                  "Sleep(500)",
                                  "OutputDebugString(\"LPT1:\\n\")",
                              }));
    QFile f(sys->journalPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each line in the file starts with a timestamp followed by a tab.
    EXPECT_TRUE(f.readLine().startsWith("2024-01-15T12:00:00.000\t"));
}

TEST_F(PrintSystemTest, UnreadableStateIsLeftAloneAndEveryCallFails)
{
    // The first call writes the state file, which is then overwritten with text that is not JSON.
    sys->enumPorts();
    QFile f(sys->statePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    // Every call below fails with `InvalidData`, because the unreadable state is never replaced.
    EXPECT_FALSE(sys->enumPorts());
    EXPECT_EQ(sys->lastError(), winerr::InvalidData);
    EXPECT_FALSE(sys->getPrinterDriverDirectory(PrintSystem::EnvX86));
    EXPECT_FALSE(sys->getVersionEx(156));
    sys->setFault("AddPrinter", 5);
    // The bad file is left byte for byte as it was.
    EXPECT_EQ(read(sys->statePath()), "{ not json");
}

// What can stand under the name of one of the system's own files instead of a file of its own.
struct Planted {
    const char* name;
    std::function<bool(const QString& path, const QString& outside)> make;
    bool secondName = false; // the file elsewhere under a second name: only writing into it harms
};

const Planted plantedCases[] = {
    {"FIFO", [](const QString& p, const QString&) { return test::makeNotAFile(test::NotAFile::Fifo, p); }},
    {"link to /dev/zero", [](const QString& p, const QString&) { return test::makeNotAFile(test::NotAFile::DevZero, p); }},
    {"folder", [](const QString& p, const QString&) { return test::makeNotAFile(test::NotAFile::Folder, p); }},
    {"link to a file elsewhere", [](const QString& p, const QString& outside) { return QFile::link(outside, p); }},
    {"second name of a file elsewhere",
     [](const QString& p, const QString& outside) {
         // Creates a hard link, so the planted name and the outside file share one inode.
         return ::link(QFile::encodeName(outside).constData(), QFile::encodeName(p).constData()) == 0;
     },
     true},
};

// Mode, inode and size of what stands under a name, the name itself when it is a link.
QList<qint64> entryAt(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_mode), qint64(st.st_ino), qint64(st.st_size)};
}

// The journal goes only into a file of its own: the calls neither wait on what stands there
// nor write through it, and what stands there is left as it is.
TEST_F(PrintSystemTest, TheJournalIsWrittenOnlyIntoAFileOfItsOwn)
{
    sys->setSleeper([](int) {});
    ASSERT_TRUE(sys->getVersionEx(156));
    const QString outside = work.filePath("outside.txt");
    int n = 0;
    for (const Planted& c : plantedCases) {
        SCOPED_TRACE(c.name);
        write("outside.txt", "someone's own lines\n");
        // Clears whatever the previous case left, whether a file, a link or an empty folder.
        QFile::remove(sys->journalPath());
        QDir().rmdir(sys->journalPath());
        ASSERT_TRUE(c.make(sys->journalPath(), outside));
        const QList<qint64> before = entryAt(sys->journalPath());
        {
            // Opening a FIFO for writing can wait for a reader, so the watchdog bounds how long
            // the block may take.
            test::Watchdog dog(std::string("a call with a journal that is a ") + c.name, 10000);
            EXPECT_TRUE(sys->getVersionEx(156));
            // `++n` gives each case a distinct sleep call.
            sys->sleep(++n);
            // Nothing written by this call can be read back through the planted entry.
            EXPECT_FALSE(sys->journal().join(u'\n').contains("GetVersionEx"));
        }
        EXPECT_EQ(read(outside), "someone's own lines\n");
        EXPECT_EQ(entryAt(sys->journalPath()), before);
    }
    // A journal grown beyond its bound takes no more lines, and is not read whole.
    QFile::remove(sys->journalPath());
    // A 64 MiB file of repeated lines stands in for an overgrown journal. The sleep adds nothing
    // to it, and `journal()` returns empty instead of reading it all.
    ASSERT_TRUE(test::makeNotAFile(test::NotAFile::Oversized, sys->journalPath(), 64 * 1024 * 1024, "x\tSleep(1)\n"));
    sys->sleep(1);
    EXPECT_EQ(QFileInfo(sys->journalPath()).size(), 64 * 1024 * 1024);
    EXPECT_TRUE(sys->journal().isEmpty());
}

// The lock that two programs on one system share is taken only on a file of its own: nothing
// that stands in its place holds a call up, and a change that cannot be locked is refused.
TEST_F(PrintSystemTest, TheLockIsTakenOnlyOnAFileOfItsOwn)
{
    installSampleDriver(PrintSystem::EnvX64);
    sys->setWow64(1);
    const QString lock = sys->root() + "/system.lock";
    const QString outside = work.filePath("outside.txt");
    for (const Planted& c : plantedCases) {
        // Cases where only writing into the file would do harm are skipped here.
        if (c.secondName)
            continue;
        SCOPED_TRACE(c.name);
        write("outside.txt", "someone's own lines\n");
        QFile::remove(lock);
        QDir().rmdir(lock);
        ASSERT_TRUE(c.make(lock, outside));
        const QList<qint64> before = entryAt(lock);
        {
            test::Watchdog dog(std::string("a change with a lock that is a ") + c.name, 10000);
            // The change is refused with `AccessDenied`, and no printer is added.
            EXPECT_EQ(sys->addPrinter(samplePrinter()), 0u);
        }
        EXPECT_EQ(sys->lastError(), winerr::AccessDenied);
        EXPECT_TRUE(sys->printers().isEmpty());
        EXPECT_EQ(read(outside), "someone's own lines\n");
        EXPECT_EQ(entryAt(lock), before);
    }
    // Its own file again: the same change goes through.
    QFile::remove(lock);
    // Once the planted entry is removed, the lock can be taken and the same printer is added.
    EXPECT_NE(sys->addPrinter(samplePrinter()), 0u);
}

TEST_F(PrintSystemTest, GetPrinterAnswersWithThePrinterAsItIs)
{
    installSampleDriver(PrintSystem::EnvX64);
    sys->setWow64(1);
    PrinterInfo2 p = samplePrinter("COM2:");
    ASSERT_NE(sys->addPrinter(p), 0u);
    // Lookup ignores case, and the answer equals the record that was added.
    const std::optional<PrinterInfo2> got = sys->getPrinter(p.printerName.toUpper());
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, p);
    EXPECT_EQ(sys->lastError(), winerr::Success);
    EXPECT_FALSE(sys->getPrinter("Yok"));
    EXPECT_EQ(sys->lastError(), winerr::InvalidPrinterName);
    // The journal records the name as it was asked.
    EXPECT_TRUE(sys->journal().last().startsWith("GetPrinter(\"Yok\", 2) -> error 1801"));
}

TEST_F(PrintSystemTest, TwoProgramsOnOneSystemSeeEachOthersChanges)
{
    // A second instance on the same root shares the state file. A printer added through either one
    // is seen by the other, and a name clash is detected across them.
    PrintSystem other(sys->root());
    installSampleDriver(PrintSystem::EnvX64);
    sys->setWow64(1);
    ASSERT_NE(other.addPrinter(samplePrinter("LPT1:")), 0u);
    PrinterInfo2 second = samplePrinter("COM1:");
    second.printerName = "Second";
    ASSERT_NE(sys->addPrinter(second), 0u);
    EXPECT_EQ(other.printers().size(), 2);
    EXPECT_EQ(sys->addPrinter(samplePrinter("COM2:")), 0u);
    EXPECT_EQ(sys->lastError(), winerr::PrinterAlreadyExists);
}

TEST_F(PrintSystemTest, ShellOpenStartsTheFileThroughTheLauncher)
{
    // The fake launcher captures starts. A Windows-style path in any case resolves to the file's
    // real spelling on disk.
    test::FakeLauncher launcher;
    write("USB Driver/x64/dpinstx64.exe");
    EXPECT_EQ(sys->shellExecute("open", work.filePath("usb driver\\X64\\DPINSTX64.EXE")), 42);
    ASSERT_EQ(launcher.calls().size(), 1);
    EXPECT_EQ(launcher.calls().first().program, work.filePath("USB Driver/x64/dpinstx64.exe"));

    // With launches now failing, only one of the two calls below reaches the launcher.
    launcher.setResult(false);
    EXPECT_EQ(sys->shellExecute("open", "missing.exe"), winerr::FileNotFound);
    EXPECT_EQ(sys->shellExecute("print", "missing.exe"), 31);
    EXPECT_EQ(launcher.calls().size(), 2);
}

} // namespace
