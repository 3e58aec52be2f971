// Booking a payment without windows: the rows each mode leaves, one winner between two
// terminals, and nothing left behind by a failure at any statement.
#include "BillFixture.h"

#include "kelvora/data/Payment.h"

using namespace billtest;
using namespace kelvora::data;

namespace {

// Bill 10 as a window showed it: a total of 100 without discount; one customer card.
const QString Shown = QStringLiteral(
    "UPDATE Stokisl SET AraToplam=100, Toplam=100 WHERE Irsaliye_id=10;"
    "INSERT INTO CariKart (Kod, Unvan) VALUES ('C01', 'Deniz Yılmaz');");

// Each test starts from the common rows plus Shown: bill 10 totals 100, and customer card C01
// exists.
class PaymentDb : public BillDbTest {
protected:
    PaymentDb() : BillDbTest(Shown) {}
};

// Builds a payment of bill 10 for 100, split 70 by card and 30 in cash. Bank, account and customer
// C01 are filled whatever the mode, so each test changes only what it needs.
Payment payment(PaymentMode mode)
{
    Payment p;
    p.mode = mode;
    p.docNo = 10;
    p.date = QDate(2024, 3, 2);
    p.due = 100;
    p.cashDesk = QStringLiteral("Kasa 1");
    p.ownerCode = QStringLiteral("1");
    p.ownerTitle = QStringLiteral("M1");
    p.card = 70;
    p.cashPart = 30;
    p.bank = QStringLiteral("Akbank");
    p.account = QStringLiteral("TR-001");
    p.customerCode = QStringLiteral("C01");
    p.customerTitle = QStringLiteral("Deniz Yılmaz");
    return p;
}

// For each mode, on a fresh database, checks the rows in Kasa, BankIslem and CariIslem, the
// document's new type, and the table's Durum reset to 0. Cash books one Kasa income of 100. Card
// books a Kasa row with 70 drawn, 30 cash, 70 transferred, income 100 and expense 70, plus a bank
// entry of 70 that points at that Kasa row. Account books a debt of 100 on C01, moves the document
// to that customer, and sets Cislemno.
TEST_F(PaymentDb, EachModeLeavesExactlyItsRows)
{
    struct Case {
        PaymentMode mode;
        QStringList kasa, bank, cari;
        QString document; // Islem_Turu|Tipi|Alinan|CariKod|Unvan|Cislemno
    } cases[] = {
        {PaymentMode::Cash,
         {"2024-03-02T00:00:00.000|Kasa 1|1|M1|Muh.Tahsil|||||10 Nolu Adisyon Tahsilatı|100|"},
         {},
         {},
         "Perakende|P||1|M1|"},
        {PaymentMode::Card,
         {"2024-03-02T00:00:00.000|Kasa 1|1|M1|Pos Tahsil|Akbank|70|30|70|10 Nolu Adisyon POS Tahsilatı|100|70"},
         {"<kasa>|2024-03-02T00:00:00.000|1|M1|TR-001|Akbank|Pos Tahsil|10 Nolu Adisyon POS Tahsilatı|70|+|PT"},
         {},
         "Perakende|PP|70|1|M1|"},
        {PaymentMode::Account,
         {},
         {},
         {"0|2024-03-02T00:00:00.000|C01|Deniz Yılmaz|Borç|10 Nolu Adisyon Hesabı|100||B"},
         "Perakende|PC||C01|Deniz Yılmaz|<cari>"},
    };
    for (const Case& c : cases) {
        test::TestDb fresh(Rows + Shown);
        platform::Database& on = fresh.db();
        const auto rows = [&](const QString& sql) { return test::rows(on, sql); };
        ASSERT_EQ(pay(on, payment(c.mode)), PayResult::Paid);
        // Ids known only after the booking fill in the <kasa> and <cari> marks of the expected
        // rows.
        const QString kasaId = test::scalar(on, QStringLiteral("SELECT MAX(Id) FROM Kasa")).toString();
        const QString cariId = test::scalar(on, QStringLiteral("SELECT MAX(Id) FROM CariIslem")).toString();
        EXPECT_EQ(rows(QStringLiteral("SELECT Tarih,KasaAdi,CariKod,Unvan,Islemturu,Banka,CekilenTutar,NakitTutar,AktarilanTutar,Aciklama,Gelir,Gider FROM Kasa")), c.kasa);
        QStringList bank = c.bank;
        bank.replaceInStrings(QStringLiteral("<kasa>"), kasaId);
        EXPECT_EQ(rows(QStringLiteral("SELECT KasaIslemNo,Tarih,CariKod,CariUnvan,HesapNo,HesapAdi,IslemTuru,Aciklama,Giren,D,Tip FROM BankIslem")), bank);
        EXPECT_EQ(rows(QStringLiteral("SELECT Kislemno,Tarih,CariKod,Unvan,IslemTuru,Aciklama,Borc,Alacak,Durum FROM CariIslem")), c.cari);
        QString doc = c.document;
        doc.replace(QStringLiteral("<cari>"), cariId);
        EXPECT_EQ(rows(QStringLiteral("SELECT Islem_Turu,Tipi,Alinan,CariKod,Unvan,Cislemno FROM Stokisl WHERE Irsaliye_id=10")), QStringList{doc});
        EXPECT_EQ(test::scalar(on, QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa='M1'")).toInt(), 0);
    }
}

// The triggers add another terminal's Kasa and CariIslem rows right after each of this booking's
// own inserts, so taking the newest id would link the wrong row. Bill 20 on table M2 is open for
// the account booking, because the card booking closes bill 10.
TEST_F(PaymentDb, TheMovementsPointAtTheirOwnRowsWhenOtherTerminalsBookToo)
{
    // Another terminal's rows land right after this booking's own inserts.
    t.exec(QStringLiteral(
        "CREATE TRIGGER k AFTER INSERT ON Kasa WHEN NEW.KasaAdi='Kasa 1' BEGIN INSERT INTO Kasa (KasaAdi) VALUES ('Kasa 2'); END;"
        "CREATE TRIGGER c AFTER INSERT ON CariIslem WHEN NEW.CariKod='C01' BEGIN INSERT INTO CariIslem (CariKod) VALUES ('C99'); END;"));
    t.exec(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, Toplam) VALUES (20, 'Adisyon', 'Acik', '2', 'M2', 100);"
                          "UPDATE MasaTanim SET Durum=20 WHERE Masa='M2';"));
    ASSERT_EQ(pay(db(), payment(PaymentMode::Card)), PayResult::Paid);
    // KasaIslemNo is the id of this booking's Kasa 1 row, not of the row the trigger added.
    EXPECT_EQ(value(QStringLiteral("SELECT KasaIslemNo FROM BankIslem")).toLongLong(),
              value(QStringLiteral("SELECT Id FROM Kasa WHERE KasaAdi='Kasa 1'")).toLongLong());
    Payment account = payment(PaymentMode::Account);
    account.docNo = 20;
    ASSERT_EQ(pay(db(), account), PayResult::Paid);
    // Cislemno is the id of the C01 row, not of the C99 row.
    EXPECT_EQ(value(QStringLiteral("SELECT Cislemno FROM Stokisl WHERE Irsaliye_id=20")).toLongLong(),
              value(QStringLiteral("SELECT Id FROM CariIslem WHERE CariKod='C01'")).toLongLong());
}

// Whatever the second terminal's mode, once the first terminal has paid in cash the second gets
// NotOpen. Only one Kasa row exists, and the document keeps type P and the table's code 1.
TEST_F(PaymentDb, TwoTerminalsPayingOneBillBookOnce)
{
    const auto other = t.connect();
    for (PaymentMode second : {PaymentMode::Cash, PaymentMode::Card, PaymentMode::Account}) {
        test::TestDb fresh(Rows + Shown);
        const auto there = fresh.connect();
        ASSERT_EQ(pay(fresh.db(), payment(PaymentMode::Cash)), PayResult::Paid);
        EXPECT_EQ(pay(*there, payment(second)), PayResult::NotOpen);
        EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral("SELECT COUNT(*) FROM Kasa")).toInt(), 1);
        EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral("SELECT COUNT(*) FROM BankIslem")).toInt(), 0);
        EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral("SELECT COUNT(*) FROM CariIslem")).toInt(), 0);
        EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral("SELECT Tipi||CariKod FROM Stokisl WHERE Irsaliye_id=10")).toString(), QStringLiteral("P1"));
    }
    // A bill paid on the other terminal refuses this one's save-and-pay as well.
    const OpenedBill b = open();
    // This connection opened the bill before the other connection paid it. Its save-and-pay is
    // NotOpen, and the single Kasa row is the other terminal's.
    ASSERT_EQ(pay(*other, payment(PaymentMode::Cash)), PayResult::Paid);
    const BillToSave save{saveOf(b), b.lines};
    EXPECT_EQ(pay(db(), payment(PaymentMode::Cash), &save), PayResult::NotOpen);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kasa")), 1);
}

