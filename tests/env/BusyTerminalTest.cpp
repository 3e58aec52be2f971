// Two terminals save at once: while another connection holds the write lock, "Kaydet" and a new
// bill wait for it; a lock longer than the wait gives one plain message, changes nothing, and
// the window keeps its work so that pressing again succeeds.
#include "kelvo/KelvoFixture.h"
#include "support/LockHolder.h"

#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/ErrorGuard.h"

#include <QAbstractButton>
#include <QLineEdit>

using namespace kelvotest;

namespace {

class BusyTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.startUp();
        // The waiter that the new bills carry.
        GenelTan1->findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"))->setText(QStringLiteral("G1"));
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
    }
    void TearDown() override
    {
        platform::setErrorSink(previousSink);
        if (SiparisForm1 && SiparisForm1->isVisible())
            SiparisForm1->hide();
    }

    QString file() const { return t.term.dir() + QStringLiteral("/DM_TEST.db"); }
    QAbstractButton* kaydet() { return SiparisForm1->findChild<QAbstractButton*>(QStringLiteral("suiButton1")); }
    int count(const QString& sql) { return t.value(sql).toInt(); }
    void expectOneBusyMessage()
    {
        ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Veritabanı meşgul: DM_TEST.db"))) << errors[0].toStdString();
        errors.clear();
    }

    Terminal t{kRestaurant + QStringLiteral("INSERT INTO Plasiyerler (Kod, Satici, Parola) VALUES ('G1', 'Ayşe', '1');")};
    QStringList errors;
    platform::ErrorSink previousSink;
};

TEST_F(BusyTerminal, KaydetWaitsForAnotherTerminalsLock)
{
    t.click(QStringLiteral("M1"));
    ASSERT_TRUE(SiparisForm1->isVisible());
    const qint64 no = SiparisForm1->currentDocNo();
    SiparisForm1->cxGrid1TableView1->appendLine(QStringLiteral("Çay"), 2, QStringLiteral("ADET"), 5, 10, 8,
                                                QStringLiteral("K1"), 1);

    // Past the wait: one plain message, nothing stored, the line still in the window.
    Menu1->ADOConnection1.setBusyTimeout(150);
    {
        test::LockHolder other(file(), 1500);
        QTest::mouseClick(kaydet(), Qt::LeftButton);
    }
    expectOneBusyMessage();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 0);
    EXPECT_TRUE(t.value(QStringLiteral("SELECT Unvan FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).isNull());
    EXPECT_EQ(SiparisForm1->cxGrid1TableView1->recordCount(), 1);
    EXPECT_TRUE(kaydet()->isEnabled());

    // Within the wait: the save waits for the other terminal and goes through.
    Menu1->ADOConnection1.setBusyTimeout(platform::Database::DefaultBusyTimeoutMs);
    {
        test::LockHolder other(file(), 400);
        QTest::mouseClick(kaydet(), Qt::LeftButton);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 1);
    EXPECT_EQ(t.value(QStringLiteral("SELECT Unvan FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).toString(),
              QStringLiteral("M1"));
}

TEST_F(BusyTerminal, NewBillWaitsForAnotherTerminalsLock)
{
    const int headers = count(QStringLiteral("SELECT COUNT(*) FROM Stokisl"));

    Menu1->ADOConnection1.setBusyTimeout(150);
    {
        test::LockHolder other(file(), 1500);
        t.click(QStringLiteral("M1"));
    }
    expectOneBusyMessage();
    EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl")), headers);

    // Pressed again within the wait: the bill is made and the table taken.
    Menu1->ADOConnection1.setBusyTimeout(platform::Database::DefaultBusyTimeoutMs);
    {
        test::LockHolder other(file(), 400);
        t.click(QStringLiteral("M1"));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_TRUE(SiparisForm1->isVisible());
    EXPECT_GT(SiparisForm1->currentDocNo(), 0);
    EXPECT_EQ(t.state(QStringLiteral("M1")), SiparisForm1->currentDocNo());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl")), headers + 1);
}

} // namespace
