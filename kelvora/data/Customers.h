#pragma once
// Customers (`CariKart`) and what hangs on them: the search patterns and statements of the
// customer search and the card, balances from the account movements, codes, deleting, copying a
// saved title into the documents and movements, and the SMS queue. Every value is bound.
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class Database;
class Query;
class SqlDialect;
}

namespace kelvora::data {

// ---- search patterns (LIKE, with "\" as escape character)

// The title boxes' rule: a leading "*" searches inside the titles, anything else at their
// start; at most 255 characters of the box are used. Case, and dotted or dotless i, are left
// to the search (SqlDialect::foldedPattern); every other character matches itself. Null for an
// empty box (no condition).
QString titlePattern(const QString& typed);
// The code and phone boxes: the text as typed, at the start. Null for an empty box.
QString prefixPattern(const QString& typed);

// ---- customer search: one row per customer with the sums of its movements

enum class SearchBy { Title, Code };
// The rows the search reads at a time: a screen of the grid and more, so that the first screen
// is filled by one read.
constexpr int CustomerSearchPage = 40;
// The statement that reads one page of the search for a pattern (null: every customer): the
// first page, or with `after` the page after the customer whose Id is :pSonra. Its other
// parameter is :pAra. The rows, in the order of the customers' Id, hold the customer's Id, Kod,
// Unvan, Vdairesi, Vno, Plasiyer, Grup, Sehir, Telefon, Gsm and the sums Borc and Alacak of its
// movements (0 without any).
QString customerSearchSql(const platform::SqlDialect& d, SearchBy by, const QString& pattern, bool after);
// Sets the statements and parameter and opens the first page of the dataset (the rest is read
// as the grid scrolls), with Bakiye (Borc - Alacak) computed for each row read.
void openCustomerSearch(platform::Query& q, SearchBy by, const QString& pattern);

// ---- the card's list

inline const QString CardAllByCodeSql = QStringLiteral("Select * From CariKart Order By Kod");
inline const QString CardAllByTitleSql = QStringLiteral("Select * From CariKart Order By Unvan ");
inline const QString CardByCodeSql = QStringLiteral("Select * From CariKart Where Kod=:pKod Order By Kod ");

enum class CardSearch { Code, Title, Phone };
// The card's search boxes: 1000 rows at most, 5000 for an empty code or title box. An empty
// phone box is no search (the caller does not call).
void openCardSearch(platform::Query& q, CardSearch by, const QString& typed);

// ---- account

inline const QString AccountMovementsSql
    = QStringLiteral("select * from CariIslem where CariKod=:pKod order by Tarih");
inline const QString AccountTotalsSql = QStringLiteral(
    "Select SUM(Borc) TBorc,SUM(Alacak) TAlacak From CariIslem Where CariKod=:pKod");

struct AccountTotals {
    double borc = 0;
    double alacak = 0;
    double bakiye() const { return borc - alacak; }
};
// Runs AccountTotalsSql in q; no movements gives zeros.
AccountTotals accountTotals(platform::Query& q, const QString& kod);

// ---- codes

// The next sequential code: the largest code made of digits only, compared as a number, plus
// one; "1" when there is none. Codes with other characters are passed over.
QString nextCode(const QStringList& codes);
QString nextCustomerCode(platform::Database& db);

// Whether another customer than `exceptId` (none: any customer) has this code, compared as the
// server compares codes, on either engine (SqlDialect::sameName).
bool codeTaken(platform::Database& db, const QString& kod, std::optional<qint64> exceptId);

// Within the caller's transaction: whether the customer that `card` edits still holds, in every
// column the edit wrote, the value it was read with, so that a field another terminal changed
// meanwhile is not written over unseen (the definition grids' rule). The row is read under the
// row lock and compared here, memo and picture columns too. False when it changed or is gone.
bool customerAsRead(platform::Database& db, const platform::Query& card);

// ---- deleting

enum class DeleteResult { Deleted, HasMovements, Changed };
// Deletes the customer unless it has movements now; the check and the delete are one
// statement that holds the movements it looked for, so a movement booked meanwhile on another
// terminal still blocks it. Changed: the row is gone or its code is no longer the one shown.
DeleteResult deleteCustomer(platform::Database& db, qint64 id, const QString& kod);

// Removes a row that a card posted with a code only (the sequential code) and that was never
// given a title; a row with a title or with movements stays. True when it was removed.
bool removeDraft(platform::Database& db, qint64 id);

// ---- the title in the documents and movements

// Writes the customer's title into every row that names the customer by code: movements,
// cash and bank rows, the accounting side's invoices, orders and cheques, and the terminal's
// documents and lines. A table bill names its table (the table's Id as code, its name as
// title), so rows whose title is the name of the table numbered by this code keep it. All or
// nothing. Returns the number of rows changed.
int copyTitle(platform::Database& db, const QString& kod, const QString& unvan);

// ---- SMS queue (`TBLKisiler`), read and emptied by the outside SMS program

inline const QString SmsProgram = QStringLiteral("Textoro.exe");

// A mobile number in the queue's 11-digit form ("05321234567"), without blanks, "-", "(", ")",
// "." and with "+90", "90" or "0090" in front turned into "0" (a bare "5..." gets its "0");
// null when it does not come to 11 digits.
QString smsNumber(const QString& gsm);

struct SmsEntry {
    QString gsm; // as smsNumber() gives it
    QString adSoyad;
    QString yetkili;
    double bakiye = 0;
};
// Adds the rows, all or none.
void queueSms(platform::Database& db, const QList<SmsEntry>& entries);

} // namespace kelvora::data
