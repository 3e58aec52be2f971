/*
 * Drives the order window through saves and reads back what they leave in Stokisl (a document
 * keyed by Irsaliye_id), StokKal (its lines, keyed by FisNo), MasaTanim's Durum and the Yazici
 * print queue. Each test opens a table bill or a new order, fills the grid by appendLine or by
 * typed keys, clicks suiButton1 and queries the database; scripted dialogs answer confirmations,
 * and the fixture's error sink collects failures. The cases cover each column a save writes,
 * repeated saves, lines changed after a save, owner, waiter and line checks, discounts stored from
 * the bill window, cent precision, and a database failure part-way through.
 */
#include "OrderFixture.h"

#include "kelvora/data/Bill.h"
#include "platform/db/DbValue.h"
#include "platform/os/Clock.h"
#include "support/FakeOs.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>

#include <functional>

using namespace siparis;

namespace {

using SaveTest = OrderTest;

TEST_F(SaveTest, TableBillFromNewBillToKitchenQueue)
{
    // A fixed clock makes the stored line Tarih comparable: lines carry 19:45:10, while the
    // header's Tarih holds the date at midnight.
    test::FakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(19, 45, 10)));
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M2")));
    const qint64 no = w().currentDocNo();
    ASSERT_GT(no, 0);

    // The new header: stored at once, without owner until the save; the table is taken.
    EXPECT_TRUE(w().isVisible());
    // Opening the bill takes the table at once by writing the document number into its Durum.
    EXPECT_EQ(durum("M2"), no);
    EXPECT_EQ(db("SELECT Tipi||'|'||Islem_Turu||'|'||Kdv_Onay||'|'||SaticiKodu||'|'||Depo||'|'||Tarih FROM Stokisl WHERE Irsaliye_id=%1", no).toString(),
              QStringLiteral("Acik|Adisyon|1|G1|Merkez Depo|2024-03-01T00:00:00.000"));
    EXPECT_TRUE(db("SELECT CariKod FROM Stokisl WHERE Irsaliye_id=%1", no).isNull());
    // Set while the document is unsaved; the save clears it again.
    EXPECT_FALSE(db("SELECT OzelAcik10 FROM Stokisl WHERE Irsaliye_id=%1", no).isNull());
    // The number is shown zero-padded to six digits, e.g. 42 as "000042".
    EXPECT_EQ(edit("cxDBTextEdit1")->text(), QStringLiteral("%1").arg(no, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(edit("cxDBButtonEdit2")->text(), QString::number(tableId("M2")));
    EXPECT_EQ(edit("cxDBButtonEdit1")->text(), QStringLiteral("M2"));
    EXPECT_EQ(waiterBox()->currentText(), QStringLiteral("G1"));
    // Before the first save only suiButton1 is enabled of the three.
    EXPECT_EQ(buttons(), (Buttons{true, false, false}));
    EXPECT_TRUE(button("suiButton2")->isEnabled());
    EXPECT_TRUE(button("suiButton4")->isEnabled());
    EXPECT_EQ(grid().recordCount(), 0);

    addTwoLines();
    // Code YOK has no card in StokKart, so the save finds no card values for this line.
    grid().appendLine(QStringLiteral("Özel"), 1, QStringLiteral("ADET"), 5, 5, 8, QStringLiteral("YOK"), 0);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // 15 + 12 + 5 = 32; with no discount AraToplam and Toplam are equal.
    EXPECT_EQ(db("SELECT CariKod||'|'||Unvan||'|'||AraToplam||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(),
              QStringLiteral("%1|M2|32.0|32.0").arg(tableId("M2")));
    EXPECT_TRUE(db("SELECT OzelAcik10 FROM Stokisl WHERE Irsaliye_id=%1", no).isNull());
    EXPECT_EQ(durum("M2"), no);

    // Every column the save writes, line by line.
    platform::Query lines(t.db(), QStringLiteral("SELECT * FROM StokKal WHERE FisNo=:p ORDER BY Id"));
    lines.setParam(QStringLiteral("p"), no);
    lines.open();
    ASSERT_EQ(lines.recordCount(), 3);
    const auto f = [&](const char* n) { return lines.fieldByName(QString::fromLatin1(n)); };
    const QString cari = QString::number(tableId("M2"));
    EXPECT_EQ(f("IslemTuru").asString(), QStringLiteral("Çıkış"));
    EXPECT_EQ(f("Islem").asString(), QStringLiteral("Adisyon"));
    EXPECT_EQ(f("CariKod").asString(), cari);
    EXPECT_EQ(f("CariUnvan").asString(), QStringLiteral("M2"));
    EXPECT_EQ(f("Sid").asInteger(), 1);
    EXPECT_EQ(f("Skodu").asString(), QStringLiteral("K1"));
    EXPECT_EQ(f("Barkod").asString(), QStringLiteral("869001"));
    EXPECT_EQ(f("Aciklama").asString(), QStringLiteral("Köfte"));
    EXPECT_EQ(f("Birim").asString(), QStringLiteral("PORS"));
    EXPECT_DOUBLE_EQ(f("Miktar").asFloat(), 2);
    EXPECT_DOUBLE_EQ(f("Cikan").asFloat(), 2);
    EXPECT_DOUBLE_EQ(f("Giren").asFloat(), 0);
    EXPECT_DOUBLE_EQ(f("Bkdv").asFloat(), 8);
    // VAT is taken out of a price that includes it: 15 x 8 / 108 = 1.111, stored as 1.11.
    EXPECT_NEAR(f("BkdvTop").asFloat(), 1.11, 0.005);
    EXPECT_DOUBLE_EQ(f("BFiyat").asFloat(), 7.5);
    EXPECT_DOUBLE_EQ(f("BToplam").asFloat(), 15);
    // Compared with QVariant(0.0), so each column must hold a real zero, not null.
    for (const char* zero : {"Bisk", "Bisk2", "Bisk3", "Bisk4", "BiskTop1", "BiskTop2", "BiskTop3", "BiskTop4", "DovizFiyat", "DovizToplam"})
        EXPECT_EQ(f(zero).value(), QVariant(0.0)) << zero;
    EXPECT_EQ(f("DovizTipi").asString(), QStringLiteral("TL"));
    EXPECT_EQ(QStringList({f("Grup").asString(), f("Grup1").asString(), f("Grup2").asString(), f("Grup3").asString(), f("Grup4").asString()}),
              QStringList({"Izgara", "A2", "A3", "A4", "A5"}));
    EXPECT_EQ(f("Depo").asString(), QStringLiteral("Merkez Depo"));
    // The card's " Mamul " arrives without its spaces.
    EXPECT_EQ(f("Tipi").asString(), QStringLiteral("Mamul"));
    EXPECT_EQ(f("Tarih").asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(19, 45, 10)));
    EXPECT_EQ(f("Plasiyer").asString(), QStringLiteral("G1"));
    EXPECT_TRUE(f("Carp2").isNull());
    EXPECT_TRUE(f("Carp3").isNull());
    EXPECT_TRUE(f("BelgeNo").isNull());
    EXPECT_EQ(f("OzelAcik1").asString(), QStringLiteral("acı"));
    // Stored as an empty string, not null, although K1's card gives no OzelAcik2.
    EXPECT_EQ(f("OzelAcik2").value(), QVariant(QStringLiteral("")));
    EXPECT_EQ(f("OzelAcik5").asString(), QStringLiteral("az pişmiş"));
    EXPECT_DOUBLE_EQ(f("Yazdir").asFloat(), 0);
    lines.next();
    // 12 x 18 / 118 = 1.830.
    EXPECT_NEAR(f("BkdvTop").asFloat(), 1.83, 0.005);
    EXPECT_DOUBLE_EQ(f("BToplam").asFloat(), 12);
    EXPECT_DOUBLE_EQ(f("Yazdir").asFloat(), 1); // the sent quantity the grid holds
    lines.next();
    // No card with that code: the card's values stay empty.
    EXPECT_EQ(f("Sid").asInteger(), 0);
    // The concatenation is empty only if all four columns are empty.
    EXPECT_EQ(f("Barkod").asString() + f("Grup").asString() + f("Tipi").asString() + f("OzelAcik1").asString(), QString());

    // After the save: print or start anew, not save again until the header changes.
    EXPECT_EQ(buttons(), (Buttons{false, true, true}));
    EXPECT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), no);

    // A printer of the menu queues the document and keeps it in the window.
    const QList<QAction*> items = w().suiPopupMenu2->actions();
    // Items follow YaziciTanim's order, so index 1 is the second printer inserted, Bar.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Bar"));
    items[1]->trigger();
    const qint64 bar = db("SELECT Id FROM YaziciTanim WHERE YaziciAdi='Bar'").toLongLong();
    // ORDER BY Id DESC with a scalar read takes the newest queue row.
    EXPECT_EQ(db("SELECT Yazdir||'|'||Yazici FROM Yazici ORDER BY Id DESC").toString(), QStringLiteral("%1|%2").arg(no).arg(bar));
    EXPECT_EQ(w().currentDocNo(), no);

    // A line added after the save enables "Kaydet" as a header change does; "Yazdır" asks before
    // it leaves that line unsaved, then queues with 1 and leaves the window on a fresh
    // table-less order, without that line.
    grid().appendLine(QStringLiteral("Ayran"), 1, QStringLiteral("ADET"), 12, 12, 18, QStringLiteral("K2"), 2);
    EXPECT_TRUE(button("suiButton1")->isEnabled());
    dialogs.expectConfirm(QStringLiteral("Kaydedilmemiş ürünler silinecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton5"));
    dialogs.verify();
    // The print through suiButton5 queues the document with Yazici 1, while the menu's row above
    // used Bar's Id.
    EXPECT_EQ(db("SELECT Yazdir||'|'||Yazici FROM Yazici ORDER BY Id DESC").toString(), QStringLiteral("%1|1").arg(no));
    // One row from the menu, one from suiButton5.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Yazici"), 2);
    EXPECT_NE(w().currentDocNo(), no);
    EXPECT_EQ(db("SELECT Tipi FROM Stokisl WHERE Irsaliye_id=%1", w().currentDocNo()).toString(), QStringLiteral("Açık"));
    EXPECT_EQ(grid().recordCount(), 0);
    EXPECT_EQ(edit("cxDBButtonEdit1")->text(), QString());
    // Still three lines: the Ayran added after the save was left out, as the confirmation said.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 3);
}

