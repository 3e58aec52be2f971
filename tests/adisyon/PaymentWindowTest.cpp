// The payment window driven as a cashier drives it, from the bill window and from the order
// window's list: each mode's boxes and rules, what is booked, and the table freed on screen.
#include "AdisyonFixture.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/Payment.h"
#include "kelvora/front/SiparisUnit2.h"
#include "support/LockAudit.h"
#include "ui_SiparisUnit2.h"

using namespace adisyon;

namespace {

// Chooses an entry of a lookup box as the mouse does.
void choose(QComboBox* box, int index)
{
    // Setting the index does not emit activated, which Qt emits only for user choices. Slots
    // connected to activated run only because of this emit.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

bool mode(TTahsilat1& w, int shown)
{
    // The three groups and buttons belong to cash, card and account, in that order.
    const QList<QGroupBox*> groups{w.ui->RzGroupBox1, w.ui->RzGroupBox2, w.ui->RzGroupBox3};
    const QList<QPushButton*> buttons{w.ui->RzBitBtn1, w.ui->RzBitBtn2, w.ui->RzBitBtn3};
    // A mode holds only when its own group is the only visible one and its own button is the only
    // disabled one.
    for (int i = 0; i < 3; ++i)
        if (groups[i]->isVisible() != (i == shown) || buttons[i]->isEnabled() == (i == shown))
            return false;
    return true;
}

TEST(PaymentWindow, CashPaymentOfATableBillFreesTheTableOnScreen)
{
    BillTerminal t;
    t.openBill();
    BillTerminal::type(t.bill().cxCurrencyEdit2, QStringLiteral("2"));
    auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tahsilat"));
        EXPECT_TRUE(mode(w, 0));
        // Due is the subtotal less the typed discount: 117 − 2 = 115.
        EXPECT_EQ(w.ui->StaticText1->text(), QStringLiteral("\u20BA 115,00"));
        EXPECT_EQ(w.ui->cxCurrencyEdit2->text(), QStringLiteral("115,00 TL"));
        EXPECT_EQ(w.ui->RzStatusPane1->text(), QStringLiteral("10"));
        EXPECT_EQ(w.ui->cxCurrencyEdit3->text(), QStringLiteral("0,00 TL"));
        BillTerminal::type(w.ui->cxCalcEdit1, QStringLiteral("150"));
        // What the guest gets back: handed over less due, positive for paying more.
        EXPECT_EQ(w.ui->cxCurrencyEdit3->text(), QStringLiteral("35,00 TL"));
        BillTerminal::type(w.ui->cxCalcEdit1, QStringLiteral("100"));
        EXPECT_EQ(w.ui->cxCurrencyEdit3->text(), QStringLiteral("-15,00 TL"));
        BillTerminal::click(w.ui->RzBitBtn4);
    });
    BillTerminal::click(t.bill().RzToolButton3);
    ASSERT_EQ(drive.runs(), 1);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_FALSE(Tahsilat1->isVisible());
    EXPECT_FALSE(AdisyonForm1->isVisible());
    // Both the button's hint and its state go back to 0, so the table is free on screen.
    EXPECT_EQ(t.hint(QStringLiteral("M1")), QStringLiteral("0"));
    EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
    // The cash movement is dated with the clock's day, 2024-03-02, while the bill keeps
    // 2024-03-01.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Tarih, KasaAdi, CariKod, Unvan, Islemturu, Aciklama, Gelir FROM Kasa")),
              QStringList({"2024-03-02T00:00:00.000|Kasa 1|1|M1|Muh.Tahsil|10 Nolu Adisyon Tahsilatı|115"}));
    // The bill was saved as the window showed it, then paid.
    // The movement carries the day of the payment; the document keeps the day it was opened.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islem_Turu, Tipi, AraToplam, Indirim, Toplam, Tarih FROM Stokisl WHERE Irsaliye_id=10")),
              QStringList({"Perakende|P|117|2|115|2024-03-01T00:00:00.000"}));
    // Payment does not recount the billiard. It keeps the 45 minutes the opening stored.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Miktar, Tarih FROM StokKal WHERE Skodu='BLD'")), QStringList({"45|2024-03-01T23:30:00.000"}));
}

