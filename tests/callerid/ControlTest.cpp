// The control against the simulated device, over a local socket and a pseudo-terminal.
#include "platform/callerid/CIDv5.h"
#include "platform/callerid/CidSimulator.h"
#include "support/FakeOs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using platform::TCIDv5;
using platform::callerid::CidSimulator;

namespace {

// Upper bound in milliseconds for each qWaitFor poll.
constexpr int Wait = 3000;

// Every test runs once per transport, with a fresh simulator whose endpoint lies in a temporary
// directory that is removed with the fixture.
class ControlTest : public ::testing::TestWithParam<CidSimulator::Mode> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sim = std::make_unique<CidSimulator>(GetParam(), dir.filePath(QStringLiteral("cid")));
    }

    std::unique_ptr<TCIDv5> control()
    {
        // The control is bound to the simulator's endpoint. The short retry interval of 40 lets
        // reconnect and replug tests finish well within Wait.
        auto c = std::make_unique<TCIDv5>(sim->endpoint());
        c->setRetryInterval(40);
        return c;
    }

    static bool identified(TCIDv5& c, const QString& model)
    {
        // Polls the model until it equals the expected one. With an empty model, it waits for the
        // control to lose or reject the device.
        return QTest::qWaitFor([&] { return c.Command(QStringLiteral("devicemodel")) == model; }, Wait);
    }

    QTemporaryDir dir;
    std::unique_ptr<CidSimulator> sim;
};

// Construction alone opens nothing, and commands return empty text. Repeated Start calls give one
// activation and, over the socket, one host connection. An unknown command such as firmware also
// returns empty text.
TEST_P(ControlTest, ConstructingOpensNothingAndStartOpensOnce)
{
    ASSERT_TRUE(sim->plug()) << sim->errorString().toStdString();
    int hosts = 0;
    QObject::connect(sim.get(), &CidSimulator::hostConnected, [&] { ++hosts; });
    auto c = control();
    QTest::qWait(100);
    EXPECT_FALSE(c->isOpen());
    EXPECT_EQ(c->Command(QStringLiteral("devicemodel")), QString());

    QSignalSpy activated(c.get(), &platform::ICIDv5::OnActivate);
    c->Start();
    c->Start();
    ASSERT_TRUE(identified(*c, QStringLiteral("CID-4L")));
    EXPECT_EQ(c->Command(QStringLiteral("serial")), QStringLiteral("SN100234"));
    EXPECT_EQ(c->Command(QStringLiteral("firmware")), QString());
    c->Start();
    QTest::qWait(100);
    EXPECT_EQ(activated.count(), 1);
    if (GetParam() == CidSimulator::Mode::Socket)
        EXPECT_EQ(hosts, 1);
}

TEST_P(ControlTest, CallsAndLevelsArriveAsEvents)
{
    ASSERT_TRUE(sim->plug());
    // The second call carries no timestamp and is stamped with this clock.
    test::FakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9)));
    auto c = control();
    QSignalSpy calls(c.get(), &platform::ICIDv5::OnCallerID);
    QSignalSpy levels(c.get(), &platform::ICIDv5::OnSignalA);
    c->Start();
    ASSERT_TRUE(identified(*c, QStringLiteral("CID-4L")));

    sim->call(QStringLiteral("2"), QStringLiteral("05321112233"), QString(), QStringLiteral("01.03.2024 14:05:00"));
    sim->call(QStringLiteral("1"), QStringLiteral("02163301122"), QStringLiteral("DEV9"));
    sim->sendLevels({QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("45")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.count() == 2 && levels.count() == 1; }, Wait));

    // An empty serial field is filled with the identified serial SN100234, while a serial sent by
    // the device, such as DEV9, is kept.
    EXPECT_EQ(calls[0], (QVariantList{QStringLiteral("SN100234"), QStringLiteral("2"), QStringLiteral("05321112233"),
                                      QStringLiteral("01.03.2024 14:05:00"), QString()}));
    // A call the device did not stamp gets the local time.
    EXPECT_EQ(calls[1], (QVariantList{QStringLiteral("DEV9"), QStringLiteral("1"), QStringLiteral("02163301122"),
                                      QStringLiteral("01.03.2024 14:05:09"), QString()}));
    QStringList l;
    for (const QVariant& v : levels[0])
        l << v.toString();
    // Levels pass through as text, unparsed, and are padded with "0" to eight values.
    EXPECT_EQ(l, (QStringList{"1", "x", "45", "0", "0", "0", "0", "0"}));
}

