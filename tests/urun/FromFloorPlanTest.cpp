// From a click on a free table of the floor plan to a saved order in the kitchen queue, with
// lines entered by code, by scale label and through the add-product window.
#include "ProductFixture.h"
#include "kelvo/KelvoFixture.h"

#include "kelvora/front/Login.h"
#include "kelvora/front/TableButton.h"
#include "ui_Login.h"

namespace {

TEST(FromFloorPlan, FreeTableToSavedAndQueuedOrder)
{
    test::FakePointer pointer;
    testsupport::ScriptedDialogs dialogs;
    // The terminal's database is built from both the order rows and the product rows, so the floor
    // plan, menu and cards all exist before startup.
    test::TestTerminal t(siparis::Rows + urun::ProductRows);
    kelvotest::writePicture(t.dir(), QStringLiteral("Default.bmp"));
    auto login = testsupport::onModal<TLogin1>([](TLogin1& f) { test::logIn(f, QStringLiteral("1")); }); // waiter G1
    t.startUp();
    const auto value = [&](const QString& sql) { return test::scalar(t.db(), sql); };
    // The table's Id is later expected as the order's CariKod and as the value of the table's
    // Durum column.
    const qint64 m1 = value(QStringLiteral("SELECT Id FROM MasaTanim WHERE Masa='M1'")).toLongLong();

    kelvora::TableButton* table = Menu1->tableButton(QStringLiteral("M1"));
    ASSERT_NE(table, nullptr);
    // Clicking the free table opens the order window with a fresh document number, which all the
    // later queries use.
    QTest::mouseClick(table, Qt::LeftButton);
    QCoreApplication::processEvents();
    TSiparisForm1& w = *SiparisForm1;
    ASSERT_TRUE(w.isVisible());
    const qint64 no = w.currentDocNo();
    ASSERT_GT(no, 0);
    Ui::TSiparisForm1& ui = *w.ui;

    // Two Ayran by code, cheese by scale label, one double Köfte from the menu with a note.
    const auto enter = [&](const QString& code, const QString& quantity) {
        // The quantity is set before Return is pressed in the code box, because the entry reads
        // the quantity box when the code is taken.
        ui.cxTextEdit2->setText(quantity);
        ui.cxTextEdit1->setFocus();
        QTest::keyClicks(ui.cxTextEdit1, code);
        QTest::keyClick(ui.cxTextEdit1, Qt::Key_Return);
    };
    enter(QStringLiteral("K2"), QStringLiteral("2"));
    // The quantity 2 is overridden by the label's weight, so the stored Miktar is 1,234.
    enter(QStringLiteral("2712345012348"), QStringLiteral("2"));
    {
        // The handler is registered before the double-click opens the add-product window. It picks
        // portion row 2 (Duble), types a note and confirms.
        auto add = testsupport::onModal<TUrunEkle1>([](TUrunEkle1& f) {
            QTableView* portions = f.ui->cxGrid1DBTableView1;
            QTest::mouseClick(portions->viewport(), Qt::LeftButton, {}, portions->visualRect(portions->model()->index(2, 0)).center());
            f.ui->cxMemo1->setFocus();
            QTest::keyClicks(f.ui->cxMemo1, QStringLiteral("sogansiz"));
            QTest::mouseClick(f.ui->suiButton3, Qt::LeftButton);
        });
        QTableView* menu = ui.cxGrid2DBTableView1;
        int row = -1;
        // The loop keeps the last row named Köfte; the test fails below if there is none.
        for (int r = 0; r < menu->model()->rowCount(); ++r)
            if (menu->model()->index(r, 0).data().toString() == QStringLiteral("Köfte"))
                row = r;
        ASSERT_GE(row, 0);
        const QPoint at = menu->visualRect(menu->model()->index(row, 0)).center();
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(menu->viewport(), Qt::LeftButton, {}, at);
        // runs() == 1 shows that the single click plus the double-click opened the add-product
        // window exactly once.
        ASSERT_EQ(add.runs(), 1);
    }
    ASSERT_EQ(w.cxGrid1TableView1->recordCount(), 3);

    QTest::mouseClick(ui.suiButton1, Qt::LeftButton); // Kaydet
    QCoreApplication::processEvents();
    dialogs.verify();

    EXPECT_EQ(value(QStringLiteral("SELECT CariKod||'|'||Unvan||'|'||SaticiKodu||'|'||Islem_Turu||'|'||Depo FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).toString(),
              QStringLiteral("%1|M1|G1|Adisyon|Merkez Depo").arg(m1));
    // 2 × 12 + 1,234 × 100 + 11 = 158,4. AraToplam is expected to equal Toplam.
    EXPECT_NEAR(value(QStringLiteral("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).toDouble(), 24 + 123.4 + 11, 1e-4);
    EXPECT_NEAR(value(QStringLiteral("SELECT AraToplam FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).toDouble(), 158.4, 1e-4);

    platform::Query lines(t.db(), QStringLiteral("SELECT * FROM StokKal WHERE FisNo=:p ORDER BY Id"));
    lines.setParam(QStringLiteral("p"), no);
    lines.open();
    ASSERT_EQ(lines.recordCount(), 3);
    struct Line {
        const char* skodu;
        QString aciklama;
        // BkdvTop is the VAT inside the gross amount. For example, 24 × 18 / 118 = 3,661 gives
        // 3,66, 123,4 × 8 / 108 = 9,137 gives 9,14, and 11 × 8 / 108 = 0,815 gives 0,81.
        double miktar, bfiyat, btoplam, bkdv, bkdvtop;
        QString note, grup;
    } expected[] = {
        {"K2", QStringLiteral("Ayran"), 2, 12, 24, 18, 3.66, {}, QStringLiteral("İçecek")},
        {"2712345", QStringLiteral("Tartılı Peynir"), 1.234, 100, 123.4, 8, 9.14, {}, QStringLiteral("YEMEK")},
        {"K1", QStringLiteral("Köfte Duble"), 1, 11, 11, 8, 0.81, QStringLiteral("sogansiz"), QStringLiteral("Izgara")},
    };
    for (const Line& e : expected) {
        SCOPED_TRACE(e.skodu);
        const auto f = [&](const char* n) { return lines.fieldByName(QString::fromLatin1(n)); };
        EXPECT_EQ(f("Skodu").asString(), QString::fromLatin1(e.skodu));
        EXPECT_EQ(f("Aciklama").asString(), e.aciklama);
        EXPECT_NEAR(f("Miktar").asFloat(), e.miktar, 1e-5);
        EXPECT_NEAR(f("Cikan").asFloat(), e.miktar, 1e-5);
        EXPECT_NEAR(f("BFiyat").asFloat(), e.bfiyat, 1e-5);
        EXPECT_NEAR(f("BToplam").asFloat(), e.btoplam, 1e-4);
        EXPECT_NEAR(f("Bkdv").asFloat(), e.bkdv, 1e-6);
        EXPECT_DOUBLE_EQ(f("BkdvTop").asFloat(), e.bkdvtop); // to the cent
        EXPECT_EQ(f("OzelAcik5").asString(), e.note);
        EXPECT_EQ(f("Grup").asString(), e.grup);
        EXPECT_EQ(f("CariUnvan").asString(), QStringLiteral("M1"));
        EXPECT_EQ(f("Plasiyer").asString(), QStringLiteral("G1"));
        // Yazdir is still 0 after the save; it is checked before the print button is pressed.
        EXPECT_EQ(f("Yazdir").asFloat(), 0);
        lines.next();
    }
    // After the save the table's Durum holds the order's document number, which marks the table as
    // taken.
    EXPECT_EQ(value(QStringLiteral("SELECT Durum FROM MasaTanim WHERE Id=%1").arg(m1)).toLongLong(), no);

    ASSERT_TRUE(ui.suiButton5->isEnabled());
    QTest::mouseClick(ui.suiButton5, Qt::LeftButton); // Yazdır
    QCoreApplication::processEvents();
    // Printing writes the document number with printer 1 into the Yazici queue.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Yazdir||'/'||Yazici) FROM Yazici")).toString(), QStringLiteral("%1/1").arg(no));
    EXPECT_NE(w.currentDocNo(), no) << "a new order follows the print";
    EXPECT_EQ(w.cxGrid1TableView1->recordCount(), 0);
    // The table still points at the printed order even though the window has moved on to a new,
    // empty one.
    EXPECT_EQ(value(QStringLiteral("SELECT Durum FROM MasaTanim WHERE Id=%1").arg(m1)).toLongLong(), no);
    w.hide();
}

} // namespace
