// A phone order's unknown caller registered through the card, found by the next call, their
// order put on their account and shown on their card.
#include "kelvo/KelvoFixture.h"
#include "support/FakeCallerId.h"

#include "kelvora/backoffice/CariKart.h"
#include "kelvora/front/SiparisUnit2.h"
#include "kelvora/front/Tahsilat.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/SlideNotice.h"
#include "ui_CariKart.h"
#include "ui_SiparisUnit2.h"
#include "ui_Tahsilat.h"

namespace {

using kelvotest::DlgAnswer;

// Runs the order terminal with a scripted caller-ID source, so a test decides when a call comes
// and from which number, and fails at the end if any error reached the error sink.
class CallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The forms come first because the fake source is attached to the order form, and that has
        // to happen before startUp.
        t.term.createForms();
        fake = new test::FakeCallerId;
        SiparisForm1->useCallerId(fake);
        t.startUp();
        // Every error the program reports is collected; TearDown puts the earlier sink back and
        // fails the test if any came.
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
    }
    void TearDown() override
    {
        platform::setErrorSink(previousSink);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    // A click on the order form's slide notice is how a call is answered.
    static void clickNotice() { QTest::mouseClick(SiparisForm1->suiMSNPopForm1, Qt::LeftButton); }

    // The restaurant data plus one waiter, G1, for the order's waiter box.
    kelvotest::Terminal t{kelvotest::kRestaurant
                          + QStringLiteral("INSERT INTO Plasiyerler (Kod, Satici, Parola) VALUES ('G1', 'Ayşe', '1');")};
    test::FakeCallerId* fake = nullptr;
    QStringList errors;
    platform::ErrorSink previousSink;
};

TEST_F(CallerTest, AnUnknownCallerBecomesACustomerWhoseAccountCarriesTheirOrder)
{
    fake->call(QStringLiteral("1"), QStringLiteral("05551234567"));
    // Answering an unknown number asks whether to register it, and Yes opens the card on a new
    // record.
    t.dialogs.expectConfirm(QStringLiteral("Telefon numarası kayıtlı değil. \rKayıt yapmak istermisiniz?"), DlgAnswer::Yes);
    clickNotice();
    t.dialogs.verify();
    ASSERT_TRUE(CariKart1->isVisible());
    auto& k = *CariKart1->ui;
    EXPECT_EQ(CariKart1->Table1.state(), platform::Query::State::Insert);
    EXPECT_EQ(k.DBEdit6->text(), QStringLiteral("05551234567")); // GSM
    QTest::mouseClick(k.SpeedButton1, Qt::LeftButton);           // "Sıralı Kod Ekler"
    // With no customers stored yet, the sequential code is 1.
    EXPECT_EQ(k.DBEdit1->text(), QStringLiteral("1"));
    k.DBEdit2->setFocus();
    QTest::keyClicks(k.DBEdit2, QStringLiteral("YENI ARAYAN"));
    QTest::mouseClick(k.ToolButton6, Qt::LeftButton);
    EXPECT_EQ(t.value(QStringLiteral("SELECT Unvan||'|'||Gsm FROM CariKart WHERE Kod='1'")).toString(),
              QStringLiteral("YENI ARAYAN|05551234567"));
    CariKart1->close();

    fake->call(QStringLiteral("1"), QStringLiteral("05551234567"));
    // The second call finds the number, and the notice names the saved customer.
    EXPECT_TRUE(SiparisForm1->suiMSNPopForm1->accessibleName().contains(QStringLiteral("YENI ARAYAN")));
    clickNotice();
    // Answering it fills in the order's customer code and title.
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit2->text(), QStringLiteral("1"));
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit1->text(), QStringLiteral("YENI ARAYAN"));

    // The order is saved and put on the customer's account from the open-order list.
    SiparisForm1->cxGrid1TableView1->appendLine(QStringLiteral("Köfte"), 2, QStringLiteral("PORS"), 7.5, 15, 8,
                                                QStringLiteral("K1"), 1);
    auto* waiter = SiparisForm1->ui->cxDBLookupComboBox1;
    waiter->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is sent by hand to pick waiter 0 as a
    // user would.
    emit waiter->activated(0);
    QTest::mouseClick(SiparisForm1->ui->suiButton1, Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Registered before the suiButton7 click that opens the payment window, and run when that
    // window appears.
    auto payment = testsupport::onModal<TTahsilat1>([](TTahsilat1& w) {
        QTest::mouseClick(w.ui->RzBitBtn3, Qt::LeftButton); // "Cari": the order's customer stays
        EXPECT_EQ(w.ui->cxTextEdit6->text(), QStringLiteral("YENI ARAYAN"));
        QTest::mouseClick(w.ui->RzBitBtn4, Qt::LeftButton);
    });
    QTest::mouseClick(SiparisForm1->ui->suiButton7, Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    SiparisForm1->hide();

    // The card shows the movement and the balance.
    CariKart1->showCustomer(QStringLiteral("1"));
    k.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(CariKart1->ADOQuery2.recordCount(), 1);
    // Borc 15 is the order's one line, two portions at 7,5 each.
    EXPECT_EQ(CariKart1->ADOQuery2.fieldByName(QStringLiteral("Borc")).asFloat(), 15);
    // The balance box shows the same 15 as the whole balance.
    EXPECT_EQ(k.cxCurrencyEdit3->text(), QStringLiteral("15,00 TL"));
    CariKart1->close();
}

} // namespace
