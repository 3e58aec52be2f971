// The personal bill window: units moved between the two grids by double clicks, the split bill
// saved with the rest of the bill, paid and printed, and what another terminal sees.
#include "AdisyonFixture.h"

#include "kelvora/data/Bill.h"
#include "support/Columns.h"
#include "support/FakeReportPrinter.h"

using namespace adisyon;

namespace {

// Opens M1's bill and the personal bill window beside it.
void startSplit(BillTerminal& t)
{
    t.openBill();
    BillTerminal::click(t.bill().RzToolButton4);
    ASSERT_TRUE(KisiTahsil1->isVisible());
}

// Follows one split from the first move to payment: three teas moved, one returned, the cake
// added, a discount of 2 typed, the split saved, paid by card, and the rest of bill 10 paid in
// cash until table M1 is free.
TEST(SplitWindow, TheRoadOfASplitFromTheFirstMoveToAFreeTable)
{
    BillTerminal t;
    t.openBill();
    t.bill().cxMemo1->setPlainText(QStringLiteral("pencere"));
    // The bill window is moved away from x 10 on purpose, so the check that it sits at x 10
    // afterwards shows that opening the split window places it there.
    AdisyonForm1->move(300, 40);
    BillTerminal::click(t.bill().RzToolButton4);
    auto& s = t.split();
    ASSERT_TRUE(KisiTahsil1->isVisible());
    EXPECT_EQ(KisiTahsil1->windowTitle(), QStringLiteral("Kişisel Hesap"));
    EXPECT_EQ(AdisyonForm1->x(), 10);
    // The split window sits against the bill window's outer frame, at the same top and with the
    // same height.
    EXPECT_EQ(KisiTahsil1->x(), AdisyonForm1->x() + AdisyonForm1->frameGeometry().width());
    EXPECT_EQ(KisiTahsil1->y(), AdisyonForm1->y());
    EXPECT_EQ(KisiTahsil1->height(), AdisyonForm1->height());
    // The split's header boxes come from the bill: owner code 1, name M1, document B-7, waiter G1,
    // and the note typed on the bill before opening.
    EXPECT_EQ(QStringList({s.cxTextEdit2->text(), s.cxTextEdit3->text(), s.cxTextEdit4->text(), s.cxLookupComboBox1->currentText(), s.cxMemo1->toPlainText()}),
              QStringList({"1", "M1", "B-7", "G1", "pencere"}));
    // This date box later gives the day part of every stored split line's Tarih.
    EXPECT_EQ(s.cxDateEdit1->date(), QDate(2024, 3, 2));
    EXPECT_EQ(s.StaticText1->text(), QStringLiteral("Özel Adisyon"));
    const auto enabled = [](std::initializer_list<QToolButton*> bs) {
        QString out;
        for (QToolButton* b : bs)
            out += b->isEnabled() ? u'1' : u'0';
        return out;
    };
    // Before saving, only save (RzToolButton1) and close (RzToolButton2) are enabled; payment and
    // print wait for a stored split.
    EXPECT_EQ(enabled({s.RzToolButton1, s.RzToolButton3, s.RzToolButton5, s.RzToolButton2}), QStringLiteral("1001"));
    // While the split is open, the bill window's first three buttons are disabled.
    EXPECT_EQ(enabled({t.bill().RzToolButton1, t.bill().RzToolButton2, t.bill().RzToolButton3}), QStringLiteral("000"));

    // Three teas, one at a time: three lines of one, the bill's line gone.
    for (int i = 0; i < 3; ++i)
        BillTerminal::doubleClick(t.billGrid(), 0);
    // Each double click moves one unit, so the split gets three lines of one. Each tea's VAT is 5
    // × 8 / 108 = 0,37, and the three together are 1,11.
    EXPECT_EQ(BillTerminal::rows(t.splitGrid(), {0, 2, 4, 8}), QStringList({"CAY|1|G1|5,00", "CAY|1|G1|5,00", "CAY|1|G1|5,00"}));
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"PASTA|1", "BLD|45"}));
    EXPECT_EQ(s.cxCurrencyEdit1->text(), QStringLiteral("15,00 TL"));
    EXPECT_EQ(s.cxCurrencyEdit3->text(), QStringLiteral("1,11 TL"));
    // The bill started at 117: teas 15, cake 27, billiard 75. Moving 15 leaves 102.
    EXPECT_EQ(t.bill().cxCurrencyEdit1->text(), QStringLiteral("102,00 TL"));
    // One back: a new line of one on the bill, with its waiter and its own VAT rate.
    BillTerminal::doubleClick(t.splitGrid(), 2);
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2, 4}), QStringList({"PASTA|1|G2", "BLD|45|G2", "CAY|1|G1"}));
    // The bill's VAT is rounded per line: cake 27 × 18 / 118 = 4,12, billiard 11,44, tea 0,37, for
    // 15,93 in all.
    EXPECT_EQ(t.bill().cxCurrencyEdit3->text(), QStringLiteral("15,93 TL"));
    // With two teas left in the split, its net amount is 10,00.
    EXPECT_EQ(s.cxCurrencyEdit4->text(), QStringLiteral("10,00 TL"));
    // And the cake.
    BillTerminal::doubleClick(t.billGrid(), 0);
    BillTerminal::type(s.cxCurrencyEdit2, QStringLiteral("2"));
    // The cake joins and the discount of 2 is typed in: 10 + 27 − 2 = 35.
    EXPECT_EQ(s.cxCurrencyEdit4->text(), QStringLiteral("35,00 TL"));

    BillTerminal::click(s.RzToolButton1);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    const qint64 splitNo = KisiTahsil1->splitNo();
    // The new split's number must be above the existing bills 10 and 20.
    ASSERT_GT(splitNo, 20);
    EXPECT_EQ(s.cxTextEdit1->text(), QString::number(splitNo));
    // After saving, the bill window hides, and the buttons flip so that payment and print are on
    // and save and close are off.
    EXPECT_FALSE(AdisyonForm1->isVisible());
    EXPECT_EQ(enabled({s.RzToolButton1, s.RzToolButton3, s.RzToolButton5, s.RzToolButton2}), QStringLiteral("0110"));
    // The header stores the subtotal 37, the discount 2 and the net 35 as both Matrah and Toplam.
    // The note typed on the bill goes into Aciklama.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islem_Turu, Tipi, CariKod, Unvan, AraToplam, Indirim, Matrah, Toplam, SaticiKodu, Aciklama FROM Stokisl WHERE Irsaliye_id=%1").arg(splitNo)),
              QStringList({"Adisyon|Açık|1|M1|37|2|35|35|G1|pencere"}));
    // Every split line is stored with Plasiyer G1, including the cake that showed G2 on the bill.
    // The cake keeps its sent quantity of 1, and the two teas carry 0.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Skodu, Miktar, BToplam, Plasiyer, Yazdir FROM StokKal WHERE FisNo=%1 ORDER BY Id").arg(splitNo)),
              QStringList({"CAY|1|5|G1|0", "CAY|1|5|G1|0", "PASTA|1|27|G1|1"}));
    // Bill 10 keeps the billiard with its sent 10. The tea that came back holds the one sent unit.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Skodu, Miktar, Yazdir FROM StokKal WHERE FisNo=10 ORDER BY Id")),
              QStringList({"BLD|45|10", "CAY|1|1"}));
    // The split's double clicks move nothing once it is stored.
    BillTerminal::doubleClick(t.splitGrid(), 0);
    // A stored split no longer gives units back, so its row count stays at 3.
    EXPECT_EQ(t.splitGrid().recordCount(), 3);

    // Paid by card: the amount due is the split's, its discount taken once.
    auto card = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tahsilat"));
        EXPECT_EQ(w.ui->StaticText1->text(), QStringLiteral("\u20BA 35,00"));
        EXPECT_EQ(w.ui->RzStatusPane1->text(), QString::number(splitNo));
        BillTerminal::click(w.ui->RzBitBtn2);
        w.ui->cxLookupComboBox1->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to
        // pick the first bank as a user would.
        emit w.ui->cxLookupComboBox1->activated(0);
        BillTerminal::click(w.ui->RzBitBtn4);
    });
    BillTerminal::click(s.RzToolButton3);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_FALSE(KisiTahsil1->isVisible());
    EXPECT_TRUE(t.bill().RzToolButton1->isEnabled());
    // A card payment turns the split's Tipi into PP, with 35 received.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Tipi, Alinan FROM Stokisl WHERE Irsaliye_id=%1").arg(splitNo)), QStringList({"PP|35"}));
    // The table keeps its bill.
    EXPECT_EQ(t.state(QStringLiteral("M1")), 10);
    // Paying the split leaves table M1 holding bill 10 in both its state and its hint.
    EXPECT_EQ(t.hint(QStringLiteral("M1")), QStringLiteral("10"));

    // The rest in cash.
    t.openBill();
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"BLD|45", "CAY|1"}));
    auto cash = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        // The rest due is the tea 5 plus the billiard 75, which gives 80.
        EXPECT_EQ(w.ui->StaticText1->text(), QStringLiteral("\u20BA 80,00"));
        BillTerminal::click(w.ui->RzBitBtn4);
    });
    BillTerminal::click(t.bill().RzToolButton3);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.hint(QStringLiteral("M1")), QStringLiteral("0"));
    // The table's release is read on a second connection, so Durum 0 must be committed, not only
    // shown.
    const auto other = t.term.testDb().connect();
    EXPECT_EQ(test::scalar(*other, QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa='M1'")).toInt(), 0);
    // The card payment's cash row has 35 in both Gelir and Gider. The cash payment's row has only
    // Gelir 80, and its Gider is empty.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islemturu, Gelir, Gider, Aciklama FROM Kasa ORDER BY Id")),
              QStringList({QStringLiteral("Pos Tahsil|35|35|%1 Nolu Adisyon POS Tahsilatı").arg(splitNo), "Muh.Tahsil|80||10 Nolu Adisyon Tahsilatı"}));
}

