/*
 * Books the payment of an open bill. pay opens one transaction and can write the bill first.
 * bookPayment then rereads and holds the stored total, checks it against what the cashier saw, and
 * marks the header paid. Next it writes the cash, card or account movement, and last it frees the
 * tables. Every failing step returns before the commit, so a refused payment commits nothing.
 * paymentProblem checks the cashier's input beforehand without touching the database.
 */
#include "kelvora/data/Payment.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/Money.h"
#include "kelvora/data/Records.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

#include <cmath>

namespace kelvora::data {

using platform::Database;
using platform::Query;

namespace {

const QString CashKind = QStringLiteral("Muh.Tahsil");
const QString CardKind = QStringLiteral("Pos Tahsil");
const QString AccountKind = QStringLiteral("Borç");
const QString AccountDebit = QStringLiteral("B");

struct StoredAmount {
    double total = 0;
    double discount = 0;
};

// The open document's total and discount, held against other terminals' writes until the
// transaction ends; nothing when it is no longer open.
std::optional<StoredAmount> heldAmount(Database& db, qint64 docNo)
{
    // The dialect's lock text sits right after the table name, so the row is held in whatever form
    // the engine uses. The Islem_Turu filter makes a paid or closed document read as empty.
    Query q(db, QStringLiteral("SELECT Toplam,Indirim FROM Stokisl%1 Where Irsaliye_id=:pId AND Islem_Turu=:pTur")
                    .arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pId"), docNo);
    q.setParam(QStringLiteral("pTur"), records::KindOpen);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // Both values are rounded to the cent so that the exact comparison in bookPayment meets values
    // that also went through cents.
    return StoredAmount{cents(q.field(0).asFloat()), cents(q.field(1).asFloat())};
}

// A customer card has the code; held, so that it is not deleted before the debit is booked.
bool heldCustomer(Database& db, const QString& code)
{
    // RTRIM on the parameter lets a code that carries trailing blanks still match the card's Kod.
    Query q(db, QStringLiteral("SELECT Kod FROM CariKart%1 Where Kod=RTRIM(:pKod)").arg(db.dialect().lockForUpdate()));
    q.setParam(QStringLiteral("pKod"), code);
    q.open();
    return !q.isEmpty();
}

// The document becomes paid only while it is still open: the first booking of it wins.
bool markPaid(Database& db, const Payment& p, const QString& tipi)
{
    const bool card = p.mode == PaymentMode::Card;
    // The Islem_Turu=:pOpen guard makes this a compare-and-set: of two terminals paying the same
    // bill, the second changes no row and gets false. Only a card payment also stores its card
    // amount in Alinan.
    Query q(db, QStringLiteral("UPDATE Stokisl Set Islem_Turu=:pPaid,Tipi=:pTipi%1"
                               " Where Irsaliye_id=:pId AND Islem_Turu=:pOpen")
                    .arg(card ? QStringLiteral(",Alinan=:pAlinan") : QString()));
    q.setParam(QStringLiteral("pPaid"), records::KindRetail);
    q.setParam(QStringLiteral("pTipi"), tipi);
    if (card)
        q.setParam(QStringLiteral("pAlinan"), cents(p.card));
    q.setParam(QStringLiteral("pId"), p.docNo);
    q.setParam(QStringLiteral("pOpen"), records::KindOpen);
    // Exactly one changed row counts as this call's win; none means the bill was paid or deleted
    // meanwhile.
    return q.execSql() == 1;
}

void bookCash(Database& db, const Payment& p)
{
    Query q(db, QStringLiteral("INSERT INTO Kasa (Tarih,KasaAdi,CariKod,Unvan,Islemturu,Aciklama,Gelir)"
                               " VALUES(:pTar,:pKasa,RTRIM(:pCKod),RTRIM(:pUnv),:pIslem,:pAcik,:pGir)"));
    q.setParam(QStringLiteral("pTar"), p.date);
    q.setParam(QStringLiteral("pKasa"), p.cashDesk);
    q.setParam(QStringLiteral("pCKod"), p.ownerCode);
    q.setParam(QStringLiteral("pUnv"), p.ownerTitle);
    q.setParam(QStringLiteral("pIslem"), CashKind);
    q.setParam(QStringLiteral("pAcik"), cashDescription(p.docNo));
    // A cash payment records the whole due as income.
    q.setParam(QStringLiteral("pGir"), cents(p.due));
    q.execSql();
}

void bookCard(Database& db, const Payment& p)
{
    const double due = cents(p.due);
    const double card = cents(p.card);
    const double cash = cents(p.cashPart);
    // With due 100, card 70 and cash 30, the row gets Gelir 100, Gider 70, CekilenTutar and
    // AktarilanTutar 70, and NakitTutar 30, so income less expense is the 30 of cash.
    Query kasa(db, QStringLiteral(
        "INSERT INTO Kasa (Tarih,KasaAdi,CariKod,Unvan,Islemturu,Banka,CekilenTutar,NakitTutar,AktarilanTutar,Aciklama,Gelir,Gider)"
        " VALUES(:pTar,:pKasa,RTRIM(:pCKod),RTRIM(:pUnv),:pIslem,:pBanka,:pCekilen,:pNakit,:pAktar,:pAcik,:pGir,:pCik)"));
    kasa.setParam(QStringLiteral("pTar"), p.date);
    kasa.setParam(QStringLiteral("pKasa"), p.cashDesk);
    kasa.setParam(QStringLiteral("pCKod"), p.ownerCode);
    kasa.setParam(QStringLiteral("pUnv"), p.ownerTitle);
    kasa.setParam(QStringLiteral("pIslem"), CardKind);
    kasa.setParam(QStringLiteral("pBanka"), p.bank);
    kasa.setParam(QStringLiteral("pCekilen"), card);
    kasa.setParam(QStringLiteral("pNakit"), cash);
    kasa.setParam(QStringLiteral("pAktar"), card);
    kasa.setParam(QStringLiteral("pAcik"), cardDescription(p.docNo));
    kasa.setParam(QStringLiteral("pGir"), due);
    // Income less expense is the cash part.
    kasa.setParam(QStringLiteral("pCik"), cents(due - cash));
    // The new cash row's identity is needed below as the bank movement's KasaIslemNo, so the cash
    // row must be inserted first.
    const qint64 kasaNo = kasa.execInsertReturningId().toLongLong();

    Query bank(db, QStringLiteral(
        "INSERT INTO BankIslem (KasaIslemNo,Tarih,CariKod,CariUnvan,HesapNo,HesapAdi,IslemTuru,Aciklama,Giren,D,Tip)"
        " VALUES(:pKasaNo,:pTar,RTRIM(:pCKod),RTRIM(:pUnv),:pHesNo,:pHesAdi,:pIslem,:pAcik,:pGir,:pD,:pTip)"));
    bank.setParam(QStringLiteral("pKasaNo"), kasaNo);
    bank.setParam(QStringLiteral("pTar"), p.date);
    bank.setParam(QStringLiteral("pCKod"), p.ownerCode);
    bank.setParam(QStringLiteral("pUnv"), p.ownerTitle);
    bank.setParam(QStringLiteral("pHesNo"), p.account);
    bank.setParam(QStringLiteral("pHesAdi"), p.bank);
    bank.setParam(QStringLiteral("pIslem"), CardKind);
    bank.setParam(QStringLiteral("pAcik"), cardDescription(p.docNo));
    bank.setParam(QStringLiteral("pGir"), card);
    bank.setParam(QStringLiteral("pD"), QStringLiteral("+"));
    bank.setParam(QStringLiteral("pTip"), QStringLiteral("PT"));
    bank.execSql();
}

void bookAccount(Database& db, const Payment& p)
{
    Query debit(db, QStringLiteral(
        "INSERT INTO CariIslem (Kislemno,Tarih,CariKod,Unvan,IslemTuru,Aciklama,Borc,Durum)"
        " VALUES(:pKasaNo,:pTar,RTRIM(:pCKod),RTRIM(:pUnv),RTRIM(:pIslem),RTRIM(:pAcik),:pGir,RTRIM(:pDur))"));
    // No cash row is written for an account payment, so the cash link column gets 0.
    debit.setParam(QStringLiteral("pKasaNo"), 0);
    debit.setParam(QStringLiteral("pTar"), p.date);
    debit.setParam(QStringLiteral("pCKod"), p.customerCode);
    debit.setParam(QStringLiteral("pUnv"), p.customerTitle);
    debit.setParam(QStringLiteral("pIslem"), AccountKind);
    debit.setParam(QStringLiteral("pAcik"), accountDescription(p.docNo));
    debit.setParam(QStringLiteral("pGir"), cents(p.due));
    debit.setParam(QStringLiteral("pDur"), AccountDebit);
    // The debit's identity goes on the header below as Cislemno, tying the bill to its account
    // movement.
    const qint64 movement = debit.execInsertReturningId().toLongLong();

    // There is no kind condition here because markPaid has just changed it. The customer becomes
    // the bill's owner.
    Query owner(db, QStringLiteral("UPDATE Stokisl Set CariKod=RTRIM(:pCKod),Unvan=RTRIM(:pUnv),"
                                   "Cislemno=:pSID Where Irsaliye_id=:pId"));
    owner.setParam(QStringLiteral("pCKod"), p.customerCode);
    owner.setParam(QStringLiteral("pUnv"), p.customerTitle);
    owner.setParam(QStringLiteral("pSID"), movement);
    owner.setParam(QStringLiteral("pId"), p.docNo);
    owner.execSql();
}

} // namespace

QString cashDescription(qint64 docNo) { return QString::number(docNo) + QStringLiteral(" Nolu Adisyon Tahsilatı"); }
QString cardDescription(qint64 docNo) { return QString::number(docNo) + QStringLiteral(" Nolu Adisyon POS Tahsilatı"); }
QString accountDescription(qint64 docNo) { return QString::number(docNo) + QStringLiteral(" Nolu Adisyon Hesabı"); }

std::optional<QString> paymentProblem(const Payment& p, bool bankChosen)
{
    // Checks run in order and only the first problem is reported. Through cents, a due of -0,004
    // rounds to zero and passes.
    if (p.docNo <= 0)
        return QStringLiteral("Tahsil edilecek adisyon yok!");
    if (!std::isfinite(p.due) || cents(p.due) < 0)
        return QStringLiteral("Tahsil edilecek tutar geçersiz!");
    switch (p.mode) {
    case PaymentMode::Cash:
        break;
    case PaymentMode::Card:
        if (!bankChosen)
            return QStringLiteral("Banka seçilmedi!");
        if (!std::isfinite(p.card) || !std::isfinite(p.cashPart) || cents(p.card) < 0
            || cents(p.cashPart) < 0)
            return QStringLiteral("Kart ve nakit tutarları eksi olamaz!");
        // Each part is rounded, then the sum is rounded again, so 33,33 + 66,67 equals a due of
        // 100 despite binary error in the sum.
        if (cents(cents(p.card) + cents(p.cashPart)) != cents(p.due))
            return QStringLiteral("Kart ve nakit tutarlarının toplamı tahsil edilecek tutara eşit olmalı!");
        break;
    case PaymentMode::Account:
        if (p.customerCode.trimmed().isEmpty())
            return QStringLiteral("Cari hesap seçilmedi!");
        break;
    }
    return std::nullopt;
}

BookResult bookPayment(Database& db, const Payment& p, double* storedDue)
{
    // What the cashier was shown may be older than what another terminal stored since.
    const std::optional<StoredAmount> stored = heldAmount(db, p.docNo);
    if (!stored)
        return BookResult::NotOpen;
    // The stored total is passed back even when it differs from the shown due, so the caller can
    // show what is due now.
    if (storedDue)
        *storedDue = stored->total;
    // Both sides went through cents, so exact equality works: a shown 0,1 + 0,2 and a stored 0,3
    // both become 0.3. A discount changed elsewhere refuses the payment even when the total stayed
    // the same.
    if (stored->total != cents(p.due) || stored->discount != cents(p.discount))
        return BookResult::AmountChanged;
    // A debit on a code no customer card has is on no account anyone can see.
    if (p.mode == PaymentMode::Account && !heldCustomer(db, p.customerCode))
        return BookResult::NoCustomer;
    switch (p.mode) {
    case PaymentMode::Cash:
        // Each mode marks the header before booking; if another terminal won in between, nothing
        // is booked.
        if (!markPaid(db, p, records::TypeCash))
            return BookResult::NotOpen;
        bookCash(db, p);
        break;
    case PaymentMode::Card:
        if (!markPaid(db, p, records::TypeCard))
            return BookResult::NotOpen;
        bookCard(db, p);
        break;
    case PaymentMode::Account:
        if (!markPaid(db, p, records::TypeAccount))
            return BookResult::NotOpen;
        bookAccount(db, p);
        break;
    }
    // Tables are freed only after the booking succeeded; any earlier return leaves them pointing
    // at the bill.
    moveTables(db, p.docNo, records::TableFree);
    return BookResult::Booked;
}

PayResult pay(Database& db, const Payment& p, const BillToSave* billFirst, double* storedDue)
{
    // Everything below, the bill write included, shares this transaction, and each early return
    // leaves it uncommitted.
    platform::Transaction t(db);
    if (billFirst) {
        // Writing the bill in the same transaction means bookPayment reads back the total this
        // write stored.
        switch (writeBill(db, billFirst->save, billFirst->lines)) {
        case SaveResult::Saved:
            break;
        case SaveResult::Changed:
            return PayResult::BillChanged;
        case SaveResult::Closed:
            return PayResult::NotOpen;
        }
    }
    switch (bookPayment(db, p, storedDue)) {
    case BookResult::Booked:
        break;
    case BookResult::NotOpen:
        return PayResult::NotOpen;
    case BookResult::AmountChanged:
        return PayResult::AmountChanged;
    case BookResult::NoCustomer:
        return PayResult::NoCustomer;
    }
    t.commit();
    return PayResult::Paid;
}

// Negative when less was received than due: received 50 with due 62,40 gives -12,4.
double changeDue(double received, double due) { return cents(received - due); }

} // namespace kelvora::data
