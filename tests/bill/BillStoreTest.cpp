// Opening, saving and splitting a bill in the database, without windows: what is stored, what a
// second terminal's change does to a save, and that a failure part-way changes nothing.
#include "BillFixture.h"

#include "kelvora/data/Records.h"
#include "platform/db/SqlDialect.h"
#include "support/StatementCounter.h"

#include <functional>
#include <limits>

using namespace billtest;
using namespace kelvora::data;

namespace {

using BillStore = BillDbTest;

// Opening bill 10 replaces the hourly billiard line's stored minutes with the time since that
// line's own start. The start is 23:30 and openedAt() lies 45 minutes later, so Miktar becomes 45
// and the amount is 45/60 × 100 = 75. The tea line is taken as stored.
TEST_F(BillStore, OpeningBringsHourlyLinesUpToNowAndStoresThem)
{
    // The caller owns both queries. openBill leaves the header query on the document's row and the
    // line query with one record per returned line, which the checks below read back.
    platform::Query header(db()), stored(db());
    const OpenedBill b = openBill(header, stored, 10, openedAt());
    ASSERT_TRUE(b.found);
    ASSERT_EQ(b.lines.size(), 2);
    EXPECT_EQ(header.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 10);
    EXPECT_EQ(stored.recordCount(), 2);

    // The tea is counted in pieces: 3 of them, one already sent (yazdir 1). Its start time and
    // waiter come back as stored.
    const BillLine& tea = b.lines[0];
    EXPECT_EQ(tea.kod, QStringLiteral("CAY"));
    EXPECT_EQ(tea.miktar, 3);
    EXPECT_EQ(tea.yazdir, 1);
    EXPECT_EQ(tea.garson, QStringLiteral("G1"));
    EXPECT_EQ(tea.basla, QDateTime(QDate(2024, 3, 1), QTime(20, 10)));
    const BillLine& billiard = b.lines[1];
    EXPECT_EQ(billiard.miktar, 45);
    // amount() charges an hourly line its minutes at the hourly price: 45 minutes at 100 gives 75,
    // not 45 × 100.
    EXPECT_DOUBLE_EQ(billiard.amount(), 75);
    // The subtotal is 3 × 5 = 15 for the teas plus 75 for the billiard. The VAT parts checked next
    // are inside these amounts: 15 × 8/108 ≈ 1,11 and 75 × 18/118 ≈ 11,44.
    EXPECT_DOUBLE_EQ(billTotals(b.lines).subtotal, 90);

    // Minutes, amount and VAT part stored at once; the tea is left as it was.
    EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar,BToplam,BkdvTop")),
              QStringList({"CAY|3|15|1,11", "BLD|45|75|11,44"}));
    // Reopened an hour later, the minutes go on from the line's own start.
    platform::Query h2(db()), l2(db());
    // The billiard's start stays 23:30, so an hour later it counts 45 + 60 = 105 minutes.
    EXPECT_EQ(openBill(h2, l2, 10, openedAt().addSecs(3600)).lines[1].miktar, 105);
}

// Only a document of kind Adisyon with an open Tipi is found. Document 11 is a Perakende sale with
// Tipi P, and 99 does not exist. An open document with no lines is found, has no lines and totals
// 0.
TEST_F(BillStore, OnlyAnOpenDocumentOpens)
{
    t.exec(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi) VALUES (11, 'Perakende', 'P'), (12, 'Adisyon', 'Açık');"));
    EXPECT_FALSE(open(db(), 11).found);
    EXPECT_FALSE(open(db(), 99).found);
    const OpenedBill empty = open(db(), 12);
    EXPECT_TRUE(empty.found);
    EXPECT_TRUE(empty.lines.isEmpty());
    EXPECT_EQ(billTotals(empty.lines).subtotal, 0);
}

