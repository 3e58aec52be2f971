/*
 * Answers OS-style printing calls (GetVersionEx, CopyFile, AddPrinterDriver, AddPort,
 * RegSetValueEx and others) from a JSON state file, system.json, under root_, and appends one line
 * per call to journal.log. Each call reads the state through stateFor; a missing file yields
 * defaultState and is written out at once. A fault code set with setFault for the call's name is
 * checked before the call's own checks. Calls that change the state hold a Session lock across the
 * read, the change and save(). Failures go through failed(), which sets lastError_ and logs, and
 * successes go through succeeded(). The set… methods and the reading methods at the end give
 * direct access to the same file through update() and load().
 */
#include "platform/spooler/PrintSystem.h"

#include "platform/os/Clock.h"
#include "platform/os/Launcher.h"
#include "platform/os/PathResolver.h"
#include "platform/os/RegularFile.h"
#include "platform/os/Seam.h"
#include "platform/spooler/PortMonitorDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

namespace platform {

const QString PrintSystem::EnvX86 = QStringLiteral("Windows NT x86");
const QString PrintSystem::EnvX64 = QStringLiteral("Windows x64");
const QString PrintSystem::LocalMonitor = QStringLiteral("Local Port");
const QString PrintSystem::TcpMonitor = QStringLiteral("Standard TCP/IP Port");

namespace {

// Far beyond any state or journal of an installer's: past these the files are not read, and
// the journal takes no more lines.
constexpr qint64 MaxStateBytes = 16 * 1024 * 1024;
// Both caps are passed to the regular-file helpers, so an oversized state is refused on read and
// on write, and appends stop once the journal reaches this size.
constexpr qint64 MaxJournalBytes = 16 * 1024 * 1024;

// The only registry key present in a fresh state; regOpenKeyEx can open only keys that exist as
// full paths in the state's "registry" object.
const QString kUserWindowsKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows");

// Wraps a value in double quotes for the journal's call and result text.
QString q(const QString& s)
{
    return u'"' + s + u'"';
}

// The result text of a failed call, the code followed by its message from systemErrorText.
QString errorResult(int code)
{
    return QStringLiteral("error %1 (%2)").arg(code).arg(systemErrorText(code));
}

QString rootName(RegRoot)
{
    return QStringLiteral("HKEY_CURRENT_USER");
}

// Leading backslashes are stripped so that "\\Software\\X" and "Software\\X" give the same path,
// "HKEY_CURRENT_USER\\Software\\X"; an empty or all-backslash subKey gives the root name alone.
QString keyPath(RegRoot root, const QString& subKey)
{
    QString sub = subKey;
    while (sub.startsWith(u'\\'))
        sub.remove(0, 1);
    return sub.isEmpty() ? rootName(root) : rootName(root) + u'\\' + sub;
}

// The entry of an object whose name equals name without regard to case, as registry keys,
// environments and printer names are matched.
QString findKey(const QJsonObject& o, const QString& name)
{
    // Returns the stored spelling of the key, so callers can read or replace the existing entry
    // rather than add a second one that differs only in case; an empty string means no match.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

// Backslashes count as separators too, so "C:\\src\\foo.dll" and "src/foo.dll" both give
// "foo.dll"; a path ending in a separator gives an empty name.
QString baseName(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return p.section(u'/', -1);
}

// The field names here must match driverFromJson, since records written by addPrinterDriver are
// read back by drivers() and driver().
QJsonObject toJson(const DriverInfo3& d)
{
    return {{"version", d.version},
            {"name", d.name},
            {"environment", d.environment},
            {"driverPath", d.driverPath},
            {"dataFile", d.dataFile},
            {"configFile", d.configFile},
            {"helpFile", d.helpFile},
            {"dependentFiles", QJsonArray::fromStringList(d.dependentFiles)},
            {"monitorName", d.monitorName},
            {"defaultDataType", d.defaultDataType}};
}

DriverInfo3 driverFromJson(const QJsonObject& o)
{
    DriverInfo3 d;
    d.version = o.value("version").toInt();
    d.name = o.value("name").toString();
    d.environment = o.value("environment").toString();
    d.driverPath = o.value("driverPath").toString();
    d.dataFile = o.value("dataFile").toString();
    d.configFile = o.value("configFile").toString();
    d.helpFile = o.value("helpFile").toString();
    for (const QJsonValue& v : o.value("dependentFiles").toArray())
        d.dependentFiles += v.toString();
    d.monitorName = o.value("monitorName").toString();
    d.defaultDataType = o.value("defaultDataType").toString();
    return d;
}

QJsonObject toJson(const PrinterInfo2& p)
{
    return {{"serverName", p.serverName},     {"printerName", p.printerName},
            {"shareName", p.shareName},       {"portName", p.portName},
            {"driverName", p.driverName},     {"comment", p.comment},
            {"location", p.location},         {"sepFile", p.sepFile},
            {"printProcessor", p.printProcessor}, {"datatype", p.datatype},
            {"parameters", p.parameters},     {"attributes", p.attributes},
            {"priority", p.priority},         {"defaultPriority", p.defaultPriority},
            {"startTime", p.startTime},       {"untilTime", p.untilTime}};
}

// Absent fields read back as empty strings or 0, so a hand-edited record with missing keys still
// loads.
PrinterInfo2 printerFromJson(const QJsonObject& o)
{
    PrinterInfo2 p;
    p.serverName = o.value("serverName").toString();
    p.printerName = o.value("printerName").toString();
    p.shareName = o.value("shareName").toString();
    p.portName = o.value("portName").toString();
    p.driverName = o.value("driverName").toString();
    p.comment = o.value("comment").toString();
    p.location = o.value("location").toString();
    p.sepFile = o.value("sepFile").toString();
    p.printProcessor = o.value("printProcessor").toString();
    p.datatype = o.value("datatype").toString();
    p.parameters = o.value("parameters").toString();
    p.attributes = o.value("attributes").toInt();
    p.priority = o.value("priority").toInt();
    p.defaultPriority = o.value("defaultPriority").toInt();
    p.startTime = o.value("startTime").toInt();
    p.untilTime = o.value("untilTime").toInt();
    return p;
}

// The monitor name is stored under "monitor", not "monitorName"; settings hold the monitor
// dialog's values and are read by configurePort and portSettings, never by portFromJson.
QJsonObject toJson(const PortInfo2& p, const QJsonObject& settings = {})
{
    return {{"name", p.name}, {"monitor", p.monitorName}, {"description", p.description},
            {"settings", settings}};
}

PortInfo2 portFromJson(const QJsonObject& o)
{
    return {o.value("name").toString(), o.value("monitor").toString(),
            o.value("description").toString()};
}

// Index of the first element whose field matches name without case, or -1; the printer, port and
// registry lookups all rely on this case-blind match.
int indexOfName(const QJsonArray& a, const QString& field, const QString& name)
{
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).toObject().value(field).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The argument text of AddPrinterDriver in the journal; dependent files are joined with spaces
// inside brackets, unquoted.
QString describe(const DriverInfo3& d)
{
    return QStringLiteral("%1, %2, %3, %4, %5, %6, %7, [%8], %9, %10")
        .arg(d.version)
        .arg(q(d.name), q(d.environment), q(d.driverPath), q(d.dataFile), q(d.configFile),
             q(d.helpFile), d.dependentFiles.join(u' '), q(d.monitorName), q(d.defaultDataType));
}

QString describe(const PrinterInfo2& p)
{
    return QStringLiteral("%1, port %2, driver %3, %4, %5")
        .arg(q(p.printerName), q(p.portName), q(p.driverName), q(p.printProcessor), q(p.datatype));
}

} // namespace

// Maps only the codes listed here; any other code, including the literal ones used by copyFile and
// shellExecute, reads as "Unknown error.".
QString systemErrorText(int code)
{
    switch (code) {
    case winerr::Success: return QStringLiteral("The operation completed successfully.");
    case winerr::FileNotFound: return QStringLiteral("The system cannot find the file specified.");
    case winerr::PathNotFound: return QStringLiteral("The system cannot find the path specified.");
    case winerr::AccessDenied: return QStringLiteral("Access is denied.");
    case winerr::InvalidHandle: return QStringLiteral("The handle is invalid.");
    case winerr::InvalidData: return QStringLiteral("The data is invalid.");
    case winerr::InvalidParameter: return QStringLiteral("The parameter is incorrect.");
    case winerr::InvalidName:
        return QStringLiteral("The filename, directory name, or volume label syntax is incorrect.");
    case winerr::ProcNotFound: return QStringLiteral("The specified procedure could not be found.");
    case winerr::AlreadyExists:
        return QStringLiteral("Cannot create a file when that file already exists.");
    case winerr::Cancelled: return QStringLiteral("The operation was canceled by the user.");
    case winerr::UnknownPort: return QStringLiteral("The specified port is unknown.");
    case winerr::UnknownPrinterDriver: return QStringLiteral("The printer driver is unknown.");
    case winerr::UnknownPrintProcessor: return QStringLiteral("The print processor is unknown.");
    case winerr::InvalidPrinterName: return QStringLiteral("The printer name is invalid.");
    case winerr::PrinterAlreadyExists: return QStringLiteral("The printer already exists.");
    case winerr::InvalidEnvironment: return QStringLiteral("The environment specified is invalid.");
    case winerr::UnknownPortMonitor: return QStringLiteral("The specified print monitor is unknown.");
    default: return QStringLiteral("Unknown error.");
    }
}

// The root is made absolute and cleaned once, so statePath, journalPath and the lock file are
// stable even if the current directory changes later.
PrintSystem::PrintSystem(QString root)
    : root_(QDir::cleanPath(QDir(root).absolutePath()))
{
}

// The process-wide object rooted at defaultRoot(), unless another one has been put in place
// through setInstance.
PrintSystem& PrintSystem::instance()
{
    static PrintSystem own(defaultRoot());
    return Seam<PrintSystem>::get(own);
}

PrintSystem* PrintSystem::setInstance(PrintSystem* system)
{
    return Seam<PrintSystem>::install(system);
}

QString PrintSystem::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/PrintSystem");
}

QString PrintSystem::statePath() const
{
    return root_ + QStringLiteral("/system.json");
}

QString PrintSystem::journalPath() const
{
    return root_ + QStringLiteral("/journal.log");
}

// A fresh system: eight local ports, two environments, two monitors, one print processor, no
// drivers or printers, one empty registry key and no faults. The wow64 flag is 1 only when the
// host CPU architecture name contains "64", which makes nativeEnvironment pick EnvX64 there.
QJsonObject PrintSystem::defaultState()
{
    const bool host64 = QSysInfo::currentCpuArchitecture().contains(QStringLiteral("64"));
    QJsonArray ports;
    const QString local = LocalMonitor;
    for (const char* name : {"LPT1:", "LPT2:", "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:", "FILE:"})
        ports.append(toJson(PortInfo2{QString::fromLatin1(name), local, local}));
    return {
        {"os", QJsonObject{{"platformId", 2}, {"major", 6}, {"minor", 1}, {"build", 7601},
                           {"csdVersion", "Service Pack 1"}, {"extendedQuery", true},
                           {"basicQuery", true}}},
        {"wow64", QJsonObject{{"function", true}, {"callSucceeds", true}, {"flag", host64 ? 1 : 0}}},
        {"environments", QJsonObject{{EnvX86, "W32X86"}, {EnvX64, "x64"}}},
        {"monitors", QJsonArray{LocalMonitor, TcpMonitor}},
        {"printProcessors", QJsonArray{"WinPrint"}},
        {"ports", ports},
        {"drivers", QJsonArray{}},
        {"printers", QJsonArray{}},
        {"registry", QJsonObject{{kUserWindowsKey, QJsonObject{}}}},
        {"faults", QJsonObject{}},
    };
}

// Holds the state's lock for one call that reads and may change the state.
class PrintSystem::Session {
public:
    // Creates the root folder before taking the lock on system.lock; callers must check locked()
    // and treat an unheld lock as AccessDenied, as the mutating calls do.
    explicit Session(const PrintSystem& system)
        : lock_(lockPath(system), 10000)
    {
    }
    bool locked() const { return lock_.locked(); }

private:
    static QString lockPath(const PrintSystem& system)
    {
        QDir().mkpath(system.root());
        return system.root() + QStringLiteral("/system.lock");
    }

