// Phone orders in the terminal: the caller-ID events of the order window, the call log, the
// notice and its click, driven through a fake control.
#include "kelvo/KelvoFixture.h"
#include "support/FakeCallerId.h"

#include "kelvora/backoffice/CariKart.h"
#include "kelvora/front/LogerUnit1.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/PerformanceGraph.h"
#include "platform/ui/SlideNotice.h"
#include "ui_Kelvo.h"
#include "ui_LogerUnit1.h"
#include "ui_SiparisUnit2.h"

#include <QPlainTextEdit>

namespace {

using kelvotest::DlgAnswer;

// Customers 2 and 4 share a mobile number; 5 has no phone; 6 bears the unknown-call text as title.
const QString Customers = QStringLiteral(R"(
INSERT INTO Plasiyerler (Kod, Satici, Parola) VALUES ('G1', 'Ayşe', '1');
INSERT INTO CariKart (Id, Kod, Unvan, Adres, Telefon, Gsm) VALUES
  (1, '1001', 'Ali Vural', 'Moda Cad. 12', '02163301122', '05321112233'),
  (2, '1002', 'Zeynep Arslan', 'Söğütlüçeşme 40', '02163302233', '05332223344'),
  (4, '1004', 'Elif Şahin', 'Fener Cad. 77', '02163304455', '05332223344'),
  (5, '1005', 'Mustafa Öztürk', 'Rıhtım Cad. 5', NULL, '05365556677'),
  (6, '1006', 'Tanımlanamayan arama!', '', '02129990000', NULL);
)");

const QString Time = QStringLiteral("01.03.2024 14:05:09");

class CallTest : public ::testing::Test {
protected:
    // The database is the restaurant base plus the Customers rows. The later check that the
    // customer table holds 5 rows counts exactly these inserts.
    CallTest()
        : t(kelvotest::kRestaurant + Customers)
    {
    }

    void SetUp() override
    {
        // Forms are created first so the fake can be handed to the order window before startUp.
        // startUp shows and closes that window once, which is why the first test expects one start
        // already.
        t.term.createForms();
        fake = new test::FakeCallerId;
        SiparisForm1->useCallerId(fake);
        t.startUp();
        errors.clear();
        // setErrorSink returns the sink it replaces. TearDown puts that sink back, so the lambda
        // that captures this fixture is never called after the test ends.
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
        // Baselines for newLogLines and newMemoLines. Tests that loop over cases reset them per
        // case, so each expectation covers only the lines that one call adds.
        logStart = callLog().size();
        memoStart = mainMemo().size();
    }

    void TearDown() override { platform::setErrorSink(previousSink); }

    // Splitting an empty edit gives one empty string, never an empty list, so first() in the
    // checks below always has an element.
    static QStringList lines(QPlainTextEdit* e) { return e->toPlainText().split(u'\n'); }
    static QStringList callLog() { return lines(LogForm1->ui->Memo1); }
    static QStringList mainMemo() { return lines(Menu1->ui->Memo1); }
    QStringList newLogLines() const { return callLog().mid(logStart); }
    QStringList newMemoLines() const { return mainMemo().mid(memoStart); }
    static platform::SlideNotice* notice() { return SiparisForm1->suiMSNPopForm1; }
    static QString lastNumber() { return SiparisForm1->ui->RzStatusPane4->text(); }

    // The log window's manual lookup: the number is typed into Edit1 and Button2 is clicked. The
    // edit is cleared first so the previous case's text does not prefix the new number.
    void testLookUp(const QString& number)
    {
        QLineEdit* e = LogForm1->ui->Edit1;
        e->clear();
        QTest::keyClicks(e, number);
        QTest::mouseClick(LogForm1->ui->Button2, Qt::LeftButton);
    }

    void clickNotice() { QTest::mouseClick(notice(), Qt::LeftButton); }

    // Declared before t, so by C++ member order the clock exists before the terminal is built and
    // every stamp it writes uses the fixed time.
    test::FakeClock clock{QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))};
    kelvotest::Terminal t;
    test::FakeCallerId* fake = nullptr;
    QStringList errors;
    platform::ErrorSink previousSink;
    qsizetype logStart = 0;
    qsizetype memoStart = 0;
};