TEST_P(ControlTest, MalformedLinesAreDroppedAndTheLinkGoesOn)
{
    ASSERT_TRUE(sim->plug());
    auto c = control();
    QSignalSpy calls(c.get(), &platform::ICIDv5::OnCallerID);
    QSignalSpy levels(c.get(), &platform::ICIDv5::OnSignalA);
    QSignalSpy notes(c.get(), &TCIDv5::diagnostic);
    c->Start();
    ASSERT_TRUE(identified(*c, QStringLiteral("CID-4L")));
    // Six lines are each dropped with a "line dropped" diagnostic: too few fields, an unknown tag,
    // an overlong line, a partial IDENT, and bytes that are not valid text. The partial IDENT
    // leaves the model as it was, and the valid call after them still arrives.
    sim->sendRaw("CALL\tonly\tthree");
    sim->sendRaw("SIG\t1\t2");
    sim->sendRaw("HELLO");
    sim->sendRaw(QByteArray(5000, 'x'));
    sim->sendRaw("IDENT\tonly-model");
    sim->sendRaw("\xff\xfe");
    sim->call(QStringLiteral("1"), QStringLiteral("0532"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.count() == 1; }, Wait));
    EXPECT_EQ(levels.count(), 0);
    EXPECT_EQ(c->Command(QStringLiteral("devicemodel")), QStringLiteral("CID-4L"));
    int dropped = 0;
    for (const auto& n : notes)
        dropped += n[0].toString().startsWith(QStringLiteral("line dropped"));
    EXPECT_EQ(dropped, 6);
}

TEST_P(ControlTest, UnplugEmptiesTheModelAndReplugBringsItBack)
{
    auto c = control();
    c->Start();
    // No device yet: the control keeps trying.
    QTest::qWait(120);
    // No device yet, so the model is empty while the control keeps retrying. Plugging in later is
    // picked up without a new Start.
    EXPECT_EQ(c->Command(QStringLiteral("devicemodel")), QString());
    ASSERT_TRUE(sim->plug());
    ASSERT_TRUE(identified(*c, QStringLiteral("CID-4L")));

    sim->unplug();
    ASSERT_TRUE(identified(*c, QString()));
    EXPECT_EQ(c->Command(QStringLiteral("serial")), QString());
    // Unplugging empties both model and serial and closes the link. Replugging with a new identity
    // reports it.
    EXPECT_FALSE(c->isOpen());

    sim->setIdentity(QStringLiteral("CID-2L"), QStringLiteral("SN7"));
    ASSERT_TRUE(sim->plug());
    ASSERT_TRUE(identified(*c, QStringLiteral("CID-2L")));
    EXPECT_EQ(c->Command(QStringLiteral("serial")), QStringLiteral("SN7"));

    // A device that says it has no model counts as none.
    sim->setIdentity(QString(), QStringLiteral("SN7"));
    // The serial is emptied as well, not just the model.
    ASSERT_TRUE(identified(*c, QString()));
    EXPECT_EQ(c->Command(QStringLiteral("serial")), QString());
}

TEST_P(ControlTest, OneProgramAtATimeHoldsTheDevice)
{
    ASSERT_TRUE(sim->plug());
    auto first = control();
    first->Start();
    ASSERT_TRUE(identified(*first, QStringLiteral("CID-4L")));

    // While the first control holds the device, the second gets no model and no calls, and the
    // first still sees everything.
    auto second = control();
    QSignalSpy secondCalls(second.get(), &platform::ICIDv5::OnCallerID);
    QSignalSpy firstCalls(first.get(), &platform::ICIDv5::OnCallerID);
    second->Start();
    QTest::qWait(300);
    EXPECT_EQ(second->Command(QStringLiteral("devicemodel")), QString());
    sim->call(QStringLiteral("1"), QStringLiteral("0532"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstCalls.count() == 1; }, Wait));
    EXPECT_EQ(secondCalls.count(), 0);
    EXPECT_EQ(first->Command(QStringLiteral("devicemodel")), QStringLiteral("CID-4L"));

    // When the first program ends, the second one gets the device.
    first.reset();
    // Destroying the first control releases the device, and the second takes it over through its
    // own retries.
    ASSERT_TRUE(identified(*second, QStringLiteral("CID-4L")));
}