    RegularFileLock lock_;
};

// A missing file is not an error: it returns defaultState() without writing it, and sets *missing
// so stateFor can save it. Any other read failure, a parse error or a non-object document returns
// nothing, with the reason in *why when why is given.
std::optional<QJsonObject> PrintSystem::load(QString* why, bool* missing) const
{
    // Only the file itself: a link, a FIFO or a device there is no state of this system.
    const RegularFileRead f = readRegularFile(statePath(), MaxStateBytes, Links::Refuse);
    if (missing)
        *missing = f.status == RegularFileRead::Status::Missing;
    if (f.status == RegularFileRead::Status::Missing)
        return defaultState();
    if (!f.ok()) {
        if (why) {
            if (f.status == RegularFileRead::Status::TooLarge)
                *why = QStringLiteral("It is larger than %1.").arg(sizeText(MaxStateBytes));
            else if (f.status == RegularFileRead::Status::NotAFile)
                *why = QStringLiteral("It is not a regular file (a link, a FIFO, a device or a folder stands in its place).");
            else
                *why = QStringLiteral("It cannot be opened: %1.").arg(f.reason);
        }
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        if (why)
            *why = QStringLiteral("It is no JSON text: %1 at byte %2.").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    if (!doc.isObject()) {
        if (why)
            *why = QStringLiteral("It holds no JSON object.");
        return std::nullopt;
    }
    return doc.object();
}

// Nothing when the state loads (including when the file is missing); otherwise the sentence load()
// gave for the failure.
std::optional<QString> PrintSystem::stateError() const
{
    QString why;
    if (load(&why))
        return std::nullopt;
    return why;
}

// Writes the whole state as indented JSON through replaceRegularFile; true only when that reports
// success, which callers turn into AccessDenied otherwise.
bool PrintSystem::save(const QJsonObject& state)
{
    QDir().mkpath(root_);
    return replaceRegularFile(statePath(), QJsonDocument(state).toJson(QJsonDocument::Indented), MaxStateBytes).ok();
}

// Code 0 means success: nothing is logged and false is returned, so each call can write "if
// (failed(call, code)) return …" after its checks. A nonzero code becomes lastError_ and is logged
// with detail appended.
bool PrintSystem::failed(const QString& call, int code, const QString& detail)
{
    if (!code)
        return false;
    lastError_ = code;
    log(call, errorResult(code) + detail);
    return true;
}

void PrintSystem::succeeded(const QString& call, const QString& result)
{
    lastError_ = winerr::Success;
    log(call, result);
}

// Each line is "timestamp<TAB>call -> result", or without " -> result" when result is empty; the
// timestamp comes from Clock so it can be controlled in tests.
void PrintSystem::log(const QString& call, const QString& result) const
{
    QDir().mkpath(root_);
    const QString stamp = Clock::instance().now().toString(Qt::ISODateWithMs);
    QString line = stamp + u'\t' + call;
    if (!result.isEmpty())
        line += QStringLiteral(" -> ") + result;
    appendRegularFile(journalPath(), line.toUtf8() + '\n', MaxJournalBytes);
}

// Drops everything up to the first tab, so a line "stamp\tCopyFile(\"a\", \"b\", FALSE) -> ok"
// comes back as "CopyFile(\"a\", \"b\", FALSE) -> ok"; empty lines are skipped.
QStringList PrintSystem::journal() const
{
    QStringList lines;
    for (const QByteArray& raw : readRegularFile(journalPath(), MaxJournalBytes, Links::Refuse).bytes.split('\n')) {
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        lines += line.section(u'\t', 1);
    }
    return lines;
}

// The common entry of every call: an unreadable state fails the call with InvalidData, naming the
// file. When the file was missing, the default state is saved so later calls and the reading
// methods see the same state.
std::optional<QJsonObject> PrintSystem::stateFor(const QString& call)
{
    bool missing = false;
    std::optional<QJsonObject> state = load(nullptr, &missing);
    if (!state) {
        failed(call, winerr::InvalidData, QStringLiteral(": state file %1 unreadable").arg(q(statePath())));
        return std::nullopt;
    }
    if (missing)
        save(*state);
    return state;
}

// The fault code set for call by setFault, matched without case; callers take a nonzero value as
// the call's result before any of their own checks.
int PrintSystem::faultOf(const QJsonObject& state, const QString& call)
{
    const QJsonObject faults = state.value("faults").toObject();
    return faults.value(findKey(faults, call)).toInt();
}

// Runs change on the loaded state and saves it, under the Session lock; an unreadable state leaves
// the file untouched and change is not called.
void PrintSystem::update(const std::function<void(QJsonObject&)>& change)
{
    Session session(*this);
    std::optional<QJsonObject> state = load();
    if (!state)
        return;
    change(*state);
    save(*state);
}

// The wow64 flag decides only when the function is found and its call succeeds; setWow64(1, true)
// gives EnvX64, while setWow64(1, false) or setWow64(-1, …) gives EnvX86.
QString PrintSystem::nativeEnvironment(const QJsonObject& state) const
{
    const QJsonObject w = state.value("wow64").toObject();
    const bool x64 = w.value("function").toBool() && w.value("callSucceeds").toBool()
        && w.value("flag").toInt() == 1;
    return x64 ? EnvX64 : EnvX86;
}

// An empty name never exists, even if a port record with an empty name is stored.
bool PrintSystem::portExists(const QJsonObject& state, const QString& name) const
{
    return !name.isEmpty() && indexOfName(state.value("ports").toArray(), "name", name) >= 0;
}

// ---- Operating system ----

std::optional<OsVersionInfo> PrintSystem::getVersionEx(int recordSize)
{
    // The journal records the size passed in, while the fault is looked up under the plain call
    // name.
    const QString call = QStringLiteral("GetVersionEx(%1)").arg(recordSize);
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("GetVersionEx"));
    if (!state)
        return std::nullopt;
    const QJsonObject os = state->value("os").toObject();
    int code = faultOf(*state, QStringLiteral("GetVersionEx"));
    if (!code) {
        // The query flags default to true when absent. A size of VersionRecordEx fails when
        // "extendedQuery" is false, VersionRecord fails when "basicQuery" is false, and any other
        // size always fails with InvalidParameter.
        if (recordSize == VersionRecordEx && !os.value("extendedQuery").toBool(true))
            code = winerr::InvalidParameter;
        else if (recordSize == VersionRecord && !os.value("basicQuery").toBool(true))
            code = winerr::InvalidParameter;
        else if (recordSize != VersionRecordEx && recordSize != VersionRecord)
            code = winerr::InvalidParameter;
    }
    if (failed(call, code))
        return std::nullopt;
    OsVersionInfo v{os.value("platformId").toInt(), os.value("major").toInt(),
                    os.value("minor").toInt(), os.value("build").toInt(),
                    os.value("csdVersion").toString()};
    succeeded(call, QStringLiteral("platform %1, version %2.%3.%4").arg(v.platformId).arg(v.major).arg(v.minor).arg(v.build));
    return v;
}

// The answer is filled step by step: functionFound alone when the function is absent, and
// callSucceeded and flag only when the call goes through; an unreadable state returns the default
// answer.
Wow64Answer PrintSystem::isWow64Process()
{
    const QString call = QStringLiteral("IsWow64Process()");
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("IsWow64Process"));
    if (!state)
        return {};
    const QJsonObject w = state->value("wow64").toObject();
    Wow64Answer a;
    a.functionFound = w.value("function").toBool();
    if (!a.functionFound) {
        failed(call, winerr::ProcNotFound);
        return a;
    }
    const int code = faultOf(*state, QStringLiteral("IsWow64Process"));
    // A set fault gives its own code; otherwise a state whose "callSucceeds" is false fails with
    // AccessDenied.
    if (code || !w.value("callSucceeds").toBool()) {
        failed(call, code ? code : winerr::AccessDenied);
        return a;
    }
    a.callSucceeded = true;
    a.flag = w.value("flag").toInt();
    succeeded(call, QStringLiteral("flag %1").arg(a.flag));
    return a;
}