TEST(PaymentWindow, CardPaymentNeedsABankAndCardPlusCashEqualToTheAmountDue)
{
    BillTerminal t;
    t.openBill();
    auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        BillTerminal::click(w.ui->RzBitBtn2);
        EXPECT_TRUE(mode(w, 1));
        EXPECT_EQ(w.ui->cxLookupComboBox1->currentText(), QString());
        EXPECT_EQ(w.ui->cxCurrencyEdit5->value(), 0);
        // The bank list holds the card terminals' banks only.
        EXPECT_EQ(w.ui->cxLookupComboBox1->count(), 2);
        t.dialogs.expectInform(QStringLiteral("Banka seçilmedi!"));
        BillTerminal::click(w.ui->RzBitBtn4);
        choose(w.ui->cxLookupComboBox1, 1);
        // A card part of 100 with no cash part does not equal the 117 due, so the payment is
        // refused.
        BillTerminal::type(w.ui->cxCurrencyEdit4, QStringLiteral("100"));
        t.dialogs.expectInform(QStringLiteral("Kart ve nakit tutarlarının toplamı tahsil edilecek tutara eşit olmalı!"));
        BillTerminal::click(w.ui->RzBitBtn4);
        // 100 + 17 = 117, so this attempt is accepted.
        BillTerminal::type(w.ui->cxCurrencyEdit5, QStringLiteral("17"));
        BillTerminal::click(w.ui->RzBitBtn4);
    });
    BillTerminal::click(t.bill().RzToolButton3);
    t.dialogs.verify();
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    // The card part, 100, is recorded as drawn and transferred, and also as outgo. The whole 117
    // is income.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islemturu, Banka, CekilenTutar, NakitTutar, AktarilanTutar, Gelir, Gider, Aciklama FROM Kasa")),
              QStringList({"Pos Tahsil|Garanti|100|17|100|117|100|10 Nolu Adisyon POS Tahsilatı"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT b.KasaIslemNo=k.Id, b.HesapNo, b.HesapAdi, b.Giren, b.D, b.Tip FROM BankIslem b, Kasa k")),
              QStringList({"1|TR-002|Garanti|100|+|PT"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Tipi, Alinan FROM Stokisl WHERE Irsaliye_id=10")), QStringList({"PP|100"}));

    // The next payment starts with no cash part and no bank left from this one.
    t.openBill(QStringLiteral("M2"));
    auto next = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        EXPECT_TRUE(mode(w, 0));
        BillTerminal::click(w.ui->RzBitBtn2);
        EXPECT_EQ(w.ui->cxCurrencyEdit5->value(), 0);
        // Bill 20 is due 20. On switching to card, the whole amount starts in the card part with
        // no cash, and no bank is chosen.
        EXPECT_EQ(w.ui->cxCurrencyEdit4->value(), 20);
        EXPECT_EQ(w.ui->cxLookupComboBox1->currentIndex(), -1);
        w.close();
    });
    BillTerminal::click(t.bill().RzToolButton3);
    EXPECT_EQ(next.runs(), 1);
}

TEST(PaymentWindow, AccountPaymentNeedsACustomerAndKeepsIt)
{
    BillTerminal t(QStringLiteral("INSERT INTO CariKart (Kod, Unvan) VALUES ('C01', 'Deniz Yılmaz');"));
    t.openBill();
    auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        // A value typed before switching modes must not survive the switch to account.
        w.ui->cxTextEdit1->setText(QStringLiteral("ESKİ"));
        BillTerminal::click(w.ui->RzBitBtn3);
        EXPECT_TRUE(mode(w, 2));
        // A bill's payment starts without a customer.
        EXPECT_EQ(w.ui->cxTextEdit1->text(), QString());
        EXPECT_EQ(w.ui->cxTextEdit6->text(), QString());
        EXPECT_EQ(w.ui->cxCurrencyEdit1->text(), QStringLiteral("117,00 TL"));
        t.dialogs.expectInform(QStringLiteral("Cari hesap seçilmedi!"));
        BillTerminal::click(w.ui->RzBitBtn4);
        // What the customer search's "Seç" writes.
        w.ui->cxTextEdit1->setText(QStringLiteral("C01"));
        w.ui->cxTextEdit6->setText(QStringLiteral("Deniz Yılmaz"));
        // F2 saves, just as RzBitBtn4 does in the other tests.
        QTest::keyClick(&w, Qt::Key_F2);
    });
    BillTerminal::click(t.bill().RzToolButton3);
    t.dialogs.verify();
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    // The header's link points at the new account movement, a debt of 117 for C01. No cash
    // movement is made, and the table is freed.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT s.Tipi, s.CariKod, s.Unvan, s.Cislemno=c.Id, c.Borc, c.IslemTuru, c.Durum, c.Kislemno FROM Stokisl s, CariIslem c WHERE s.Irsaliye_id=10")),
              QStringList({"PC|C01|Deniz Yılmaz|1|117|Borç|B|0"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Kasa")), QStringList({"0"}));
    EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
}

TEST(PaymentWindow, ClosingWithoutSavingBooksNothing)
{
    BillTerminal t;
    t.openBill();
    // Closing the window without saving leaves the bill Adisyon and the table holding it.
    auto drive = testsupport::onModal<TTahsilat1>([](TTahsilat1& w) { w.close(); });
    BillTerminal::click(t.bill().RzToolButton3);
    EXPECT_TRUE(AdisyonForm1->isVisible());
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=10")), QStringList({"Adisyon"}));
    EXPECT_EQ(t.state(QStringLiteral("M1")), 10);
}

TEST(PaymentWindow, ABillPaidOrChangedOnAnotherTerminalIsNotBooked)
{
    struct Case {
        const char* name;
        std::function<void(platform::Database&)> elsewhere;
        QString message;
        bool billStaysOpen;
    } cases[] = {
        {"paid", [](platform::Database& db) {
             // The other terminal's bill window stored the bill's total, then it was paid.
             db.execScript(QStringLiteral("UPDATE Stokisl SET AraToplam=117, Toplam=117 WHERE Irsaliye_id=10"));
             kelvora::data::Payment p;
             p.docNo = 10;
             p.due = 117;
             p.date = QDate(2024, 3, 2);
             // The other connection pays the bill in full before this terminal tries to.
             ASSERT_EQ(kelvora::data::pay(db, p), kelvora::data::PayResult::Paid);
         }, QStringLiteral("Bu adisyon başka bir terminalde tahsil edilmiş ya da silinmiş; tahsilat yapılmadı."), false},
        {"changed", [](platform::Database& db) {
             db.execScript(QStringLiteral("INSERT INTO StokKal (FisNo, Skodu, Aciklama, Birim, Miktar, BFiyat, Bkdv) VALUES (10, 'KHV', 'Kahve', 'ADET', 1, 20, 8)"));
         }, QStringLiteral("Adisyon siz açtıktan sonra başka bir terminalde değiştirildi; tahsilat yapılmadı. Adisyon yeniden açılıyor."), true},
    };
    for (const Case& c : cases) {
        BillTerminal t;
        t.openBill();
        const auto other = t.term.testDb().connect();
        c.elsewhere(*other);
        // The Kasa count is taken after the other terminal's work, so the check below sees only
        // what this terminal books.
        const QStringList kasa = t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Kasa"));
        auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
            t.dialogs.expectInform(c.message);
            // Saving raises the case's message and closes the payment window. Only a changed bill
            // leaves the bill window open.
            BillTerminal::click(w.ui->RzBitBtn4);
        });
        BillTerminal::click(t.bill().RzToolButton3);
        t.dialogs.verify();
        EXPECT_TRUE(t.errors.isEmpty()) << c.name;
        EXPECT_FALSE(Tahsilat1->isVisible()) << c.name;
        EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Kasa")), kasa) << c.name;
        EXPECT_EQ(AdisyonForm1->isVisible(), c.billStaysOpen) << c.name;
        if (c.billStaysOpen)
            EXPECT_EQ(t.billGrid().recordCount(), 4) << c.name;
    }
}

