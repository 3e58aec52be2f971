// The bill window driven as a user drives it: opened from the table menu, discount typed,
// saved, printed, and what the database holds afterwards.
#include "AdisyonFixture.h"

#include "kelvora/backoffice/CariBul.h"
#include "support/FakeReportPrinter.h"

using namespace adisyon;
using kelvora::BillGrid;

namespace {

TEST(BillWindow, OpensTheTablesBillWithHourlyLinesUpToTheMinute)
{
    // The fixture's clock is already past midnight, so the billiard line that started at 23:30
    // counts 45 minutes when the bill opens.
    BillTerminal t;
    t.openBill();
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    ASSERT_TRUE(AdisyonForm1->isVisible());
    EXPECT_EQ(AdisyonForm1->windowTitle(), QStringLiteral("Adisyon Fişi"));

    auto& b = t.bill();
    // The field shows the bill's number, 10, and the test expects it to be disabled, so it cannot
    // be edited.
    EXPECT_EQ(b.cxTextEdit1->text(), QStringLiteral("10"));
    EXPECT_FALSE(b.cxTextEdit1->isEnabled());
    EXPECT_EQ(b.cxTextEdit2->text(), QStringLiteral("1"));
    EXPECT_EQ(b.cxTextEdit3->text(), QStringLiteral("M1"));
    EXPECT_EQ(b.cxDateEdit1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(b.cxTextEdit4->text(), QStringLiteral("B-7"));
    EXPECT_EQ(b.cxLookupComboBox1->currentText(), QStringLiteral("G1"));

    const QStringList header{QStringLiteral("Kod"), QStringLiteral("Açıklama"), QStringLiteral("Miktar"), QStringLiteral("Birim"),
                             QStringLiteral("Garson"), QStringLiteral("Başlangıç"), QStringLiteral("Fiyat"), QStringLiteral("Kdv"), QStringLiteral("Tutar")};
    for (int c = 0; c < BillGrid::ColumnCount; ++c)
        EXPECT_EQ(t.billGrid().view()->model()->headerData(c, Qt::Horizontal).toString(), header[c]);
    // Each line's amount is quantity times price, except the hourly line, which is priced per hour
    // and counted in minutes. So 45 minutes at 100,00 an hour gives 100 × 45 / 60 = 75,00.
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 1, 2, 3, 4, 5, 6, 7, 8}),
              QStringList({"CAY|Çay|3|ADET|G1|20:10|5,00|8|15,00",
                           "PASTA|Pasta|1|ADET|G2|20:12|27,00|18|27,00",
                           "BLD|Bilardo|45|SAAT|G2|23:30|100,00|18|75,00"}));
    // The footer sums the quantities and the amounts: 3 + 1 + 45 = 49, and 15 + 27 + 75 = 117.
    EXPECT_EQ(t.billGrid().footerText(), QStringLiteral("Miktar: 49        Tutar: 117,00"));
    EXPECT_EQ(b.cxCurrencyEdit1->text(), QStringLiteral("117,00 TL"));
    // VAT is taken out of prices that already include it, as amount × rate / (100 + rate): 15 ×
    // 8/108 = 1,11, 27 × 18/118 = 4,12 and 75 × 18/118 = 11,44, which sum to 16,67.
    EXPECT_EQ(b.cxCurrencyEdit3->text(), QStringLiteral("16,67 TL"));
    EXPECT_EQ(b.cxCurrencyEdit4->text(), QStringLiteral("117,00 TL"));
    // The opening stored the billiard's minutes and amount at once.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Miktar, BToplam FROM StokKal WHERE Skodu='BLD'")), QStringList({"45|75"}));
}

