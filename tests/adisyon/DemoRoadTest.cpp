// The demo restaurant end to end: a waiter takes an order at a free table, the cashier opens its
// bill, splits a guest's share off and takes it by card, takes the rest in cash, and the table
// is free for every terminal, with the movements the payments leave.
#include "kelvo/KelvoFixture.h"

#include "kelvora/data/TableState.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/BillGrid.h"
#include "kelvora/front/KisiTahsil.h"
#include "kelvora/front/SiparisUnit2.h"
#include "kelvora/front/Tahsilat.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "support/SqlScript.h"
#include "ui_AdisyonForm.h"
#include "ui_KisiTahsil.h"
#include "ui_SiparisUnit2.h"
#include "ui_Tahsilat.h"

#include <QDir>
#include <QFile>
#include <QTableView>

namespace {

void click(QAbstractButton* b)
{
    // A click on a disabled button would do nothing and pass silently, so the test fails here
    // instead and names the button.
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    // This lets queued slots run before the test checks the outcome.
    QCoreApplication::processEvents();
}

void doubleClick(kelvora::BillGrid& g, int row)
{
    QTableView* v = g.view();
    // The point clicked is the centre of the row's description cell.
    const QPoint at = v->visualRect(v->model()->index(row, kelvora::BillGrid::cxGridAciklama)).center();
    // A single click first selects the row, then the double click acts on it.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
}

void type(QLineEdit* e, const QString& text)
{
    e->setFocus();
    // Ctrl+A and Backspace clear the box, so the typed text replaces the old text rather than
    // adding to it.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

TEST(DemoRoad, ATablesBillSplitToAGuestByCardAndTheRestInCash)
{
    test::FakePointer pointer;
    testsupport::ScriptedDialogs dialogs;
    test::TestTerminal t(testsupport::readSourceFile(QStringLiteral("db/demo.sql")), QStringLiteral("ADMIN"));
    // The demo's images are copied into the terminal's directory, where the program looks for them
    // under Images.
    const QDir demo(QStringLiteral(KELVORA_SOURCE_DIR "/demo"));
    QDir(t.dir()).mkpath(QStringLiteral("Images"));
    for (const QString& f : QDir(demo.filePath(QStringLiteral("Images"))).entryList(QDir::Files))
        QFile::copy(demo.filePath(QStringLiteral("Images/") + f), t.dir() + QStringLiteral("/Images/") + f);
    QStringList errors;
    // Every error reported through the sink is collected, so a step can assert that none occurred.
    // The previous sink is put back at the end.
    const auto previousSink = platform::setErrorSink([&](const QString& m) { errors << m; });
    test::FakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(19, 0)));
    auto login = testsupport::onModal<TLogin1>([](TLogin1& f) { test::logIn(f, QStringLiteral("1111")); });
    t.startUp();

    // The waiter: a free table, two Adana, three teas and the billiard table, saved.
    QTest::mouseClick(Menu1->tableButton(QStringLiteral("Masa 1")), Qt::LeftButton);
    ASSERT_TRUE(SiparisForm1->isVisible());
    Ui::TSiparisForm1& order = *SiparisForm1->ui;
    // For each item, the quantity is set first, then the code is typed and Return adds the line.
    for (const auto& [code, quantity] : {std::pair{"Y001", "2"}, std::pair{"S001", "3"}, std::pair{"O001", "1"}}) {
        order.cxTextEdit2->setText(QString::fromLatin1(quantity));
        order.cxTextEdit1->setFocus();
        QTest::keyClicks(order.cxTextEdit1, QString::fromLatin1(code));
        QTest::keyClick(order.cxTextEdit1, Qt::Key_Return);
    }
    click(order.suiButton1);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    SiparisForm1->close();
    // Firing the timer refreshes the floor plan at once. The table button's state then holds the
    // new bill's number.
    Menu1->Timer1.fire(); // the floor plan follows within a tick
    const qint64 bill = Menu1->tableButton(QStringLiteral("Masa 1"))->state().toLongLong();
    ASSERT_GT(bill, 0);