// Reports the process's real working directory, not one from the state, and cannot fail.
QString PrintSystem::getCurrentDirectory()
{
    const QString dir = QDir::currentPath();
    succeeded(QStringLiteral("GetCurrentDirectory()"), q(dir));
    return dir;
}

QString PrintSystem::nativePath(const QString& path)
{
    return PathResolver::resolve(path);
}

// Checks run in order and the first match wins: a set fault, a missing source (FileNotFound), a
// source that is not a file or a destination that is a folder (AccessDenied), a missing
// destination folder (PathNotFound), then an existing destination with failIfExists set. With
// failIfExists false, an existing destination file is replaced.
bool PrintSystem::copyFile(const QString& existingFile, const QString& newFile, bool failIfExists)
{
    const QString call = QStringLiteral("CopyFile(%1, %2, %3)")
                             .arg(q(existingFile), q(newFile), failIfExists ? "TRUE" : "FALSE");
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("CopyFile"));
    if (!state)
        return false;
    const QString from = nativePath(existingFile);
    const QString to = nativePath(newFile);
    const QFileInfo src(from);
    const QFileInfo dst(to);
    int code = faultOf(*state, QStringLiteral("CopyFile"));
    if (!code) {
        if (!src.exists())
            code = winerr::FileNotFound;
        else if (!src.isFile() || dst.isDir())
            code = winerr::AccessDenied;
        else if (!dst.dir().exists())
            code = winerr::PathNotFound;
        else if (failIfExists && dst.exists())
            code = 80; // the file exists
    }
    if (!code) {
        // Through a temporary file, so that a failed copy leaves the old file whole.
        const QString temp = to + QStringLiteral(".copying");
        // A temporary file left by an earlier failed copy is removed first, since QFile::copy does
        // not overwrite.
        QFile::remove(temp);
        if (!QFile::copy(from, temp)) {
            code = winerr::AccessDenied;
        } else {
            // Owner write permission is added so that a copied read-only file can itself be
            // replaced or removed by a later copy.
            QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
            // QFile::rename does not replace an existing file, so the old destination is removed
            // first; if that or the rename fails, the temporary file is removed and the call fails
            // with AccessDenied.
            if ((dst.exists() && !QFile::remove(to)) || !QFile::rename(temp, to)) {
                QFile::remove(temp);
                code = winerr::AccessDenied;
            }
        }
    }
    if (failed(call, code))
        return false;
    succeeded(call, QStringLiteral("ok"));
    return true;
}

