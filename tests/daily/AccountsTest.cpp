// The daily accounts: the six figures of a period and waiter, and the dialog that asks for them.
#include "DailyFixture.h"

#include "support/SqlScript.h"

#include "kelvora/backoffice/GunlukHesap.h"
#include "kelvora/data/Payment.h"
#include "platform/db/DbValue.h"
#include "platform/db/Query.h"

#include <tuple>

namespace daily {
namespace {

using kelvora::data::DailySums;
using kelvora::data::ReportPeriod;

// A fresh Query on the given database is handed to dailySums for the period and waiter in `p`.
DailySums sumsOf(platform::Database& db, const ReportPeriod& p)
{
    platform::Query q(db);
    return kelvora::data::dailySums(q, p);
}

struct SumsCase {
    const char* name;
    QDateTime from, to;
    const char* waiter;
    DailySums expected;
};

class AccountsSums : public DailyTest {};

TEST_F(AccountsSums, FiguresFollowKindsPaymentKindsPeriodAndWaiter)
{
    // The waiter matches as a prefix. "1" also takes documents of 10 and 12: cash 120 + (100 - 70)
    // = 150, card 70, account 50, return 20, discount 5 + 2,50. "_", "%" and the quote match only
    // themselves, so "%" finds only "%5" (6). Both ends are included: 23:00 to 23:00 finds only
    // document 11 (8), and one more second adds 1000. From the day before, 500 joins the 199 of
    // 00:00 (207 without document 11's 8).
    const SumsCase cases[] = {
        {"whole day", at(0, 0), at(23, 0), "", {207, 70, 50, 20, 15, 7.5}},
        {"waiter 1 takes 10 and 12 too", at(0, 0), at(23, 0), "1", {150, 70, 50, 20, 0, 7.5}},
        {"waiter 10", at(0, 0), at(23, 0), "10", {30, 70, 0, 0, 0, 2.5}},
        {"waiter 2", at(0, 0), at(23, 0), "2", {40, 0, 0, 0, 15, 0}},
        {"underscore is no wildcard", at(0, 0), at(23, 0), "1_", {}},
        {"quote matched literally", at(0, 0), at(23, 0), "O'X", {3, 0, 0, 0, 0, 0}},
        {"percent matched literally", at(0, 0), at(23, 0), "%", {6, 0, 0, 0, 0, 0}},
        {"unknown waiter", at(0, 0), at(23, 0), "9", {}},
        {"start and end both included", at(23, 0), at(23, 0), "", {8, 0, 0, 0, 0, 0}},
        {"one second later", at(23, 0), at(23, 0, 1), "", {1008, 0, 0, 0, 0, 0}},
        {"the day before, its last second", on(Day.addDays(-1), 23, 59, 59), at(0, 0), "",
         {500 + 199, 70, 50, 20, 15, 7.5}},
        {"only outside the period", on(Day.addDays(5), 0, 0), on(Day.addDays(5), 23, 0), "", {}},
        {"end before start", at(23, 0), at(0, 0), "", {}},
    };
    // SCOPED_TRACE adds the case name to any failure inside this iteration.
    for (const SumsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sumsOf(t.db(), {c.from, c.to, QString::fromUtf8(c.waiter)}), c.expected);
    }
}

TEST(AccountsPrecision, LargeSumsKeepTheirKurus)
{
    // Single precision would show 16.777.216 for the first and lose the kuruş of the rest.
    std::vector<Doc> docs = {
        {1, "Perakende", "P", at(0, 0), "1", 16777217.00, std::nullopt, 0},
        {2, "Perakende", "P", at(0, 0), "1", 131072.01, std::nullopt, 0},
        {3, "Perakende", "PP", at(0, 0), "1", 2000000.03, 1048576.07, 0.01},
    };
    // Ten returns of 0,10 each; EXPECT_EQ below needs their exact cent total, not a float sum.
    for (int i = 0; i < 10; ++i)
        docs.push_back({100 + i, "İade", "P", at(0, 0), "1", 0.10, std::nullopt, 0});
    // Without lines only documents and the waiter and group rows are inserted.
    test::TestDb db(rows(docs, {}));
    const DailySums s = sumsOf(db.db(), {at(0, 0), at(23, 0), QString()});
    EXPECT_EQ(s.nakit, 17859712.97); // 16.777.217 + 131.072,01 + (2.000.000,03 - 1.048.576,07)
    EXPECT_EQ(s.pos, 1048576.07);
    EXPECT_EQ(s.iade, 1.00); // ten times 0,10 is 1 to the cent
    EXPECT_EQ(s.ind, 0.01);
}

TEST(AccountsMidnight, BillsPaidAsThePaymentBooksThemCountOnceOnTheDayTheyOpened)
{
    using kelvora::data::Payment;
    using kelvora::data::PaymentMode;
    test::TestDb db(testsupport::readSourceFile(QStringLiteral("db/demo.sql")));
    const QDate next = Day.addDays(1);
    // Open bills as the new-bill step stores them: the day at 00:00.
    for (const auto& [id, day, total] : {std::tuple{901, Day, 120.0}, {902, Day, 100.0}, {903, Day, 45.0}, {904, next, 50.0}})
        db.exec(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id,Islem_Turu,Tipi,CariKod,Unvan,Tarih,SaticiKodu,Toplam,AraToplam,Indirim)"
                               " VALUES (%1,'Adisyon','Acik','1','Masa 1','%2',1,%3,%3,0);")
                    .arg(id).arg(platform::db::isoDate(day)).arg(total));
    // Pays one bill through the real payment step. The card share is taken from the due amount,
    // and the rest is paid in cash.
    const auto payOn = [&](QDate date, qint64 doc, PaymentMode mode, double due, double card = 0) {
        Payment p;
        p.mode = mode;
        p.docNo = doc;
        p.date = date;
        p.due = due;
        p.cashDesk = QStringLiteral("Merkez Kasa");
        p.card = card;
        p.cashPart = due - card;
        p.bank = QStringLiteral("Ziraat Bankası");
        p.customerCode = QStringLiteral("1001"); // a customer card of the demo
        p.customerTitle = QStringLiteral("Ali Vural");
        EXPECT_EQ(kelvora::data::pay(db.db(), p), kelvora::data::PayResult::Paid) << doc;
    };
    payOn(Day, 901, PaymentMode::Cash, 120);
    payOn(Day, 902, PaymentMode::Card, 100, 70);
    payOn(next, 903, PaymentMode::Cash, 45); // opened at 23:50, paid at 00:10
    payOn(next, 904, PaymentMode::Account, 50);
    // The cash row of bill 903 is dated the day of payment, yet the sums below count it on the day
    // the bill opened.
    EXPECT_EQ(test::scalar(db.db(), QStringLiteral("SELECT Tarih FROM Kasa WHERE Aciklama LIKE '903 %'")).toString(),
              platform::db::isoDate(next));

    // On the first day: 120 + (100 - 70) + 45 = 195 in cash and 70 on card. The next day holds
    // only 904's 50 on account, and a period over both days counts each bill once.
    EXPECT_EQ(sumsOf(db.db(), {at(0, 0), at(23, 59, 59), QString()}), (DailySums{195, 70, 0, 0, 0, 0}));
    EXPECT_EQ(sumsOf(db.db(), {on(next, 0, 0), on(next, 23, 59, 59), QString()}), (DailySums{0, 0, 50, 0, 0, 0}));
    EXPECT_EQ(sumsOf(db.db(), {at(0, 0), on(next, 23, 59, 59), QString()}), (DailySums{195, 70, 50, 0, 0, 0}));
}