TEST(BillWindow, QuantitiesShowTheirDecimalsAndWholeOnesNone)
{
    // Bill 20 holds one coffee; a weighed cheese and half and one and a half portions join it.
    BillTerminal t(QStringLiteral(R"(
INSERT INTO StokKal (FisNo, IslemTuru, Islem, Skodu, Aciklama, Birim, Miktar, BFiyat, BToplam, Bkdv, BkdvTop, Tarih, Plasiyer, Yazdir) VALUES
  (20, 'Çıkış', 'Adisyon', 'PYN', 'Peynir', 'KG', 0.028, 500, 14, 8, 1.04, '2024-03-01T21:05:00.000', 'G2', 0.028),
  (20, 'Çıkış', 'Adisyon', 'KBP', 'Kebap', 'PORS', 1.5, 200, 300, 8, 22.22, '2024-03-01T21:06:00.000', 'G2', 1.5),
  (20, 'Çıkış', 'Adisyon', 'PLV', 'Pilav', 'PORS', 0.5, 40, 20, 8, 1.48, '2024-03-01T21:07:00.000', 'G2', 0.5);
)"));
    t.openBill(QStringLiteral("M2"));
    ASSERT_TRUE(AdisyonForm1->isVisible());
    // Whole quantities show no decimals, and fractional ones show every decimal they have. The
    // 0,028 kg of cheese is not rounded to 0,03.
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {BillGrid::cxGridKod, BillGrid::cxGridMiktar, BillGrid::cxGridTutar}),
              QStringList({"KHV|1|20,00", "PYN|0,028|14,00", "KBP|1,5|300,00", "PLV|0,5|20,00"}));
    // 1 + 0,028 + 1,5 + 0,5 = 3,028 and 20 + 14 + 300 + 20 = 354.
    EXPECT_EQ(t.billGrid().footerText(), QStringLiteral("Miktar: 3,028        Tutar: 354,00"));
    // The column is wide enough for the decimals.
    QTableView* v = t.billGrid().view();
    // The quantity column is checked against the pixel width of the longest decimal text, so the
    // value is not clipped.
    EXPECT_GE(v->columnWidth(BillGrid::cxGridMiktar), v->fontMetrics().horizontalAdvance(QStringLiteral("0,028")));
}

TEST(BillWindow, ABillGoneSinceTheButtonWasDrawnDoesNotOpen)
{
    // Each case changes the database after the table button was drawn. The test expects a message
    // and no window.
    struct Case {
        const char* name;
        QString sql;
        QString message;
    } cases[] = {
        {"table freed", QStringLiteral("UPDATE MasaTanim SET Durum=0 WHERE Masa='M1'"), QStringLiteral("Bu masada açık adisyon yok!")},
        {"bill paid", QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende', Tipi='P' WHERE Irsaliye_id=10"),
         QStringLiteral("Bu adisyon artık açık değil; başka bir terminalde ödenmiş ya da silinmiş olabilir.")},
    };
    for (const Case& c : cases) {
        BillTerminal t;
        // This runs on a separate connection, the way another terminal would.
        t.term.testDb().connect()->execScript(c.sql);
        t.dialogs.expectInform(c.message);
        t.openBill();
        t.dialogs.verify();
        EXPECT_FALSE(AdisyonForm1->isVisible()) << c.name;
        EXPECT_TRUE(t.errors.isEmpty()) << c.name;
    }
}

TEST(BillWindow, ABillWithALineThatCannotBeChargedIsNamedAndNotOpened)
{
    // Written by another program: a VAT rate of -100 would make the line's VAT part infinite.
    BillTerminal t(QStringLiteral("UPDATE StokKal SET Bkdv=-100 WHERE FisNo=10 AND Skodu='PASTA';"));
    // The message names the line by its position (1-based) and by its code and description, so the
    // cashier can find it.
    t.dialogs.expectInform(QStringLiteral("Bu adisyon açılamıyor: 2. satır (PASTA Pasta): KDV oranı 0 ile 100 arasında olmalı."));
    t.openBill();
    t.dialogs.verify();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_FALSE(AdisyonForm1->isVisible());
    // The stored lines keep their old values. The billiard still holds 10 and 16,67, unlike the
    // opening in the first test, which wrote the minutes. A refused opening therefore writes
    // nothing.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Skodu, Miktar, BToplam, BkdvTop FROM StokKal WHERE FisNo=10 ORDER BY Id")),
              QStringList({"CAY|3|15|1,11", "PASTA|1|27|4,12", "BLD|10|16,67|2,54"}));
    // Empty fields: the header totals were never stored.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT AraToplam, Kdv, Toplam FROM Stokisl WHERE Irsaliye_id=10")), QStringList({"||"}));
}

