// What the control accepts as a device, and a device that never stops sending.
#include "platform/callerid/CIDv5.h"
#include "support/DeviceFlood.h"
#include "support/ScriptedDialogs.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::TCIDv5;
using test::DeviceFlood;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(SerialDevice, AnythingButATerminalIsRefusedBeforeItIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray original = "0123456789 the first bytes of someone's file\n";
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The FIFO's other end, to see whether anything was written into it.
    const int fifoReader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifoReader, 0);

    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"regular file", file},
        {"file reached through ..", dir.filePath(QStringLiteral("sub/../notes.txt"))},
        {"FIFO", fifo},
        {"/dev/zero", QStringLiteral("/dev/zero")},
        {"/dev/null", QStringLiteral("/dev/null")},
        {"/proc/self/mem", QStringLiteral("/proc/self/mem")},
        {"folder", dir.filePath(QStringLiteral("sub"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A device that was taken for a serial port and read would hold the thread for good.
        test::Watchdog dog(std::string("the control on ") + c.name, 10000);
        // The user hears of the wrong setting once.
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectInform(QStringLiteral("CallerID.ini içinde arayan numara cihazı olarak verilen \"%1\" bir seri "
                                            "port değil; kullanılmıyor ve ona hiçbir şey yazılmıyor. CallerID.ini "
                                            "içindeki Device ayarını düzeltip programı yeniden başlatın.")
                                 .arg(c.path));
        TCIDv5 control(QStringLiteral("serial:") + c.path);
        control.setRetryInterval(20);
        QSignalSpy notes(&control, &TCIDv5::diagnostic);
        control.Start();
        QTest::qWait(200); // some ten retries
        dialogs.verify();
        EXPECT_FALSE(control.isOpen());
        EXPECT_EQ(control.Command(QStringLiteral("devicemodel")), QString());
        // Said in plain words, once, not at every retry.
        EXPECT_EQ(notes.count(), 1);
        if (!notes.isEmpty())
            EXPECT_TRUE(notes[0][0].toString().startsWith(QStringLiteral("not a serial device, not used: ") + c.path))
            << notes[0][0].toString().toStdString();
    }
    EXPECT_EQ(contents(file), original);
    char buf[64];
    const ssize_t n = ::read(fifoReader, buf, sizeof buf);
    EXPECT_LE(n, 0) << "written into the FIFO: " << std::string(buf, size_t(std::max<ssize_t>(n, 0)));
    ::close(fifoReader);
}

// How often a device node was opened, and how often for writing, while this watched it.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            // Every close watched too: the system merges an event with the same one unread before it.
            ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
    }
    ~OpenWatch() { ::close(fd_); }
    bool valid() const { return fd_ >= 0; }
    // Reads what came so far.
    void take()
    {
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                opens += (e->mask & IN_OPEN) != 0;
                writeOpens += (e->mask & IN_CLOSE_WRITE) != 0;
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
    }
    int opens = 0;
    int writeOpens = 0;

private:
    int fd_;
};

// A character device that takes no terminal settings is never opened for writing, and once
// refused it is not tried again: only a mended setting can make it a serial port.
TEST(SerialDevice, ADeviceThatIsNoTerminalIsNeverOpenedForWritingNorTriedAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(device);
        // A node of its own where the system allows it, so that no other program's opens count.
        QString path = QString::fromLatin1(device);
        struct stat st {};
        ASSERT_EQ(::stat(device, &st), 0);
        const QString own = dir.filePath(QFileInfo(path).fileName());
        if (::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0600, st.st_rdev) == 0)
            path = own;
        OpenWatch watch(path);
        ASSERT_TRUE(watch.valid());
        test::Watchdog dog(std::string("the control on ") + device, 10000);
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectInform(QStringLiteral("CallerID.ini içinde arayan numara cihazı olarak verilen \"%1\" bir seri "
                                            "port değil; kullanılmıyor ve ona hiçbir şey yazılmıyor. CallerID.ini "
                                            "içindeki Device ayarını düzeltip programı yeniden başlatın.")
                                 .arg(path));
        TCIDv5 control(QStringLiteral("serial:") + path);
        control.setRetryInterval(20);
        control.Start();
        QTest::qWait(300); // some fifteen retry intervals
        dialogs.verify();
        EXPECT_FALSE(control.isOpen());
        watch.take();
        EXPECT_EQ(watch.writeOpens, 0);
        EXPECT_EQ(watch.opens, 1);
    }
}

// One device line and some lines the protocol drops, over and over.
QByteArray floodBytes()
{
    QByteArray b = "IDENT\tCID-FLOOD\tSN9\n";
    for (int i = 0; i < 40; ++i)
        b += "SIG\t1\t0\t2\t0\t0\t0\t0\t0\n";
    b += QByteArray(3000, 'x') + '\n'; // over-long
    b += QByteArray(200, '\0') + '\n'; // /dev/zero-like noise
    return b;
}

class FloodTest : public ::testing::TestWithParam<DeviceFlood::Mode> {};

TEST_P(FloodTest, ADeviceThatNeverStopsLeavesTheProgramAnswering)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DeviceFlood flood(GetParam(), dir.filePath(QStringLiteral("cid")), floodBytes());
    ASSERT_TRUE(flood.errorString().isEmpty()) << flood.errorString().toStdString();
    test::Watchdog dog("the control under a flood", 30000);

    TCIDv5 control(flood.endpoint());
    control.setRetryInterval(20);
    int levels = 0;
    // A window's handler takes a moment for each line (a bar moves, a graph is drawn).
    QObject::connect(&control, &platform::ICIDv5::OnSignalA, [&] {
        ++levels;
        QThread::usleep(50);
    });
    QSignalSpy notes(&control, &TCIDv5::diagnostic);
    control.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.isOpen(); }, 3000));

    constexpr int FloodMs = 3000;
    flood.start(FloodMs);
    QElapsedTimer clock;
    clock.start();
    // The window's own events go on while the device talks: a timer comes in time, over and over.
    qint64 worst = 0;
    for (int i = 0; i < 5; ++i) {
        bool fired = false;
        const qint64 asked = clock.elapsed();
        QTimer::singleShot(50, [&] { fired = true; });
        while (!fired)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        worst = std::max(worst, clock.elapsed() - asked);
    }
    const qint64 during = clock.elapsed();
    EXPECT_LT(during, FloodMs) << "the timers came only when the device fell silent";
    EXPECT_LT(worst, 1000);
    // And the device's lines were read meanwhile.
    EXPECT_EQ(control.Command(QStringLiteral("devicemodel")), QStringLiteral("CID-FLOOD"));
    EXPECT_GT(levels, 0);
    int dropped = 0;
    for (const auto& n : notes)
        dropped += n[0].toString().startsWith(QStringLiteral("line dropped"));
    EXPECT_GT(dropped, 0);
    flood.stop();
    EXPECT_GT(flood.written(), 0);
}

INSTANTIATE_TEST_SUITE_P(Device, FloodTest,
                         ::testing::Values(DeviceFlood::Mode::Pty, DeviceFlood::Mode::Socket),
                         [](const auto& info) {
                             return info.param == DeviceFlood::Mode::Pty ? "PseudoTerminal" : "LocalSocket";
                         });

} // namespace
