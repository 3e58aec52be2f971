// The installation: what it copies, registers, creates and writes, the progress it shows, and
// how each failing step is reported.
#include "PaviloFixture.h"

#include <QComboBox>

namespace pavilotest {
namespace {

// The key under the current user where the default printer is written as the "Device" value.
const QString kWindowsKey = QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows");
// Message shown for both registry failures; either failure still lets the installation complete.
const QString kRegistryFailed = QStringLiteral("错误：无法设置有关的注册表信息");

// Keeps the part of each journal line before the first '(', the called function's name; a line
// without '(' is kept whole.
QStringList callNames(const QStringList& journal)
{
    QStringList names;
    for (const QString& line : journal)
        names += line.section(u'(', 0, 0);
    return names;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    // A missing file reads as "<missing>" instead of as empty, so an absent copy is told apart
    // from an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(PaviloTest, FullInstallationCopiesRegistersCreatesAndSetsTheDefault)
{
    expectMessage("Completed!");
    install([](pavilo::DetailSettingDialog& d) {
        // The box is shown only; the printer is named after the model.
        d.ui->PrinterName->setText("Something else");
    });
    dialogs.verify();

    // The exact sequence of system calls in a full run, so any reordered or extra call fails; the
    // ten CopyFile entries match the ten files checked below.
    QStringList expectedCalls{"GetVersionEx", "EnumPorts"};
    for (int i = 0; i < 8; ++i)
        expectedCalls += "OutputDebugString";
    expectedCalls += {"IsWow64Process", "GetPrinterDriverDirectory"};
    for (int i = 0; i < 10; ++i)
        expectedCalls += "CopyFile";
    expectedCalls += {"AddPrinterDriver", "AddPrinter", "RegOpenKeyEx", "RegSetValueEx",
                      "RegCloseKey", "ClosePrinter", "Sleep"};
    const QStringList journal = sys->journal();
    EXPECT_EQ(callNames(journal), expectedCalls);
    // Each real call records its result after " -> "; Sleep and OutputDebugString return nothing
    // and are exempt.
    for (const QString& line : journal)
        EXPECT_TRUE(line.contains(" -> ") || line.startsWith("Sleep") || line.startsWith("OutputDebugString"))
            << line.toStdString();
    // No journal line may mention an error, so every call in a full run must succeed.
    EXPECT_FALSE(journal.join('\n').contains("error"));

    // The ten files, copied unchanged from the x64 folder into the x64 driver directory.
    const QString dir = driverDir(PrintSystem::EnvX64);
    const QStringList files{"TXKN.DLL",   "TXK2cut.GPD", "uniDRVui.DLL", "uniDRV.DLL",  "UNIDRV.HLP",
                            "UNIRES.DLL", "TTFSUB.GPD",  "STDNAMES.GPD", "TXUNI.ini",   "TXUNI.dll"};
    // Both lists are sorted case-insensitively so the order of copying does not matter, while the
    // names must still keep their exact case.
    QStringList copied = QDir(dir).entryList(QDir::Files);
    QStringList sorted = files;
    copied.sort(Qt::CaseInsensitive);
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(copied, sorted);
    for (const QString& f : files)
        EXPECT_EQ(contents(dir + "/" + f), contents(work.filePath("Printer Driver/x64/" + f))) << f.toStdString();
    // On this 64-bit run the x86 driver directory must not have received any file.
    EXPECT_FALSE(QDir(driverDir(PrintSystem::EnvX86)).exists() && !QDir(driverDir(PrintSystem::EnvX86)).isEmpty());

    // The whole record is compared: every path except TXKN.DLL starts with a backslash, and the
    // four dependent files show that this model lists no plug-in files.
    platform::DriverInfo3 d;
    d.version = 2;
    d.name = "TX-K2(Cut) Series";
    d.environment = "Windows x64";
    d.driverPath = "\\uniDRV.DLL";
    d.dataFile = "\\TXK2cut.GPD";
    d.configFile = "\\uniDRVui.DLL";
    d.helpFile = "\\uniDRV.HLP";
    d.dependentFiles = {"\\ttfsub.GPD", "\\unires.DLL", "\\stdnames.GPD", "TXKN.DLL"};
    d.monitorName = "";
    d.defaultDataType = "RAW";
    EXPECT_EQ(sys->drivers(), QList<platform::DriverInfo3>{d});

    platform::PrinterInfo2 p;
    p.printerName = "TX-K2(Cut) Series";
    p.portName = "LPT1:";
    p.driverName = "TX-K2(Cut) Series";
    p.printProcessor = "WinPrint";
    p.datatype = "RAW";
    EXPECT_EQ(sys->printers(), QList<platform::PrinterInfo2>{p});

    EXPECT_EQ(sys->registryText(platform::RegRoot::CurrentUser, kWindowsKey, "Device"),
              "TX-K2(Cut) Series,winspool,LPT1:");
    // Progress rises in tens to 90, then 95 and 100; the single 500 ms sleep matches the one Sleep
    // in the journal.
    EXPECT_EQ(progress, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100}));
    EXPECT_EQ(sleeps, QList<int>{500});
    EXPECT_EQ(pavilo::ChosenPort, "LPT1:");
    // Both dialog pointers are cleared once the chain has ended.
    EXPECT_TRUE(pavilo::CurrentPortDialog.isNull());
    EXPECT_TRUE(pavilo::CurrentDetailDialog.isNull());
}

TEST_F(PaviloTest, DriverRecordOfEveryModel)
{
    const QStringList plain{"\\ttfsub.GPD", "\\unires.DLL", "\\stdnames.GPD", "TXKN.DLL"};
    const QStringList withPlugIn{"\\ttfsub.GPD", "\\unires.DLL", "\\stdnames.GPD",
                                 "\\TXUNI.ini",  "\\TXUNI.dll",  "TXKN.DLL"};
    const char* gpd[] = {"TXK2nocut", "TXK2cut", "TXK3nocut", "TXK3cut", "TXK5", "TXK5N", "TXHK5",
                         "TXFK5", "TXK7", "TXLK2", "TXUK2", "TXUK5", "TXUK7", "TXHK7", "TXFK7", "TXUQ",
                         "TXHQ", "TXQH", "TXQF"};
    ASSERT_EQ(pavilo::ModelTable().size(), 19);
    for (int row = 0; row < 19; ++row) {
        SCOPED_TRACE(row);
        const pavilo::Model& m = pavilo::ModelTable().at(row);
        // Rows 0 to 4, 9 and 10 list only the four plain dependent files, and the others add the
        // two plug-in files; row 9 is the model the 32-bit test expects four files for.
        const bool plugIn = !(row <= 4 || row == 9 || row == 10);
        // X86 gives the "Windows NT x86" environment, whereas the 64-bit run uses "Windows x64".
        const platform::DriverInfo3 d = pavilo::driverRecord(m, pavilo::Environment::X86);
        EXPECT_EQ(d.name, m.driverName);
        EXPECT_EQ(d.environment, "Windows NT x86");
        EXPECT_EQ(d.dataFile, QStringLiteral("\\%1.GPD").arg(gpd[row]));
        EXPECT_EQ(d.dependentFiles, plugIn ? withPlugIn : plain);
        // The plug-in files are copied for every model.
        const QList<pavilo::DriverFile> files = pavilo::driverFiles(m);
        // Every model copies ten files: index 1 is its data file, and 8 and 9 are the plug-in
        // pair, even for models whose record does not list them.
        ASSERT_EQ(files.size(), 10);
        EXPECT_EQ(files.at(1).name, QStringLiteral("%1.GPD").arg(gpd[row]));
        EXPECT_EQ(files.at(8).name, "TXUNI.ini");
        EXPECT_EQ(files.at(9).name, "TXUNI.dll");
        // Every model's files are among the stand-in files, for both systems.
        for (const char* arch : {"x86", "x64"})
            for (const pavilo::DriverFile& f : files)
                EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("Printer Driver/%1/%2").arg(arch, f.name))))
                    << arch << " " << f.name.toStdString();
    }
}