TEST(BillWindow, DiscountIsTakenOnceThroughSaveAndPayment)
{
    BillTerminal t;
    t.openBill();
    auto& b = t.bill();
    // 117 − 17 = 100. The discount is applied to the subtotal as the text is typed.
    BillTerminal::type(b.cxCurrencyEdit2, QStringLiteral("17"));
    EXPECT_EQ(b.cxCurrencyEdit4->text(), QStringLiteral("100,00 TL"));
    // Typing on does not take it again.
    QTest::keyClick(b.cxCurrencyEdit2, Qt::Key_End);
    EXPECT_EQ(b.cxCurrencyEdit4->text(), QStringLiteral("100,00 TL"));
    BillTerminal::click(b.RzToolButton1);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    // The stored VAT stays 16,67, the VAT of the lines before discount. Only the total, 100, is
    // reduced by the discount.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT AraToplam, Indirim, Kdv, Toplam FROM Stokisl WHERE Irsaliye_id=10")),
              QStringList({"117|17|16,67|100"}));
    EXPECT_TRUE(AdisyonForm1->isVisible());

    // The payment asks for the subtotal less the discount, once, after the save.
    QString big;
    double due = 0;
    // The handler runs while the payment window is modal, reads what it shows and closes it
    // without paying.
    auto payment = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        big = w.ui->StaticText1->text();
        due = w.ui->cxCurrencyEdit2->value();
        w.close();
    });
    BillTerminal::click(b.RzToolButton3);
    EXPECT_EQ(big, QStringLiteral("\u20BA 100,00"));
    EXPECT_EQ(due, 100);
}

TEST(BillWindow, TypedDiscountsThatCannotBeUsedAreRefused)
{
    // Each typed discount is refused on save, and the header's discount stays empty.
    struct Case {
        QString typed;
        QString message;
    } cases[] = {
        {QStringLiteral("200"), QStringLiteral("İndirim alt toplamdan büyük olamaz!")},
        {QStringLiteral("-5"), QStringLiteral("İndirim eksi olamaz!")},
        {QStringLiteral("1.000"), QStringLiteral("İndirim bir sayı olmalı: \"1.000\"")},
    };
    for (const Case& c : cases) {
        BillTerminal t;
        t.openBill();
        BillTerminal::type(t.bill().cxCurrencyEdit2, c.typed);
        t.dialogs.expectInform(c.message);
        BillTerminal::click(t.bill().RzToolButton1);
        t.dialogs.verify();
        // An empty discount means no save reached the header.
        EXPECT_TRUE(t.dbRows(QStringLiteral("SELECT Indirim FROM Stokisl WHERE Irsaliye_id=10")) == QStringList({""})) << c.typed.toStdString();
    }
}

TEST(BillWindow, SaveAndReopenKeepStartTimesSentQuantitiesAndNotes)
{
    BillTerminal t;
    t.openBill();
    BillTerminal::click(t.bill().RzToolButton1);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    // Saving writes back what the opening read, unchanged: start times, notes, barcodes and the
    // per-line stored fields. The billiard keeps the 10 in Yazdir while its quantity becomes 45.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Skodu, Miktar, Tarih, Yazdir, OzelAcik5, Barkod, OzelAcik1, Grup1, Tipi, Depo, DovizTipi FROM StokKal WHERE FisNo=10 ORDER BY Id")),
              QStringList({"CAY|3|2024-03-01T20:10:00.000|1|az şekerli|8690|ince belli|A|Mamul|Merkez Depo|TL",
                           "PASTA|1|2024-03-01T20:12:00.000|1|||||Mamul|Merkez Depo|TL",
                           "BLD|45|2024-03-01T23:30:00.000|10|||||Hizmet|Merkez Depo|TL"}));
    BillTerminal::click(t.bill().RzToolButton2); // Vazgeç closes
    EXPECT_FALSE(AdisyonForm1->isVisible());

    // Half an hour later the billiard has run 75 minutes from its own start.
    t.clock.set(now().addSecs(30 * 60));
    t.openBill();
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2, 5, 8}),
              QStringList({"CAY|3|20:10|15,00", "PASTA|1|20:12|27,00", "BLD|75|23:30|125,00"}));
    // Reopening updates the existing lines and adds none.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=10")), QStringList({"3"}));
}

TEST(BillWindow, ASaveAfterAWaiterAddedLinesElsewhereIsRefusedAndTheBillReloaded)
{
    BillTerminal t;
    t.openBill();
    // A waiter on another terminal adds a cake to the same bill.
    t.term.testDb().connect()->execScript(QStringLiteral(
        "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Birim, Miktar, BFiyat, Bkdv, Yazdir) VALUES (10, 'PASTA', 'Pasta', 'ADET', 2, 27, 18, 0)"));
    t.dialogs.expectInform(QStringLiteral("Adisyon siz açtıktan sonra başka bir terminalde değiştirildi; "
                                          "değişiklikleriniz kaydedilmedi. Adisyon yeniden açılıyor."));
    // The save compares the bill with what was seen when it was opened. Because a line was added,
    // the save is refused and the window reloads.
    BillTerminal::click(t.bill().RzToolButton1);
    t.dialogs.verify();
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=10")), QStringList({"4"}));
    EXPECT_EQ(t.billGrid().recordCount(), 4);
    // After the reload: 117 + 2 × 27 = 171.
    EXPECT_EQ(t.bill().cxCurrencyEdit1->text(), QStringLiteral("171,00 TL"));
    // Now it saves.
    BillTerminal::click(t.bill().RzToolButton1);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}