// ---- The dialog

class AccountsDialog : public DailyTest {
protected:
    QWidget* w() { return GunlukHesap1; }
    QComboBox* waiterBox() { return child<QComboBox>(w(), "cxComboBox2"); }
    QDateTimeEdit* start() { return child<QDateTimeEdit>(w(), "cxDateEdit1"); }
    QDateTimeEdit* end() { return child<QDateTimeEdit>(w(), "cxDateEdit2"); }
    // Clicking Ok runs the report.
    void rapor() { click(dialogButton(w(), QDialogButtonBox::Ok)); }
    QVariant resultField(const char* name)
    {
        // Reads one field of the dialog's result row.
        return GunlukHesap1->qHesapRap.fieldByName(QString::fromLatin1(name)).value();
    }
};

TEST_F(AccountsDialog, ShowsItsControlsAndTexts)
{
    GunlukHesap1->show();
    EXPECT_EQ(w()->windowTitle(), "Günlük Hesap");
    EXPECT_EQ(child<QPlainTextEdit>(w(), "Memo1")->toPlainText().split(u'\n'),
              (QStringList{"Günlük satış hesaplarını görmek için Rapor tuşuna basınız..  İki Tarih ",
                           "arası ve/veya Satıcıya göre seçenekler uygulayabilrisiniz."}));
    EXPECT_EQ(dialogButton(w(), QDialogButtonBox::Ok)->text(), "Rapor");
    EXPECT_EQ(dialogButton(w(), QDialogButtonBox::Cancel)->text(), "Vazgeç");
    EXPECT_EQ(w()->size(), QSize(343, 246));
    EXPECT_TRUE(waiterBox()->isEditable());
}

