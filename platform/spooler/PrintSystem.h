#pragma once
// The print system a driver installer talks to, emulated in a folder of its own: the operating
// system's version and WOW64 answers, the spooler's driver directories per environment, driver
// and printer records, ports and port monitors, the current user's registry values, file copy
// and shell open. Calls keep the shape and failure modes of the system calls they stand for
// (false or nothing plus lastError()), and every call is written to the journal.
//
// State lives in <root>/system.json (replaced whole, under a lock file, so that
// two programs on one root do not lose each other's changes), the driver directories under
// <root>/spool/drivers/, the journal in <root>/journal.log. A missing state file is seeded with
// the defaults; an unreadable one is left as it is and every call fails. The state, journal and
// lock are taken only as regular files of their own, within a bound, never through a link.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <map>
#include <set>

class QWidget;

namespace platform {

// The system error codes the calls leave in lastError().
namespace winerr {
constexpr int Success = 0;
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int InvalidData = 13;
constexpr int InvalidParameter = 87;
constexpr int InvalidName = 123;
constexpr int ProcNotFound = 127;
constexpr int AlreadyExists = 183;
constexpr int Cancelled = 1223;
constexpr int UnknownPort = 1796;
constexpr int UnknownPrinterDriver = 1797;
constexpr int UnknownPrintProcessor = 1798;
constexpr int InvalidPrinterName = 1801;
constexpr int PrinterAlreadyExists = 1802;
constexpr int InvalidEnvironment = 1805;
constexpr int UnknownPortMonitor = 3000;
} // namespace winerr

// The system's text for an error code ("The system cannot find the file specified.").
QString systemErrorText(int code);

struct OsVersionInfo {
    int platformId = 0;
    int major = 0;
    int minor = 0;
    int build = 0;
    QString csdVersion;
};

// The answer of the WOW64 query as the process sees it: the function may be missing, its call
// may fail, or it sets a flag.
struct Wow64Answer {
    bool functionFound = false;
    bool callSucceeded = false;
    int flag = 0;
};

// Driver record, level 3. Texts are stored exactly as given.
struct DriverInfo3 {
    int version = 0;
    QString name;
    QString environment;
    QString driverPath;
    QString dataFile;
    QString configFile;
    QString helpFile;
    QStringList dependentFiles;
    QString monitorName;
    QString defaultDataType;
    bool operator==(const DriverInfo3&) const = default;
};

// Printer record, level 2; the fields an installer sets, the rest empty or zero.
struct PrinterInfo2 {
    QString serverName;
    QString printerName;
    QString shareName;
    QString portName;
    QString driverName;
    QString comment;
    QString location;
    QString sepFile;
    QString printProcessor;
    QString datatype;
    QString parameters;
    int attributes = 0;
    int priority = 0;
    int defaultPriority = 0;
    int startTime = 0;
    int untilTime = 0;
    bool operator==(const PrinterInfo2&) const = default;
};

// Port record, level 2 (name, monitor, description).
struct PortInfo2 {
    QString name;
    QString monitorName;
    QString description;
    bool operator==(const PortInfo2&) const = default;
};

enum class RegRoot { CurrentUser };

class PrintSystem {
public:
    static const QString EnvX86;  // "Windows NT x86"
    static const QString EnvX64;  // "Windows x64"
    static const QString LocalMonitor; // "Local Port"
    static const QString TcpMonitor;   // "Standard TCP/IP Port"
    // Extended and basic sizes of the version record.
    static constexpr int VersionRecordEx = 156;
    static constexpr int VersionRecord = 148;

    // root: the folder that holds the emulated system; created and seeded when missing.
    explicit PrintSystem(QString root);
    PrintSystem(const PrintSystem&) = delete;
    PrintSystem& operator=(const PrintSystem&) = delete;

    const QString& root() const { return root_; }
    // The system's error code of the last call that failed (Success after one that did not).
    int lastError() const { return lastError_; }

    // The installed system, or the user's own under the application's data folder.
    static PrintSystem& instance();
    // Installs a system (nullptr: the user's own again) and returns the one installed before.
    static PrintSystem* setInstance(PrintSystem* system);
    // The user's own system's folder.
    static QString defaultRoot();

    // Operating system.
    std::optional<OsVersionInfo> getVersionEx(int recordSize);
    Wow64Answer isWow64Process();
    QString getCurrentDirectory();
    // A file name as a Windows program builds it ("C:\dir\x.dll", "Printer Driver\x86\x.dll"),
    // relative to the working directory, "\" read as "/", names matched without regard to case.
    static QString nativePath(const QString& path);
    bool copyFile(const QString& existingFile, const QString& newFile, bool failIfExists);
    // Starts file with the verb "open"; the result is above 32 on success, an error code else.
    int shellExecute(const QString& verb, const QString& file);
    void sleep(int ms);
    void outputDebugString(const QString& text);