// Lines changed after a save (added, taken off, a quantity typed) are saved with "Kaydet" at
// once; "Yazdır" and the printer menu ask before they leave them out, and "Hayır" keeps them.
TEST_F(SaveTest, LinesChangedAfterASaveAreSavedAndNotDroppedUnasked)
{
    const QString question = QStringLiteral("Kaydedilmemiş ürünler silinecek Emin misiniz?");
    QTableWidget* view = grid().table();
    // change alters the grid after a save; stored is the expected group_concat of Aciklama:Miktar
    // after saving again, with Miktar read as a real, e.g. "Köfte:2.0".
    struct Case {
        const char* name;
        std::function<void()> change;
        QString stored;
    } const cases[] = {
        {"added by its code",
         [&] {
             QTest::keyClicks(edit("cxTextEdit1"), QStringLiteral("K2"));
             QTest::keyClick(edit("cxTextEdit1"), Qt::Key_Return);
         },
         QStringLiteral("Köfte:2.0,Ayran:1.0,Ayran:1.0")},
        {"taken off",
         [&] {
             view->selectRow(0);
             // Removing a line asks first; Yes lets the removal go ahead.
             dialogs.expectConfirm(QStringLiteral(" Silmek İstediğinize Emin misiniz?"), testsupport::DlgAnswer::Yes);
             click(button("suiButton4"));
         },
         QStringLiteral("Ayran:1.0")},
        {"quantity typed",
         [&] {
             view->setFocus();
             view->setCurrentIndex(view->model()->index(0, TOrderLineGrid::cxGrid1Miktar));
             view->edit(view->currentIndex());
             QWidget* editor = view->indexWidget(view->currentIndex());
             ASSERT_NE(editor, nullptr);
             QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(editor, QStringLiteral("3"));
             QTest::keyClick(editor, Qt::Key_Return);
             // The editor hands its value over once the key is handled.
             QCoreApplication::sendPostedEvents();
         },
         QStringLiteral("Köfte:3.0,Ayran:1.0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
        const qint64 no = w().currentDocNo();
        addTwoLines();
        click(button("suiButton1"));
        ASSERT_EQ(buttons(), (Buttons{false, true, true}));

        c.change();
        EXPECT_TRUE(button("suiButton1")->isEnabled());
        // Each of the two print paths asks once; No keeps the document and its unsaved lines, so
        // no queue row is written and the document number stays.
        dialogs.expectConfirm(question, testsupport::DlgAnswer::No);
        click(button("suiButton5"));
        dialogs.expectConfirm(question, testsupport::DlgAnswer::No);
        w().suiPopupMenu2->actions().first()->trigger();
        dialogs.verify();
        EXPECT_EQ(w().currentDocNo(), no);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Yazici"), 0);

        // Saving again stores the changed lines in place of the earlier ones, e.g. the removal
        // leaves only "Ayran:1.0".
        click(button("suiButton1"));
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(db("SELECT group_concat(Aciklama||':'||Miktar) FROM (SELECT Aciklama, Miktar FROM StokKal WHERE FisNo=%1 ORDER BY Id)", no).toString(),
                  c.stored);
        EXPECT_EQ(buttons(), (Buttons{false, true, true}));
        // Nothing left unsaved: printed without a question.
        click(button("suiButton5"));
        dialogs.verify();
        // group_concat of a single row is that row's Yazdir, so this also shows exactly one row
        // was queued.
        EXPECT_EQ(db("SELECT group_concat(Yazdir) FROM Yazici").toLongLong(), no);

        w().hide();
        // M1 is freed and the queue emptied, so the next case starts from the same state as the
        // first.
        t.testDb().exec(QStringLiteral("UPDATE MasaTanim SET Durum=0; DELETE FROM Yazici;"));
    }
}

// A quantity or price typed into the grid gives the line its amount: what the document's total
// says is what its stored lines charge, so a payment from the order list takes what was ordered.
TEST_F(SaveTest, ATypedQuantityOrPriceGivesTheLineItsAmount)
{
    QTableWidget* view = grid().table();
    // Opens the cell editor on row 0 of the given column, replaces its text and commits with
    // Return; ASSERT_NE is allowed here because the lambda returns void.
    const auto type = [&](int column, const QString& text) {
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, column));
        view->edit(view->currentIndex());
        QWidget* editor = view->indexWidget(view->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    };
    const struct {
        const char* name;
        int column;
        const char* typed;
    } cases[] = {
        {"quantity", TOrderLineGrid::cxGrid1Miktar, "3"},
        {"price", TOrderLineGrid::cxGrid1Fiyat, "12,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
        const qint64 no = w().currentDocNo();
        addTwoLines();
        type(c.column, QString::fromLatin1(c.typed));
        // E.g. quantity 3 x 7.5 = 22.5, or 2 x 12.5 = 25.
        EXPECT_DOUBLE_EQ(grid().number(0, TOrderLineGrid::cxGrid1Tutar),
                         grid().number(0, TOrderLineGrid::cxGrid1Miktar) * grid().number(0, TOrderLineGrid::cxGrid1Fiyat));
        click(button("suiButton1"));
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        // Quantity case: 22.5 + 12 = 34.5; price case: 25 + 12 = 37; the header total must match
        // both the stored amounts and quantity times price.
        EXPECT_DOUBLE_EQ(db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toDouble(),
                         db("SELECT SUM(BToplam) FROM StokKal WHERE FisNo=%1", no).toDouble());
        EXPECT_DOUBLE_EQ(db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toDouble(),
                         db("SELECT SUM(Miktar*BFiyat) FROM StokKal WHERE FisNo=%1", no).toDouble());
        w().hide();
        t.testDb().exec(QStringLiteral("UPDATE MasaTanim SET Durum=0;"));
    }
}

TEST_F(SaveTest, SavingTwiceKeepsOneSetOfLines)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));
    // A header change enables "Kaydet" again; the grid loses a line meanwhile.
    grid().table()->selectRow(0);
    dialogs.expectConfirm(QStringLiteral(" Silmek İstediğinize Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton4"));
    // Same owner code, a new name and waiter index 1 (G2): the header change that enables
    // suiButton1 again.
    chooseOwner(edit("cxDBButtonEdit2")->text(), QStringLiteral("M1 pencere"), 1);
    EXPECT_TRUE(button("suiButton1")->isEnabled());
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // One line, not three: the second save replaces the first save's lines rather than adding to
    // them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 1);
    EXPECT_EQ(db("SELECT Aciklama||'|'||Plasiyer||'|'||CariUnvan FROM StokKal WHERE FisNo=%1", no).toString(), QStringLiteral("Ayran|G2|M1 pencere"));
    EXPECT_EQ(db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toDouble(), 12);
}