TEST(BillWindow, PrintShowsTheTotalsTheGuestOwes)
{
    BillTerminal t;
    t.withBillDesign();
    test::FakeReportPrinter printers;
    t.openBill();
    // The stored header still has no totals; the billiard's minutes came with the opening.
    BillTerminal::type(t.bill().cxCurrencyEdit2, QStringLiteral("7"));
    // Printing stores the header first: 117 − 7 = 110 is in the database before the single print
    // job.
    BillTerminal::click(t.bill().RzToolButton5);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT AraToplam, Indirim, Toplam FROM Stokisl WHERE Irsaliye_id=10")), QStringList({"117|7|110"}));
    ASSERT_EQ(printers.jobs().size(), 1);
    const QStringList printed = printers.jobs()[0].texts();
    // The document number is printed zero-padded to six digits, and the total carries the lira
    // sign.
    for (const char* text : {"Fiş No: 000010", "Bilardo", "75,00", "110,00 ₺"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << " not in " << printed.join(u'|').toStdString();
}

TEST(BillWindow, PrintWithoutAnyPrinterSaysSo)
{
    BillTerminal t;
    t.withBillDesign();
    // Constructed with two empty lists, the fake printer offers nothing to print to. The print is
    // refused with a message, and the window stays open.
    test::FakeReportPrinter printers({}, {});
    t.openBill();
    t.dialogs.expectInform(QStringLiteral("Yazıcı bulunamadı, adisyon yazdırılamadı!"));
    BillTerminal::click(t.bill().RzToolButton5);
    t.dialogs.verify();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_TRUE(AdisyonForm1->isVisible());
}

TEST(BillWindow, APrintsDiscountBeyondTheStoredLinesIsRefusedAndNothingPrinted)
{
    BillTerminal t;
    t.withBillDesign();
    test::FakeReportPrinter printers;
    t.openBill(); // 117,00 on screen
    // Another terminal takes the cake and the billiard off: 15,00 stored.
    t.term.testDb().connect()->execScript(QStringLiteral("DELETE FROM StokKal WHERE FisNo=10 AND Skodu<>'CAY'"));
    BillTerminal::type(t.bill().cxCurrencyEdit2, QStringLiteral("80"));
    // The discount is checked against the stored subtotal, not the one on screen. So 80 passes
    // against 117 but fails against 15, and the message gives the stored figure.
    t.dialogs.expectInform(QStringLiteral("İndirim alt toplamdan büyük olamaz! Kayıtlı adisyonun alt toplamı: 15,00 TL."));
    BillTerminal::click(t.bill().RzToolButton5);
    t.dialogs.verify();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_TRUE(printers.jobs().isEmpty());
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT AraToplam, Indirim, Toplam FROM Stokisl WHERE Irsaliye_id=10")), QStringList({"||"}));
}

TEST(BillWindow, ADoubleClickWithoutThePersonalBillMovesNothing)
{
    BillTerminal t;
    t.openBill();
    // Without the split window opened by RzToolButton4 first, a double click moves no line and
    // leaves the split empty.
    BillTerminal::doubleClick(t.billGrid(), 0);
    EXPECT_EQ(BillTerminal::rows(t.billGrid(), {0, 2}), QStringList({"CAY|3", "PASTA|1", "BLD|45"}));
    EXPECT_EQ(KisiTahsil1->lines().size(), 0);
}

TEST(BillWindow, CustomerSearchOpensInTheBillsModeAndComesBack)
{
    BillTerminal t;
    t.openBill();
    QString caption;
    // The search window's caption is read while it is modal, before it closes.
    auto search = testsupport::onModal<TCariBul1>([&](TCariBul1& w) {
        caption = w.windowTitle();
        w.close();
    });
    BillTerminal::click(t.bill().SpeedButton1);
    EXPECT_EQ(caption, QStringLiteral("Adisyon Cari Seç"));
    // Once closed, the shared search window gets back its own caption.
    EXPECT_EQ(CariBul1->windowTitle(), QStringLiteral("Cari Bul"));
}

} // namespace
