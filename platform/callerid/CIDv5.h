#pragma once
// The caller-ID control over a device that speaks the line protocol (LineProtocol.h), on a
// serial port ("serial:/dev/ttyUSB0") or a local socket ("unix:/run/user/1000/callerid.sock").
// Constructing it opens nothing; Start() opens the device and keeps retrying while it is
// absent, busy or lost, but not once it has been refused as no serial device. One program at a time holds a serial device (an exclusive lock);
// a socket device serves one program and answers others BUSY.
#include "platform/callerid/CallerId.h"
#include "platform/callerid/LineProtocol.h"

#include <QPointer>
#include <QTimer>

namespace platform {

namespace callerid {
class DeviceLink;
}

class TCIDv5 : public ICIDv5 {
    Q_OBJECT
public:
    // The device named by the settings file (configuredEndpoint()), read at Start().
    explicit TCIDv5(QObject* parent = nullptr);
    TCIDv5(const QString& endpoint, QObject* parent = nullptr);
    ~TCIDv5() override;

    void Start() override;
    QString Command(const QString& name) override;

    bool started() const { return started_; }
    // The device is open (it may not have told its identity yet).
    bool isOpen() const;
    QString endpoint() const { return endpoint_; }
    // How often an absent device is tried again, and an identity asked again.
    void setRetryInterval(int ms) { retry_.setInterval(ms); }
    void setBaudRate(int baud) { baud_ = baud; }

    // "CallerID.ini" beside the program, section [CallerID]: Device (default: the local socket
    // below) and Baud (default 9600) for a serial device.
    static QString settingsFileName();
    static QString configuredEndpoint();
    static int configuredBaudRate();
    // "unix:<user's runtime folder>/callerid.sock", where the simulator listens by default.
    static QString defaultEndpoint();

signals:
    // What went wrong with the device or its lines (for logs; never shown to the user).
    void diagnostic(const QString& text);

private:
    void tryOpen();
    void linkOpened();
    void linkLost(const QString& why);
    void received(const QByteArray& bytes);
    void handle(const callerid::Message& m);
    void forget();

    QString endpoint_;
    bool fromSettings_ = false;
    int baud_ = 9600;
    bool started_ = false;
    QTimer retry_;
    QPointer<callerid::DeviceLink> link_;
    callerid::LineReader reader_;
    QList<callerid::Message> pending_; // read, not yet handled
    QString model_;
    QString serial_;
    QString lastProblem_;
};

} // namespace platform