TEST_F(SaveTest, OrderWithoutTableOwnedByCustomerMarksNoTable)
{
    // Table M2's Id is 2; the customer's code is "2" too. Neither the save nor "Vazgeç" may
    // touch that table.
    ASSERT_EQ(tableId("M2"), 2);
    // The bill on M2 is saved first so that M2's Durum holds its number before the order below.
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M2")));
    const qint64 bill = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));
    ASSERT_EQ(durum("M2"), bill);

    click(button("suiButton9")); // "Yeni Sipariş"
    const qint64 order = w().currentDocNo();
    ASSERT_NE(order, bill);
    // Unlike a table bill, a new order starts with no waiter and no SaticiKodu.
    EXPECT_EQ(waiterBox()->currentText(), QString()); // no waiter on a new order
    EXPECT_EQ(db("SELECT Tipi FROM Stokisl WHERE Irsaliye_id=%1", order).toString(), QStringLiteral("Açık"));
    EXPECT_TRUE(db("SELECT SaticiKodu FROM Stokisl WHERE Irsaliye_id=%1", order).isNull());

    // The customer code "2" equals M2's Id, so a save that took CariKod for a table Id would
    // change M2's Durum.
    chooseOwner(QStringLiteral("2"), QStringLiteral("Ali Veli"), 1);
    grid().appendLine(QStringLiteral("Köfte"), 1, QStringLiteral("PORS"), 7.5, 7.5, 8, QStringLiteral("K1"), 1);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(db("SELECT CariKod||'|'||Unvan||'|'||SaticiKodu||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", order).toString(),
              QStringLiteral("2|Ali Veli|G2|7.5"));
    EXPECT_EQ(db("SELECT CariKod||'|'||CariUnvan FROM StokKal WHERE FisNo=%1", order).toString(), QStringLiteral("2|Ali Veli"));
    EXPECT_EQ(durum("M2"), bill);

    // suiButton2 asks, then removes the order's header and closes the window, leaving M2 held by
    // its bill.
    dialogs.expectConfirm(QStringLiteral("Sipariş [İPTAL] edilecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton2"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(order)), 0);
    EXPECT_EQ(durum("M2"), bill);
    EXPECT_FALSE(w().isVisible());
}