// A 32-bit system, another model picked from the list, another port clicked in the list.
TEST_F(PaviloTest, InstallsThePickedModelOnTheClickedPortForA32BitSystem)
{
    // Flag 0 selects the x86 environment, so the files go to the x86 driver directory.
    sys->setWow64(0);
    expectMessage("Completed!");
    install(
        [](pavilo::DetailSettingDialog& d) {
            d.ui->ModelList->setFocus();
            // Eight Down presses from the default row 1 reach row 9, whose record has only the
            // four plain dependent files.
            for (int i = 0; i < 8; ++i)
                QTest::keyClick(d.ui->ModelList, Qt::Key_Down);
            EXPECT_EQ(d.ui->PrinterName->text(), "TX-LK2 Series");
        },
        [](pavilo::SelectPortDialog& d) { clickRow(d.ui->PortList, 4); });
    const std::optional<platform::DriverInfo3> d = sys->driver(PrintSystem::EnvX86, "TX-LK2 Series");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->dataFile, "\\TXLK2.GPD");
    EXPECT_EQ(d->dependentFiles.size(), 4);
    EXPECT_TRUE(QFileInfo::exists(driverDir(PrintSystem::EnvX86) + "/TXLK2.GPD"));
    EXPECT_TRUE(QFileInfo::exists(driverDir(PrintSystem::EnvX86) + "/TXUNI.dll"));
    EXPECT_EQ(sys->printer("TX-LK2 Series")->portName, "COM2:");
    EXPECT_EQ(sys->registryText(platform::RegRoot::CurrentUser, kWindowsKey, "Device"),
              "TX-LK2 Series,winspool,COM2:");
    // The driver directory is asked for under the x86 environment name.
    EXPECT_TRUE(sys->journal().contains("GetPrinterDriverDirectory(\"Windows NT x86\") -> \"" +
                                        driverDir(PrintSystem::EnvX86) + "\""));
}

