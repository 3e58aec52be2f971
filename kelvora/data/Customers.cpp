/*
 * Searches, numbers, checks and deletes customer cards, copies a changed title onto every row that
 * names the customer, and queues text messages. A search reads one page of cards in Id order, sums
 * each listed card's movements, and reads later pages by passing the last Id read as pSonra. Codes
 * are handled as decimal digit strings when the next free one is found. codeTaken, customerAsRead,
 * deleteCustomer and removeDraft lock the rows they read, so that another terminal's write either
 * waits or is seen. copyTitle and queueSms each write inside a transaction of their own.
 */
#include "kelvora/data/Customers.h"

#include "kelvora/data/Money.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <array>

namespace kelvora::data {

using platform::Database;
using platform::Query;
using platform::SqlDialect;

namespace {

// titlePattern cuts the typed text to this many characters before building its pattern.
constexpr int MaxSearchText = 255;

// One row per customer of the page with the sums of its movements: the page's customers are
// read first, in the order of their Id (the primary key serves it, and a page is read after a
// key rather than skipped to), and only their movements are summed, each customer's through the
// index on CariIslem.CariKod.
const QString PageColumns = QStringLiteral(
    "CariKart.Id,CariKart.Kod,CariKart.Unvan,CariKart.Vdairesi,CariKart.Vno,CariKart.Plasiyer,CariKart.Grup,"
    "CariKart.Sehir,CariKart.Telefon,CariKart.Gsm From CariKart");
// %1 is the page's own statement, renamed s. ISNULL turns the sum of a customer with no movements
// into 0 rather than null, so Bakiye stays a number.
const QString SearchSelect = QStringLiteral(
    "Select s.Id,s.Kod,s.Unvan,s.Vdairesi,s.Vno,s.Plasiyer,s.Grup,s.Sehir,s.Telefon,s.Gsm,"
    "ISNULL((Select Sum(CariIslem.Borc) From CariIslem Where CariIslem.CariKod=s.Kod),0) As Borc,"
    "ISNULL((Select Sum(CariIslem.Alacak) From CariIslem Where CariIslem.CariKod=s.Kod),0) As Alacak"
    " From (%1) s Order By s.Id");

// Only ASCII 0–9 count as digits, and empty text is false, so nextCode skips blank codes and
// smsNumber rejects an empty number.
bool digitsOnly(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Decimal text without leading zeros ("0" for zero).
QString canonical(const QString& digits)
{
    // The last character is always kept, so "000" gives "0" and "007" gives "7".
    int i = 0;
    while (i < digits.size() - 1 && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// Both strings must already be canonical, because the length decides first: "99" sorts before
// "100" here even though "100" is smaller as text.
bool numericLess(const QString& a, const QString& b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The carry runs from the right and needs no integer type, so codes of any length work: "129"
// gives "130", and "999" turns into "000" and then "1000".
QString plusOne(QString digits)
{
    for (int i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return QStringLiteral("1") + digits;
}

// Each name is spliced into copyTitle's UPDATE statement as written.
struct TitleColumn {
    const char* table;
    const char* title;
    const char* code;
};

// Every row that names a customer by its code, with the column holding its title. The terminal's
// documents come first, headers before lines, as every writer of them takes them.
constexpr std::array<TitleColumn, 11> TitleColumns{{
    {"Stokisl", "Unvan", "CariKod"},
    {"StokKal", "CariUnvan", "CariKod"},
    {"CariIslem", "Unvan", "CariKod"},
    {"CariIslem", "VUnvan", "VCariKod"},
    {"Kasa", "Unvan", "CariKod"},
    {"BankIslem", "CariUnvan", "CariKod"},
    {"Fatura", "Unvan", "CariKod"},
    {"Kalems", "CariUnvan", "CariKod"},
    {"Siparis", "Unvan", "CariKod"},
    {"SipKal", "CariUnvan", "CariKod"},
    {"CekSenet", "CariUnvan", "CariKod"},
}};

// The table whose Id is written as this code, as a table bill's owner code is.
std::optional<qint64> tableNumbered(const QString& kod)
{
    // Only a code that reads back unchanged as a number counts, so "12" gives 12 while "012" and
    // "+12" give nothing.
    bool ok = false;
    const qint64 id = kod.toLongLong(&ok);
    if (!ok || QString::number(id) != kod)
        return std::nullopt;
    return id;
}

} // namespace

// A leading '*' also matches the text in the middle of a title, so "*ka" gives "%ka%" and "ka"
// gives "ka%". Empty text gives a null string, which the search takes as "no filter".
QString titlePattern(const QString& typed)
{
    QString text = typed.left(MaxSearchText);
    if (text.isEmpty())
        return {};
    QString start;
    if (text.startsWith(u'*')) {
        start = QStringLiteral("%");
        text = text.mid(1);
    }
    return start + SqlDialect::escapeLike(text) + u'%';
}

// The typed text is escaped, so a '%' or '_' that the user typed matches itself, and the result
// matches only as a prefix. Empty input gives a null string.
QString prefixPattern(const QString& typed)
{
    if (typed.isEmpty())
        return {};
    return SqlDialect::escapeLike(typed) + u'%';
}

// The filter on title compares the dialect's folded column, while the filter on code compares the
// column as stored. With after set, the statement reads only cards whose Id is past pSonra. The
// inner selectTop limits the page before the outer query sums movements, so only the page's
// customers are summed.
QString customerSearchSql(const SqlDialect& d, SearchBy by, const QString& pattern, bool after)
{
    QStringList where;
    if (!pattern.isNull()) {
        const QString column = by == SearchBy::Title ? d.foldedColumn(QStringLiteral("CariKart.Unvan"))
                                                     : QStringLiteral("CariKart.Kod");
        where << QStringLiteral("%1 Like :pAra%2").arg(column, d.likeEscape());
    }
    if (after)
        where << QStringLiteral("CariKart.Id>:pSonra");
    QString page = PageColumns;
    if (!where.isEmpty())
        page += QStringLiteral(" Where ") + where.join(QStringLiteral(" And "));
    page += QStringLiteral(" Order By CariKart.Id");
    return SearchSelect.arg(d.selectTop(CustomerSearchPage, page));
}

// The first page uses the statement without pSonra. The paging record passes the follow-up
// statement, its key column and its parameter. pAra is bound only when the statement names it, and
// for a title search it is folded the same way the column is. Bakiye is worked out per row: with
// Borc 150 and Alacak 40 it is 110.
void openCustomerSearch(Query& q, SearchBy by, const QString& pattern)
{
    const SqlDialect& d = q.database().dialect();
    q.setSql(customerSearchSql(d, by, pattern, false));
    q.setPaging({customerSearchSql(d, by, pattern, true), QStringLiteral("Id"), QStringLiteral("pSonra"),
        CustomerSearchPage});
    if (!pattern.isNull())
        q.setParam(QStringLiteral("pAra"), by == SearchBy::Title ? d.foldedPattern(pattern) : pattern);
    q.addCalcField(QStringLiteral("Bakiye"));
    q.setCalcFields([](Query& row) {
        row.fieldByName(QStringLiteral("Bakiye"))
            .setValue(row.fieldByName(QStringLiteral("Borc")).asFloat() - row.fieldByName(QStringLiteral("Alacak")).asFloat());
    });
    q.open();
}

// With nothing typed, up to 5000 cards are read in the chosen column's order; with a pattern, up
// to 1000. Only a title search folds both the column and the pattern.
void openCardSearch(Query& q, CardSearch by, const QString& typed)
{
    const SqlDialect& d = q.database().dialect();
    const QString column = by == CardSearch::Code ? QStringLiteral("Kod")
        : by == CardSearch::Title                 ? QStringLiteral("Unvan")
                                                  : QStringLiteral("Telefon");
    const QString pattern = by == CardSearch::Title ? titlePattern(typed) : prefixPattern(typed);
    if (pattern.isNull()) {
        q.setSql(d.selectTop(5000, QStringLiteral("* From CariKart Order By %1 ").arg(column)));
    } else {
        const bool title = by == CardSearch::Title;
        q.setSql(d.selectTop(1000, QStringLiteral("* From CariKart Where %1 like :pAra%2 Order By %3 ")
                                       .arg(title ? d.foldedColumn(column) : column, d.likeEscape(), column)));
        q.setParam(QStringLiteral("pAra"), title ? d.foldedPattern(pattern) : pattern);
    }
    q.open();
}

// The passed query is reused, so it is closed before its statement is replaced.
AccountTotals accountTotals(Query& q, const QString& kod)
{
    q.close();
    q.setSql(AccountTotalsSql);
    q.setParam(QStringLiteral("pKod"), kod);
    q.open();
    return {q.fieldByName(QStringLiteral("TBorc")).asFloat(), q.fieldByName(QStringLiteral("TAlacak")).asFloat()};
}

// Codes are trimmed and any code that is not digits is skipped; leading zeros are dropped before
// comparing. For {"007","12","A5"} the best code is "12", so the result is "13". With no numeric
// code the result is "1".
QString nextCode(const QStringList& codes)
{
    QString best;
    for (const QString& c : codes) {
        const QString t = c.trimmed();
        if (!digitsOnly(t))
            continue;
        const QString n = canonical(t);
        if (best.isEmpty() || numericLess(best, n))
            best = n;
    }
    return best.isEmpty() ? QStringLiteral("1") : plusOne(best);
}

// Every code is read without a lock, so the code returned is not reserved for the caller.
QString nextCustomerCode(Database& db)
{
    Query q(db, QStringLiteral("SELECT Kod FROM CariKart"));
    q.open();
    QStringList codes;
    codes.reserve(q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r)
        codes << platform::Field::toText(q.value(r, 0));
    return nextCode(codes);
}

// exceptId keeps a card being edited from counting its own code as taken.
bool codeTaken(Database& db, const QString& kod, std::optional<qint64> exceptId)
{
    // Held until the save commits: two terminals cannot both find a code free. Compared as the
    // server compares codes, on either engine.
    const SqlDialect& d = db.dialect();
    const QString taken = QStringLiteral("SELECT COUNT(*) AS N FROM CariKart%1 WHERE %2")
                              .arg(d.lockForUpdate(), d.sameName(QStringLiteral("Kod"), QStringLiteral(":pKod")));
    Query q(db, exceptId ? taken + QStringLiteral(" AND Id<>:pId") : taken);
    q.setParam(QStringLiteral("pKod"), d.namePattern(kod));
    if (exceptId)
        q.setParam(QStringLiteral("pId"), *exceptId);
    q.open();
    return q.fieldByName(QStringLiteral("N")).asInteger() > 0;
}

namespace {

// Values as two reads of the same column give them back: numbers by value, pictures by bytes,
// the rest as text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal, and a null never equals a value. Numbers are compared as doubles, so 5
    // and 5.0 are the same.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    const auto number = [](const QVariant& v) {
        return platform::parse::isWholeNumber(v) || platform::parse::isFloatingNumber(v);
    };
    if (number(a) && number(b))
        return a.toDouble() == b.toDouble();
    return platform::Field::toText(a) == platform::Field::toText(b);
}

} // namespace

// Only the columns changed in the card (other than Id) are read again, and each is compared with
// the value the card first read. A change another terminal made to a column left untouched here
// does not count. The index c+1 skips Id, the first column read. The card's row stays locked.
bool customerAsRead(Database& db, const Query& card)
{
    const int key = card.fieldIndex(QStringLiteral("Id"));
    QStringList columns;
    QList<int> at;
    for (int i = 0; i < card.fieldCount(); ++i)
        if (i != key && card.isFieldChanged(i)) {
            columns << card.fieldName(i);
            at << i;
        }
    Query now(db, QStringLiteral("SELECT Id%1%2 FROM CariKart%3 WHERE Id=:pId")
                      .arg(columns.isEmpty() ? QString() : QStringLiteral(","), columns.join(u','),
                           db.dialect().lockForUpdate()));
    now.setParam(QStringLiteral("pId"), card.oldValue(key));
    now.open();
    if (now.isEmpty())
        return false;
    for (int c = 0; c < at.size(); ++c)
        if (!sameValue(now.fieldValue(c + 1), card.oldValue(at[c])))
            return false;
    return true;
}

// One statement both checks and deletes. When no row was deleted, counting the movements tells
// HasMovements apart from Changed, which covers a card that is gone or whose code no longer
// matches.
DeleteResult deleteCustomer(Database& db, qint64 id, const QString& kod)
{
    // The movements looked for are held until the delete is done: one booked meanwhile on another
    // terminal is either seen or waits.
    Query del(db, QStringLiteral("DELETE FROM CariKart WHERE Id=:pId AND Kod=:pKod "
                                 "AND NOT EXISTS (SELECT 1 FROM CariIslem%1 WHERE CariKod=:pKod)")
                      .arg(db.dialect().lockForUpdate()));
    del.setParam(QStringLiteral("pId"), id);
    del.setParam(QStringLiteral("pKod"), kod);
    if (del.execSql() > 0)
        return DeleteResult::Deleted;
    Query moves(db, QStringLiteral("SELECT COUNT(*) AS N FROM CariIslem WHERE CariKod=:pKod"));
    moves.setParam(QStringLiteral("pKod"), kod);
    moves.open();
    return moves.fieldByName(QStringLiteral("N")).asInteger() > 0 ? DeleteResult::HasMovements
                                                                  : DeleteResult::Changed;
}

// Only a card with a null or empty title and no movements is removed; true when one was.
bool removeDraft(Database& db, qint64 id)
{
    Query q(db, QStringLiteral("DELETE FROM CariKart WHERE Id=:pId AND (Unvan IS NULL OR Unvan='') "
                               "AND NOT EXISTS (SELECT 1 FROM CariIslem%1 WHERE CariIslem.CariKod=CariKart.Kod)")
                    .arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), id);
    return q.execSql() > 0;
}

// For a code that is a table number, a row whose title is currently that table's name keeps it.
// The result is the number of rows changed, summed over all eleven columns.
int copyTitle(Database& db, const QString& kod, const QString& unvan)
{
    const std::optional<qint64> table = tableNumbered(kod);
    int changed = 0;
    platform::Transaction t(db);
    for (const TitleColumn& c : TitleColumns) {
        QString sql = QStringLiteral("UPDATE %1 SET %2=:pUnvan Where %3=:pKod")
                          .arg(QLatin1String(c.table), QLatin1String(c.title), QLatin1String(c.code));
        // The table's name is read with each row, under the lock: a table renamed meanwhile
        // waits for the copy or is seen, and is taken after the row, as the payment takes them.
        if (table)
            sql += QStringLiteral(" AND NOT EXISTS (SELECT Id FROM MasaTanim%1 Where Id=:pMasaId AND Masa=%2.%3)")
                       .arg(db.dialect().lockForUpdate(), QLatin1String(c.table), QLatin1String(c.title));
        Query q(db, sql);
        q.setParam(QStringLiteral("pUnvan"), unvan);
        q.setParam(QStringLiteral("pKod"), kod);
        if (table)
            q.setParam(QStringLiteral("pMasaId"), *table);
        changed += q.execSql();
    }
    t.commit();
    return changed;
}

// Spaces, dashes, parentheses and dots are stripped first. "+90 532 123 45 67" becomes
// "+905321234567", then "05321234567". "5321234567" gains a leading 0. Anything that does not end
// up as 11 digits gives empty text.
QString smsNumber(const QString& gsm)
{
    QString n;
    for (const QChar c : gsm)
        if (!c.isSpace() && c != u'-' && c != u'(' && c != u')' && c != u'.')
            n += c;
    if (n.startsWith(QStringLiteral("+90")))
        n = QStringLiteral("0") + n.mid(3);
    else if (n.startsWith(QStringLiteral("0090")))
        n = QStringLiteral("0") + n.mid(4);
    else if (n.size() == 12 && n.startsWith(QStringLiteral("90")))
        n = QStringLiteral("0") + n.mid(2);
    else if (n.size() == 10 && n.startsWith(u'5'))
        n = QStringLiteral("0") + n;
    if (n.size() != 11 || !digitsOnly(n))
        return {};
    return n;
}

// One insert statement is bound again for each entry. The balance is stored as cents(e.bakiye).
void queueSms(Database& db, const QList<SmsEntry>& entries)
{
    platform::Transaction t(db);
    Query q(db, QStringLiteral("INSERT INTO TBLKisiler (GSM,ADSOYAD,YETKILI,BAKIYE) "
                               "VALUES (:pGsm,:pAdSoyad,:pYetkili,:pBakiye)"));
    for (const SmsEntry& e : entries) {
        q.setParam(QStringLiteral("pGsm"), e.gsm);
        // The queue's columns are narrower than the card's.
        q.setParam(QStringLiteral("pAdSoyad"), e.adSoyad.left(100));
        q.setParam(QStringLiteral("pYetkili"), e.yetkili.left(100));
        q.setParam(QStringLiteral("pBakiye"), cents(e.bakiye));
        q.execSql();
    }
    t.commit();
}

} // namespace kelvora::data
