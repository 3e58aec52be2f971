#include "platform/ini/ProfileFile.h"

#include "platform/ini/TextCodec.h"
#include "platform/os/PathResolver.h"
#include "platform/os/RegularFile.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Parse.h"

#include <QSaveFile>
#include <QSet>

#include <limits>
#include <optional>

namespace platform {

namespace {

struct Lines {
    QStringList lines;
    QString lineBreak = QStringLiteral("\n");
};

// Far beyond any real settings file; what is larger is something else.
constexpr qint64 MaxSettingsBytes = 1024 * 1024;

Lines parse(const QByteArray& bytes)
{
    Lines out;
    const QString text = decodeUtf8Or1254(bytes);
    // Keep the line break of a file that came from elsewhere.
    const qsizetype nl = text.indexOf(u'\n');
    if (nl > 0 && text[nl - 1] == u'\r')
        out.lineBreak = QStringLiteral("\r\n");
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(u'\r', u'\n');
    out.lines = normal.split(u'\n');
    if (!out.lines.isEmpty() && out.lines.last().isEmpty())
        out.lines.removeLast(); // the break after the last line
    return out;
}

// A file that is something else than a settings file (a FIFO, a device, far too large) is said
// once per run, not at every read.
void sayRefusedOnce(const QString& path, const QString& reason)
{
    static QSet<QString> said;
    if (said.contains(path))
        return;
    said.insert(path);
    Dialogs::instance().inform(
        QStringLiteral("%1 okunmadı: %2. Varsayılan ayarlar kullanılıyor.").arg(path, reason));
}

// What a reader sees: a missing, unreadable or refused file reads as empty, as on Windows.
Lines load(const QString& path)
{
    const RegularFileRead f = readRegularFile(path, MaxSettingsBytes);
    if (f.refused())
        sayRefusedOnce(path, f.reason);
    return f.ok() ? parse(f.bytes) : Lines{};
}

// What a write starts from: only a missing file counts as empty. A file that cannot be read is
// not replaced by one that lacks its other keys, nor a FIFO or device written to.
Lines loadForWrite(const QString& path)
{
    const RegularFileRead f = readRegularFile(path, MaxSettingsBytes);
    if (f.status == RegularFileRead::Status::Missing)
        return {};
    if (!f.ok())
        throw FileError(QStringLiteral("%1 dosyasına yazılamadı: %2").arg(path, f.reason));
    return parse(f.bytes);
}

std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(u';');
}

// Key of a "key=value" line, or nullopt for blank lines, comments, headers and lines without "=".
std::optional<QString> keyName(const QString& line)
{
    if (isComment(line) || sectionName(line))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

QString rawValue(const QString& line)
{
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

// Lines [begin, end) of the first section of that name; begin is the header line.
struct Span {
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};

Span findSection(const QStringList& lines, const QString& section)
{
    Span s;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines[i]);
        if (!name)
            continue;
        if (s.found()) {
            s.end = i;
            return s;
        }
        if (name->compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            s.begin = i;
    }
    if (s.found())
        s.end = lines.size();
    return s;
}

qsizetype findKey(const QStringList& lines, const Span& s, const QString& key)
{
    if (!s.found())
        return -1;
    for (qsizetype i = s.begin + 1; i < s.end; ++i) {
        const auto name = keyName(lines[i]);
        if (name && name->compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QString> lookup(const QString& path, const QString& section, const QString& key)
{
    const Lines f = load(path);
    const qsizetype i = findKey(f.lines, findSection(f.lines, section), key);
    if (i < 0)
        return std::nullopt;
    QString v = rawValue(f.lines[i]);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

void save(const QString& path, const Lines& f)
{
    QSaveFile out(path);
    // A folder that takes no new files still lets us rewrite a file we may write.
    out.setDirectWriteFallback(true);
    QByteArray bytes;
    for (const QString& line : f.lines)
        bytes += (line + f.lineBreak).toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw FileError(QStringLiteral("%1 dosyasına yazılamadı: %2").arg(path, out.errorString()));
}

} // namespace

ProfileFile::ProfileFile(QString path)
    : path_(std::move(path))
{
}

ProfileFile ProfileFile::besideProgram(const QString& fileName)
{
    ProfileFile f(fileName);
    f.besideProgram_ = true;
    return f;
}

QString ProfileFile::path() const
{
    return besideProgram_ ? PathResolver::resolveBesideProgram(path_) : PathResolver::resolve(path_);
}

QString ProfileFile::readString(const QString& section, const QString& key, const QString& def) const
{
    return lookup(path(), section, key).value_or(def);
}

int ProfileFile::readInteger(const QString& section, const QString& key, int def) const
{
    const auto text = lookup(path(), section, key);
    if (!text)
        return def;
    const auto v = parse::tryInt(*text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return def;
    return int(*v);
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool ProfileFile::hasSection(const QString& section) const
{
    return findSection(load(path()).lines, section).found();
}

bool ProfileFile::hasKey(const QString& section, const QString& key) const
{
    return lookup(path(), section, key).has_value();
}

QStringList ProfileFile::keys(const QString& section) const
{
    const Lines f = load(path());
    const Span s = findSection(f.lines, section);
    QStringList out;
    if (s.found())
        for (qsizetype i = s.begin + 1; i < s.end; ++i)
            if (const auto name = keyName(f.lines[i]))
                out += *name;
    return out;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString file = path();
    Lines f = loadForWrite(file);
    // A line break would end the value and start a line of its own.
    QString v = value;
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');

    const Span s = findSection(f.lines, section);
    if (!s.found()) {
        if (!f.lines.isEmpty() && !f.lines.last().trimmed().isEmpty())
            f.lines += QString();
        f.lines += QStringLiteral("[%1]").arg(section);
        f.lines += key + u'=' + v;
    } else if (const qsizetype i = findKey(f.lines, s, key); i >= 0) {
        f.lines[i] = *keyName(f.lines[i]) + u'=' + v;
    } else {
        // After the section's last line that is not blank, so that the blank lines before the
        // next header stay where they were.
        qsizetype at = s.end;
        while (at > s.begin + 1 && f.lines[at - 1].trimmed().isEmpty())
            --at;
        f.lines.insert(at, key + u'=' + v);
    }
    save(file, f);
}

void ProfileFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::eraseKey(const QString& section, const QString& key)
{
    const QString file = path();
    Lines f = loadForWrite(file);
    const qsizetype i = findKey(f.lines, findSection(f.lines, section), key);
    if (i < 0)
        return;
    f.lines.removeAt(i);
    save(file, f);
}

} // namespace platform