// Only the verb "open" is accepted, without regard to case; the file is started through Launcher
// after path resolution. lastError_ is set here even on success, and the journal shows the
// returned number rather than an error text.
int PrintSystem::shellExecute(const QString& verb, const QString& file)
{
    const QString call = QStringLiteral("ShellExecute(%1, %2)").arg(q(verb), q(file));
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("ShellExecute"));
    if (!state)
        return winerr::InvalidData;
    int code = faultOf(*state, QStringLiteral("ShellExecute"));
    if (!code && verb.compare(u"open", Qt::CaseInsensitive) != 0)
        code = 31; // no association for the verb
    if (!code && !Launcher::instance().start(nativePath(file)))
        code = winerr::FileNotFound;
    // The result is what the shell returns: an error code, or a value above 32.
    const int result = code ? code : 42;
    lastError_ = code;
    log(call, QString::number(result));
    return result;
}

// A sleeper_ set on the object takes the place of the real wait, receiving ms even when it is zero
// or negative; without one, only a positive ms sleeps the thread.
void PrintSystem::sleep(int ms)
{
    log(QStringLiteral("Sleep(%1)").arg(ms), {});
    if (sleeper_)
        sleeper_(ms);
    else if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

// Newlines are escaped so that each call stays one journal line, which journal() relies on when it
// splits the file.
void PrintSystem::outputDebugString(const QString& text)
{
    QString shown = text;
    shown.replace(u'\n', QStringLiteral("\\n"));
    log(QStringLiteral("OutputDebugString(%1)").arg(q(shown)), {});
}

// ---- Spooler ----

QString PrintSystem::driverFolder(const QString& environment) const
{
    // Loads the state on its own, so an unreadable state gives an empty folder just like an
    // unknown environment. For example "windows x64" matches the key "Windows x64" and gives root_
    // + "/spool/drivers/x64" with the default state.
    const std::optional<QJsonObject> state = load();
    const QJsonObject envs = state ? state->value("environments").toObject() : QJsonObject{};
    const QString key = findKey(envs, environment);
    if (key.isEmpty())
        return {};
    return root_ + QStringLiteral("/spool/drivers/") + envs.value(key).toString();
}

std::optional<QString> PrintSystem::getPrinterDriverDirectory(const QString& environment)
{
    const QString call = QStringLiteral("GetPrinterDriverDirectory(%1)").arg(q(environment));
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("GetPrinterDriverDirectory"));
    if (!state)
        return std::nullopt;
    int code = faultOf(*state, QStringLiteral("GetPrinterDriverDirectory"));
    // The folder is created on each successful call; an environment not listed in the state fails
    // with InvalidEnvironment before any folder is made.
    const QString dir = code ? QString() : driverFolder(environment);
    if (!code && dir.isEmpty())
        code = winerr::InvalidEnvironment;
    if (!code && !QDir().mkpath(dir))
        code = winerr::AccessDenied;
    if (failed(call, code))
        return std::nullopt;
    succeeded(call, q(dir));
    return dir;
}