// Moving a tea to the split must not change the Tarih of the lines left on the bill, and the moved
// line must keep its time of day.
TEST(SplitWindow, EveryLineKeepsItsTimeThroughTheSplit)
{
    BillTerminal t;
    startSplit(t);
    // Column 5 shows each line's time of day.
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 5}), QStringList({"CAY|20:10", "PASTA|20:12", "BLD|23:30"}));
    BillTerminal::doubleClick(t.billGrid(), 0);
    BillTerminal::click(t.split().RzToolButton1);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Skodu, Tarih FROM StokKal WHERE FisNo=10 ORDER BY Id")),
              QStringList({"CAY|2024-03-01T20:10:00.000", "PASTA|2024-03-01T20:12:00.000", "BLD|2024-03-01T23:30:00.000"}));
    // The split bill's day is its own date box's; the time is the line's.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Skodu, Tarih FROM StokKal WHERE FisNo=%1").arg(KisiTahsil1->splitNo())),
              QStringList({"CAY|2024-03-02T20:10:00.000"}));
    KisiTahsil1->close();
    t.openBill();
    // Reopening after closing the saved split shows the tea count down from 3 to 2, with every
    // time unchanged.
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2, 5}), QStringList({"CAY|2|20:10", "PASTA|1|20:12", "BLD|45|23:30"}));
}

