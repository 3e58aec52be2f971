#pragma once
// Paying a document: what each payment mode books (cash, card and account movements), turning
// the document into a paid one and freeing its table.
#include "kelvora/data/Bill.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class Database;
}

namespace kelvora::data {

enum class PaymentMode { Cash, Card, Account };

struct Payment {
    PaymentMode mode = PaymentMode::Cash;
    qint64 docNo = 0;
    QDate date;      // of the movements: the day the money comes in
    // The amount the guest owes and the document's discount, as the cashier was shown them: the
    // document must still hold them when the payment is booked.
    double due = 0;
    double discount = 0;
    QString cashDesk;
    // The owner the cash and card movements carry.
    QString ownerCode;
    QString ownerTitle;
    // Card: the part paid by card, the part paid in cash beside it, the card terminal's bank.
    double card = 0;
    double cashPart = 0;
    QString bank;
    QString account;
    // Account: the customer charged, by the code of a customer card.
    QString customerCode;
    QString customerTitle;
};

// Why the payment cannot be booked as it stands; nothing when it can.
std::optional<QString> paymentProblem(const Payment& p, bool bankChosen);

enum class BookResult {
    Booked,
    NotOpen,       // paid or deleted meanwhile, on this terminal or another: nothing booked
    AmountChanged, // the stored total or discount is no longer what the cashier was shown
    NoCustomer,    // account payment: no customer card has the code
};
// Books the payment: the document becomes paid (only while it is still open, which is what makes
// a second payment of it fail, and only at the total and discount the cashier was shown), the
// mode's movements, the document's customer for an account payment, and every table holding the
// document is freed. The document's header and the customer card are held until the transaction
// ends. The caller holds the transaction and rolls it back on anything but Booked; *storedDue
// is then the total the document holds, where it is still open.
BookResult bookPayment(platform::Database& db, const Payment& p, double* storedDue = nullptr);

enum class PayResult {
    Paid,
    BillChanged,   // the bill saved first was changed on another terminal since it was read
    NotOpen,       // paid or deleted meanwhile
    AmountChanged, // another terminal changed the document's total or discount since it was read
    NoCustomer,    // account payment: no customer card has the code
};
// A bill's lines and header saved as the window holds them, then the payment booked, in one
// transaction: on anything but Paid nothing has changed. Without a bill only the booking runs.
struct BillToSave {
    BillSave save;
    QList<BillLine> lines;
};
PayResult pay(platform::Database& db, const Payment& p, const BillToSave* billFirst = nullptr,
              double* storedDue = nullptr);

// The change handed back: what the guest handed over less what is due.
double changeDue(double received, double due);

// Descriptions of the movements.
QString cashDescription(qint64 docNo);
QString cardDescription(qint64 docNo);
QString accountDescription(qint64 docNo);

} // namespace kelvora::data