    // Spooler.
    std::optional<QString> getPrinterDriverDirectory(const QString& environment);
    bool addPrinterDriver(const DriverInfo3& info);
    // A printer handle, or 0.
    quintptr addPrinter(const PrinterInfo2& info);
    bool closePrinter(quintptr handle);
    // An installed printer's record (opening it by name and asking level 2), or nothing.
    std::optional<PrinterInfo2> getPrinter(const QString& name);
    std::optional<QList<PortInfo2>> enumPorts();
    std::optional<QStringList> enumMonitors();
    // The monitor's own dialog asks for the new port, owned by owner.
    bool addPort(QWidget* owner, const QString& monitorName);
    // The port's monitor shows its configuration dialog, owned by owner.
    bool configurePort(QWidget* owner, const QString& portName);

    // Registry: a key handle, or nothing when the key does not open.
    std::optional<int> regOpenKeyEx(RegRoot root, const QString& subKey, bool setValue);
    // The system's result: Success or an error code.
    int regSetValueEx(int key, const QString& name, const QString& text);
    int regCloseKey(int key);

    // Reading the emulated system, for the programs' tests and for looking at it.
    std::optional<DriverInfo3> driver(const QString& environment, const QString& name) const;
    QList<DriverInfo3> drivers() const;
    std::optional<PrinterInfo2> printer(const QString& name) const;
    QList<PrinterInfo2> printers() const;
    std::optional<QString> registryText(RegRoot root, const QString& subKey, const QString& name) const;
    // A port's monitor settings ({"BaudRate": 9600, ...}), empty when none were stored.
    QJsonObject portSettings(const QString& portName) const;
    // The folder of an environment's driver files, whether or not it exists.
    QString driverFolder(const QString& environment) const;
    // The journal's lines without their time stamps, oldest first.
    QStringList journal() const;
    QString journalPath() const;
    QString statePath() const;
    // Why the state file cannot be read (every call then fails), or nothing when it can be or
    // is not there yet.
    std::optional<QString> stateError() const;

    // Setting the emulated system up (tests, and a user trying a failure out by hand). Each
    // change is written to the state file.
    void setVersion(const OsVersionInfo& version, bool extendedQueryWorks = true,
                    bool basicQueryWorks = true);
    // flag < 0: the function is missing; callSucceeds false: it is there but fails.
    void setWow64(int flag, bool callSucceeds = true);
    void setPorts(const QList<PortInfo2>& ports);
    void setMonitors(const QStringList& monitors);
    void removeRegistryKey(RegRoot root, const QString& subKey);
    // The named call fails with code from now on (0: no longer). Names as in the journal:
    // GetVersionEx, IsWow64Process, GetPrinterDriverDirectory, CopyFile, AddPrinterDriver,
    // AddPrinter, GetPrinter, ClosePrinter, EnumPorts, EnumMonitors, AddPort, ConfigurePort, RegOpenKeyEx,
    // RegSetValueEx, ShellExecute.
    void setFault(const QString& call, int code);
    // Replaces the real wait (tests: record only).
    void setSleeper(std::function<void(int)> sleeper) { sleeper_ = std::move(sleeper); }

    // The state a new system starts from.
    static QJsonObject defaultState();

private:
    class Session;

    // Ends a call that failed with code (nothing when code is 0): sets lastError() and records
    // the error, with detail after it; true when it failed.
    bool failed(const QString& call, int code, const QString& detail = {});
    void succeeded(const QString& call, const QString& result);
    // Records one call: "Name(args) -> result".
    void log(const QString& call, const QString& result) const;
    // missing: there was no state file, and the state is the seeded one.
    std::optional<QJsonObject> load(QString* why = nullptr, bool* missing = nullptr) const;
    bool save(const QJsonObject& state);
    // The state for one call; nothing (with lastError set) when it cannot be read.
    std::optional<QJsonObject> stateFor(const QString& call);
    // The call's injected fault, 0 when none.
    static int faultOf(const QJsonObject& state, const QString& call);
    void update(const std::function<void(QJsonObject&)>& change);
    QString nativeEnvironment(const QJsonObject& state) const;
    bool portExists(const QJsonObject& state, const QString& name) const;

    QString root_;
    int lastError_ = 0;
    quintptr nextPrinterHandle_ = 0x100;
    int nextKey_ = 0x80;
    std::set<quintptr> openPrinters_;
    std::map<int, QString> openKeys_;
    std::function<void(int)> sleeper_;
};

} // namespace platform