// An extra grill line of 2 × 1250 tests column widths against a long name and a four-figure price.
TEST(SplitWindow, TheGuestsLinesReadWholeAtTheWindowsSize)
{
    // A long name and a four-figure price beside the tea, cake and billiard.
    BillTerminal t(QStringLiteral(
        "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Birim, Miktar, BFiyat, BToplam, Bkdv, Tarih, Plasiyer, Yazdir) VALUES"
        " (10, 'IZG', 'Karışık Izgara Porsiyon', 'PORS', 2, 1250, 2500, 8, '2024-03-01T21:38:00.000', 'G1', 2);"));
    startSplit(t);
    test::picture(KisiTahsil1, QStringLiteral("KisiTahsil-empty"));
    // One grill, a tea, the billiard (whole) and the cake.
    for (int row : {3, 0, 2, 1})
        BillTerminal::doubleClick(t.billGrid(), row);
    // Pending layout and paint events are run so that the pictures show the settled window.
    QCoreApplication::processEvents();
    test::picture(KisiTahsil1, QStringLiteral("KisiTahsil"));
    test::picture(AdisyonForm1, QStringLiteral("AdisyonForm-split"));
    ASSERT_EQ(BillTerminal::rows(t.splitGrid(), {0}), QStringList({"IZG", "CAY", "BLD", "PASTA"}));
    QTableView* v = t.splitGrid().view();
    // Rows in the bill's own font.
    EXPECT_EQ(v->font(), t.billGrid().view()->font());
    // At this fixed width of 577, each of the five columns must be at least as wide as the widest
    // text it shows, and the grid must need no scroll bar.
    EXPECT_EQ(KisiTahsil1->width(), 577);
    for (int row = 0; row < t.splitGrid().recordCount(); ++row)
        for (int c : {kelvora::BillGrid::cxGridKod, kelvora::BillGrid::cxGridAciklama, kelvora::BillGrid::cxGridMiktar,
                      kelvora::BillGrid::cxGridFiyat, kelvora::BillGrid::cxGridTutar}) {
            const QString text = t.splitGrid().displayText(row, c);
            EXPECT_GE(v->columnWidth(c), test::widthToShow(v, text)) << text.toStdString();
        }
    EXPECT_TRUE(test::fitsWithoutScrolling(v));
}