bool PrintSystem::addPrinterDriver(const DriverInfo3& info)
{
    const QString call = QStringLiteral("AddPrinterDriver(%1)").arg(describe(info));
    // The lock is taken before the state is read, so no other caller's change can fall between
    // this read and the save below.
    Session session(*this);
    std::optional<QJsonObject> state = stateFor(QStringLiteral("AddPrinterDriver"));
    if (!state)
        return false;
    // Without the lock the call fails with AccessDenied and the fault is not consulted.
    int code = session.locked() ? faultOf(*state, QStringLiteral("AddPrinterDriver"))
                                : winerr::AccessDenied;
    QString missing;
    const QJsonObject envs = state->value("environments").toObject();
    if (!code && info.name.isEmpty())
        code = winerr::InvalidParameter;
    if (!code && findKey(envs, info.environment).isEmpty())
        code = winerr::InvalidEnvironment;
    if (!code) {
        // Every file of the driver must already be in the environment's driver directory.
        const QString dir = driverFolder(info.environment);
        // The help file is optional, but the driver, data and config paths are always checked, so
        // an empty one of these fails with FileNotFound. Only each file's base name is looked up
        // in the driver folder, so "C:\\src\\foo.dll" must exist as foo.dll there.
        QStringList files{info.driverPath, info.dataFile, info.configFile};
        if (!info.helpFile.isEmpty())
            files += info.helpFile;
        files += info.dependentFiles;
        for (const QString& f : files) {
            const QString name = baseName(f);
            if (name.isEmpty() || !QFileInfo(PathResolver::resolveIn(dir, name)).isFile()) {
                missing = f;
                code = winerr::FileNotFound;
                break;
            }
        }
    }
    if (code) {
        // The detail names the first file that was not found, as given in info.
        failed(call, code, missing.isEmpty() ? QString() : QStringLiteral(" for ") + q(missing));
        return false;
    }
    QJsonArray drivers = state->value("drivers").toArray();
    const QJsonObject record = toJson(info);
    bool replaced = false;
    // A driver is keyed by name and environment together, both without case, so the same name may
    // be registered once per environment; a match is overwritten in place and the journal says
    // "replaced".
    for (int i = 0; i < drivers.size(); ++i) {
        const QJsonObject d = drivers.at(i).toObject();
        if (d.value("name").toString().compare(info.name, Qt::CaseInsensitive) == 0
            && d.value("environment").toString().compare(info.environment, Qt::CaseInsensitive) == 0) {
            drivers.replace(i, record);
            replaced = true;
            break;
        }
    }
    if (!replaced)
        drivers.append(record);
    state->insert("drivers", drivers);
    if (!save(*state)) {
        failed(call, winerr::AccessDenied);
        return false;
    }
    succeeded(call, replaced ? QStringLiteral("ok (replaced)") : QStringLiteral("ok"));
    return true;
}

