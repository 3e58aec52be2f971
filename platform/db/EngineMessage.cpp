/*
 * Turns a driver error into a message for the user. The error's native code and text are
 * classified into an EngineFault, with one rule set for the embedded engine and another for every
 * other engine. faultSentence gives a fixed sentence for that fault naming the file or server, and
 * engineMessage joins it to the driver's own text in parentheses after a line break;
 * messageSentence cuts that joined form back to the sentence.
 */
#include "platform/db/EngineMessage.h"

#include <QSqlError>
#include <QStringList>

namespace platform {

namespace {

EngineFault sqliteFault(const QString& nativeCode, const QString& text)
{
    bool ok = false;
    // Masking keeps the low byte, so an extended code such as 261 gives 261 & 0xFF = 5 and is read
    // as Busy. A code that is not a number leaves ok false and goes to the text match.
    const int code = nativeCode.toInt(&ok) & 0xFF; // extended codes carry the primary one below
    if (ok) {
        switch (code) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            return EngineFault::Busy;
        case 8:  // SQLITE_READONLY
            return EngineFault::ReadOnly;
        case 10: // SQLITE_IOERR
            return EngineFault::DiskIo;
        case 11: // SQLITE_CORRUPT
            return EngineFault::Corrupt;
        case 13: // SQLITE_FULL
            return EngineFault::DiskFull;
        case 14: // SQLITE_CANTOPEN
            return EngineFault::CannotOpen;
        case 26: // SQLITE_NOTADB
            return EngineFault::NotADatabase;
        default:
            break;
        }
    }
    // A plain error code: only the text tells these apart.
    const struct {
        const char* text;
        EngineFault fault;
    } byText[] = {
        {"integer overflow", EngineFault::Overflow},
        {"database is locked", EngineFault::Busy},
        {"file is not a database", EngineFault::NotADatabase},
        {"disk I/O error", EngineFault::DiskIo},
        {"database or disk is full", EngineFault::DiskFull},
        {"unable to open database file", EngineFault::CannotOpen},
    };
    // Substrings are checked case-insensitively in table order, and the first found decides; no
    // match gives Other.
    for (const auto& t : byText)
        if (text.contains(QLatin1String(t.text), Qt::CaseInsensitive))
            return t.fault;
    return EngineFault::Other;
}

EngineFault serverFault(const QString& nativeCode, const QString& text)
{
    // The ODBC driver gives SQLSTATEs, SQL Server its error numbers; either may come.
    const QStringList codes = nativeCode.split(u';', Qt::SkipEmptyParts);
    // The code field may hold several codes joined by ';'; each is trimmed and tested in turn, and
    // the first that falls in any group decides before the text is read.
    for (QString c : codes) {
        c = c.trimmed();
        if (c == u"22003" || c == u"8115" || c == u"220")
            return EngineFault::Overflow;
        if (c == u"40001" || c == u"1205" || c == u"1222")
            return EngineFault::Busy;
        if (c == u"08001" || c == u"08S01" || c == u"HYT00" || c == u"28000" || c == u"18456")
            return EngineFault::Unreachable;
    }
    // Reached only when no code matched; an overflow mention is checked before the lock wording.
    if (text.contains(QLatin1String("overflow"), Qt::CaseInsensitive))
        return EngineFault::Overflow;
    if (text.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Lock request time out"), Qt::CaseInsensitive))
        return EngineFault::Busy;
    return EngineFault::Other;
}

} // namespace

EngineFault classifyEngineError(DbEngine engine, const QString& nativeCode, const QString& text)
{
    // Any engine other than the embedded one goes through the server rules.
    return engine == DbEngine::Sqlite ? sqliteFault(nativeCode, text) : serverFault(nativeCode, text);
}

QString faultSentence(EngineFault fault, const QString& where)
{
    switch (fault) {
    case EngineFault::Other:
        // Other has no sentence, so engineMessage falls back to the driver text alone.
        return {};
    case EngineFault::Busy:
        return QStringLiteral("Veritabanı meşgul: %1 başka bir terminalin ya da programın işlemi "
                              "sürdüğü için yazılamadı. Birkaç saniye sonra yeniden deneyin.").arg(where);
    case EngineFault::NotADatabase:
        return QStringLiteral("%1 bir veritabanı dosyası değil (boş ya da başka türden bir dosya). "
                              "Doğru dosyayı ya da yedeğini yerine koyun.").arg(where);
    case EngineFault::Corrupt:
        return QStringLiteral("%1 veritabanı dosyası bozuk. Dosyanın yedeğini yerine koyun.").arg(where);
    case EngineFault::CannotOpen:
        return QStringLiteral("%1 açılamadı. Dosyanın ve bulunduğu klasörün okuma ve yazma "
                              "izinlerini denetleyin.").arg(where);
    case EngineFault::DiskFull:
        return QStringLiteral("%1 yazılamadı: disk dolu. Diskte yer açıp yeniden deneyin.").arg(where);
    case EngineFault::DiskIo:
        return QStringLiteral("%1 okunurken ya da yazılırken disk hatası oluştu; disk dolu olabilir. "
                              "Diskte yer açın, diski denetleyip yeniden deneyin.").arg(where);
    case EngineFault::ReadOnly:
        return QStringLiteral("%1 salt okunur olduğu için yazılamadı. Dosyanın yazma iznini "
                              "denetleyin.").arg(where);
    case EngineFault::Overflow:
        return QStringLiteral("Sayı taşması: %1 içindeki bir değer çok büyük. Hatalı kaydı "
                              "düzeltin.").arg(where);
    case EngineFault::Missing:
        return QStringLiteral("Veritabanı dosyası bulunamadı: %1. Dunmar.INI içindeki Sunucu ve "
                              "Firma ayarlarını denetleyin.").arg(where);
    case EngineFault::Folder:
        return QStringLiteral("%1 bir klasör, veritabanı dosyası değil. Klasörü kaldırın ya da "
                              "Dunmar.INI içindeki Firma ayarını düzeltin.").arg(where);
    case EngineFault::Unreachable:
        return QStringLiteral("%1 sunucusuna bağlanılamadı. Sunucunun açık olduğunu, ağ bağlantısını "
                              "ve Dunmar.INI içindeki Sunucu, Kullanici ve Parola ayarlarını "
                              "denetleyin.").arg(where);
    }
    // Reached for any fault value the switch does not list.
    return {};
}

QString engineMessage(EngineFault fault, const QString& where, const QString& engineText)
{
    const QString sentence = faultSentence(fault, where);
    // Three shapes: the driver text alone for Other, the sentence alone when the driver gave no
    // text, else the sentence, a line break and the driver text in parentheses.
    if (sentence.isEmpty())
        return engineText;
    if (engineText.isEmpty())
        return sentence;
    return sentence + QStringLiteral("\n(") + engineText + u')';
}

QString messageSentence(const QString& message)
{
    // Keeps what comes before the first "\n(", the sentence of a joined message; text without that
    // marker comes back whole.
    return message.section(QStringLiteral("\n("), 0, 0);
}

QString rawErrorText(const QSqlError& e)
{
    // The database's own text is preferred; the combined text is used only when that is empty.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

QString engineMessage(DbEngine engine, const QSqlError& e, const QString& where)
{
    const QString text = rawErrorText(e);
    // The same trimmed raw text is used both to classify the error and as the part in parentheses.
    return engineMessage(classifyEngineError(engine, e.nativeErrorCode(), text), where, text);
}

} // namespace platform