// Saving with nothing moved only informs. No header is written, and the bill window stays open.
TEST(SplitWindow, AnEmptySplitIsNotSaved)
{
    BillTerminal t;
    startSplit(t);
    t.dialogs.expectInform(QStringLiteral("Kişisel hesaba aktarılmış ürün yok!"));
    BillTerminal::click(t.split().RzToolButton1);
    t.dialogs.verify();
    // The Stokisl count stays at the 2 bills already there.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Stokisl")), QStringList({"2"}));
    EXPECT_TRUE(AdisyonForm1->isVisible());
}

// After the cake is moved but not saved, closing the split reopens bill 10 from the database, even
// though another table was right-pressed in between.
TEST(SplitWindow, KapatReopensTheSameBillAsStoredWhicheverTableWasPressedSince)
{
    BillTerminal t;
    startSplit(t);
    BillTerminal::doubleClick(t.billGrid(), 1);
    // Moving the single cake removes its line from the bill grid, which leaves 2 rows.
    EXPECT_EQ(t.billGrid().recordCount(), 2);
    // Another table pressed on the floor plan meanwhile.
    t.rightPress(QStringLiteral("M2"));
    // The right press opens the table's popup menu. It is hidden so that the close button can be
    // reached.
    Menu1->PopupMenu1->hide();
    BillTerminal::click(t.split().RzToolButton2);
    EXPECT_FALSE(KisiTahsil1->isVisible());
    ASSERT_TRUE(AdisyonForm1->isVisible());
    EXPECT_EQ(t.bill().cxTextEdit1->text(), QStringLiteral("10"));
    // The unsaved cake move is gone, and all three lines are back as stored.
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"CAY|3", "PASTA|1", "BLD|45"}));
    EXPECT_TRUE(t.bill().RzToolButton1->isEnabled());
}

TEST(SplitWindow, OpeningAnotherBillDropsTheMovesNotSaved)
{
    BillTerminal t;
    startSplit(t);
    BillTerminal::doubleClick(t.billGrid(), 1);
    // The cashier opens another table's bill from the floor plan meanwhile: the split may not
    // go on with M1's cake against M2's bill.
    t.openBill(QStringLiteral("M2"));
    EXPECT_FALSE(KisiTahsil1->isVisible());
    EXPECT_EQ(t.bill().cxTextEdit1->text(), QStringLiteral("20"));
    EXPECT_TRUE(t.bill().RzToolButton1->isEnabled());
    t.openBill();
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"CAY|3", "PASTA|1", "BLD|45"}));
}

