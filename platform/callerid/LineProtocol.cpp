/*
 * Turns device lines into Messages and back. parseLine checks a line's length, UTF-8 and control
 * characters, then looks its first TAB-separated field up in Verbs, which fixes how many fields
 * must follow. LineReader keeps the bytes after the last LF across feed calls, passes each whole
 * line to parseLine, and discards a line that outgrows the limit up to its LF.
 */
#include "platform/callerid/LineProtocol.h"

#include <QStringDecoder>

namespace platform::callerid {

namespace {

struct Verb {
    const char* name;
    Message::Kind kind;
    int fields; // after the verb
};

// Verbs match exactly and with case, so "ident" is an unknown verb.
constexpr Verb Verbs[] = {
    {"IDENT", Message::Kind::Ident, 2},
    {"CALL", Message::Kind::Call, 5},
    {"SIG", Message::Kind::Signal, 8},
    {"BUSY", Message::Kind::Busy, 0},
    {"IDENT?", Message::Kind::IdentQuery, 0},
};

} // namespace

std::optional<Message> parseLine(const QByteArray& raw, QString* why)
{
    const auto drop = [&](const QString& reason) -> std::optional<Message> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (why)
        why->clear();
    QByteArray line = raw;
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return std::nullopt;
    // The limit counts bytes after the CR is cut, so 1024 bytes plus a CR still pass.
    if (line.size() > MaxLine)
        return drop(QStringLiteral("line too long"));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(line);
    if (utf8.hasError())
        return drop(QStringLiteral("not UTF-8"));
    if (text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0)))
        return drop(QStringLiteral("control character in line"));
    QStringList fields = text.split(u'\t');
    const QString verb = fields.takeFirst();
    for (const Verb& v : Verbs) {
        if (verb != QLatin1String(v.name))
            continue;
        if (fields.size() != v.fields)
            return drop(QStringLiteral("%1 with %2 fields").arg(verb).arg(fields.size()));
        return Message{v.kind, fields};
    }
    return drop(QStringLiteral("unknown verb %1").arg(verb.left(32)));
}

QByteArray formatLine(const QStringList& fields)
{
    QStringList clean;
    clean.reserve(fields.size());
    // f is a copy, so the caller's list is left as it was.
    for (QString f : fields) {
        for (QChar& c : f)
            if (c == u'\t' || c == u'\r' || c == u'\n')
                c = u' ';
        clean << f;
    }
    return clean.join(u'\t').toUtf8() + '\n';
}

LineReader::Result LineReader::feed(const QByteArray& bytes)
{
    Result r;
    buf_ += bytes;
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = buf_.indexOf('\n', start);
        if (nl < 0)
            break;
        const QByteArray line = buf_.mid(start, nl - start);
        start = nl + 1;
        // The first LF after an overlong line was cut ends its tail, which is skipped here; the
        // line was already reported once, when it was cut.
        if (overlong_) {
            overlong_ = false;
            continue;
        }
        QString why;
        if (auto m = parseLine(line, &why))
            r.messages << *m;
        else if (!why.isEmpty())
            r.dropped << why;
    }
    buf_.remove(0, start);
    // MaxLine + 1 leaves room for a CR: 1025 waiting bytes may still end as a line that passes,
    // 1026 cannot.
    if (buf_.size() > MaxLine + 1) {
        // The rest of this line is dropped when its end comes.
        if (!overlong_)
            r.dropped << QStringLiteral("line too long");
        overlong_ = true;
        buf_.clear();
    }
    return r;
}

void LineReader::reset()
{
    buf_.clear();
    overlong_ = false;
}

} // namespace platform::callerid
