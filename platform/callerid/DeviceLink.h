#pragma once
// The byte stream to a caller-ID device: a serial port (a terminal device only; raw mode,
// exclusive lock) or a local socket. Each event reads a bounded amount. A link reports opened()
// once it can carry lines and lost() once it cannot any more; after lost() it is dead and the
// owner makes a new one.
#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalSocket;
class QSocketNotifier;

namespace platform::callerid {

class DeviceLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // "serial:/path" or "unix:/path"; nullptr with why set for any other text.
    static DeviceLink* create(const QString& endpoint, int baud, QObject* parent, QString* why);

    // Starts opening; the result comes as opened() or lost().
    virtual void open() = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    virtual bool isOpen() const = 0;
    // Ends the link without reporting lost().
    virtual void close() = 0;
    // After lost(): what was named is no device at all (a file, a FIFO, /dev/zero); trying it
    // again cannot help until the setting is mended.
    bool refused() const { return refused_; }

protected:
    bool refused_ = false;

signals:
    void opened();
    void received(const QByteArray& bytes);
    void lost(const QString& why);
};

class SerialLink : public DeviceLink {
    Q_OBJECT
public:
    SerialLink(const QString& path, int baud, QObject* parent = nullptr);
    ~SerialLink() override;

    void open() override;
    bool write(const QByteArray& bytes) override;
    bool isOpen() const override { return fd_ >= 0; }
    void close() override { closeFd(); }

private:
    void readReady();
    void fail(const QString& why);
    void closeFd();

    QString path_;
    int baud_;
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

class SocketLink : public DeviceLink {
    Q_OBJECT
public:
    SocketLink(const QString& path, QObject* parent = nullptr);

    void open() override;
    bool write(const QByteArray& bytes) override;
    bool isOpen() const override;
    void close() override;

private:
    void readSome();
    void fail(const QString& why);

    QString path_;
    QLocalSocket* socket_;
    bool failed_ = false;
    bool readScheduled_ = false;
};

// Puts an open terminal into raw mode at a baud rate (rates that termios lacks: 9600).
bool makeRaw(int fd, int baud);

} // namespace platform::callerid