TEST_F(PaviloTest, DriverFilesAreFoundWhateverTheCaseOfTheirNames)
{
    const QString x64 = work.filePath("Printer Driver/x64");
    // One file is renamed to lower case and the top folder to upper case; the copy must still get
    // the name "uniDRV.DLL".
    ASSERT_TRUE(QFile::rename(x64 + "/uniDRV.DLL", x64 + "/unidrv.dll"));
    ASSERT_TRUE(QFile::rename(work.filePath("Printer Driver"), work.filePath("PRINTER DRIVER")));
    expectMessage("Completed!");
    install();
    EXPECT_TRUE(sys->printer("TX-K2(Cut) Series"));
    EXPECT_TRUE(QFileInfo::exists(driverDir(PrintSystem::EnvX64) + "/uniDRV.DLL"));
}

// One failing step: arrange breaks the PrintSystem or the work folder before install runs, and the
// other fields state what must exist afterwards.
struct FailureCase {
    const char* name;
    std::function<void(PrintSystem&, const QString& workDir)> arrange;
    std::optional<QString> message;  // the failure's message, when one is shown
    // Respectively: the files were copied, the driver was registered, the printer was created.
    bool filesCopied, driverRegistered, printerCreated;
    std::optional<QString> device;   // the "Device" value afterwards
    bool completed;
};

// Parameterized fixture: each FailureCase below runs the same test with its own PaviloTest.
class InstallFailure : public PaviloTest, public ::testing::WithParamInterface<FailureCase> {};

// The named call fails with "Access is denied".
std::function<void(PrintSystem&, const QString&)> refused(const char* call)
{
    // Code 5 appears in the expected messages as "Access is denied. (error 5)".
    return [call](PrintSystem& s, const QString&) { s.setFault(QString::fromLatin1(call), 5); };
}

// Lets gtest name a case by its name in test output, instead of printing the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

