// The tester's windows driven through a fake control and a recording desktop.
#include "support/DeviceFlood.h"
#include "support/FakeCallerId.h"
#include "support/FakeOs.h"
#include "support/ScriptedDialogs.h"
#include "support/Watchdog.h"
#include "platform/callerid/CIDv5.h"
#include "platform/ui/ErrorGuard.h"

#include "cidtester/Program.h"
#include "cidtester/Unit1.h"
#include "cidtester/Unit2.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace cidtester;

namespace {

// The memo's two opening lines. ResetB differs from StartB in wording and has a double space. It
// is what the hidden tempMemo holds, and the memo reads StartA and ResetB after every reset.
const QString StartA = QStringLiteral("Cihaz ile ilgili başka program çalışıyorsa lütfen sonlandırınız.");
const QString StartB = QStringLiteral("Aynı anda, 1 uygulama cihazla bağlantı kurabilir.");
const QString ResetB = QStringLiteral("Aynı anda, 1 uygulama cihaza  bağlantı sağlayabilir.");

// A Desktop that shows nothing and writes each tray, balloon and beep request into a Log the test
// owns.
class RecordingDesktop : public Desktop {
public:
    struct Log {
        // For example "Çağrı: 7|0532000007|10000".
        QStringList balloons; // "title|text|timeout"
        // Each beep as its (frequency, duration) pair.
        QList<QPair<int, int>> beeps;
        int trayShown = 0;
    };
    // Keeps a reference, so the Log must outlive the desktop. The fixture's member and the flood
    // test's local are both destroyed after the window.
    explicit RecordingDesktop(Log& log) : log_(log) {}
    void showTrayIcon(const QIcon&, const QString&, QMenu*) override { ++log_.trayShown; }
    void showBalloon(const QString& title, const QString& text, int ms) override
    {
        log_.balloons << QStringLiteral("%1|%2|%3").arg(title, text).arg(ms);
    }
    void beep(int hz, int ms) override { log_.beeps << qMakePair(hz, ms); }

private:
    Log& log_;
};

class TesterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window gets the fake control and a recording desktop. Form1 points at the same
        // window, so code that reaches the global sees this one.
        initialiseApplication();
        fake = new test::FakeCallerId;
        Form1 = form = new TForm1(fake, std::make_unique<RecordingDesktop>(desk));
        Form2 = new TForm2;
        // With the timer stopped, a poll happens only when a test calls poll().
        form->Timer1.stop(); // the test polls
        form->show();
    }

    void TearDown() override
    {
        // Both windows are deleted and the globals cleared, so no test inherits a pointer to a
        // deleted window.
        delete Form2;
        Form2 = nullptr;
        delete form;
        Form1 = nullptr;
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* i = form->ui->GridView1->item(row, column);
        // A cell the grid never filled has no item and reads as an empty string.
        return i ? i->text() : QString();
    }
    QStringList column(int c) const
    {
        QStringList l;
        for (int r = 0; r < form->ui->GridView1->rowCount(); ++r)
            l << cell(r, c);
        return l;
    }
    // One tick of the poll timer, guarded as its connection runs it.
    void poll() { platform::guarded([this] { form->Timer1Timer(); }); }
    QString memoText() const { return form->ui->Memo2->toPlainText(); }

    // A fixed clock, so timed memo lines begin "09:07:05:", and "09:07:06:" after advanceSecs(1).
    test::FakeClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 7, 5))};
    RecordingDesktop::Log desk;
    test::FakeCallerId* fake = nullptr;
    TForm1* form = nullptr;
};