// A handler that shows a message box (a level that is no number) runs the box's own event loop
// inside the device's read. A call already read with that level, and calls that arrive while
// the box is open, are all handled, in the order the device sent them, without the device
// having to send anything more.
TEST_P(ControlTest, LinesThatArriveWhileAHandlerShowsABoxAreAllHandledInOrder)
{
    ASSERT_TRUE(sim->plug());
    auto c = control();
    QStringList seen;
    // Records every level and call in arrival order. An "x" level spins a nested event loop for
    // 300 ms, standing in for a message box, after asking the simulator for two more calls.
    QObject::connect(c.get(), &platform::ICIDv5::OnSignalA, [&](const QString& level) {
        seen << QStringLiteral("SIG ") + level;
        if (level != QStringLiteral("x"))
            return;
        // The box is up; the device sends two more calls and then falls silent.
        sim->call(QStringLiteral("1"), QStringLiteral("0532"));
        sim->call(QStringLiteral("2"), QStringLiteral("0533"));
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
        seen << QStringLiteral("box closed");
    });
    QObject::connect(c.get(), &platform::ICIDv5::OnCallerID,
                     [&](const QString&, const QString&, const QString& number) { seen << QStringLiteral("CALL ") + number; });
    c->Start();
    ASSERT_TRUE(identified(*c, QStringLiteral("CID-4L")));

    // The bad level and a call in one piece, as one read brings them.
    sim->sendRaw(QByteArray("SIG\tx\t0\t0\t0\t0\t0\t0\t0\nCALL\tSN100234\t3\t0531\t\t\n"));
    // The first call, 0531, was already read in the same chunk as the "x" level. It must still
    // come before the two sent while the box was open.
    const auto calls = [&] { return seen.filter(QStringLiteral("CALL ")); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls().size() == 3; }, Wait)) << seen.join(u',').toStdString();
    EXPECT_EQ(seen.first(), QStringLiteral("SIG x"));
    EXPECT_EQ(calls(), (QStringList{"CALL 0531", "CALL 0532", "CALL 0533"}));
    EXPECT_TRUE(seen.contains(QStringLiteral("box closed")));
}

// The name generator gives readable suffixes for the two transports.
INSTANTIATE_TEST_SUITE_P(Device, ControlTest,
                         ::testing::Values(CidSimulator::Mode::Socket, CidSimulator::Mode::Pty),
                         [](const auto& info) {
                             return info.param == CidSimulator::Mode::Socket ? "LocalSocket" : "PseudoTerminal";
                         });

TEST(ControlSettings, DeviceComesFromTheFileBesideTheProgramOrTheDefaultSocket)
{
    // The settings file lives beside the test executable. If it is already present, the defaults
    // below could not be checked.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(TCIDv5::settingsFileName());
    ASSERT_FALSE(QFile::exists(file)) << "a settings file is in the test folder";
    EXPECT_EQ(TCIDv5::configuredEndpoint(),
              QStringLiteral("unix:") + qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/callerid.sock"));
    EXPECT_EQ(TCIDv5::configuredBaudRate(), 9600);
    {
        // Written under a CallerID section, with spaces around one "=". Both values are re-read on
        // the next call, and the file is removed so other tests see the defaults.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[CallerID]\nDevice = serial:/dev/ttyUSB3\nBaud=19200\n");
    }
    EXPECT_EQ(TCIDv5::configuredEndpoint(), QStringLiteral("serial:/dev/ttyUSB3"));
    EXPECT_EQ(TCIDv5::configuredBaudRate(), 19200);
    QFile::remove(file);
}

TEST(ControlSettings, AnUnknownDeviceTextNeverOpens)
{
    // The text has neither the unix: nor the serial: prefix, so it never opens. Across about five
    // retries at an interval of 20, the problem is reported once.
    TCIDv5 c(QStringLiteral("com1"));
    c.setRetryInterval(20);
    QSignalSpy notes(&c, &TCIDv5::diagnostic);
    c.Start();
    QTest::qWait(100);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.Command(QStringLiteral("devicemodel")), QString());
    // Said once, not on every retry.
    EXPECT_EQ(notes.count(), 1);
}

} // namespace