TEST_P(InstallFailure, IsReportedAndStopsWhatDependsOnIt)
{
    const FailureCase& c = GetParam();
    c.arrange(*sys, work.path());
    // The journal is taken after arrange, so the CopyFile check below looks only at the calls made
    // by install.
    const QStringList before = sys->journal();
    if (c.message)
        expectMessage(*c.message);
    if (c.completed)
        expectMessage("Completed!");
    install();
    dialogs.verify();
    const QString dir = driverDir(PrintSystem::EnvX64);
    // TXUNI.dll is last in the list of driver files, so its presence means that copying ran to the
    // end.
    EXPECT_EQ(QFileInfo::exists(dir + "/TXUNI.dll"), c.filesCopied);
    EXPECT_EQ(sys->driver(PrintSystem::EnvX64, "TX-K2(Cut) Series").has_value(), c.driverRegistered);
    EXPECT_EQ(sys->printer("TX-K2(Cut) Series").has_value(), c.printerCreated);
    EXPECT_EQ(sys->registryText(platform::RegRoot::CurrentUser, kWindowsKey, "Device"), c.device);
    // Nothing is ever written outside the driver directory.
    EXPECT_FALSE(QFileInfo::exists("/TXKN.DLL"));
    // Each copy's destination must lie in the driver directory, the second quoted argument.
    for (const QString& line : sys->journal().mid(before.size()))
        if (line.startsWith("CopyFile("))
            EXPECT_TRUE(line.contains("\", \"" + dir + "/")) << line.toStdString();
    // A handle is only closed when the printer was created.
    EXPECT_FALSE(sys->journal().join('\n').contains("ClosePrinter(0)"));
}

const QString kDevice = QStringLiteral("TX-K2(Cut) Series,winspool,LPT1:");

// The rows follow install order, and each later row keeps one more effect: the files, then the
// driver, then the printer. The two registry rows still complete and leave no "Device" value.
INSTANTIATE_TEST_SUITE_P(
    Steps, InstallFailure,
    ::testing::Values(
        FailureCase{"no driver directory",
                    refused("GetPrinterDriverDirectory"),
                    "Finding the printer driver directory for \"Windows x64\" failed: Access is "
                    "denied. (error 5)\nThe installation was stopped.",
                    false, false, false, std::nullopt, false},
        FailureCase{"a driver file missing",
                    [](PrintSystem&, const QString& dir) { QFile::remove(dir + "/Printer Driver/x64/TXUNI.dll"); },
                    "Copying \"TXUNI.dll\" from \"Printer Driver\\x64\\\" failed: The system cannot find "
                    "the file specified. (error 2)\nThe installation was stopped.",
                    false, false, false, std::nullopt, false},
        FailureCase{"copying refused",
                    refused("CopyFile"),
                    "Copying \"TXKN.DLL\" from \"Printer Driver\\x64\\\" failed: Access is denied. "
                    "(error 5)\nThe installation was stopped.",
                    false, false, false, std::nullopt, false},
        FailureCase{"driver registration refused",
                    refused("AddPrinterDriver"),
                    "Registering the printer driver \"TX-K2(Cut) Series\" failed: Access is denied. "
                    "(error 5)\nThe installation was stopped.",
                    true, false, false, std::nullopt, false},
        FailureCase{"printer creation refused",
                    refused("AddPrinter"),
                    "Creating the printer \"TX-K2(Cut) Series\" on the port \"LPT1:\" failed: Access is "
                    "denied. (error 5)\nThe installation was stopped.",
                    true, true, false, std::nullopt, false},
        FailureCase{"registry key missing",
                    [](PrintSystem& s, const QString&) {
                        // With the key gone, it cannot be opened and the "Device" value is never
                        // written.
                        s.removeRegistryKey(platform::RegRoot::CurrentUser, kWindowsKey);
                    },
                    kRegistryFailed, true, true, true, std::nullopt, true},
        FailureCase{"registry write refused",
                    refused("RegSetValueEx"),
                    kRegistryFailed, true, true, true, std::nullopt, true}));