quintptr PrintSystem::addPrinter(const PrinterInfo2& info)
{
    const QString call = QStringLiteral("AddPrinter(%1)").arg(describe(info));
    Session session(*this);
    std::optional<QJsonObject> state = stateFor(QStringLiteral("AddPrinter"));
    if (!state)
        return 0;
    int code = session.locked() ? faultOf(*state, QStringLiteral("AddPrinter")) : winerr::AccessDenied;
    QJsonArray printers = state->value("printers").toArray();
    // A printer name must have some non-blank character and no backslash or comma; checks then go
    // on to duplicates, the port, the driver and the print processor, in that order.
    if (!code && (info.printerName.trimmed().isEmpty() || info.printerName.contains(u'\\')
                  || info.printerName.contains(u',')))
        code = winerr::InvalidPrinterName;
    if (!code && indexOfName(printers, "printerName", info.printerName) >= 0)
        code = winerr::PrinterAlreadyExists;
    if (!code && !portExists(*state, info.portName))
        code = winerr::UnknownPort;
    if (!code) {
        // The printer runs on the machine's own environment; a driver only registered for the
        // other one is of no use to it.
        const QString env = nativeEnvironment(*state);
        bool found = false;
        // The loop does not stop at the first match; found only tells whether any driver of that
        // name is registered for the native environment.
        for (const QJsonValue& v : state->value("drivers").toArray()) {
            const QJsonObject d = v.toObject();
            if (d.value("name").toString().compare(info.driverName, Qt::CaseInsensitive) == 0
                && d.value("environment").toString().compare(env, Qt::CaseInsensitive) == 0)
                found = true;
        }
        if (!found)
            code = winerr::UnknownPrinterDriver;
    }
    if (!code) {
        bool known = false;
        for (const QJsonValue& v : state->value("printProcessors").toArray())
            known = known || v.toString().compare(info.printProcessor, Qt::CaseInsensitive) == 0;
        if (!known)
            code = winerr::UnknownPrintProcessor;
    }
    if (!code) {
        // The printer record is saved before a handle is handed out, so a failed save leaves no
        // open handle.
        printers.append(toJson(info));
        state->insert("printers", printers);
        if (!save(*state))
            code = winerr::AccessDenied;
    }
    if (failed(call, code))
        return 0;
    // Handles live only in this object's memory; they are not in the state file, so another
    // PrintSystem on the same root does not know them.
    const quintptr handle = nextPrinterHandle_++;
    openPrinters_.insert(handle);
    succeeded(call, QStringLiteral("handle %1").arg(handle));
    return handle;
}

std::optional<PrinterInfo2> PrintSystem::getPrinter(const QString& name)
{
    const QString call = QStringLiteral("GetPrinter(%1, 2)").arg(q(name));
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("GetPrinter"));
    if (!state)
        return std::nullopt;
    const QJsonArray printers = state->value("printers").toArray();
    int code = faultOf(*state, QStringLiteral("GetPrinter"));
    // On a set fault the lookup is skipped, and the fault code fails the call before at is used.
    const int at = code ? -1 : indexOfName(printers, "printerName", name);
    if (!code && at < 0)
        code = winerr::InvalidPrinterName;
    if (failed(call, code))
        return std::nullopt;
    const PrinterInfo2 p = printerFromJson(printers.at(at).toObject());
    succeeded(call, describe(p));
    return p;
}

// Succeeds only for a handle returned by addPrinter on this object and not closed yet; a second
// close of the same handle fails with InvalidHandle.
bool PrintSystem::closePrinter(quintptr handle)
{
    const QString call = QStringLiteral("ClosePrinter(%1)").arg(handle);
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("ClosePrinter"));
    if (!state)
        return false;
    int code = faultOf(*state, QStringLiteral("ClosePrinter"));
    if (!code && !openPrinters_.contains(handle))
        code = winerr::InvalidHandle;
    if (failed(call, code))
        return false;
    openPrinters_.erase(handle);
    succeeded(call, QStringLiteral("ok"));
    return true;
}

// The settings stored with each port are not part of the returned records; portSettings reads
// them.
std::optional<QList<PortInfo2>> PrintSystem::enumPorts()
{
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("EnumPorts"));
    if (!state)
        return std::nullopt;
    if (failed(QStringLiteral("EnumPorts(2)"), faultOf(*state, QStringLiteral("EnumPorts"))))
        return std::nullopt;
    QList<PortInfo2> ports;
    for (const QJsonValue& v : state->value("ports").toArray())
        ports += portFromJson(v.toObject());
    succeeded(QStringLiteral("EnumPorts(2)"), QStringLiteral("%1 ports").arg(ports.size()));
    return ports;
}

std::optional<QStringList> PrintSystem::enumMonitors()
{
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("EnumMonitors"));
    if (!state)
        return std::nullopt;
    if (failed(QStringLiteral("EnumMonitors(1)"), faultOf(*state, QStringLiteral("EnumMonitors"))))
        return std::nullopt;
    QStringList monitors;
    for (const QJsonValue& v : state->value("monitors").toArray())
        monitors += v.toString();
    // The monitor names are joined and quoted as one list, so the journal reads "Local Port",
    // "Standard TCP/IP Port" with the default state.
    succeeded(QStringLiteral("EnumMonitors(1)"), q(monitors.join(QStringLiteral("\", \""))));
    return monitors;
}