TEST(PaymentWindow, AHeaderChangedOnAnotherTerminalIsNotWrittenOver)
{
    BillTerminal t;
    t.openBill(); // the table's name, no discount
    // Terminal A gives the bill customer C01 and 10 off.
    {
        const auto a = t.term.testDb().connect();
        platform::Query h(*a), l(*a);
        // Terminal A reads the bill and saves it with what it read as seen. That save passes its
        // own change check.
        const kelvora::data::OpenedBill b = kelvora::data::openBill(h, l, 10, now());
        kelvora::data::BillSave s;
        s.docNo = 10;
        s.cariKod = QStringLiteral("C01");
        s.unvan = QStringLiteral("Cari Bir");
        s.belgeNo = QStringLiteral("B-7");
        s.tarih = QDate(2024, 3, 1);
        s.discount = 10;
        s.seen = b.seen;
        ASSERT_EQ(kelvora::data::saveBill(*a, s, b.lines), kelvora::data::SaveResult::Saved);
    }
    const auto header = [&t] {
        return t.dbRows(QStringLiteral("SELECT CariKod, Unvan, Indirim, Toplam, Islem_Turu FROM Stokisl WHERE Irsaliye_id=10"));
    };
    // 117 − 10 = 107 is what A stored.
    ASSERT_EQ(header(), QStringList({"C01|Cari Bir|10|107|Adisyon"}));

    // Terminal B, still showing M1 without discount, pays 117: refused, nothing changes.
    const QString changed = QStringLiteral("Adisyon siz açtıktan sonra başka bir terminalde değiştirildi; "
                                           "tahsilat yapılmadı. Adisyon yeniden açılıyor.");
    auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        t.dialogs.expectInform(changed);
        BillTerminal::click(w.ui->RzBitBtn4);
    });
    BillTerminal::click(t.bill().RzToolButton3);
    t.dialogs.verify();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    // B's payment writes nothing, not even the header it would save first.
    EXPECT_EQ(header(), QStringList({"C01|Cari Bir|10|107|Adisyon"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Kasa")), QStringList({"0"}));
    // The window now shows A's header.
    EXPECT_EQ(t.bill().cxTextEdit2->text(), QStringLiteral("C01"));
    EXPECT_EQ(t.bill().cxCurrencyEdit4->text(), QStringLiteral("107,00 TL"));
}

TEST(PaymentWindow, AFailingBookingKeepsTheWindowsAndBooksNothing)
{
    BillTerminal t;
    t.openBill();
    // The trigger makes every insert into Kasa fail with its message.
    t.db().execScript(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON Kasa BEGIN SELECT RAISE(ABORT, 'disk dolu'); END;"));
    bool stillOpen = false;
    auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        BillTerminal::click(w.ui->RzBitBtn4);
        // The window is checked before the test closes it. A failed booking leaves it open.
        stillOpen = w.isVisible();
        w.close();
    });
    BillTerminal::click(t.bill().RzToolButton3);
    EXPECT_TRUE(stillOpen);
    // Exactly one error is reported, and it carries the database's message.
    ASSERT_EQ(t.errors.size(), 1);
    EXPECT_TRUE(t.errors[0].contains(QStringLiteral("disk dolu")));
    EXPECT_TRUE(AdisyonForm1->isVisible());
    // Indirim is still empty, so the header save that comes before the booking did not remain
    // either.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islem_Turu, Indirim FROM Stokisl WHERE Irsaliye_id=10")), QStringList({"Adisyon|"}));
    EXPECT_EQ(t.state(QStringLiteral("M1")), 10);
}

TEST(PaymentWindow, AnOrderFromTheOrderListIsPaidWithItsOwnCustomer)
{
    BillTerminal t(QStringLiteral(
        "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, Toplam) VALUES (30, 'Adisyon', 'Açık', 'C07', 'Ece Kaya', 12.5);"));
    // Some other bill was in the bill window last.
    t.openBill(QStringLiteral("M2"));
    // Closing another bill first shows that the list's payment uses its own document, not the one
    // last shown in the bill window.
    BillTerminal::click(t.bill().RzToolButton2);
    kelvora::data::openOpenDocuments(SiparisForm1->qTeslimat1);
    SiparisForm1->qTeslimat1.last();
    // The last row of the open-document list is the order that gets paid.
    ASSERT_EQ(SiparisForm1->qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 30);
    auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Sipariş Tahsilat"));
        EXPECT_EQ(w.ui->StaticText1->text(), QStringLiteral("\u20BA 12,50"));
        EXPECT_EQ(w.ui->RzStatusPane1->text(), QStringLiteral("30"));
        EXPECT_EQ(w.ui->cxCurrencyEdit5->value(), 0);
        BillTerminal::click(w.ui->RzBitBtn4);
    });
    BillTerminal::click(SiparisForm1->ui->suiButton7);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(Tahsilat1->windowTitle(), QStringLiteral("Tahsilat"));
    // The cash movement takes its customer from the order header, C07.
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT CariKod, Unvan, Gelir, Aciklama FROM Kasa")), QStringList({"C07|Ece Kaya|12,5|30 Nolu Adisyon Tahsilatı"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Tipi FROM Stokisl WHERE Irsaliye_id=30")), QStringList({"P"}));
    // The list shows the open documents only; the tables keep their bills.
    EXPECT_EQ(SiparisForm1->qTeslimat1.recordCount(), 2);
    EXPECT_EQ(t.state(QStringLiteral("M2")), 20);
}