// One tea is removed, so the subtotal is 90 − 5 = 85, and the discount of 15 leaves 70. That 70 is
// both the booked debt and the stored Toplam. The document ends with C01, type PC and the saved
// totals.
TEST_F(PaymentDb, TheBillIsSavedBeforeTheAccountBookingSoTheDocumentKeepsItsCustomer)
{
    const OpenedBill b = open();
    QList<BillLine> kept = b.lines;
    takeOneUnit(kept, 0);
    const BillToSave save{saveOf(b, 15), kept};
    Payment p = payment(PaymentMode::Account);
    p.due = netAmount(billTotals(kept).subtotal, 15);
    p.discount = 15;
    ASSERT_EQ(pay(db(), p, &save), PayResult::Paid);
    EXPECT_EQ(value(QStringLiteral("SELECT CariKod||'|'||Unvan||'|'||Tipi||'|'||AraToplam||'|'||Indirim||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=10")).toString(),
              QStringLiteral("C01|Deniz Yılmaz|PC|85.0|15.0|70.0"));
    EXPECT_EQ(value(QStringLiteral("SELECT Borc FROM CariIslem")).toDouble(), 70.0);
    EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar")), QStringList({"CAY|2", "BLD|45"}));
}

// The line added elsewhere makes the save BillChanged. Nothing is booked, the document stays an
// Adisyon, and its three lines show that the save did not run.
TEST_F(PaymentDb, ABillChangedElsewhereIsNeitherSavedNorPaid)
{
    const OpenedBill b = open();
    t.connect()->execScript(QStringLiteral("INSERT INTO StokKal (FisNo, Skodu, Miktar, BFiyat) VALUES (10, 'PASTA', 1, 27)"));
    const BillToSave save{saveOf(b), b.lines};
    EXPECT_EQ(pay(db(), payment(PaymentMode::Cash), &save), PayResult::BillChanged);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Kasa")), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=10")).toString(), QStringLiteral("Adisyon"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=10")), 3);
}

