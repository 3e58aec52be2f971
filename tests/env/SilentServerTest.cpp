// A server that accepts the connection and never answers: the window goes on answering events
// while the connection is tried, retries never overlap or run while a message is open, they
// back off, and the same failure makes one error box at most.
#include "support/FakeOs.h"
#include "support/ModalDriver.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/Login.h"
#include "platform/ui/ErrorGuard.h"

#include <QEventLoop>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Takes every connection on 127.0.0.1 and never sends a byte until it hangs up.
class SilentServer {
public:
    SilentServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                clients_.emplace_back(s);
                ++accepted;
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    void hangUp()
    {
        for (auto& c : clients_)
            c->abort();
        clients_.clear();
    }

    int accepted = 0;

private:
    QTcpServer server_;
    std::vector<std::unique_ptr<QTcpSocket>> clients_;
};

QString idleCounter() { return Menu1->findChild<QLabel*>(QStringLiteral("RzStatusPane9"))->text(); }

TEST(SilentServer, WindowAnswersAndRetriesDoNotPileUp)
{
    test::FakeClock clock;
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    test::TestTerminal term;
    term.setIni(QStringLiteral("Dunmar.INI"), QStringLiteral("MSSQL"), QStringLiteral("Sunucu"),
                QStringLiteral("127.0.0.1,%1").arg(server.port()));
    // An idle limit, so that the idle counter shows each tick.
    term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QStringLiteral("5"));
    auto login = testsupport::onModal<TLogin1>([](TLogin1& f) { f.setModalResult(platform::ModalResult::Ok); });

    // The error box is read for a while; the timer goes on meanwhile.
    QStringList boxes;
    int open = 0, mostOpen = 0;
    QString ticksInBox;
    const platform::ErrorSink before = platform::setErrorSink([&](const QString& m) {
        boxes << m;
        mostOpen = qMax(mostOpen, ++open);
        const QString atOpen = idleCounter();
        QEventLoop reading;
        QTimer::singleShot(200, &reading, &QEventLoop::quit);
        reading.exec();
        if (idleCounter() != atOpen)
            ticksInBox = idleCounter();
        --open;
    });

    term.createForms();
    Menu1->Timer1.setInterval(20);
    // While the start-up waits for the server, the window handles its events and the timer ticks.
    int beats = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(10);
    int beatsWhileConnecting = 0, attemptsWhileConnecting = 0;
    QTimer::singleShot(500, [&] {
        beatsWhileConnecting = beats;
        attemptsWhileConnecting = server.accepted;
        server.hangUp(); // the attempt fails now instead of after its login time-out
    });
    term.startUp();

    EXPECT_GE(beatsWhileConnecting, 20);
    EXPECT_EQ(attemptsWhileConnecting, 1);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("127.0.0.1,%1 sunucusuna bağlanılamadı.").arg(server.port())))
        << boxes[0].toStdString();
    EXPECT_FALSE(ticksInBox.isEmpty()) << "no tick ran while the message was open";
    EXPECT_EQ(server.accepted, 1); // and none of them tried again meanwhile

    // No retry before its time; then one, which no tick doubles while it waits for the server.
    QTest::qWait(200);
    EXPECT_EQ(server.accepted, 1);
    clock.advanceSecs(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.accepted == 2; }, 2000)) << server.accepted;
    clock.advanceSecs(120);
    QTest::qWait(200);
    EXPECT_EQ(server.accepted, 2);
    server.hangUp();
    QTest::qWait(300);
    // The same failure again: no second box. The wait has doubled: 3 s is not enough now.
    EXPECT_EQ(boxes.size(), 1);
    clock.advanceSecs(3);
    QTest::qWait(200);
    EXPECT_EQ(server.accepted, 2);
    clock.advanceSecs(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.accepted == 3; }, 2000)) << server.accepted;
    server.hangUp();
    QTest::qWait(300);
    EXPECT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_EQ(mostOpen, 1);
    EXPECT_FALSE(Menu1->ADOConnection1.isOpen());

    Menu1->Timer1.stop();
    platform::setErrorSink(before);
}

} // namespace