TEST_F(AccountsDialog, ShowingSetsTodayUntilNowAndReadsTheWaitersKeepingTheText)
{
    clock.set(at(14, 30));
    GunlukHesap1->show();
    EXPECT_EQ(start()->dateTime(), at(0, 0));
    EXPECT_EQ(end()->dateTime(), at(14, 30));
    // Waiter codes come sorted as text, with an empty entry last for "every waiter".
    EXPECT_EQ(items(waiterBox()), (QStringList{"1", "10", "2", ""}));
    EXPECT_EQ(waiterBox()->currentText(), "");

    // The typed text must survive the hide and show below, while the list is read again and picks
    // up waiter 7.
    type(waiterBox(), QStringLiteral("1"));
    t.db().execScript(QStringLiteral("INSERT INTO Plasiyerler (Kod) VALUES ('7');"));
    GunlukHesap1->hide();
    clock.set(at(15, 0));
    GunlukHesap1->show();
    EXPECT_EQ(items(waiterBox()), (QStringList{"1", "10", "2", "7", ""}));
    EXPECT_EQ(waiterBox()->currentText(), "1");
    EXPECT_EQ(end()->dateTime(), at(15, 0));
}

TEST_F(AccountsDialog, DocumentsLaterThatDayCountOnlyAfterShowingAgain)
{
    clock.set(at(14, 30));
    GunlukHesap1->show();
    clock.set(at(23, 30));
    rapor();
    // The end stays at 14:30, the time the dialog was shown, so only the 199 at 00:00 counts.
    EXPECT_EQ(GunlukHesap1->sums().nakit, 199); // the 23:00 document is after the end
    GunlukHesap1->hide();
    GunlukHesap1->show();
    rapor();
    // Showing again moves the end to 23:30, which adds document 11 (8) and document 12 (1000).
    EXPECT_EQ(GunlukHesap1->sums().nakit, 207 + 1000);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(AccountsDialog, ReportRowCarriesTheSixFiguresOfTheTypedWaiter)
{
    GunlukHesap1->show();
    type(waiterBox(), QStringLiteral("1"));
    rapor();
    EXPECT_EQ(resultField("NakitTop").toDouble(), 150);
    EXPECT_EQ(resultField("PosTop").toDouble(), 70);
    EXPECT_EQ(resultField("CariTop").toDouble(), 50);
    EXPECT_EQ(resultField("IadeTop").toDouble(), 20);
    EXPECT_EQ(resultField("DegisTop").toDouble(), 0);
    EXPECT_EQ(resultField("IndTop").toDouble(), 7.5);
    // The display text uses a comma and "TL".
    EXPECT_EQ(GunlukHesap1->qHesapRap.fieldByName(QStringLiteral("IndTop")).displayText(), "7,50 TL");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(AccountsDialog, APeriodWithoutDocumentsGivesZerosNotTheMessage)
{
    GunlukHesap1->show();
    setPeriod(w(), on(Day.addDays(3), 0, 0), on(Day.addDays(3), 12, 0));
    rapor();
    EXPECT_EQ(GunlukHesap1->sums(), DailySums{});
    // A period without documents still yields one row of zeros and no message, unlike a database
    // with no documents at all.
    ASSERT_EQ(GunlukHesap1->qHesapRap.recordCount(), 1);
    EXPECT_EQ(resultField("NakitTop").toDouble(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(AccountsDialog, VazgecCloses)
{
    GunlukHesap1->show();
    click(dialogButton(w(), QDialogButtonBox::Cancel));
    EXPECT_FALSE(GunlukHesap1->isVisible());
}

class EmptyAccounts : public DailyTest {
protected:
    // An empty script leaves the terminal without any documents or waiters.
    EmptyAccounts() : DailyTest(QString()) {}
};

TEST_F(EmptyAccounts, NoDocumentAtAllShowsTheMessage)
{
    GunlukHesap1->show();
    // The message must be requested once by the Ok click; verify checks that it was.
    dialogs.expectInform(QStringLiteral("Hareket Bulunamadı!"));
    click(dialogButton(GunlukHesap1, QDialogButtonBox::Ok));
    dialogs.verify();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
} // namespace daily