TEST(SplitWindow, ANewSplitStartsWithoutTheLastOnesNumberAndDiscount)
{
    BillTerminal t;
    startSplit(t);
    BillTerminal::doubleClick(t.billGrid(), 0);
    BillTerminal::type(t.split().cxCurrencyEdit2, QStringLiteral("1"));
    BillTerminal::click(t.split().RzToolButton1);
    ASSERT_TRUE(KisiTahsil1->saved());
    // After saving, the discount box stays read-only even when it has focus.
    t.split().cxCurrencyEdit2->setFocus();
    EXPECT_TRUE(t.split().cxCurrencyEdit2->isReadOnly());
    KisiTahsil1->close();

    startSplit(t);
    // A second split starts with no number, a discount of 0 that can be edited, a zero total and
    // no lines.
    EXPECT_EQ(t.split().cxTextEdit1->text(), QString());
    EXPECT_EQ(t.split().cxCurrencyEdit2->value(), 0);
    EXPECT_FALSE(t.split().cxCurrencyEdit2->isReadOnly());
    EXPECT_EQ(t.split().cxCurrencyEdit4->text(), QStringLiteral("0,00 TL"));
    EXPECT_EQ(t.splitGrid().recordCount(), 0);
}

TEST(SplitWindow, NothingMovesFromALineBelowOneUnit)
{
    BillTerminal t(QStringLiteral(
        "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Birim, Miktar, BFiyat, Bkdv) VALUES (20, 'PEY', 'Peynir', 'KG', 0.5, 200, 8);"));
    t.openBill(QStringLiteral("M2"));
    BillTerminal::click(t.bill().RzToolButton4);
    // Row 1 is the 0,5 kg cheese. A double click there moves nothing because less than one unit is
    // left.
    BillTerminal::doubleClick(t.billGrid(), 1);
    EXPECT_EQ(t.splitGrid().recordCount(), 0);
    // The cheese still shows 0,5 × 200 = 100,00.
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 8}), QStringList({"KHV|20,00", "PEY|100,00"}));
}

TEST(SplitWindow, ABilliardLineGoesWholeToTheGuestAndIsChargedOnce)
{
    // Billiard 45 minutes at 100 an hour: 30 double clicks on its row.
    BillTerminal t;
    startSplit(t);
    // The first click moves the whole billiard line. After that the bill has only rows 0 and 1, so
    // the other 29 clicks land beyond its last row.
    for (int i = 0; i < 30; ++i)
        BillTerminal::doubleClick(t.billGrid(), 2);
    EXPECT_EQ(BillTerminal::rows(t.splitGrid(), {0, 2, 3, 5, 8}), QStringList({"BLD|45|SAAT|23:30|75,00"}));
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"CAY|3", "PASTA|1"}));
    // The billiard is 45 minutes at 100 an hour, which is 75,00. The bill keeps teas 15 plus cake
    // 27, which is 42,00.
    EXPECT_EQ(t.split().cxCurrencyEdit4->text(), QStringLiteral("75,00 TL"));
    EXPECT_EQ(t.bill().cxCurrencyEdit4->text(), QStringLiteral("42,00 TL"));

    BillTerminal::click(t.split().RzToolButton1);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    const qint64 splitNo = KisiTahsil1->splitNo();
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1").arg(splitNo)), QStringList({"75"}));

    // Ten minutes later the table's bill holds no billiard: bill and split together charge the
    // 75,00 of the billiard once.
    t.clock.set(now().addSecs(10 * 60));
    t.openBill();
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"CAY|3", "PASTA|1"}));
    EXPECT_EQ(t.bill().cxCurrencyEdit4->text(), QStringLiteral("42,00 TL"));
    // Across all bills only the split's billiard line carries an amount, so the 75 is charged
    // once.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT SUM(BToplam) FROM StokKal WHERE Skodu='BLD'")), QStringList({"75"}));
}