// A's due is the Toplam it read (100) before B's change. The second case leaves Toplam at 100,
// equal to that due, and is still refused. now receives the stored total. Each case runs for every
// mode on a fresh database.
TEST_F(PaymentDb, AnAmountChangedOnAnotherTerminalSinceItWasShownIsNotBooked)
{
    struct Case {
        const char* name;
        const char* elsewhere;
        double total, discount; // as stored then
    } cases[] = {
        {"a dessert added",
         "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Miktar, BFiyat, BToplam) VALUES (10, 'PASTA', 'Pasta', 1, 20, 20);"
         "UPDATE Stokisl SET AraToplam=120, Toplam=120 WHERE Irsaliye_id=10;",
         120, 0},
        {"a dessert added and as much taken off",
         "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Miktar, BFiyat, BToplam) VALUES (10, 'PASTA', 'Pasta', 1, 20, 20);"
         "UPDATE Stokisl SET AraToplam=120, Indirim=20, Toplam=100 WHERE Irsaliye_id=10;",
         100, 20},
    };
    for (const Case& c : cases)
        for (PaymentMode mode : {PaymentMode::Cash, PaymentMode::Card, PaymentMode::Account}) {
            SCOPED_TRACE(c.name);
            test::TestDb fresh(Rows + Shown);
            const auto b = fresh.connect();
            // Terminal A shows the amount; terminal B changes the document; A books what it showed.
            Payment p = payment(mode);
            p.due = test::scalar(fresh.db(), QStringLiteral("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=10")).toDouble();
            b->execScript(QString::fromUtf8(c.elsewhere));
            double now = 0;
            EXPECT_EQ(pay(fresh.db(), p, nullptr, &now), PayResult::AmountChanged);
            EXPECT_EQ(now, c.total);
            EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral(
                          "SELECT ((SELECT COUNT(*) FROM Kasa)+(SELECT COUNT(*) FROM BankIslem)+(SELECT COUNT(*) FROM CariIslem))"
                          "||'|'||(SELECT Islem_Turu||Tipi||CariKod FROM Stokisl WHERE Irsaliye_id=10)"
                          "||'|'||(SELECT Durum FROM MasaTanim WHERE Masa='M1')")).toString(),
                      QStringLiteral("0|AdisyonAcik1|10"));

            // What the document holds now is paid.
            p.due = c.total;
            p.discount = c.discount;
            // The card takes what the fixed 30 in cash leaves: 90 in the first case, 70 in the
            // second.
            p.card = c.total - p.cashPart;
            EXPECT_EQ(pay(fresh.db(), p), PayResult::Paid);
            // Kasa income, for cash and card, or CariIslem debt, for account, equals the stored
            // total.
            EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral("SELECT COALESCE(SUM(Gelir),0)+COALESCE((SELECT SUM(Borc) FROM CariIslem),0) FROM Kasa")).toDouble(),
                      c.total);
        }
}

