// A start-up that fails part-way: the order window's first show and close still come after a
// failed first floor plan, and a later retry never closes an order window the user works in.
#include "kelvo/KelvoFixture.h"

#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/ErrorGuard.h"

#include <QLineEdit>
#include <QPushButton>

using namespace kelvotest;

namespace {

class StartUpRetry : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
    }
    void TearDown() override
    {
        platform::setErrorSink(previousSink);
        if (SiparisForm1 && SiparisForm1->isVisible())
            SiparisForm1->hide();
    }

    test::FakeClock clock;
    QStringList errors;
    platform::ErrorSink previousSink;
};

TEST_F(StartUpRetry, FailedFirstFloorPlanStillRunsTheOrderWindowsCleanUp)
{
    // A picture that cannot be read, and a header marked to be discarded.
    Terminal t(kRestaurant + QStringLiteral(R"(
UPDATE MasaTanim SET MasaResmi='Yok.bmp' WHERE Masa='M2';
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (40, 'Adisyon', '-1', '9', 'Eski');
)"));
    t.startUp();

    EXPECT_EQ(errors, QStringList{QStringLiteral("Images\\Yok.bmp dosyası açılamıyor")});
    EXPECT_EQ(t.logins, 1);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=40")).toInt(), 0);
    EXPECT_FALSE(SiparisForm1->isVisible());

    // The timer builds the plan again and keeps the same error to itself.
    clock.advanceSecs(3);
    t.tick();
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(StartUpRetry, RetryLeavesTheOrderWindowTheUserWorksIn)
{
    Terminal t;
    // A list that cannot be opened stops the start-up after the connection.
    t.db().execScript(QStringLiteral("ALTER TABLE Banka RENAME TO BankaEski;"));
    t.startUp();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Banka"))) << errors[0].toStdString();
    EXPECT_TRUE(Menu1->tableButtons().isEmpty());

    // The user starts an order from the side bar and is still filling it when the retry comes.
    GenelTan1->findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"))->setText(QStringLiteral("G1"));
    QTest::mouseClick(Menu1->findChild<QPushButton*>(QStringLiteral("RzGroup1Siparis")), Qt::LeftButton);
    ASSERT_TRUE(SiparisForm1->isVisible());
    const qint64 order = SiparisForm1->currentDocNo();
    ASSERT_GT(order, 0);

    t.db().execScript(QStringLiteral("ALTER TABLE BankaEski RENAME TO Banka;"));
    clock.advanceSecs(3);
    t.tick();

    EXPECT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_EQ(Menu1->tableButtons().size(), 4); // the start-up went through
    EXPECT_TRUE(SiparisForm1->isVisible());
    EXPECT_EQ(SiparisForm1->currentDocNo(), order);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(order)).toInt(), 1);
}

} // namespace