// Each case writes one value that no charge can carry straight into StokKal, on its own fresh
// database, as another program could. Opening must refuse with a message that names the line's
// position, code, description and the broken limit, return no lines, and store nothing. The value
// 9e999 overflows a double.
TEST(BillRows, LinesWrittenByAnotherProgramThatCannotBeChargedStopTheOpening)
{
    struct Case {
        const char* written;
        QString message;
    } cases[] = {
        {"UPDATE StokKal SET Bkdv=-100 WHERE Skodu='CAY'",
         QStringLiteral("Bu adisyon açılamıyor: 1. satır (CAY Çay): KDV oranı 0 ile 100 arasında olmalı.")},
        {"UPDATE StokKal SET Miktar=1e300 WHERE Skodu='CAY'",
         QStringLiteral("Bu adisyon açılamıyor: 1. satır (CAY Çay): Miktar 0 ile 10.000 arasında olmalı.")},
        {"UPDATE StokKal SET BFiyat=9e999 WHERE Skodu='CAY'",
         QStringLiteral("Bu adisyon açılamıyor: 1. satır (CAY Çay): Fiyat 0 ile 999.999.999,99 arasında olmalı.")},
        {"UPDATE StokKal SET Bkdv=-100 WHERE Skodu='BLD'",
         QStringLiteral("Bu adisyon açılamıyor: 2. satır (BLD Bilardo): KDV oranı 0 ile 100 arasında olmalı.")},
        {"UPDATE StokKal SET BFiyat=1e300 WHERE Skodu='BLD'",
         QStringLiteral("Bu adisyon açılamıyor: 2. satır (BLD Bilardo): Fiyat 0 ile 999.999.999,99 arasında olmalı.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        test::TestDb t(Rows + QString::fromLatin1(c.written) + u';');
        // Snapshots every line's quantity, amount and VAT part plus the header totals, with NULL
        // shown as '-'. A refused opening that still wrote renewed minutes or totals would show up
        // here.
        const auto stored = [&t] {
            return test::rows(t.db(), QStringLiteral("SELECT Miktar, BToplam, BkdvTop FROM StokKal ORDER BY Id"))
                + test::rows(t.db(), QStringLiteral("SELECT ISNULL(AraToplam,'-'), ISNULL(Kdv,'-'), ISNULL(Toplam,'-') FROM Stokisl"));
        };
        const QStringList before = stored();
        platform::Query h(t.db()), l(t.db());
        const OpenedBill b = openBill(h, l, 10, openedAt());
        EXPECT_EQ(b.problem, c.message);
        EXPECT_TRUE(b.lines.isEmpty());
        // The billiard's minutes are not brought up to now either.
        EXPECT_EQ(stored(), before);
    }
    // A sound bill opens with no problem.
    test::TestDb sound(Rows);
    platform::Query h(sound.db()), l(sound.db());
    EXPECT_EQ(openBill(h, l, 10, openedAt()).problem, QString());
}

// lineProblem takes unit, quantity, price and VAT rate, and returns an empty string when the line
// can be charged. For SAAT the amount is minutes/60 × price, so 60 minutes at MaxAmount is exactly
// MaxAmount and 61 minutes is over. For ADET the amount is 60 × MaxAmount, which is over.
TEST(BillRows, LineRuleByUnitChargesMinutesAtTheHourlyPrice)
{
    // 60 minutes at the largest hourly price is the largest amount; as quantity times price it
    // would be sixty times too much.
    EXPECT_EQ(lineProblem(QStringLiteral("SAAT"), 60, MaxAmount, 18), QString());
    EXPECT_FALSE(lineProblem(QStringLiteral("ADET"), 60, MaxAmount, 18).isEmpty());
    EXPECT_FALSE(lineProblem(QStringLiteral("SAAT"), 61, MaxAmount, 18).isEmpty());
    // The unit is lower case, but the VAT rate −100 is outside 0 to 100, so this line fails on the
    // rate alone.
    EXPECT_FALSE(lineProblem(QStringLiteral("saat"), 45, 100, -100).isEmpty());
    // A NaN quantity is refused, and so is a negative one.
    EXPECT_FALSE(lineProblem(QStringLiteral("SAAT"), std::numeric_limits<double>::quiet_NaN(), 100, 18).isEmpty());
    EXPECT_FALSE(lineProblem(QStringLiteral("SAAT"), -1, 100, 18).isEmpty());
    // Minutes come from the clock: a table forgotten for eight days is still charged (and can
    // be paid), while a count of pieces that large is a slip.
    EXPECT_EQ(lineProblem(QStringLiteral("SAAT"), 8 * 24 * 60, 100, 18), QString());
    // 8 × 24 × 60 = 11 520 is over the 10 000 quantity limit named in the opening messages. That
    // limit stops a piece count, but not SAAT minutes, which here come to 19 200 at 100 an hour.
    EXPECT_FALSE(lineProblem(QStringLiteral("ADET"), 8 * 24 * 60, 100, 18).isEmpty());
}

// saveOf(b, 10) carries a discount of 10. The save rewrites each line with its stock card's
// columns and the header's document fields, then the header totals. fp receives what a fresh
// opening would report as seen.
TEST_F(BillStore, SaveKeepsStartTimesSentQuantitiesAndTheOrderWindowsColumns)
{
    const OpenedBill b = open();
    BillSeen fp;
    ASSERT_EQ(saveBill(db(), saveOf(b, 10), b.lines, &fp), SaveResult::Saved);

    // Each line keeps its stored start (Tarih) and sent count (Yazdir). Cikan repeats Miktar and
    // Giren is 0, since these lines go out.
    EXPECT_EQ(lines(QStringLiteral("Skodu,Aciklama,Miktar,Birim,BFiyat,BToplam,Bkdv,BkdvTop,Tarih,Plasiyer,Yazdir,Cikan,Giren")),
              QStringList({"CAY|Çay|3|ADET|5|15|8|1,11|2024-03-01T20:10:00.000|G1|1|3|0",
                           "BLD|Bilardo|45|SAAT|100|75|18|11,44|2024-03-01T23:30:00.000|G2|10|45|0"}));
    // These columns are copied from each item's stock card. The billiard has no barcode and no
    // group codes, so those stay empty.
    EXPECT_EQ(lines(QStringLiteral("Sid,Grup,Barkod,Depo,Tipi,OzelAcik1,OzelAcik5,DovizTipi,Grup1,Grup2,Grup3,Grup4")),
              QStringList({"1|Sıcak|8690|Merkez Depo|Mamul|ince belli|az şekerli|TL|A|B|C|D",
                           "3|Oyun||Merkez Depo|Hizmet|||TL||||"}));
    // Every line repeats the header's number, customer code, title and document number. The header
    // check after this expects 90 − 10 = 80, and a Kdv of 1,11 + 11,44 = 12,55, which is the
    // lines' VAT before the discount.
    EXPECT_EQ(lines(QStringLiteral("FisNo,IslemTuru,Islem,CariKod,CariUnvan,BelgeNo")),
              QStringList({"10|Çıkış|Adisyon|1|M1|B-7", "10|Çıkış|Adisyon|1|M1|B-7"}));
    // The discount taken once: Toplam is the subtotal less it.
    EXPECT_EQ(value(QStringLiteral("SELECT AraToplam||'|'||Indirim||'|'||Kdv||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=10")).toString(),
              QStringLiteral("90.0|10.0|12.55|80.0"));

    // Reopened, it is the same bill, and a second save keeps one set of lines.
    const OpenedBill again = open();
    // The fingerprint handed back by the save equals what reopening reports. A window that has
    // just saved can therefore save again without being refused as changed.
    EXPECT_EQ(again.seen, fp);
    // Saving did not move the billiard's start to the save time, so later openings keep charging
    // from 23:30.
    EXPECT_EQ(again.lines[1].basla, QDateTime(QDate(2024, 3, 1), QTime(23, 30)));
    ASSERT_EQ(saveBill(db(), saveOf(again, 10), again.lines), SaveResult::Saved);
    // The second save replaces the stored lines rather than adding to them: there are still 2 rows
    // and Toplam stays 80.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=10")), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=10")).toDouble(), 80.0);
}

// Each case uses a fresh database. This terminal opens bill 10, a second connection changes it,
// then this terminal saves without the tea and with a discount of 5. Changed and Closed must leave
// lines and header as the other terminal left them. Three changes elsewhere do not refuse the
// save: renewed billiard minutes, a print's totals with Indirim 0, and a title that differs only
// by trailing blanks.
TEST_F(BillStore, ASaveAfterAnotherTerminalsChangeIsRefusedAndChangesNothing)
{
    struct Case {
        const char* name;
        QString sql; // what the other terminal did after this one opened the bill
        SaveResult expected;
    } cases[] = {
        {"lines added by a waiter", QStringLiteral("INSERT INTO StokKal (FisNo, Skodu, Aciklama, Miktar, BFiyat) VALUES (10, 'PASTA', 'Pasta', 1, 27)"), SaveResult::Changed},
        {"quantity changed", QStringLiteral("UPDATE StokKal SET Miktar=4 WHERE Skodu='CAY'"), SaveResult::Changed},
        {"sent to the kitchen", QStringLiteral("UPDATE StokKal SET Yazdir=Miktar WHERE FisNo=10"), SaveResult::Changed},
        {"paid", QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende', Tipi='P' WHERE Irsaliye_id=10"), SaveResult::Closed},
        {"deleted", QStringLiteral("DELETE FROM StokKal WHERE FisNo=10; DELETE FROM Stokisl WHERE Irsaliye_id=10"), SaveResult::Closed},
        {"opened again (minutes renewed)", QStringLiteral("UPDATE StokKal SET Miktar=50, BToplam=83.33 WHERE Skodu='BLD'"), SaveResult::Saved},
        {"customer chosen", QStringLiteral("UPDATE Stokisl SET CariKod='C01' WHERE Irsaliye_id=10"), SaveResult::Changed},
        {"title changed", QStringLiteral("UPDATE Stokisl SET Unvan='Ali Veli' WHERE Irsaliye_id=10"), SaveResult::Changed},
        {"discount given", QStringLiteral("UPDATE Stokisl SET Indirim=10, Toplam=80 WHERE Irsaliye_id=10"), SaveResult::Changed},
        {"document number changed", QStringLiteral("UPDATE Stokisl SET BelgeNo='B-8' WHERE Irsaliye_id=10"), SaveResult::Changed},
        {"totals printed without discount", QStringLiteral("UPDATE Stokisl SET AraToplam=90, Indirim=0, Kdv=12.55, Toplam=90 WHERE Irsaliye_id=10"), SaveResult::Saved},
        {"title stored with trailing blanks", QStringLiteral("UPDATE Stokisl SET Unvan='M1  ' WHERE Irsaliye_id=10"), SaveResult::Saved},
    };
    for (const Case& c : cases) {
        test::TestDb fresh(Rows);
        const auto other = fresh.connect();
        platform::Query h(fresh.db()), l(fresh.db());
        const OpenedBill b = openBill(h, l, 10, openedAt());
        other->execScript(c.sql);
        // Captures the lines (code, quantity, sent count, start), the discount and the customer
        // fields as the other terminal left them. A refused save is then checked against this.
        const auto before = [&] {
            return test::scalar(fresh.db(), QStringLiteral("SELECT group_concat(Skodu||Miktar||Yazdir||Tarih, ';') FROM StokKal WHERE FisNo=10")).toString()
                + test::scalar(fresh.db(), QStringLiteral("SELECT Indirim FROM Stokisl WHERE Irsaliye_id=10")).toString()
                + test::scalar(fresh.db(), QStringLiteral("SELECT ISNULL(CariKod,'')||'|'||ISNULL(Unvan,'')||'|'||ISNULL(BelgeNo,'') FROM Stokisl WHERE Irsaliye_id=10")).toString();
        };
        const QString stored = before();
        QList<BillLine> mine = b.lines;
        // Dropping the tea makes any save that went through visible in the captured lines.
        mine.removeFirst(); // this terminal split the teas off, say
        EXPECT_EQ(saveBill(fresh.db(), saveOf(b, 5), mine), c.expected) << c.name;
        // Only refused saves are compared, because a Saved result is expected to rewrite.
        if (c.expected != SaveResult::Saved)
            EXPECT_EQ(before(), stored) << c.name;
    }
}

// On SQL Server, the reads that the save compares carry UPDLOCK and HOLDLOCK, so the rows stay
// held until they are rewritten. The rest checks, on the embedded engine, that these reads run
// after BEGIN and before the lines are deleted.
TEST_F(BillStore, ASaveReadsWhatItComparesUnderTheRowLock)
{
    // SQL Server: the rows compared stay held until the lines are written again, so the kitchen
    // cannot mark lines sent in between and have that undone by the rewrite.
    const platform::SqlDialect server(platform::DbEngine::SqlServer);
    EXPECT_EQ(storedLinesSql(server),
              QStringLiteral("SELECT Skodu,Aciklama,Miktar,Birim,Plasiyer,BFiyat,Bkdv,Yazdir,OzelAcik5 FROM StokKal"
                             " WITH (UPDLOCK, HOLDLOCK) Where FisNo=:pFisNo Order By Id"));
    EXPECT_EQ(heldHeaderSql(server),
              QStringLiteral("SELECT CariKod,Unvan,Indirim,BelgeNo FROM Stokisl WITH (UPDLOCK, HOLDLOCK)"
                             " Where Irsaliye_id=:pId AND Islem_Turu=:pTur"));
    // The save runs those very statements (here as the embedded engine renders them), inside
    // its transaction.
    const OpenedBill b = open();
    // Records the text of each statement run on db() from here on.
    test::StatementCounter run(db());
    ASSERT_EQ(saveBill(db(), saveOf(b), b.lines), SaveResult::Saved);
    const QStringList& sql = run.statements();
    // Returns the index of the first recorded statement that starts with head, or -1.
    const auto first = [&sql](const QString& head) {
        for (int i = 0; i < sql.size(); ++i)
            if (sql[i].startsWith(head))
                return i;
        return -1;
    };
    // The trace shows the values bound: the statements are told by what precedes their condition.
    const auto at = [&first](const QString& statement) {
        // The recorded text has bound values in place of the placeholders. Only the part up to and
        // including " Where " (7 characters) is matched.
        return first(statement.left(statement.indexOf(QStringLiteral(" Where ")) + 7));
    };
    const int begin = first(QStringLiteral("BEGIN"));
    const int header = at(heldHeaderSql(db().dialect()));
    const int lines = at(storedLinesSql(db().dialect()));
    const int rewrite = first(QStringLiteral("DELETE FROM StokKal"));
    // On failure, prints the whole trace.
    ASSERT_GE(begin, 0) << sql.join(u'\n').toStdString();
    // The required order is BEGIN, header read, lines read, then the DELETE that starts the
    // rewrite. A read that is missing gives -1 and fails these comparisons.
    EXPECT_LT(begin, header);
    EXPECT_LT(header, lines);
    EXPECT_LT(lines, rewrite);
}

// The trigger aborts the billiard's insert, after the rewrite has already deleted the old lines.
// The save throws DbError, and the rollback restores the lines and leaves the discount empty as
// before.
TEST_F(BillStore, AFailingLineInsertLeavesTheBillAsItWas)
{
    const OpenedBill b = open();
    const QStringList storedBefore = lines(QStringLiteral("Skodu,Miktar,Tarih,Yazdir"));
    t.exec(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON StokKal WHEN NEW.Skodu='BLD' BEGIN SELECT RAISE(ABORT, 'disk dolu'); END;"));
    EXPECT_THROW(saveBill(db(), saveOf(b, 10), b.lines), platform::DbError);
    EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar,Tarih,Yazdir")), storedBefore);
    EXPECT_TRUE(value(QStringLiteral("SELECT Indirim FROM Stokisl WHERE Irsaliye_id=10")).isNull());
}

// The split writes the remaining lines back to bill 10 and creates a new open Adisyon with its own
// lines. The trigger inserts another header right after the split's, so taking the newest header's
// number would put the split's lines under the wrong document.
TEST_F(BillStore, SplitBillIsItsOwnOpenDocumentWithItsLines)
{
    // A second terminal's header appears right after the split's own insert: the split's lines
    // must still go under the split's number.
    t.exec(QStringLiteral("CREATE TRIGGER busy AFTER INSERT ON Stokisl WHEN NEW.Tipi='Açık' BEGIN "
                          "INSERT INTO Stokisl (Islem_Turu, Tipi) VALUES ('Adisyon', 'Acik'); END;"));
    const OpenedBill b = open();
    QList<BillLine> rest = b.lines;
    // takeOneUnit moves one tea out of rest (3 becomes 2) into the split. The unit taken is an
    // unsent one, and rest keeps the sent tea.
    QList<BillLine> split{*takeOneUnit(rest, 0)};
    // The cake copies the tea line, changes its code, description, price and VAT, and is marked as
    // already sent.
    BillLine cake = split[0];
    cake.kod = QStringLiteral("PASTA");
    cake.aciklama = QStringLiteral("Pasta");
    cake.fiyat = 27;
    cake.kdv = 18;
    cake.yazdir = 1;
    split << cake;
    // Gives the new document's customer code, title, document number, date, waiter, note and a
    // discount of 2.
    SplitHeader h{QStringLiteral("1"), QStringLiteral("M1"), QStringLiteral("B-7"), QDate(2024, 3, 2),
                  QStringLiteral("G2"), QStringLiteral("pencere kenarı"), 2};

    const SplitResult r = saveSplit(db(), saveOf(b), rest, h, split);
    ASSERT_EQ(r.result, SaveResult::Saved);
    // The split gets its own document number, above bill 10.
    ASSERT_GT(r.splitNo, 10);
    EXPECT_EQ(value(QStringLiteral("SELECT Yazi_ile FROM Stokisl WHERE Irsaliye_id=%1").arg(r.splitNo)).toString(), QStringLiteral("Sıfır TL Sıfır Krş"));
    platform::Query hq(db(), QStringLiteral("SELECT * FROM Stokisl WHERE Irsaliye_id=%1").arg(r.splitNo));
    hq.open();
    const auto f = [&](const char* n) { return hq.fieldByName(QString::fromLatin1(n)).asString(); };
    // The new header takes its fields from h: the waiter goes into SaticiKodu and the note into
    // Aciklama.
    EXPECT_EQ(QStringList({f("Islem_Turu"), f("Tipi"), f("CariKod"), f("Unvan"), f("Tarih"), f("BelgeNo"), f("SaticiKodu"), f("Aciklama"), f("Kdv_Onay"), f("Cislemno"), f("Fatura_No")}),
              QStringList({"Adisyon", "Açık", "1", "M1", "2024-03-02T00:00:00.000", "B-7", "G2", "pencere kenarı", "1", "0", "0"}));
    // Subtotal 32, discount 2 taken once: Matrah and Toplam both 30.
    EXPECT_EQ(QStringList({f("AraToplam"), f("Indirim"), f("Matrah"), f("Toplam"), f("Kdv")}),
              QStringList({"32", "2", "30", "30", "4,49"}));
    // Each split line takes the header's waiter G2 and keeps its own sent count. The VAT parts 5 ×
    // 8/108 ≈ 0,37 and 27 × 18/118 ≈ 4,12 add up to the header's 4,49, which is taken before the
    // discount. The cake gets the group Tatlı from its own code, while OzelAcik5 stays as copied
    // from the tea.
    EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar,Cikan,Giren,BToplam,BkdvTop,Plasiyer,Islem,IslemTuru,Yazdir,OzelAcik5,Grup"), r.splitNo),
              QStringList({"CAY|1|1|0|5|0,37|G2|Adisyon|Çıkış|0|az şekerli|Sıcak",
                           "PASTA|1|1|0|27|4,12|G2|Adisyon|Çıkış|1|az şekerli|Tatlı"}));
    // The rest of the bill: two teas, one of them sent.
    EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar,Yazdir")), QStringList({"CAY|2|1", "BLD|45|10"}));
    // Table M1 still points at bill 10.
    EXPECT_EQ(value(QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa='M1'")).toLongLong(), 10);
    // A tea that never reached the kitchen goes there with the split bill.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Yazici WHERE Yazdir=%1").arg(r.splitNo)), 1);
}

// The billiard's 45 minutes move to the split with their start (23:30) and their 75. Bill 10,
// opened again ten minutes later, finds only the tea (15). No BLD row was renewed: the sum over
// all rows is still 75.
TEST_F(BillStore, AHourlyLineSplitOffIsChargedOnceWhenEitherBillIsOpenedAgain)
{
    // 45 minutes of billiard at 100 an hour go to the guest's split bill.
    const OpenedBill b = open();
    QList<BillLine> rest = b.lines;
    const QList<BillLine> split{*takeOneUnit(rest, 1)};
    // This split header has no document number, no note and no discount.
    const SplitResult r = saveSplit(db(), saveOf(b), rest, {QStringLiteral("1"), QStringLiteral("M1"), {}, QDate(2024, 3, 2), QStringLiteral("G2"), {}, 0}, split);
    ASSERT_EQ(r.result, SaveResult::Saved);
    EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar,BToplam,Tarih"), r.splitNo),
              QStringList({"BLD|45|75|2024-03-01T23:30:00.000"}));
    EXPECT_EQ(value(QStringLiteral("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1").arg(r.splitNo)).toDouble(), 75.0);

    // The table's bill, opened again later, no longer counts the billiard.
    platform::Query h(db()), l(db());
    // Ten minutes later would add minutes to any hourly line still on bill 10.
    const OpenedBill again = openBill(h, l, 10, openedAt().addSecs(10 * 60));
    ASSERT_TRUE(again.found);
    EXPECT_DOUBLE_EQ(billTotals(again.lines).subtotal, 15);
    EXPECT_EQ(lines(QStringLiteral("Skodu")), QStringList({"CAY"}));
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(BToplam) FROM StokKal WHERE Skodu='BLD'")).toDouble(), 75.0);
}

// Every unit is marked sent first. The split tea keeps Yazdir 1 and nothing is queued in Yazici.
TEST_F(BillStore, ASplitOfSentUnitsIsNotQueuedForTheKitchen)
{
    t.exec(QStringLiteral("UPDATE StokKal SET Yazdir=Miktar WHERE FisNo=10"));
    const OpenedBill b = open();
    QList<BillLine> rest = b.lines;
    const QList<BillLine> split{*takeOneUnit(rest, 0)};
    const SplitResult r = saveSplit(db(), saveOf(b), rest, {QStringLiteral("1"), QStringLiteral("M1"), {}, QDate(2024, 3, 2), QStringLiteral("G1"), {}, 0}, split);
    ASSERT_EQ(r.result, SaveResult::Saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Yazici")), 0);
    EXPECT_EQ(lines(QStringLiteral("Yazdir"), r.splitNo), QStringList({"1"}));
}

// Both terminals open bill 10, and mine splits one tea off first. Theirs, still holding the
// earlier opening, asks for two teas and is refused as Changed. One split header remains, and bill
// 10 keeps the lines my split left.
TEST_F(BillStore, TwoTerminalsSplittingOneBillMakeOneSplit)
{
    const auto other = t.connect();
    const OpenedBill mine = open();
    const OpenedBill theirs = open(*other);
    const SplitHeader h{QStringLiteral("1"), QStringLiteral("M1"), {}, QDate(2024, 3, 2), QStringLiteral("G1"), {}, 0};

    QList<BillLine> rest = mine.lines;
    QList<BillLine> split{*takeOneUnit(rest, 0)};
    ASSERT_EQ(saveSplit(db(), saveOf(mine), rest, h, split).result, SaveResult::Saved);

    QList<BillLine> theirRest = theirs.lines;
    // Two calls at index 0 take two units from the line of 3 teas.
    QList<BillLine> theirSplit{*takeOneUnit(theirRest, 0), *takeOneUnit(theirRest, 0)};
    EXPECT_EQ(saveSplit(*other, saveOf(theirs), theirRest, h, theirSplit).result, SaveResult::Changed);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Tipi='Açık'")), 1);
    EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar")), QStringList({"CAY|2", "BLD|45"}));
}

// A trigger aborts each statement of the split in turn. After each one, the lines, the header
// count and the kitchen queue must be as before, so bill 10's rewrite and the new document roll
// back together.
TEST_F(BillStore, AFailurePartWayThroughASplitChangesNothing)
{
    const OpenedBill b = open();
    const QStringList before = lines(QStringLiteral("Skodu,Miktar,Yazdir"));
    // Each statement of the split in turn: the bill's header, its lines, the split's header, its
    // lines, the kitchen queue.
    const char* triggers[] = {
        "BEFORE UPDATE ON Stokisl",
        "BEFORE DELETE ON StokKal",
        "BEFORE INSERT ON StokKal WHEN NEW.FisNo=10",
        "BEFORE INSERT ON Stokisl",
        "BEFORE INSERT ON StokKal WHEN NEW.FisNo<>10",
        "BEFORE INSERT ON Yazici",
    };
    for (const char* when : triggers) {
        t.exec(QStringLiteral("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'arıza'); END;").arg(QString::fromLatin1(when)));
        QList<BillLine> rest = b.lines;
        const QList<BillLine> split{*takeOneUnit(rest, 0)};
        EXPECT_THROW(saveSplit(db(), saveOf(b), rest, {QStringLiteral("1"), QStringLiteral("M1"), {}, QDate(2024, 3, 2), QStringLiteral("G1"), {}, 0}, split),
                     platform::DbError) << when;
        // The trigger is dropped before the checks so that the next case can create it again under
        // the same name.
        t.exec(QStringLiteral("DROP TRIGGER fail;"));
        EXPECT_EQ(lines(QStringLiteral("Skodu,Miktar,Yazdir")), before) << when;
        // Only bill 10's header is left; no split header survived.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl")), 1) << when;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Yazici")), 0) << when;
    }
}

// storeBillTotals checks the header against seen, then writes totals computed from the stored
// lines for the given discount.
TEST_F(BillStore, TotalsForAPrintComeFromTheStoredLines)
{
    BillSeen seen = open().seen; // stores the billiard's 45 minutes
    // 90 − 5 = 85, and Kdv stays 12,55 because the discount does not reduce it.
    EXPECT_EQ(storeBillTotals(db(), 10, 5, seen), TotalsResult::Stored);
    EXPECT_EQ(value(QStringLiteral("SELECT AraToplam||'|'||Indirim||'|'||Kdv||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=10")).toString(),
              QStringLiteral("90.0|5.0|12.55|85.0"));
    t.exec(QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende' WHERE Irsaliye_id=10"));
    // Once the document is no longer an Adisyon, the print is Closed and the earlier discount of 5
    // stays.
    EXPECT_EQ(storeBillTotals(db(), 10, 0, seen), TotalsResult::Closed);
    EXPECT_EQ(value(QStringLiteral("SELECT Indirim FROM Stokisl WHERE Irsaliye_id=10")).toDouble(), 5.0);
}

TEST_F(BillStore, APrintStoresNothingOverAHeaderChangedElsewhere)
{
    BillSeen seen = open().seen;
    // Another terminal's save gives the bill a customer and 10 off.
    const auto other = t.connect();
    const OpenedBill theirs = open(*other);
    BillSave s = saveOf(theirs, 10);
    s.cariKod = QStringLiteral("C01");
    ASSERT_EQ(saveBill(*other, s, theirs.lines), SaveResult::Saved);
    const BillSeen before = seen;
    // The other save changed the customer and the discount, so the print is Changed. seen is left
    // as it was, and the other terminal's C01, 10 and 80 remain.
    EXPECT_EQ(storeBillTotals(db(), 10, 0, seen), TotalsResult::Changed);
    EXPECT_EQ(seen, before);
    EXPECT_EQ(value(QStringLiteral("SELECT CariKod||'|'||Indirim||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=10")).toString(),
              QStringLiteral("C01|10.0|80.0"));
    // A print's own discount is what the window saw afterwards: its next save is its own.
    BillSeen mine = open().seen;
    // A Stored print updates mine to include its own discount of 5. The following save, using that
    // seen and a discount of 5, is therefore not taken for another terminal's change.
    ASSERT_EQ(storeBillTotals(db(), 10, 5, mine), TotalsResult::Stored);
    // Builds the save from a fresh opening on the other connection, with C01 set to match the
    // stored customer.
    BillSave again = saveOf(open(*other), 5);
    again.cariKod = QStringLiteral("C01");
    again.seen = mine;
    EXPECT_EQ(saveBill(db(), again, open().lines), SaveResult::Saved);
}

// A stored BToplam of 9e999 overflows a double, so the lines cannot be summed. The print is
// Refused with that message, and the header's three totals stay NULL.
TEST_F(BillStore, APrintOfStoredAmountsThatAreNoNumbersStoresNothing)
{
    BillSeen seen = open().seen;
    t.connect()->execScript(QStringLiteral("UPDATE StokKal SET BToplam=9e999 WHERE Skodu='CAY'"));
    QString problem;
    EXPECT_EQ(storeBillTotals(db(), 10, 0, seen, &problem), TotalsResult::Refused);
    EXPECT_EQ(problem, QStringLiteral("Adisyonun kayıtlı satırlarında sayı olmayan bir tutar var; yazdırılmadı."));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE AraToplam IS NULL AND Toplam IS NULL AND Kdv IS NULL")), 1);
}

// seen comes from an opening that showed 90, but another terminal deleted the billiard, so the
// stored lines total 15. Discounts above 15 (80 and 15.01) are refused, the stored subtotal is
// named in the message, and the header is left unchanged. A discount of 15 is stored and gives
// Toplam 0. A line deleted elsewhere does not make this print Changed.
TEST_F(BillStore, APrintsDiscountIsCheckedAgainstTheStoredLines)
{
    BillSeen seen = open().seen; // 90,00 on screen
    // Another terminal took the billiard off: 15,00 stored.
    t.connect()->execScript(QStringLiteral("DELETE FROM StokKal WHERE Skodu='BLD'"));
    struct Case {
        double discount;
        TotalsResult result;
    } cases[] = {{80, TotalsResult::Refused}, {15.01, TotalsResult::Refused}, {15, TotalsResult::Stored}};
    for (const Case& c : cases) {
        // The cases run in order on the same database, so the header is read again before each
        // one.
        const QString before = value(QStringLiteral("SELECT ISNULL(AraToplam,'')||'|'||ISNULL(Indirim,'')||'|'||ISNULL(Toplam,'') FROM Stokisl WHERE Irsaliye_id=10")).toString();
        QString problem;
        EXPECT_EQ(storeBillTotals(db(), 10, c.discount, seen, &problem), c.result) << c.discount;
        if (c.result == TotalsResult::Refused) {
            EXPECT_EQ(problem, QStringLiteral("İndirim alt toplamdan büyük olamaz! Kayıtlı adisyonun alt toplamı: 15,00 TL."));
            EXPECT_EQ(value(QStringLiteral("SELECT ISNULL(AraToplam,'')||'|'||ISNULL(Indirim,'')||'|'||ISNULL(Toplam,'') FROM Stokisl WHERE Irsaliye_id=10")).toString(), before);
        }
    }
    EXPECT_EQ(value(QStringLiteral("SELECT AraToplam||'|'||Indirim||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=10")).toString(),
              QStringLiteral("15.0|15.0|0.0"));
}

} // namespace