// Code "2" owns the bill but has no customer card, and C02 has no card either. The C01 code with
// trailing blanks is booked as C01. A refused payment leaves the document at Acik|1 and the
// table's Durum at 10.
TEST_F(PaymentDb, AnAccountPaymentBooksOnlyToTheCodeOfACustomerCard)
{
    struct Case {
        const char* code;
        PayResult result;
    } cases[] = {
        {"2", PayResult::NoCustomer}, // the table that owns the bill
        {"C02", PayResult::NoCustomer},
        {"C01", PayResult::Paid},
        {"C01  ", PayResult::Paid},
    };
    for (const Case& c : cases) {
        test::TestDb fresh(Rows + Shown);
        Payment p = payment(PaymentMode::Account);
        p.customerCode = QString::fromUtf8(c.code);
        EXPECT_EQ(pay(fresh.db(), p), c.result) << c.code;
        const bool paid = c.result == PayResult::Paid;
        EXPECT_EQ(test::rows(fresh.db(), QStringLiteral("SELECT CariKod FROM CariIslem")), paid ? QStringList{"C01"} : QStringList{}) << c.code;
        EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral("SELECT Tipi||'|'||CariKod FROM Stokisl WHERE Irsaliye_id=10")).toString(),
                  paid ? QStringLiteral("PC|C01") : QStringLiteral("Acik|1")) << c.code;
        EXPECT_EQ(test::scalar(fresh.db(), QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa='M1'")).toInt(), paid ? 0 : 10) << c.code;
    }
}

// Each case aborts one statement of a save-and-pay on a fresh database. The snapshot of booking
// counts, document type, customer, discount, table Durum and lines must be unchanged, so the save
// and the booking roll back together. The WHEN clauses separate the save's header update (still
// Adisyon) from the payment's (Perakende) and from the account link (Cislemno).
TEST_F(PaymentDb, AFailureAtAnyStatementOfABookingLeavesNothingBehind)
{
    struct Case {
        PaymentMode mode;
        const char* when;
    } cases[] = {
        {PaymentMode::Cash, "BEFORE UPDATE ON Stokisl WHEN NEW.Islem_Turu='Perakende'"},
        {PaymentMode::Cash, "BEFORE INSERT ON Kasa"},
        {PaymentMode::Cash, "BEFORE UPDATE ON MasaTanim"},
        {PaymentMode::Card, "BEFORE INSERT ON Kasa"},
        {PaymentMode::Card, "BEFORE INSERT ON BankIslem"},
        {PaymentMode::Card, "BEFORE UPDATE ON MasaTanim"},
        {PaymentMode::Account, "BEFORE INSERT ON CariIslem"},
        {PaymentMode::Account, "BEFORE UPDATE ON Stokisl WHEN NEW.Cislemno IS NOT NULL"},
        {PaymentMode::Account, "BEFORE UPDATE ON MasaTanim"},
        // The bill's own save that comes first.
        {PaymentMode::Cash, "BEFORE UPDATE ON Stokisl WHEN NEW.Islem_Turu='Adisyon'"},
        {PaymentMode::Cash, "BEFORE DELETE ON StokKal"},
        {PaymentMode::Cash, "BEFORE INSERT ON StokKal"},
    };
    for (const Case& c : cases) {
        test::TestDb fresh(Rows + Shown);
        platform::Query h(fresh.db()), l(fresh.db());
        const OpenedBill b = openBill(h, l, 10, openedAt());
        const auto snapshot = [&] {
            return test::scalar(fresh.db(), QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM Kasa)||'|'||(SELECT COUNT(*) FROM BankIslem)||'|'||(SELECT COUNT(*) FROM CariIslem)"
                "||'|'||(SELECT Islem_Turu||Tipi||CariKod||ifnull(Indirim,'-') FROM Stokisl WHERE Irsaliye_id=10)"
                "||'|'||(SELECT Durum FROM MasaTanim WHERE Masa='M1')"
                "||'|'||(SELECT group_concat(Skodu||Miktar, ',') FROM StokKal WHERE FisNo=10)")).toString();
        };
        const QString before = snapshot();
        fresh.exec(QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'arıza'); END;").arg(QString::fromLatin1(c.when)));
        QList<BillLine> lines = b.lines;
        takeOneUnit(lines, 0);
        const BillToSave save{saveOf(b, 5), lines};
        Payment p = payment(c.mode);
        // With one tea removed the subtotal is 85; less the discount of 5, 80 is due, and the card
        // takes 50 next to the 30 in cash.
        p.due = netAmount(billTotals(lines).subtotal, 5);
        p.discount = 5;
        p.card = p.due - p.cashPart;
        EXPECT_THROW(pay(fresh.db(), p, &save), platform::DbError) << c.when;
        EXPECT_EQ(snapshot(), before) << int(c.mode) << ' ' << c.when;
    }
}

