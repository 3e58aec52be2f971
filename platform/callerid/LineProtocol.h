#pragma once
// The device's line protocol: one message per line, UTF-8, fields separated by TAB, LF at the
// end (a CR before it is dropped).
//   host -> device   IDENT?
//   device -> host   IDENT <model> <serial>          identity; an empty model: no device
//                    CALL <device> <line> <number> <time> <other>
//                    SIG <l1> ... <l8>               line levels, as texts
//                    BUSY                            another program holds the device
// Lines over MaxLine bytes, with a wrong field count or not UTF-8 are dropped; unknown verbs
// are ignored.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform::callerid {

inline constexpr int MaxLine = 1024;

struct Message {
    enum class Kind { Ident, Call, Signal, Busy, IdentQuery };
    Kind kind;
    QStringList fields; // after the verb
};

// One line without its line end. nullopt with why set when the line is dropped; nullopt with
// why empty for an empty line.
std::optional<Message> parseLine(const QByteArray& line, QString* why = nullptr);

// The line for these fields, LF included; TAB, CR and LF inside a field become blanks.
QByteArray formatLine(const QStringList& fields);

// Splits a byte stream into lines, across reads.
class LineReader {
public:
    struct Result {
        QList<Message> messages;
        QStringList dropped; // why each dropped line was dropped
    };
    Result feed(const QByteArray& bytes);
    void reset();

private:
    QByteArray buf_;
    bool overlong_ = false; // dropping the rest of a line that grew past MaxLine
};

} // namespace platform::callerid