TEST_F(TesterTest, ShowingStartsTheHiddenControlOnceAndTheWindowReadsAsAtStart)
{
    // Showing the window started the control once, kept the control's own window hidden and put
    // one icon in the tray.
    EXPECT_EQ(fake->starts, 1);
    EXPECT_FALSE(fake->Visible());
    EXPECT_EQ(desk.trayShown, 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cihaz Test"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Ringvo"));
    EXPECT_EQ(form->memoLines(), (QStringList{StartA, StartB}));
    EXPECT_EQ(form->ui->tempMemo->toPlainText(), StartA + u'\n' + ResetB);
    EXPECT_FALSE(form->ui->tempMemo->isVisible());
    for (const char* name : {"Label9", "Label24", "Label25"})
        EXPECT_EQ(form->findChild<QLabel*>(QString::fromLatin1(name))->text(), QStringLiteral("--")) << name;
    EXPECT_EQ(form->ui->Label5->text(), QStringLiteral("0"));
    EXPECT_EQ(form->ui->GroupBox2->title(), QStringLiteral("     Cihaz Modeli - Bağlantı Durumu   "));
    EXPECT_EQ(form->ui->tek->title(), QStringLiteral("  Sinyaller   "));

    // The user sees the columns in their own order, and cannot move them.
    QHeaderView* h = form->ui->GridView1->horizontalHeader();
    QStringList shown;
    // logicalIndex maps each visual position to its column, so this reads the header texts in the
    // order the user sees them.
    for (int v = 0; v < 5; ++v)
        shown << form->ui->GridView1->horizontalHeaderItem(h->logicalIndex(v))->text();
    EXPECT_EQ(shown, (QStringList{"Hat no.", "Arayan numara", "Saat", "Cihaz seri no.", "Çağrı sıra no"}));
    EXPECT_FALSE(h->sectionsMovable());
    // Section sizes are by logical column: 148 for column 0 and 73 for column 3.
    EXPECT_EQ(h->sectionSize(0), 148);
    EXPECT_EQ(h->sectionSize(3), 73);
}

