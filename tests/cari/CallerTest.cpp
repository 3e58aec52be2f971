// A phone order's unknown caller registered through the card, and found by the next call.
#include "kelvo/KelvoFixture.h"
#include "support/FakeCallerId.h"

#include "kelvora/backoffice/CariKart.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/SlideNotice.h"
#include "ui_CariKart.h"
#include "ui_SiparisUnit2.h"

namespace {

using kelvotest::DlgAnswer;

class CallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.term.createForms();
        fake = new test::FakeCallerId;
        SiparisForm1->useCallerId(fake);
        t.startUp();
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
    }
    void TearDown() override
    {
        platform::setErrorSink(previousSink);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }
    static void clickNotice() { QTest::mouseClick(SiparisForm1->suiMSNPopForm1, Qt::LeftButton); }

    kelvotest::Terminal t;
    test::FakeCallerId* fake = nullptr;
    QStringList errors;
    platform::ErrorSink previousSink;
};

TEST_F(CallerTest, AnUnknownCallerBecomesACustomerThroughTheCardAndIsKnownNextTime)
{
    fake->call(QStringLiteral("1"), QStringLiteral("05551234567"));
    t.dialogs.expectConfirm(QStringLiteral("Telefon numarası kayıtlı değil. \rKayıt yapmak istermisiniz?"), DlgAnswer::Yes);
    clickNotice();
    t.dialogs.verify();
    ASSERT_TRUE(CariKart1->isVisible());
    auto& k = *CariKart1->ui;
    EXPECT_EQ(CariKart1->Table1.state(), platform::Query::State::Insert);
    EXPECT_EQ(k.DBEdit6->text(), QStringLiteral("05551234567")); // GSM
    QTest::mouseClick(k.SpeedButton1, Qt::LeftButton);           // "Sıralı Kod Ekler"
    EXPECT_EQ(k.DBEdit1->text(), QStringLiteral("1"));
    k.DBEdit2->setFocus();
    QTest::keyClicks(k.DBEdit2, QStringLiteral("YENI ARAYAN"));
    QTest::mouseClick(k.ToolButton6, Qt::LeftButton);
    EXPECT_EQ(t.value(QStringLiteral("SELECT Unvan||'|'||Gsm FROM CariKart WHERE Kod='1'")).toString(),
              QStringLiteral("YENI ARAYAN|05551234567"));
    CariKart1->close();

    fake->call(QStringLiteral("1"), QStringLiteral("05551234567"));
    EXPECT_TRUE(SiparisForm1->suiMSNPopForm1->accessibleName().contains(QStringLiteral("YENI ARAYAN")));
    clickNotice();
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit2->text(), QStringLiteral("1"));
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit1->text(), QStringLiteral("YENI ARAYAN"));
    SiparisForm1->hide();
}

} // namespace