TEST_F(SaveTest, ADiscountGivenInTheBillWindowStaysTakenWhenTheOrderIsSavedAgain)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));
    // The bill window on another terminal prints the bill with 10 off.
    auto other = t.testDb().connect();
    platform::Query h(*other), l(*other);
    kelvora::data::BillSeen seen = kelvora::data::openBill(h, l, no, QDateTime::currentDateTime()).seen;
    ASSERT_EQ(kelvora::data::storeBillTotals(*other, no, 10, seen), kelvora::data::TotalsResult::Stored);

    // A waiter adds an ayran here and saves: the discount is still taken, once.
    grid().appendLine(QStringLiteral("Ayran"), 1, QStringLiteral("ADET"), 12, 12, 18, QStringLiteral("K2"), 2);
    chooseOwner(edit("cxDBButtonEdit2")->text(), QStringLiteral("M1"), 1);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // 15 + 12 + 12 = 39 before discount, minus 10 gives 29.
    EXPECT_EQ(db("SELECT AraToplam||'|'||Indirim||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(),
              QStringLiteral("39.0|10.0|29.0"));

    // Lines taken off below a discount raised meanwhile: refused, nothing changes.
    seen = kelvora::data::openBill(h, l, no, QDateTime::currentDateTime()).seen;
    ASSERT_EQ(kelvora::data::storeBillTotals(*other, no, 20, seen), kelvora::data::TotalsResult::Stored);
    // Two removals of row 0 leave only the 12,00 Ayran, below the 20 discount.
    grid().table()->clearSelection();
    grid().table()->selectRow(0);
    dialogs.expectConfirm(QStringLiteral(" Silmek İstediğinize Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton4"));
    grid().table()->selectRow(0);
    dialogs.expectConfirm(QStringLiteral(" Silmek İstediğinize Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton4"));
    ASSERT_EQ(grid().recordCount(), 1);
    // A header change so suiButton1 is enabled for the refused save.
    chooseOwner(edit("cxDBButtonEdit2")->text(), QStringLiteral("M1"), 0);
    dialogs.expectInform(QStringLiteral("İndirim alt toplamdan büyük olamaz! Siparişin indirimi: 20,00 TL, ürünlerin toplamı: 12,00 TL; kaydedilmedi."));
    click(button("suiButton1"));
    dialogs.verify();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The refusal writes nothing: totals and all three lines stay as before.
    EXPECT_EQ(db("SELECT AraToplam||'|'||Indirim||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(),
              QStringLiteral("39.0|20.0|19.0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 3);
}

TEST_F(SaveTest, AReviewedOrderKeepsItsDiscount)
{
    // Order 50: 30,00 of lines, 5 off, listed with 25 to pay.
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, SaticiKodu, AraToplam, Indirim, Toplam) VALUES (50, 'Adisyon', 'Açık', 'C1', 'Ali', 'G2', 30, 5, 25);
INSERT INTO StokKal (FisNo, Aciklama, Miktar, Birim, BFiyat, BToplam, Bkdv, BkdvTop, Skodu, Sid, Yazdir) VALUES
  (50, 'Köfte', 2, 'PORS', 7.5, 15, 8, 1.11, 'K1', 1, 2), (50, 'Ayran', 1, 'ADET', 12, 12, 18, 1.83, 'K2', 2, 0),
  (50, 'Su', 1, 'ADET', 3, 3, 8, 0.22, 'K3', 3, 1);
)"));
    // no is the new order's own number, not 50.
    w().newOrder();
    const qint64 no = w().currentDocNo();
    w().qTeslimat1.first();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 50);
    // suiButton6 loads the listed order 50 into the window; its total 30 - 5 = 25 is shown.
    click(button("suiButton6"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(w().qStokIslem1.fieldByName(QStringLiteral("Toplam")).asFloat(), 25);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The save stores it under the new number with the discount carried over.
    EXPECT_EQ(db("SELECT AraToplam||'|'||Indirim||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(),
              QStringLiteral("30.0|5.0|25.0"));
}

TEST_F(SaveTest, LineAmountsAreStoredToTheCent)
{
    // quantity, price, Tutar, VAT rate -> stored BFiyat, BToplam and BkdvTop. BToplam is
    // quantity times price, BkdvTop comes from Tutar, both to the cent; large amounts keep
    // their cents (single precision would store 150 000,01 as 150 000,02).
    struct Case {
        double miktar, fiyat, tutar, kdv;
        double bFiyat, bToplam, bkdvTop;
    } const cases[] = {
        {2, 7.5, 15, 8, 7.5, 15, 1.11},
        {1.234, 100, 123.4, 8, 100, 123.4, 9.14},
        {3, 0.1, 0.3, 8, 0.1, 0.3, 0.02},
        {3, 1.15, 3.45, 18, 1.15, 3.45, 0.53},
        {1, 150000.01, 150000.01, 0, 150000.01, 150000.01, 0},
    };
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    for (const Case& c : cases)
        grid().appendLine(QStringLiteral("Satır"), c.miktar, QStringLiteral("ADET"), c.fiyat, c.tutar, c.kdv, QStringLiteral("K1"), 1);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    platform::Query lines(t.db(), QStringLiteral("SELECT * FROM StokKal WHERE FisNo=:p ORDER BY Id"));
    lines.setParam(QStringLiteral("p"), no);
    lines.open();
    ASSERT_EQ(lines.recordCount(), int(std::size(cases)));
    for (const Case& c : cases) {
        // Quantities differ per case, so the trace names the failing one.
        SCOPED_TRACE(c.miktar);
        const auto f = [&](const char* n) { return lines.fieldByName(QString::fromLatin1(n)).asFloat(); };
        EXPECT_DOUBLE_EQ(f("Miktar"), c.miktar);
        EXPECT_DOUBLE_EQ(f("Cikan"), c.miktar);
        EXPECT_DOUBLE_EQ(f("BFiyat"), c.bFiyat);
        EXPECT_DOUBLE_EQ(f("BToplam"), c.bToplam);
        EXPECT_DOUBLE_EQ(f("BkdvTop"), c.bkdvTop);
        lines.next();
    }
    // The total is the sum of Tutar to the cent.
    EXPECT_DOUBLE_EQ(db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toDouble(), 150142.16);
    EXPECT_DOUBLE_EQ(db("SELECT AraToplam FROM Stokisl WHERE Irsaliye_id=%1", no).toDouble(), 150142.16);
}

// owner, waiter and lines say what the case fills in before saving; message is the notice the save
// must show.
struct CheckCase {
    const char* name;
    bool owner;
    bool waiter;
    bool lines;
    const char* message;
};

class SaveChecks : public OrderTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SaveChecks, RefusesWithItsMessageAndChangesNothing)
{
    const CheckCase& c = GetParam();
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    chooseOwner(c.owner ? QStringLiteral("1") : QString(), c.owner ? QStringLiteral("M1") : QString(), c.waiter ? 0 : -1);
    if (!c.waiter) {
        // Sets the box back to no selection after the activated signal has been handled.
        waiterBox()->setCurrentIndex(-1);
    }
    if (c.lines)
        addTwoLines();
    const Buttons before = buttons();
    dialogs.expectInform(QString::fromUtf8(c.message));
    click(button("suiButton1"));
    dialogs.verify();
    // Nothing stored: no lines, the header Unvan still null, M1 still held, the same buttons
    // enabled and the grid keeping its lines.
    EXPECT_EQ(count("SELECT COUNT(*) FROM StokKal"), 0);
    EXPECT_TRUE(db("SELECT Unvan FROM Stokisl WHERE Irsaliye_id=%1", no).isNull());
    EXPECT_EQ(durum("M1"), no);
    EXPECT_EQ(buttons(), before);
    EXPECT_EQ(grid().recordCount(), c.lines ? 2 : 0);
}

// Cases are named by their name field. NoOwnerNoWaiter shows that a missing owner is reported
// before a missing waiter.
INSTANTIATE_TEST_SUITE_P(, SaveChecks,
                         ::testing::Values(CheckCase{"NoOwner", false, true, true, "Sipariş Sahibi Seçilmemiş"},
                                           CheckCase{"NoOwnerNoWaiter", false, false, false, "Sipariş Sahibi Seçilmemiş"},
                                           CheckCase{"NoWaiter", true, false, true, "Garson Seçilmemiş"},
                                           CheckCase{"NoLines", true, true, false, "Ürün girilmemiş"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, FailurePartWayLeavesThePreviousState)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 2);

    // The database refuses the third line.
    t.testDb().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON StokKal WHEN NEW.Aciklama='Bozuk' "
                                   "BEGIN SELECT RAISE(ABORT, 'satır reddedildi'); END;"));
    // The new name M1 yeni must not reach the header if the save fails.
    chooseOwner(edit("cxDBButtonEdit2")->text(), QStringLiteral("M1 yeni"), 1);
    grid().appendLine(QStringLiteral("Bozuk"), 1, QStringLiteral("ADET"), 3, 3, 8, QStringLiteral("K1"), 1);
    grid().appendLine(QStringLiteral("Çay"), 1, QStringLiteral("ADET"), 2, 2, 8, QStringLiteral("K1"), 1);
    click(button("suiButton1"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("satır reddedildi"))) << errors[0].toStdString();
    // The earlier lines stay and the header keeps M1 and 27: the whole save is undone, not only
    // the refused line.
    EXPECT_EQ(db("SELECT group_concat(Aciklama) FROM (SELECT Aciklama FROM StokKal WHERE FisNo=%1 ORDER BY Id)", no).toString(),
              QStringLiteral("Köfte,Ayran"));
    EXPECT_EQ(db("SELECT Unvan||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(), QStringLiteral("M1|27.0"));
    // The window still holds the unsaved change, and a retry after the cause is gone stores it.
    EXPECT_TRUE(button("suiButton1")->isEnabled());
    t.testDb().exec(QStringLiteral("DROP TRIGGER refuse;"));
    errors.clear();
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The retry stores all four lines: 27 + 3 + 2 = 32.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 4);
    EXPECT_EQ(db("SELECT Unvan||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(), QStringLiteral("M1 yeni|32.0"));
}

TEST_F(SaveTest, HeaderRemovedElsewhereLeavesNoLinesBehind)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    // Another terminal deletes the header while the window still holds it.
    t.testDb().exec(QStringLiteral("DELETE FROM Stokisl WHERE Irsaliye_id=%1;").arg(no));
    dialogs.expectInform(QStringLiteral("Bu sipariş artık yok; kaydedilmedi."));
    click(button("suiButton1"));
    dialogs.verify();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // No line is written under a document that no longer exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM StokKal"), 0);
}

TEST_F(SaveTest, EmptiedNumberStopsTheSaveBeforeAnyWrite)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    addTwoLines();
    // Row index 1 loses its quantity, and the error names it as "satır 2", counting from one.
    grid().setValue(1, TOrderLineGrid::cxGrid1Miktar, QVariant());
    click(button("suiButton1"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("satır 2"))) << errors[0].toStdString();
    // The check runs before any write, so no line is stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM StokKal"), 0);
}

} // namespace