// paymentProblem returns a value only when the payment cannot be booked. A card payment needs a
// chosen bank, and card plus cash must equal the due: 70 + 20 is short, 100 + 30 is over. 0.1 +
// 0.2 against 0.3 must pass even though binary doubles miss it slightly. A negative cash part
// fails even when the parts sum to 100. An account payment needs a customer code that is not
// blank.
TEST(Payment, ProblemsAreFoundBeforeAnythingIsBooked)
{
    struct Case {
        const char* name;
        std::function<void(Payment&)> change;
        bool bankChosen;
        bool ok;
    } cases[] = {
        {"cash", [](Payment& p) { p.mode = PaymentMode::Cash; }, false, true},
        {"card", [](Payment& p) { p.mode = PaymentMode::Card; }, true, true},
        {"card without a bank", [](Payment& p) { p.mode = PaymentMode::Card; }, false, false},
        {"card and cash short", [](Payment& p) { p.mode = PaymentMode::Card; p.cashPart = 20; }, true, false},
        {"card and cash over", [](Payment& p) { p.mode = PaymentMode::Card; p.card = 100; }, true, false},
        {"card all", [](Payment& p) { p.mode = PaymentMode::Card; p.card = 100; p.cashPart = 0; }, true, true},
        {"card in cents", [](Payment& p) { p.mode = PaymentMode::Card; p.due = 0.3; p.card = 0.1; p.cashPart = 0.2; }, true, true},
        {"negative cash part", [](Payment& p) { p.mode = PaymentMode::Card; p.card = 110; p.cashPart = -10; }, true, false},
        {"account", [](Payment& p) { p.mode = PaymentMode::Account; }, false, true},
        {"account without customer", [](Payment& p) { p.mode = PaymentMode::Account; p.customerCode = QStringLiteral("  "); }, false, false},
        {"no document", [](Payment& p) { p.docNo = 0; }, false, false},
        {"negative due", [](Payment& p) { p.due = -5; }, false, false},
    };
    for (const Case& c : cases) {
        Payment p = payment(PaymentMode::Cash);
        c.change(p);
        EXPECT_EQ(!paymentProblem(p, c.bankChosen).has_value(), c.ok) << c.name;
    }
}

TEST(Payment, ChangeIsWhatWasHandedOverLessWhatIsDue)
{
    // changeDue is the amount handed over less the amount due, and is negative when too little was
    // handed over. The last case needs cent rounding: plain subtraction of 20.05 from 20.1 in
    // doubles is off from 0.05 by far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(changeDue(150, 120), 30);
    EXPECT_DOUBLE_EQ(changeDue(50, 45), 5);
    EXPECT_DOUBLE_EQ(changeDue(40, 45), -5);
    EXPECT_DOUBLE_EQ(changeDue(20.1, 20.05), 0.05);
}

} // namespace