    // An hour and a half later the cashier opens the bill: the billiard counts 90 minutes.
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(20, 30)));
    QTest::mousePress(Menu1->tableButton(QStringLiteral("Masa 1")), Qt::RightButton);
    QTest::mouseRelease(Menu1->tableButton(QStringLiteral("Masa 1")), Qt::RightButton);
    QMenu* menu = Menu1->PopupMenu1;
    ASSERT_TRUE(menu->isVisible());
    // The second entry of the table's context menu opens the bill window.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Menu1->popupItem(1)).center());
    menu->hide();
    ASSERT_TRUE(AdisyonForm1->isVisible());
    Ui::TAdisyonForm1& b = *AdisyonForm1->ui;
    kelvora::BillGrid& billGrid = *b.cxGrid1TableView1;
    QStringList lines;
    for (int r = 0; r < billGrid.recordCount(); ++r)
        lines << billGrid.displayText(r, kelvora::BillGrid::cxGridKod) + u'|' + billGrid.displayText(r, kelvora::BillGrid::cxGridMiktar)
                     + u'|' + billGrid.displayText(r, kelvora::BillGrid::cxGridTutar);
    // 90 minutes at 300,00 makes the billiard 200,00 an hour. Two Adana at 640 and three teas at
    // 60 bring the total to 1.000,00.
    EXPECT_EQ(lines, QStringList({"Y001|2|640,00", "S001|3|60,00", "O001|90|300,00"}));
    EXPECT_EQ(b.cxCurrencyEdit4->text(), QStringLiteral("1.000,00 TL"));

    // One guest's Adana and tea, split off and paid by card.
    click(b.RzToolButton4);
    // Each double click moves one unit of its row into the split: one Adana at 320 plus one tea at
    // 20 makes 340.
    doubleClick(billGrid, 0);
    doubleClick(billGrid, 1);
    Ui::TKisiTahsil1& s = *KisiTahsil1->ui;
    EXPECT_EQ(s.cxCurrencyEdit4->text(), QStringLiteral("340,00 TL"));
    click(s.RzToolButton1);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The split gets its own document number. The Kasa and Stokisl rows checked below are keyed by
    // it.
    const qint64 split = KisiTahsil1->splitNo();
    {
        auto card = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
            click(w.ui->RzBitBtn2);
            w.ui->cxLookupComboBox1->setCurrentIndex(0);
            // Setting the index does not emit activated, which Qt emits only for user choices, so
            // it is emitted by hand.
            emit w.ui->cxLookupComboBox1->activated(0);
            click(w.ui->RzBitBtn4);
        });
        click(s.RzToolButton3);
        ASSERT_EQ(card.runs(), 1);
    }
    // The table still holds the original bill, because only the split has been paid.
    EXPECT_EQ(Menu1->tableButton(QStringLiteral("Masa 1"))->state(), QString::number(bill));

    // The rest in cash.
    QTest::mousePress(Menu1->tableButton(QStringLiteral("Masa 1")), Qt::RightButton);
    QTest::mouseRelease(Menu1->tableButton(QStringLiteral("Masa 1")), Qt::RightButton);
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Menu1->popupItem(1)).center());
    menu->hide();
    // 1.000 − 340 = 660 remains on the bill.
    EXPECT_EQ(b.cxCurrencyEdit4->text(), QStringLiteral("660,00 TL"));
    {
        auto cash = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
            type(w.ui->cxCalcEdit1, QStringLiteral("700"));
            // Change is handed over less due: 700 − 660 = 40.
            EXPECT_EQ(w.ui->cxCurrencyEdit3->text(), QStringLiteral("40,00 TL"));
            click(w.ui->RzBitBtn4);
        });
        click(b.RzToolButton3);
        ASSERT_EQ(cash.runs(), 1);
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // Free here and for any other terminal.
    EXPECT_EQ(Menu1->tableButton(QStringLiteral("Masa 1"))->state(), QStringLiteral("0"));
    const auto other = t.testDb().connect();
    EXPECT_EQ(test::scalar(*other, QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa='Masa 1'")).toInt(), 0);
    // A fresh connection sees the table free, so every terminal sees the same state.
    EXPECT_EQ(kelvora::data::countTables(*other).open, 0);

    // The card payment books income and outgo of 340 with the bank. The cash payment books 660 as
    // income only.
    EXPECT_EQ(test::rows(*other, QStringLiteral("SELECT Tarih, KasaAdi, CariKod, Unvan, Islemturu, Banka, CekilenTutar, NakitTutar, Gelir, Gider, Aciklama FROM Kasa ORDER BY Id")),
              QStringList({QStringLiteral("2024-03-01T00:00:00.000|Merkez Kasa|1|Masa 1|Pos Tahsil|Ziraat Bankası|340|0|340|340|%1 Nolu Adisyon POS Tahsilatı").arg(split),
                           QStringLiteral("2024-03-01T00:00:00.000|Merkez Kasa|1|Masa 1|Muh.Tahsil||||660||%1 Nolu Adisyon Tahsilatı").arg(bill)}));
    EXPECT_EQ(test::rows(*other, QStringLiteral("SELECT b.KasaIslemNo=k.Id, b.HesapNo, b.Giren FROM BankIslem b JOIN Kasa k ON k.Islemturu='Pos Tahsil'")),
              QStringList({"1|TR410001000123456789012345|340"}));
    // The bill becomes Perakende/P with total 660. The split becomes PP, with 340 received.
    EXPECT_EQ(test::rows(*other, QStringLiteral("SELECT Irsaliye_id, Islem_Turu, Tipi, Alinan, Toplam FROM Stokisl ORDER BY Irsaliye_id")),
              QStringList({QStringLiteral("%1|Perakende|P||660").arg(bill), QStringLiteral("%1|Perakende|PP|340|340").arg(split)}));
    // No payment is booked to a customer account.
    EXPECT_EQ(test::rows(*other, QStringLiteral("SELECT COUNT(*) FROM CariIslem WHERE Aciklama LIKE '%Adisyon%'")), QStringList({"0"}));
    platform::setErrorSink(previousSink);
}

} // namespace