bool PrintSystem::addPort(QWidget* owner, const QString& monitorName)
{
    const QString call = QStringLiteral("AddPort(%1)").arg(q(monitorName));
    std::optional<QJsonObject> state = stateFor(QStringLiteral("AddPort"));
    if (!state)
        return false;
    int code = faultOf(*state, QStringLiteral("AddPort"));
    QString monitor;
    // The monitor's stored spelling is kept, so a request for "local port" opens the Local Port
    // dialog and records the port under "Local Port".
    for (const QJsonValue& v : state->value("monitors").toArray())
        if (v.toString().compare(monitorName, Qt::CaseInsensitive) == 0)
            monitor = v.toString();
    if (!code && monitor.isEmpty())
        code = winerr::UnknownPortMonitor;
    if (failed(call, code))
        return false;
    // The existing port names are passed to the dialog so it can see names already in use; the
    // locked check below still catches a name added meanwhile.
    QStringList existing;
    for (const QJsonValue& v : state->value("ports").toArray())
        existing += v.toObject().value("name").toString();
    // The monitor's own dialog; the state is read again afterwards, since it may have changed
    // while the dialog was open.
    const std::optional<NewPort> asked = PortMonitorDialog::askNewPort(owner, monitor, existing);
    if (!asked) {
        failed(call, winerr::Cancelled);
        return false;
    }
    // The lock is taken only after the dialog closes, so an open dialog does not keep other
    // callers out of the state.
    Session session(*this);
    state = stateFor(QStringLiteral("AddPort"));
    if (!state)
        return false;
    // A set fault is not checked again here; at this point code is 0, since any earlier nonzero
    // code already ended the call.
    if (!session.locked())
        code = winerr::AccessDenied;
    else if (portExists(*state, asked->name))
        code = winerr::AlreadyExists;
    if (!code) {
        QJsonArray ports = state->value("ports").toArray();
        // The port's description comes from the dialog, not from the monitor, and the dialog's
        // settings are stored with the port.
        ports.append(toJson(PortInfo2{asked->name, monitor, asked->description}, asked->settings));
        state->insert("ports", ports);
        if (!save(*state))
            code = winerr::AccessDenied;
    }
    if (failed(call, code))
        return false;
    succeeded(call, QStringLiteral("ok, port %1").arg(q(asked->name)));
    return true;
}

bool PrintSystem::configurePort(QWidget* owner, const QString& portName)
{
    const QString call = QStringLiteral("ConfigurePort(%1)").arg(q(portName));
    std::optional<QJsonObject> state = stateFor(QStringLiteral("ConfigurePort"));
    if (!state)
        return false;
    int code = faultOf(*state, QStringLiteral("ConfigurePort"));
    // An empty portName fails with UnknownPort even when a port with an empty name is stored.
    const QJsonArray ports = state->value("ports").toArray();
    const int at = indexOfName(ports, "name", portName);
    if (!code && (portName.isEmpty() || at < 0))
        code = winerr::UnknownPort;
    if (failed(call, code))
        return false;
    const QJsonObject found = ports.at(at).toObject();
    // The dialog starts from the port's stored settings and edits this copy; an absent "settings"
    // entry gives an empty object.
    QJsonObject settings = found.value("settings").toObject();
    const PortInfo2 port = portFromJson(found);
    if (!PortMonitorDialog::askSettings(owner, port, settings)) {
        failed(call, winerr::Cancelled);
        return false;
    }
    Session session(*this);
    state = stateFor(QStringLiteral("ConfigurePort"));
    if (!state)
        return false;
    // The port is looked up again by name in the fresh state, since it may have been removed or
    // moved while the dialog was open; only its settings entry is replaced, other fields stay as
    // found.
    QJsonArray now = state->value("ports").toArray();
    const int still = indexOfName(now, "name", portName);
    if (!session.locked())
        code = winerr::AccessDenied;
    else if (still < 0)
        code = winerr::UnknownPort;
    if (!code) {
        QJsonObject changed = now.at(still).toObject();
        changed.insert("settings", settings);
        now.replace(still, changed);
        state->insert("ports", now);
        if (!save(*state))
            code = winerr::AccessDenied;
    }
    if (failed(call, code))
        return false;
    succeeded(call, QStringLiteral("ok %1").arg(QString::fromUtf8(
                                              QJsonDocument(settings).toJson(QJsonDocument::Compact))));
    return true;
}

// ---- Registry ----

std::optional<int> PrintSystem::regOpenKeyEx(RegRoot root, const QString& subKey, bool setValue)
{
    // Keys are opened only by full path; the access right is shown in the journal and checked
    // nowhere, so a key opened with KEY_READ can still be written through regSetValueEx.
    const QString path = keyPath(root, subKey);
    const QString call = QStringLiteral("RegOpenKeyEx(%1, %2)")
                             .arg(q(path), setValue ? "KEY_SET_VALUE" : "KEY_READ");
    const std::optional<QJsonObject> state = stateFor(QStringLiteral("RegOpenKeyEx"));
    if (!state)
        return std::nullopt;
    int code = faultOf(*state, QStringLiteral("RegOpenKeyEx"));
    if (!code && findKey(state->value("registry").toObject(), path).isEmpty())
        code = winerr::FileNotFound;
    if (failed(call, code))
        return std::nullopt;
    // Key numbers come from nextKey_ and map to the path as typed; regSetValueEx finds the stored
    // key again by that path.
    const int key = nextKey_++;
    openKeys_[key] = path;
    succeeded(call, QStringLiteral("key %1").arg(key));
    return key;
}

int PrintSystem::regSetValueEx(int key, const QString& name, const QString& text)
{
    // Every journal line of this call reads REG_SZ, the only type it stores.
    const QString call = QStringLiteral("RegSetValueEx(%1, %2, REG_SZ, %3)").arg(key).arg(q(name), q(text));
    Session session(*this);
    std::optional<QJsonObject> state = stateFor(QStringLiteral("RegSetValueEx"));
    if (!state)
        return lastError_;
    int code = session.locked() ? faultOf(*state, QStringLiteral("RegSetValueEx")) : winerr::AccessDenied;
    const auto open = openKeys_.find(key);
    if (!code && open == openKeys_.end())
        code = winerr::InvalidHandle;
    QJsonObject registry = state->value("registry").toObject();
    // A key opened and then removed with removeRegistryKey no longer matches here and gives
    // FileNotFound, while the handle stays open until regCloseKey.
    const QString path = code ? QString() : findKey(registry, open->second);
    if (!code && path.isEmpty())
        code = winerr::FileNotFound; // deleted while open
    if (!code) {
        QJsonObject values = registry.value(path).toObject();
        const QString existing = findKey(values, name);
        // A value name differing only in case replaces the stored value under its existing
        // spelling, so no second value appears.
        values.insert(existing.isEmpty() ? name : existing,
                      QJsonObject{{"type", "REG_SZ"}, {"data", text}});
        registry.insert(path, values);
        state->insert("registry", registry);
        if (!save(*state))
            code = winerr::AccessDenied;
    }
    if (failed(call, code))
        return code;
    succeeded(call, QStringLiteral("ok"));
    return winerr::Success;
}