// Terminal A shows an amount due; terminal B changes the document before A books it. Each road
// that shows an amount read before the payment window opened: the order list, the split bill.
TEST(PaymentWindow, AnAmountChangedOnAnotherTerminalWhileTheWindowIsOpenIsNotBooked)
{
    struct Case {
        const char* name;
        // Each pay step ends with the payment window open for a document whose amount it read
        // earlier.
        std::function<void(BillTerminal&)> pay; // opens the payment window for the document
        std::function<qint64()> document;
        QString shown, now;
    } cases[] = {
        {"order",
         [](BillTerminal&) {
             kelvora::data::openOpenDocuments(SiparisForm1->qTeslimat1);
             SiparisForm1->qTeslimat1.last();
             BillTerminal::click(SiparisForm1->ui->suiButton7);
         },
         [] { return qint64(120); }, QStringLiteral("\u20BA 100,00"), QStringLiteral("120,00")},
        {"split bill",
         [](BillTerminal& t) {
             // One tea split off M1's bill.
             t.openBill();
             BillTerminal::click(t.bill().RzToolButton4);
             BillTerminal::doubleClick(t.billGrid(), 0);
             BillTerminal::click(t.split().RzToolButton1);
             BillTerminal::click(t.split().RzToolButton3);
         },
         [] { return KisiTahsil1->splitNo(); }, QStringLiteral("\u20BA 5,00"), QStringLiteral("25,00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Order 120: 105 less 5 off, for a customer.
        BillTerminal t(QStringLiteral(
            "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, AraToplam, Indirim, Toplam) VALUES (120, 'Adisyon', 'Açık', 'C07', 'Ece Kaya', 105, 5, 100);"
            "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Birim, Miktar, BFiyat, BToplam, Bkdv) VALUES (120, 'KHV', 'Kahve', 'ADET', 5, 21, 105, 8);"));
        const auto other = t.term.testDb().connect();
        qint64 doc = 0;
        auto first = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
            EXPECT_EQ(w.ui->StaticText1->text(), c.shown);
            // The document number is taken while the window is open, before the other terminal
            // changes it.
            doc = c.document();
            // Terminal B adds a dessert of 20,00 and saves.
            other->execScript(QStringLiteral(
                "INSERT INTO StokKal (FisNo, Skodu, Aciklama, Birim, Miktar, BFiyat, BToplam, Bkdv) VALUES (%1, 'PASTA', 'Pasta', 'ADET', 1, 20, 20, 18);"
                "UPDATE Stokisl SET AraToplam=AraToplam+20, Toplam=Toplam+20 WHERE Irsaliye_id=%1;").arg(doc));
            // The message gives the amount now stored, so the cashier sees what it changed to.
            t.dialogs.expectInform(QStringLiteral("Ekranda gördüğünüz tutar başka bir terminalde değişti; tahsilat yapılmadı. "
                                                  "Şimdiki tutar: %1 TL.").arg(c.now));
            BillTerminal::click(w.ui->RzBitBtn4);
        });
        c.pay(t);
        ASSERT_EQ(first.runs(), 1);
        t.dialogs.verify();
        ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
        EXPECT_FALSE(Tahsilat1->isVisible());
        EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM Kasa")), QStringList({"0"}));
        EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=%1").arg(doc)), QStringList({"Adisyon"}));

        // Shown again from the open-order list, the amount stored now is paid.
        auto again = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
            EXPECT_EQ(w.ui->StaticText1->text(), QStringLiteral("\u20BA ") + c.now);
            BillTerminal::click(w.ui->RzBitBtn4);
        });
        // Reopening from the list reads the stored amount again, and that amount is booked.
        kelvora::data::openOpenDocuments(SiparisForm1->qTeslimat1);
        SiparisForm1->qTeslimat1.last();
        BillTerminal::click(SiparisForm1->ui->suiButton7);
        ASSERT_EQ(again.runs(), 1);
        ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
        // The booked income drops the ",00": 120,00 appears as 120 and 25,00 as 25.
        EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Gelir FROM Kasa")), QStringList({c.now.left(c.now.size() - 3)}));
        EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=%1").arg(doc)), QStringList({"Perakende"}));
    }
}