TEST(SplitWindow, ASplitOfABillSplitOnAnotherTerminalIsRefused)
{
    BillTerminal t;
    startSplit(t);
    BillTerminal::doubleClick(t.billGrid(), 0);
    // The other terminal splits a tea off the same bill first.
    {
        const auto other = t.term.testDb().connect();
        platform::Query h(*other), l(*other);
        // The second connection opens bill 10, takes one tea off it, and saves the split with the
        // fingerprint it opened. This changes the bill under this terminal's open window.
        const auto b = kelvora::data::openBill(h, l, 10, now());
        QList<kelvora::data::BillLine> rest = b.lines;
        const QList<kelvora::data::BillLine> split{*kelvora::data::takeOneUnit(rest, 0)};
        kelvora::data::BillSave save;
        save.docNo = 10;
        save.seen = b.seen;
        ASSERT_EQ(kelvora::data::saveSplit(*other, save, rest, {}, split).result, kelvora::data::SaveResult::Saved);
    }
    // This terminal's save is refused because the bill changed since it was opened. Nothing of its
    // own split is written.
    t.dialogs.expectInform(QStringLiteral("Adisyon siz açtıktan sonra başka bir terminalde değiştirildi; "
                                          "değişiklikleriniz kaydedilmedi. Adisyon yeniden açılıyor."));
    BillTerminal::click(t.split().RzToolButton1);
    t.dialogs.verify();
    EXPECT_FALSE(KisiTahsil1->isVisible());
    // Only the other terminal's split exists, and bill 10 holds the 2 teas that terminal left.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Tipi='Açık'")), QStringList({"1"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Miktar FROM StokKal WHERE FisNo=10 AND Skodu='CAY'")), QStringList({"2"}));
    // The bill window shows the bill as it is now.
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"CAY|2", "PASTA|1", "BLD|45"}));
}

// A split save that fails partway leaves no rows behind and keeps both grids as they were, so the
// same save can be tried again.
TEST(SplitWindow, AFailedSaveKeepsBothWindowsAsTheyWere)
{
    BillTerminal t;
    startSplit(t);
    BillTerminal::doubleClick(t.billGrid(), 1);
    // The trigger aborts any line insert outside bill 10, so the split's lines fail after its
    // header may have been written.
    t.db().execScript(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON StokKal WHEN NEW.FisNo<>10 BEGIN SELECT RAISE(ABORT, 'disk dolu'); END;"));
    BillTerminal::click(t.split().RzToolButton1);
    ASSERT_EQ(t.errors.size(), 1);
    EXPECT_FALSE(KisiTahsil1->saved());
    EXPECT_TRUE(KisiTahsil1->isVisible());
    EXPECT_TRUE(AdisyonForm1->isVisible());
    EXPECT_EQ(BillTerminal::rows(t.splitGrid(), {0}), QStringList({"PASTA"}));
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0}), QStringList({"CAY", "BLD"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=10")), QStringList({"3"}));
    // The Stokisl count is still 2, so the split's header did not remain either.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Stokisl")), QStringList({"2"}));
    // Once the fault is gone the same split saves.
    t.db().execScript(QStringLiteral("DROP TRIGGER fail;"));
    BillTerminal::click(t.split().RzToolButton1);
    EXPECT_TRUE(KisiTahsil1->saved());
}

TEST(SplitWindow, PrintPrintsTheSplitBill)
{
    BillTerminal t;
    t.withBillDesign();
    test::FakeReportPrinter printers;
    startSplit(t);
    BillTerminal::doubleClick(t.billGrid(), 1);
    // The cake is 27 and the discount 2, so the print must show 25,00.
    BillTerminal::type(t.split().cxCurrencyEdit2, QStringLiteral("2"));
    BillTerminal::click(t.split().RzToolButton1);
    BillTerminal::click(t.split().RzToolButton5);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    // Printing positions Menu1's document query on the split's own number.
    EXPECT_EQ(Menu1->qStokFis.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), KisiTahsil1->splitNo());
    ASSERT_EQ(printers.jobs().size(), 1);
    const QStringList printed = printers.jobs()[0].texts();
    // The document number is printed zero-padded to six digits.
    for (const QString& text : {QStringLiteral("Fiş No: %1").arg(KisiTahsil1->splitNo(), 6, 10, QLatin1Char('0')), QStringLiteral("Pasta"), QStringLiteral("25,00 ₺")})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString() << " not in " << printed.join(u'|').toStdString();
    // The billiard stays on bill 10, so it must not appear on the split's print.
    EXPECT_FALSE(printed.contains(QStringLiteral("Bilardo")));
}

} // namespace
