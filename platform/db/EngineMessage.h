#pragma once
// What the user reads when the database engine fails: a plain Turkish sentence that names the
// file (or server) and says what to do, followed by the engine's own text. Failures without a
// sentence of their own keep the engine's text alone.
#include "platform/db/ConnectionText.h"

#include <QString>

class QSqlError;

namespace platform {

enum class EngineFault {
    Other,
    Busy,          // another connection holds the lock longer than the busy wait
    NotADatabase,  // the file is no database of the engine (also an empty file)
    Corrupt,
    CannotOpen,
    DiskFull,
    DiskIo,
    ReadOnly,
    Overflow,      // a number beyond the engine's integer range
    Missing,       // the embedded file does not exist
    Folder,        // a folder stands where the embedded file should be
    Unreachable,   // the server did not answer or refused the login
};

// The fault behind an engine's code and text (SQLite result codes; SQL Server error numbers).
EngineFault classifyEngineError(DbEngine engine, const QString& nativeCode, const QString& text);

// The sentence for a fault at `where` (a file or server name); empty for Other.
QString faultSentence(EngineFault fault, const QString& where);

// The sentence, then the engine's text in parentheses; the engine's text alone for Other.
QString engineMessage(EngineFault fault, const QString& where, const QString& engineText);
QString engineMessage(DbEngine engine, const QSqlError& e, const QString& where);

// The plain sentence of a message made by engineMessage, without the engine's text, whose
// details vary from one attempt to the next; the whole message when it has no sentence. Two
// messages with one sentence report the same failure.
QString messageSentence(const QString& message);

// The driver's own text of an error.
QString rawErrorText(const QSqlError& e);

} // namespace platform