TEST_F(CallTest, EveryShowStartsTheHiddenControlAndActivationIsShown)
{
    // The start-up showed and closed the window once.
    EXPECT_EQ(fake->starts, 1);
    // After start-up the control is hidden and the window is closed. Each later SiparisGir raises
    // the start count again, and the activation pane stays empty until the control reports it is
    // active.
    EXPECT_FALSE(fake->Visible());
    EXPECT_FALSE(SiparisForm1->isVisible());
    Menu1->SiparisGir();
    EXPECT_EQ(fake->starts, 2);
    EXPECT_EQ(SiparisForm1->ui->RzStatusPane2->text(), QString());
    fake->activate();
    EXPECT_EQ(SiparisForm1->ui->RzStatusPane2->text(), QStringLiteral("Caller ID Aktif"));
}

TEST_F(CallTest, CallsAreLookedUpLoggedAndAnnounced)
{
    // One incoming call: the line and number the fake sends, the lines expected in the call log,
    // the single line expected in the main memo, and the notice body whose parts are joined by \r.
    struct Case {
        const char* name;
        QString line, number;
        QStringList log;
        QString memo;
        QString notice;
    };
    // A phone match logs two lines, Tel then Gsm, both with the same number. Mobile 05332223344
    // belongs to customers 2 and 4, and Zeynep Arslan (Id 2) wins. A quoted number, or the last
    // seven digits of Ali's phone, matches no one and is shown as an unknown call.
    const Case cases[] = {
        {"known phone", "2", "02163301122",
         {"L2 Çağrı :Ali Vural Tel:02163301122 " + Time, "L2 Çağrı:Ali Vural Gsm:02163301122 " + Time},
         "L2 No:02163301122 Ali Vural", "Sipariş : 02163301122 \rAli Vural\rModa Cad. 12"},
        {"known mobile, shared: the first customer", "1", "05332223344",
         {"L1 Çağrı:Zeynep Arslan Gsm:05332223344 " + Time}, "L1 No:05332223344 Zeynep Arslan",
         "Sipariş : 05332223344 \rZeynep Arslan\rSöğütlüçeşme 40"},
        {"unknown", "3", "05550000000", {"L3 Çağrı: Gsm:05550000000 " + Time}, "L3 No:05550000000 ",
         "Sipariş : 05550000000 \rTanımlanamayan arama!"},
        {"quotes stay text", "1", "0' OR '1'='1", {"L1 Çağrı: Gsm:0' OR '1'='1 " + Time}, "L1 No:0' OR '1'='1 ",
         "Sipariş : 0' OR '1'='1 \rTanımlanamayan arama!"},
        {"only exact numbers match", "1", "3301122", {"L1 Çağrı: Gsm:3301122 " + Time}, "L1 No:3301122 ",
         "Sipariş : 3301122 \rTanımlanamayan arama!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logStart = callLog().size();
        memoStart = mainMemo().size();
        fake->call(c.line, c.number);
        EXPECT_EQ(newLogLines(), c.log);
        EXPECT_EQ(newMemoLines(), QStringList{c.memo});
        EXPECT_EQ(lastNumber(), c.number);
        EXPECT_EQ(notice()->messageText(), c.notice);
        EXPECT_TRUE(notice()->isVisible());
        EXPECT_EQ(notice()->title(), QStringLiteral("[Vesko Sipariş]"));
        // Read out as it shows: the title and the lines.
        EXPECT_EQ(notice()->accessibleName(), "[Vesko Sipariş]\n" + QString(c.notice).replace(u'\r', u'\n'));
    }
    // Appended lines never replace the header line that both memos start with.
    EXPECT_EQ(callLog().first(), QStringLiteral("Çağrı Kaydı"));
    EXPECT_EQ(mainMemo().first(), QStringLiteral("Çağrı Kaydı"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Five rows, as inserted, so no incoming call added or removed a customer.
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM CariKart")).toInt(), 5);
}

// Unlike incoming calls, the manual lookup matches a substring of Tel or Gsm, always logs line L1,
// and logs nothing when no customer matches.
TEST_F(CallTest, TestLookUpMatchesAnyPartOfTheNumberAsText)
{
    struct Case {
        const char* name;
        QString number;
        QStringList log;
        QString notice;
    };
    // "3301" appears only in Ali's phone, and "5556677" only in Mustafa's mobile. "%" and "_"
    // match themselves, so they find nothing. An empty text matches the first customer with a
    // phone, Ali (Id 1), and the Tel field stays empty.
    const Case cases[] = {
        {"part of a phone", "3301", {"L1 Çağrı :Ali Vural Tel:3301 " + Time}, "Sipariş : 3301 \rAli Vural"},
        {"part of a mobile", "5556677", {"L1 Çağrı :Mustafa Öztürk Gsm:5556677 " + Time}, "Sipariş : 5556677 \rMustafa Öztürk"},
        {"percent is no wildcard", "%", {}, "Sipariş : % \rTanımlanamayan arama!"},
        {"underscore is no wildcard", "0216330_122", {}, "Sipariş : 0216330_122 \rTanımlanamayan arama!"},
        {"quote", "' OR 1=1 --", {}, "Sipariş : ' OR 1=1 -- \rTanımlanamayan arama!"},
        {"empty: the first customer with a phone", "", {"L1 Çağrı :Ali Vural Tel: " + Time}, "Sipariş :  \rAli Vural"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logStart = callLog().size();
        // memoStart is not reset inside the loop, so the check after it covers all six lookups
        // together.
        testLookUp(c.number);
        EXPECT_EQ(newLogLines(), c.log);
        EXPECT_EQ(notice()->messageText(), c.notice);
        EXPECT_EQ(lastNumber(), c.number);
    }
    // Nothing reaches the main window's memo.
    EXPECT_TRUE(newMemoLines().isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(CallTest, UnknownCallerClickAsksToRegisterTheNumber)
{
    fake->call(QStringLiteral("1"), QStringLiteral("05550000000"));
    // The expected confirm must be registered before the click that raises it. verify then checks
    // that it was shown. Answering No closes the notice without opening the customer card.
    t.dialogs.expectConfirm(QStringLiteral("Telefon numarası kayıtlı değil. \rKayıt yapmak istermisiniz?"), DlgAnswer::No);
    clickNotice();
    t.dialogs.verify();
    EXPECT_FALSE(notice()->isVisible());
    // CariKart1 and the order window are global forms. The card is hidden at the end so its
    // visibility does not carry over.
    EXPECT_FALSE(CariKart1->isVisible());

    fake->call(QStringLiteral("1"), QStringLiteral("05550000000"));
    t.dialogs.expectConfirm(QStringLiteral("Telefon numarası kayıtlı değil. \rKayıt yapmak istermisiniz?"), DlgAnswer::Yes);
    clickNotice();
    t.dialogs.verify();
    EXPECT_TRUE(CariKart1->isVisible());
    EXPECT_FALSE(SiparisForm1->isVisible());
    CariKart1->hide();
}

TEST_F(CallTest, KnownCallerClickOpensAnOrderForTheCallerAndNoTable)
{
    // The table pressed last holds a bill; a phone order must leave it alone.
    t.rightPress(QStringLiteral("M3"));
    // Table M3 now holds document 7 (checked below). The popup from the right press is closed so
    // it does not catch the notice click.
    Menu1->PopupMenu1->hide();
    const int docs = t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl")).toInt();

    fake->call(QStringLiteral("1"), QStringLiteral("05332223344"));
    clickNotice();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(notice()->isVisible());
    ASSERT_TRUE(SiparisForm1->isVisible());
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit2->text(), QStringLiteral("1002"));
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit1->text(), QStringLiteral("Zeynep Arslan"));
    // The order number is read here so the new Stokisl row can be found by Irsaliye_id.
    const qint64 no = SiparisForm1->currentDocNo();
    // Stored as the documents record a recognised caller's bill.
    EXPECT_EQ(t.value(QStringLiteral("SELECT Tipi FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).toString(), QStringLiteral("Acik"));
    // Exactly one new document. M3 still points at document 7, whose title is still M3, so the
    // phone order neither reused nor renamed the table's bill.
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl")).toInt(), docs + 1);
    EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
    EXPECT_EQ(t.value(QStringLiteral("SELECT Unvan FROM Stokisl WHERE Irsaliye_id=7")).toString(), QStringLiteral("M3"));

    // Saved, the caller owns the order.
    SiparisForm1->cxGrid1TableView1->appendLine(QStringLiteral("Köfte"), 1, QStringLiteral("PORS"), 7.5, 7.5, 8,
                                                QStringLiteral("K1"), 1);
    // A line has been appended above. The first waiter is chosen, and activated is emitted by hand
    // as a user's choice would raise it; then suiButton1 saves the order.
    auto* waiter = SiparisForm1->ui->cxDBLookupComboBox1;
    waiter->setCurrentIndex(0);
    emit waiter->activated(0);
    QTest::mouseClick(SiparisForm1->ui->suiButton1, Qt::LeftButton);
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(t.value(QStringLiteral("SELECT CariKod || '/' || Unvan FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).toString(),
              QStringLiteral("1002/Zeynep Arslan"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT Tipi FROM Stokisl WHERE Irsaliye_id=%1").arg(no)).toString(), QStringLiteral("Acik"));
    // No table's Durum refers to the saved order.
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM MasaTanim WHERE Durum=%1").arg(no)).toInt(), 0);
    // Listed with the open orders, as any other open document.
    auto& list = SiparisForm1->qTeslimat1;
    // Requeried so the list includes the order just saved, then scanned row by row for its number.
    list.requery();
    bool listed = false;
    for (int r = 0; r < list.recordCount(); ++r)
        listed = listed || list.value(r, list.fieldIndex(QStringLiteral("Irsaliye_id"))).toLongLong() == no;
    EXPECT_TRUE(listed);
    SiparisForm1->hide();
}

TEST_F(CallTest, TheVerdictIsNotReadFromTheNoticeText)
{
    // A customer whose title reads like the unknown-call text is still a customer.
    testLookUp(QStringLiteral("02129990000"));
    EXPECT_EQ(notice()->messageText(), QStringLiteral("Sipariş : 02129990000 \rTanımlanamayan arama!"));
    clickNotice();
    ASSERT_TRUE(SiparisForm1->isVisible());
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit2->text(), QStringLiteral("1006"));
    SiparisForm1->hide();
}

TEST_F(CallTest, LevelOneIsPlottedAndABadLevelIsReportedOnce)
{
    // Every plotted point must be yellow; values() returns the plotted numbers in order.
    auto* graph = LogForm1->ui->PerformanceGraph1;
    const auto values = [&] {
        QList<int> v;
        for (const auto& p : graph->points()) {
            EXPECT_EQ(p.color, QColor(Qt::yellow));
            v << p.value;
        }
        return v;
    };
    // Only the first value of a batch is plotted. "3" is plotted and the following "x" is ignored.
    // A leading "x" is reported with the text quoted. "2,5" adds neither a point nor an error. " 0
    // " with spaces is plotted as 0, and "y" brings the error count to 2.
    fake->levels({QStringLiteral("3"), QStringLiteral("x")});
    fake->levels({QStringLiteral("x"), QStringLiteral("1")});
    fake->levels({QStringLiteral("2,5")});
    EXPECT_EQ(values(), QList<int>{3});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("'x'"))) << errors[0].toStdString();
    fake->levels({QStringLiteral(" 0 ")});
    fake->levels({QStringLiteral("y")});
    EXPECT_EQ(values(), (QList<int>{3, 0}));
    EXPECT_EQ(errors.size(), 2);
}

TEST_F(CallTest, TheOrderWindowsPictureShowsTheCallLog)
{
    // The picture opens the log window. When that window already sits open behind the order
    // window, a second click makes it active again.
    Menu1->SiparisGir();
    QTest::mouseClick(SiparisForm1->ui->Image1, Qt::LeftButton);
    EXPECT_TRUE(LogForm1->isVisible());
    EXPECT_EQ(LogForm1->windowTitle(), QStringLiteral("Çağrı Kaydı"));

    // Left open behind the order window, it comes to the front again.
    SiparisForm1->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(SiparisForm1));
    QTest::mouseClick(SiparisForm1->ui->Image1, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitForWindowActive(LogForm1));
    LogForm1->hide();
    SiparisForm1->hide();
}

} // namespace