TEST_F(TesterTest, TheGridKeepsTheLastSixCallsWhileTheCounterGoesOn)
{
    // The line numbers come from i % 4 + 1, giving 2, 3, 4, 1, 2, 3, 4 for the seven calls.
    for (int i = 1; i <= 7; ++i)
        fake->call(QString::number(i % 4 + 1), QStringLiteral("053200000%1").arg(i), QStringLiteral("SN9"),
                   QStringLiteral("01.03.2024 09:0%1:00").arg(i));
    EXPECT_EQ(form->ui->GridView1->rowCount(), 6);
    // Column 2 holds each call's sequence number. Call 1 has been dropped and calls 2 to 7 remain,
    // the oldest on the first row.
    EXPECT_EQ(column(2), (QStringList{"2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(column(4).first(), QStringLiteral("0532000002"));
    EXPECT_EQ(column(3).last(), QStringLiteral("4"));
    EXPECT_EQ(column(0).last(), QStringLiteral("01.03.2024 09:07:00"));
    EXPECT_EQ(column(1).last(), QStringLiteral("SN9"));
    // The counter and CallCount go on to 7, although the grid holds six rows.
    EXPECT_EQ(form->ui->Label5->text(), QStringLiteral("7"));
    EXPECT_EQ(form->CallCount, 7);
    EXPECT_EQ(desk.balloons.last(), QStringLiteral("Çağrı: 7|0532000007|10000"));
    // Every call beeped once, at 1000 Hz for 100 ms.
    EXPECT_EQ(desk.beeps.size(), 7);
    EXPECT_EQ(desk.beeps.last(), qMakePair(1000, 100));
}

TEST_F(TesterTest, ThePollFollowsTheDeviceAndALostDeviceResetsTheWindow)
{
    struct Step {
        const char* name;
        QString model, serial;
        QString label9, label24, label25;
        bool reset;
    };
    // Only the step from attached to lost resets the window. "Never seen" and "still lost" leave
    // it alone. In the "lost" step the serial is still SN1 but the model is empty, so the model
    // alone decides whether the device is there.
    const Step steps[] = {
        {"never seen: nothing to reset", "", "", "Bağlantı bekleniyor", "", "", false},
        {"attached", "CID-4L", "SN1", "Cihaz bağlı", "Cihaz modeli: CID-4L", "Seri no: SN1", false},
        {"still attached", "CID-4L", "SN1", "Cihaz bağlı", "Cihaz modeli: CID-4L", "Seri no: SN1", false},
        {"lost", "", "SN1", "Bağlantı bekleniyor", "", "", true},
        {"still lost", "", "", "Bağlantı bekleniyor", "", "", false},
        {"back", "CID-2L", "SN2", "Cihaz bağlı", "Cihaz modeli: CID-2L", "Seri no: SN2", false},
    };
    const QStringList levels = {QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("30")};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const bool attached = !s.model.isEmpty();
        // Each step adds a call and a memo line before polling. A reset then shows as an empty
        // grid and the memo back at its reset text, and any other step keeps rows and a non-zero
        // counter.
        fake->call(QStringLiteral("1"), QStringLiteral("0532"));
        form->ApplicationEvents1Exception(QStringLiteral("x"));
        // Only a device that is there measures its lines.
        if (attached)
            fake->levels(levels);
        fake->model = s.model;
        fake->serial = s.serial;
        // Clears the commands so each step sees only the ones its own poll sent.
        fake->commands.clear();
        poll();
        EXPECT_EQ(form->ui->Label9->text(), s.label9);
        EXPECT_EQ(form->ui->Label24->text(), s.label24);
        EXPECT_EQ(form->ui->Label25->text(), s.label25);
        // The serial number is asked only of a device that is there.
        EXPECT_EQ(fake->commands, (s.model.isEmpty() ? QStringList{"devicemodel"} : QStringList{"devicemodel", "serial"}));
        // The bars show the levels while the device is there and fall to zero once it is gone.
        const QProgressBar* bars[] = {form->ui->ProgressBar1, form->ui->ProgressBar2, form->ui->ProgressBar3,
                                      form->ui->ProgressBar4};
        const QLabel* values[] = {form->ui->Label1, form->ui->Label2, form->ui->Label3, form->ui->Label4};
        for (int i = 0; i < 4; ++i) {
            // While the device is there, each bar takes its line's level as a number and each
            // label shows its text. Once it is gone, bars read 0 and labels "-", even though no
            // level arrived in that step.
            EXPECT_EQ(bars[i]->value(), attached ? levels[i].toInt() : 0) << "line " << i + 1;
            EXPECT_EQ(values[i]->text(), attached ? levels[i] : QStringLiteral("-")) << "line " << i + 1;
        }
        if (s.reset) {
            EXPECT_EQ(form->ui->GridView1->rowCount(), 0);
            EXPECT_EQ(form->ui->Label5->text(), QStringLiteral("0"));
            EXPECT_EQ(memoText(), StartA + u'\n' + ResetB);
        } else {
            EXPECT_GT(form->ui->GridView1->rowCount(), 0);
            EXPECT_NE(form->ui->Label5->text(), QStringLiteral("0"));
        }
    }
}

TEST_F(TesterTest, LevelsMoveTheBarsAndABadLevelGoesToTheMemo)
{
    struct Case {
        QString level;
        int bar;       // -1: the handler failed, nothing moved
        QString label;
    };
    // "45" caps the bar at 30 but the label shows 45, "-1" puts the bar at 0, and " 007 " is
    // trimmed to 7. "x" and "2,5" are not integers, so nothing moves.
    const Case cases[] = {
        {"0", 0, "0"}, {"2", 2, "2"}, {"30", 30, "30"}, {"45", 30, "45"}, {"-1", 0, "-1"},
        {" 007 ", 7, "7"}, {"x", -1, ""}, {"2,5", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.toStdString());
        // A first report sets every line to 5, the values that must remain if the next report
        // fails.
        fake->levels({QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5")});
        // The fourth line carries the value; the first three must not move when it fails.
        fake->levels({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), c.level, QStringLiteral("bad")});
        if (c.bar < 0) {
            // A failed report changes none of the four lines, not even the first three whose
            // values were valid, and only the error goes to the memo, stamped with the time.
            EXPECT_EQ(form->ui->ProgressBar1->value(), 5);
            EXPECT_EQ(form->ui->Label4->text(), QStringLiteral("5"));
            EXPECT_EQ(form->memoLines().last(), QStringLiteral("09:07:05:'%1' geçerli bir tamsayı değil").arg(c.level));
        } else {
            // On success the first three lines take 1 and the fifth value, "bad", does not stop
            // them.
            EXPECT_EQ(form->ui->ProgressBar1->value(), 1);
            EXPECT_EQ(form->ui->ProgressBar4->value(), c.bar);
            EXPECT_EQ(form->ui->Label4->text(), c.label);
        }
    }
}

// Whatever the device calls itself, the window keeps its size and stays on the screen: a long
// model or serial number is cut with "…" and shown whole in the tool tip.
TEST_F(TesterTest, LongDeviceTextsNeverChangeTheWindowsSize)
{
    fake->model = QStringLiteral("CID-4L");
    fake->serial = QStringLiteral("SN1");
    poll();
    QCoreApplication::processEvents();
    // The window's size and size hint with short texts, used as the reference after the long ones.
    const QSize size = form->size();
    const QSize hint = form->sizeHint();
    EXPECT_EQ(form->ui->Label24->text(), QStringLiteral("Cihaz modeli: CID-4L"));
    EXPECT_EQ(form->ui->Label24->toolTip(), QString());

    // 900-character model and serial numbers, far wider than any label.
    const QString model = QStringLiteral("M") + QString(899, u'W');
    const QString serial = QStringLiteral("S") + QString(899, u'9');
    fake->model = model;
    fake->serial = serial;
    poll();
    QCoreApplication::processEvents();
    // What the window asks of the window manager, and what it got here.
    EXPECT_EQ(form->sizeHint(), hint);
    EXPECT_EQ(form->size(), size);
    // The signal box must stay within the screen's available area, not only keep its own size.
    const QRect screen = form->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(form->ui->tek->mapToGlobal(QPoint(0, 0)), form->ui->tek->size())))
        << "the signal box left the screen";
    struct Shown {
        QLabel* label;
        QString full;
    };
    for (const Shown& s : {Shown{form->ui->Label24, QStringLiteral("Cihaz modeli: ") + model},
                           Shown{form->ui->Label25, QStringLiteral("Seri no: ") + serial}}) {
        SCOPED_TRACE(s.label->objectName().toStdString());
        // Shortened text ends with "…", keeps a prefix of the full text, fits the label's contents
        // width, and the tool tip holds the whole text.
        EXPECT_TRUE(s.label->text().endsWith(QStringLiteral("\u2026")));
        EXPECT_TRUE(s.full.startsWith(s.label->text().chopped(1)));
        EXPECT_LE(s.label->fontMetrics().horizontalAdvance(s.label->text()), s.label->contentsRect().width());
        EXPECT_EQ(s.label->toolTip(), s.full);
    }
    // Back to a short text: whole again, without a tool tip.
    fake->model = QStringLiteral("CID-2L");
    // One poll with a short model shows it whole and clears the tool tip again.
    poll();
    EXPECT_EQ(form->ui->Label24->text(), QStringLiteral("Cihaz modeli: CID-2L"));
    EXPECT_EQ(form->ui->Label24->toolTip(), QString());
}

TEST_F(TesterTest, TheMemoKeepsItsLastTwoLinesAndErrorsCarryTheTime)
{
    // At start the memo shows both opening lines.
    EXPECT_EQ(memoText(), StartA + u'\n' + StartB);
    fake->commandError = QStringLiteral("Aygıt yanıt vermiyor");
    poll();
    // The memo keeps its last two lines, so the failed poll's timed error pushes StartA out.
    EXPECT_EQ(form->memoLines(), (QStringList{StartB, "09:07:05:Aygıt yanıt vermiyor"}));
    // A failing poll leaves the state as it was.
    EXPECT_EQ(form->ui->Label9->text(), QStringLiteral("--"));
    // A second later the level error carries 09:07:06 and pushes out StartB.
    clock.advanceSecs(1);
    fake->levels({QStringLiteral("x")});
    EXPECT_EQ(form->memoLines(), (QStringList{"09:07:05:Aygıt yanıt vermiyor", "09:07:06:'x' geçerli bir tamsayı değil"}));
    // The widget shows exactly the two kept lines.
    EXPECT_EQ(memoText(), form->memoLines().join(u'\n'));

    // The serial number failing after a model: the model shows, the rest of the poll is skipped.
    fake->commandError.clear();
    fake->model = QStringLiteral("CID-4L");
    fake->serial = QStringLiteral("SN1");
    poll();
    fake->model = QStringLiteral("CID-8L");
    fake->commandError = QStringLiteral("Seri no okunamadı");
    fake->failingCommand = QStringLiteral("serial");
    poll();
    EXPECT_EQ(form->ui->Label24->text(), QStringLiteral("Cihaz modeli: CID-8L"));
    // The serial failed after the model was read: the new model shows, while the serial label
    // keeps SN1 from the previous poll.
    EXPECT_EQ(form->ui->Label25->text(), QStringLiteral("Seri no: SN1"));
    EXPECT_EQ(form->memoLines().last(), QStringLiteral("09:07:06:Seri no okunamadı"));
}

TEST_F(TesterTest, ListeyiSilAndCikisFromTheLabelsMenu)
{
    fake->call(QStringLiteral("1"), QStringLiteral("0532"));
    fake->call(QStringLiteral("2"), QStringLiteral("0533"));
    QMenu* menu = form->PopupMenu1;
    // The signal is emitted directly rather than by right-clicking the label.
    emit form->ui->Label24->customContextMenuRequested(QPoint(2, 2));
    ASSERT_TRUE(menu->isVisible());
    // "Listeyi Sil" empties the grid, puts the counter back at 0 and returns the memo to its reset
    // text.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->Listeyisil1).center());
    EXPECT_EQ(form->ui->GridView1->rowCount(), 0);
    EXPECT_EQ(form->ui->Label5->text(), QStringLiteral("0"));
    EXPECT_EQ(memoText(), StartA + u'\n' + ResetB);
    fake->call(QStringLiteral("1"), QStringLiteral("0534"));
    // Numbering starts again at 1 after the list is cleared.
    EXPECT_EQ(cell(0, 2), QStringLiteral("1"));

    QSignalSpy finished(form, &TForm1::finished);
    emit form->ui->Label9->customContextMenuRequested(QPoint(2, 2));
    // The exit item hides the window and emits finished once.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->ki1).center());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TesterTest, HelpShowsTheWarningText)
{
    testsupport::ScriptedDialogs dialogs;
    // The text must match exactly, including its "\r\n" pairs, blank lines and double spaces.
    const QString text = QStringLiteral(
        "Caller ID cihazları, santralin gönderdiği arayan numara bilgisini, bilgisayara aktarır. \r\n"
        "Telefon hattındaki \"numara gösterme özelliği\"  aktif olması gerekir. \r\n"
        "Telefon makinesi ekranında arayan numara görünüyorsa \"numara gösterme özelliği\"  aktif  demektir.\r\n"
        "\r\n"
        "\r\n"
        "Telefon kapalı ve zil çalmıyorsa, sinyal göstergeleri en fazla 0..2 civarında olmalıdır. \r\n"
        "Zil çalarken veya konuşma esnasında göstergelerin daha fazla yükselmesi normaldir.\r\n"
        "Sinyal sürekli ve yüksek ise, sorun var demektir. İnternet hattında, ADSL Siplitter kullanılmamış  veya "
        "ters bağlı olabilir. ");
    dialogs.expectAsk(QStringLiteral("Ringvo"), text, testsupport::DlgAnswer::Ok, testsupport::DlgIcon::Warning,
                      testsupport::DlgButtons::Ok);
    form->Yardm1->trigger();
    // Fails unless the expected warning was asked for.
    dialogs.verify();
}

TEST_F(TesterTest, TheDiagramWindowOpensFromTheMenuGrowsOnAClickAndClosesOnEsc)
{
    struct Case {
        int screen;
        QRect shown, enlarged;
    };
    // In every row the shown height is the screen height minus 200 and the enlarged height the
    // screen height minus 10, with each width about 1.3 times its height. A 1080-pixel screen
    // gives 1144 x 880 at (50, 50), enlarged to 1391 x 1070 at (10, 10).
    const Case cases[] = {
        {1080, {50, 50, 1144, 880}, {10, 10, 1391, 1070}},
        {768, {50, 50, 738, 568}, {10, 10, 985, 758}},
        {601, {50, 50, 521, 401}, {10, 10, 768, 591}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TForm2::shownGeometry(c.screen), c.shown) << c.screen;
        EXPECT_EQ(TForm2::enlargedGeometry(c.screen), c.enlarged) << c.screen;
    }

    // The live window is checked against the primary screen's height.
    const int screen = QGuiApplication::primaryScreen()->geometry().height();
    form->BalantKlavuzu1->trigger();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Cihaz Bağlantısı"));
    EXPECT_EQ(Form2->StatusText->text(), QStringLiteral("    Caller ID Cihazı Bağlantı Şekli"));
    EXPECT_EQ(Form2->geometry(), TForm2::shownGeometry(screen));
    EXPECT_FALSE(Form2->ui->Image3->pixmap().isNull());
    QTest::mouseClick(Form2->ui->Image3, Qt::LeftButton);
    EXPECT_EQ(Form2->geometry(), TForm2::enlargedGeometry(screen));
    // Esc hides the window without deleting it. Shown again, it is back at its normal size, not
    // enlarged.
    QTest::keyClick(Form2, Qt::Key_Escape);
    EXPECT_FALSE(Form2->isVisible());
    // Hidden, not gone: it shows again.
    form->BalantKlavuzu1->trigger();
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->geometry(), TForm2::shownGeometry(screen));
}

// A device that never falls silent, on a pseudo-terminal and on a socket: the window's own poll
// still comes every half second and shows the device.
TEST(TesterFlood, TheWindowAnswersWhileTheDeviceNeverStops)
{
    // One identification line, 30 level lines, a line whose level is not a number, and one
    // 2000-byte line.
    QByteArray bytes = "IDENT\tCID-FLOOD\tSN9\n";
    for (int i = 0; i < 30; ++i)
        bytes += QByteArray("SIG\t") + QByteArray::number(i % 30) + "\t1\t2\t3\t0\t0\t0\t0\n";
    bytes += "SIG\tx\t0\t0\t0\t0\t0\t0\t0\n"; // a bad level: its error goes to the memo
    bytes += QByteArray(2000, 'z') + '\n';          // dropped as over-long
    // The same flood is run over a pseudo-terminal and over a socket.
    for (const auto mode : {test::DeviceFlood::Mode::Pty, test::DeviceFlood::Mode::Socket}) {
        SCOPED_TRACE(mode == test::DeviceFlood::Mode::Pty ? "pseudo-terminal" : "socket");
        QTemporaryDir dir;
        test::DeviceFlood flood(mode, dir.filePath(QStringLiteral("cid")), bytes);
        ASSERT_TRUE(flood.errorString().isEmpty()) << flood.errorString().toStdString();
        test::Watchdog dog("the tester under a flood", 30000);
        initialiseApplication();
        // A real control is connected to the flood's endpoint, and the window's own timer is left
        // running, unlike in the fixture.
        auto* control = new platform::TCIDv5(flood.endpoint());
        control->setRetryInterval(20);
        RecordingDesktop::Log desk;
        TForm1 form(control, std::make_unique<RecordingDesktop>(desk));
        form.show();
        // Waits until the control has opened its endpoint before the flood starts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->isOpen(); }, 3000));

        constexpr int FloodMs = 3000;
        flood.start(FloodMs);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form.ui->Label24->text() == QStringLiteral("Cihaz modeli: CID-FLOOD"); }, FloodMs));
        // The model appeared within two seconds while the device was still sending, so the poll
        // did not wait for it to fall silent.
        EXPECT_LT(clock.elapsed(), 2000) << "the window's poll waited for the device to fall silent";
        EXPECT_EQ(form.ui->Label9->text(), QStringLiteral("Cihaz bağlı"));
        // The last memo line is the error from the level that is not a number.
        EXPECT_TRUE(form.memoLines().last().endsWith(QStringLiteral("'x' geçerli bir tamsayı değil")));
        flood.stop();
        // Confirms the flood really wrote to the device end.
        EXPECT_GT(flood.written(), 0);
    }
}

} // namespace
