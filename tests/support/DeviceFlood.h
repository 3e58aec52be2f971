#pragma once
// A caller-ID device that does not stop talking: a thread of its own writes the same bytes again
// and again, as fast as the reader takes them, to a pseudo-terminal reached through a link at
// path ("serial:path") or to the program that connects to a local socket at path ("unix:path").
// Its own thread keeps writing while the test's thread is busy, as a real device would.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace test {

class DeviceFlood {
public:
    enum class Mode { Pty, Socket };

    // Ready to be opened at once; nothing is written before start(). errorString() says why
    // the device could not be made.
    DeviceFlood(Mode mode, const QString& path, QByteArray bytes);
    ~DeviceFlood();
    DeviceFlood(const DeviceFlood&) = delete;
    DeviceFlood& operator=(const DeviceFlood&) = delete;

    QString endpoint() const;
    QString errorString() const { return error_; }

    // Writes for ms milliseconds from now on, then stops by itself.
    void start(int ms);
    void stop();
    qint64 written() const { return written_; }

private:
    void run(int ms);

    Mode mode_;
    QString path_;
    QByteArray bytes_;
    QString error_;
    int master_ = -1;
    int slave_ = -1;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> written_{0};
    std::thread thread_;
};

} // namespace test