TEST(PaymentWindow, AnOrderOfATableIsNotPutOnAnAccountNoCustomerCardHas)
{
    BillTerminal t(QStringLiteral(
        "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, AraToplam, Toplam) VALUES (30, 'Adisyon', 'Açık', '2', 'Masa 2', 40, 40);"
        "INSERT INTO CariKart (Kod, Unvan) VALUES ('C07', 'Ece Kaya');"));
    kelvora::data::openOpenDocuments(SiparisForm1->qTeslimat1);
    SiparisForm1->qTeslimat1.last();
    bool stillOpen = false;
    auto drive = testsupport::onModal<TTahsilat1>([&](TTahsilat1& w) {
        BillTerminal::click(w.ui->RzBitBtn3);
        // Switching to account fills the customer box with the order's code instead of clearing
        // it.
        EXPECT_EQ(w.ui->cxTextEdit1->text(), QStringLiteral("2"));
        t.dialogs.expectInform(QStringLiteral("Cari hesap seçilmedi: \"2\" kodlu bir cari kart yok; tahsilat yapılmadı."));
        // The code has no customer card, so the payment is refused. The window stays open, and
        // neither the account nor the order changes.
        BillTerminal::click(w.ui->RzBitBtn4);
        stillOpen = w.isVisible();
        EXPECT_EQ(t.dbRows(QStringLiteral("SELECT COUNT(*) FROM CariIslem")), QStringList({"0"}));
        EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Islem_Turu, CariKod FROM Stokisl WHERE Irsaliye_id=30")), QStringList({"Adisyon|2"}));
        // What the customer search's "Seç" writes.
        w.ui->cxTextEdit1->setText(QStringLiteral("C07"));
        w.ui->cxTextEdit6->setText(QStringLiteral("Ece Kaya"));
        // With a real card chosen, the same window books 40 to C07 and puts the customer on the
        // order.
        BillTerminal::click(w.ui->RzBitBtn4);
    });
    BillTerminal::click(SiparisForm1->ui->suiButton7);
    ASSERT_EQ(drive.runs(), 1);
    t.dialogs.verify();
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT CariKod, Borc FROM CariIslem")), QStringList({"C07|40"}));
    EXPECT_EQ(t.dbRows(QStringLiteral("SELECT Tipi, CariKod, Unvan FROM Stokisl WHERE Irsaliye_id=30")), QStringList({"PC|C07|Ece Kaya"}));
}

} // namespace