// The port was removed by another program while the list was on screen.
TEST_F(PaviloTest, PortThatWentAwayIsReported)
{
    // The port list is replaced while the port dialog is showing, so LPT1:, still selected, no
    // longer exists when the printer is created.
    expectMessage("Creating the printer \"TX-K2(Cut) Series\" on the port \"LPT1:\" failed: The specified "
                  "port is unknown. (error 1796)\nThe installation was stopped.");
    install({}, [this](pavilo::SelectPortDialog&) {
        sys->setPorts({{"COM1:", "Local Port", "Local Port"}});
    });
    dialogs.verify();
    EXPECT_TRUE(sys->driver(PrintSystem::EnvX64, "TX-K2(Cut) Series"));
    EXPECT_FALSE(sys->printer("TX-K2(Cut) Series"));
    // Progress ends at 70, short of the 80 to 100 of a full run, and the driver stays registered.
    EXPECT_EQ(progress, QList<int>({10, 20, 30, 40, 50, 60, 70}));
}

TEST_F(PaviloTest, ExistingPrinterKeepsItsPortAndStillBecomesTheDefault)
{
    expectMessage("Completed!");
    // The first install puts the printer on row 3, "COM1:"; the second keeps the default selection
    // but must not move the printer.
    install({}, [](pavilo::SelectPortDialog& d) { clickRow(d.ui->PortList, 3); });
    expectMessage("The printer \"TX-K2(Cut) Series\" exists already; it was not created again and keeps "
                  "its own port.");
    expectMessage("Completed!");
    install();
    dialogs.verify();
    EXPECT_EQ(sys->printers().size(), 1);
    EXPECT_EQ(sys->printer("TX-K2(Cut) Series")->portName, "COM1:");
    // The default names the printer that is there, on the port it really has.
    EXPECT_EQ(sys->registryText(platform::RegRoot::CurrentUser, kWindowsKey, "Device"),
              QStringLiteral("TX-K2(Cut) Series,winspool,COM1:"));
}

// When the port of the printer that is there cannot be read, no "Device" names a wrong one.
TEST_F(PaviloTest, ExistingPrinterWhosePortCannotBeReadDoesNotBecomeTheDefault)
{
    expectMessage("Completed!");
    install({}, [](pavilo::SelectPortDialog& d) { clickRow(d.ui->PortList, 3); });
    // From here on GetPrinter fails, so the second install cannot read the existing printer's
    // port.
    sys->setFault("GetPrinter", 5);
    expectMessage("The printer \"TX-K2(Cut) Series\" exists already; it was not created again and keeps "
                  "its own port.");
    expectMessage("Reading the port of the printer \"TX-K2(Cut) Series\" failed: Access is denied. (error 5)\n"
                  "It was not made the default printer.");
    expectMessage("Completed!");
    install();
    dialogs.verify();
    EXPECT_EQ(sys->registryText(platform::RegRoot::CurrentUser, kWindowsKey, "Device"),
              QStringLiteral("TX-K2(Cut) Series,winspool,COM1:"));
    // The only RegSetValueEx in the journal is the first install's, so the "Device" value is not
    // rewritten.
    EXPECT_EQ(journalCount("RegSetValueEx"), 1);
}

TEST_F(PaviloTest, UntickedDefaultLeavesTheRegistryAlone)
{
    expectMessage("Completed!");
    install([](pavilo::DetailSettingDialog& d) { tick(d.ui->DefaultPrinter); });
    EXPECT_TRUE(sys->printer("TX-K2(Cut) Series"));
    // With the box unticked, no registry call may appear in the journal at all.
    EXPECT_EQ(journalCount("Reg"), 0);
    EXPECT_EQ(sys->registryText(platform::RegRoot::CurrentUser, kWindowsKey, "Device"), std::nullopt);
    // Progress shows the same eleven values as with the box ticked, so the skipped step still
    // reports.
    EXPECT_EQ(progress, QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 100}));
}

TEST_F(PaviloTest, UndetectedSystemInstallsWithoutAnnouncingIt)
{
    // A version that matches no known system leaves OsType at 0; the install goes on, and verify,
    // with no message expected, shows that none was shown.
    sys->setVersion({2, 6, 3, 9600, {}});
    install();
    dialogs.verify();
    EXPECT_EQ(pavilo::OsType, 0);
    EXPECT_TRUE(sys->printer("TX-K2(Cut) Series"));
}

} // namespace
} // namespace pavilotest