// Works on this object's open keys only and never reads the state, so it succeeds even when the
// state file is unreadable.
int PrintSystem::regCloseKey(int key)
{
    const QString call = QStringLiteral("RegCloseKey(%1)").arg(key);
    if (!openKeys_.erase(key)) {
        failed(call, winerr::InvalidHandle);
        return winerr::InvalidHandle;
    }
    succeeded(call, QStringLiteral("ok"));
    return winerr::Success;
}

// ---- Reading and setting up ----

std::optional<DriverInfo3> PrintSystem::driver(const QString& environment, const QString& name) const
{
    // Matches name and environment without case; the first match in stored order wins.
    for (const DriverInfo3& d : drivers())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0
            && d.environment.compare(environment, Qt::CaseInsensitive) == 0)
            return d;
    return std::nullopt;
}

// An unreadable state gives an empty list, the same as a state with no drivers.
QList<DriverInfo3> PrintSystem::drivers() const
{
    QList<DriverInfo3> out;
    if (const std::optional<QJsonObject> state = load())
        for (const QJsonValue& v : state->value("drivers").toArray())
            out += driverFromJson(v.toObject());
    return out;
}

std::optional<PrinterInfo2> PrintSystem::printer(const QString& name) const
{
    // Case-blind like getPrinter, but it neither logs nor changes lastError_.
    for (const PrinterInfo2& p : printers())
        if (p.printerName.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

QList<PrinterInfo2> PrintSystem::printers() const
{
    QList<PrinterInfo2> out;
    if (const std::optional<QJsonObject> state = load())
        for (const QJsonValue& v : state->value("printers").toArray())
            out += printerFromJson(v.toObject());
    return out;
}

// Reads a value without logging, matching key path and value name without case; nothing when the
// state is unreadable or the key or value is absent. A value without "data" gives an empty string.
std::optional<QString> PrintSystem::registryText(RegRoot root, const QString& subKey,
                                                 const QString& name) const
{
    const std::optional<QJsonObject> state = load();
    if (!state)
        return std::nullopt;
    const QJsonObject registry = state->value("registry").toObject();
    const QString path = findKey(registry, keyPath(root, subKey));
    if (path.isEmpty())
        return std::nullopt;
    const QJsonObject values = registry.value(path).toObject();
    const QString key = findKey(values, name);
    if (key.isEmpty())
        return std::nullopt;
    return values.value(key).toObject().value("data").toString();
}

// An unknown port or unreadable state gives an empty object, indistinguishable from a port that
// has no settings.
QJsonObject PrintSystem::portSettings(const QString& portName) const
{
    const std::optional<QJsonObject> state = load();
    if (!state)
        return {};
    const QJsonArray ports = state->value("ports").toArray();
    const int at = indexOfName(ports, "name", portName);
    return at < 0 ? QJsonObject{} : ports.at(at).toObject().value("settings").toObject();
}

// Replaces the whole "os" entry; the two flags decide which record sizes getVersionEx accepts.
void PrintSystem::setVersion(const OsVersionInfo& version, bool extendedQueryWorks, bool basicQueryWorks)
{
    update([&](QJsonObject& s) {
        s.insert("os", QJsonObject{{"platformId", version.platformId}, {"major", version.major},
                                   {"minor", version.minor}, {"build", version.build},
                                   {"csdVersion", version.csdVersion},
                                   {"extendedQuery", extendedQueryWorks},
                                   {"basicQuery", basicQueryWorks}});
    });
}

// A negative flag means the function is absent and stores flag 0; for example setWow64(-1, true)
// makes isWow64Process fail with ProcNotFound.
void PrintSystem::setWow64(int flag, bool callSucceeds)
{
    update([&](QJsonObject& s) {
        s.insert("wow64", QJsonObject{{"function", flag >= 0}, {"callSucceeds", callSucceeds},
                                      {"flag", flag < 0 ? 0 : flag}});
    });
}

// Replaces the whole port list, dropping every stored port's settings, since toJson is given none
// here.
void PrintSystem::setPorts(const QList<PortInfo2>& ports)
{
    update([&](QJsonObject& s) {
        QJsonArray a;
        for (const PortInfo2& p : ports)
            a.append(toJson(p));
        s.insert("ports", a);
    });
}

// addPort accepts only monitors on this list, compared without case.
void PrintSystem::setMonitors(const QStringList& monitors)
{
    update([&](QJsonObject& s) { s.insert("monitors", QJsonArray::fromStringList(monitors)); });
}

// Removes the key with all its values; later regOpenKeyEx calls for it fail with FileNotFound.
void PrintSystem::removeRegistryKey(RegRoot root, const QString& subKey)
{
    update([&](QJsonObject& s) {
        QJsonObject registry = s.value("registry").toObject();
        registry.remove(findKey(registry, keyPath(root, subKey)));
        s.insert("registry", registry);
    });
}

// A nonzero code makes the call named call fail with it; code 0 removes the entry, found without
// case. Inserting uses the name as given, so a second spelling that differs only in case is stored
// as a separate entry.
void PrintSystem::setFault(const QString& call, int code)
{
    update([&](QJsonObject& s) {
        QJsonObject faults = s.value("faults").toObject();
        if (code)
            faults.insert(call, code);
        else
            faults.remove(findKey(faults, call));
        s.insert("faults", faults);
    });
}

} // namespace platform
