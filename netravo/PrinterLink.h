#pragma once
// The link to a network receipt printer: one TCP client socket, seen through the state codes
// the window works with. It only ever writes; nothing is read back.
#include <QHostAddress>
#include <QObject>

class QTcpSocket;

namespace netravo {

class PrinterLink : public QObject {
    Q_OBJECT
public:
    enum State {
        Closed = 0,
        Resolving = 4,
        Connecting = 6,
        Connected = 7,
        Closing = 8, // also: the printer dropped the link and we have not closed our side yet
        Error = 9,
    };
    static constexpr quint16 DefaultPort = 9100;

    explicit PrinterLink(QObject* parent = nullptr);

    // The printer's port; tests point it at a fake printer.
    void setPort(quint16 port) { port_ = port; }
    quint16 port() const { return port_; }

    State state() const;
    QHostAddress remoteHost() const { return host_; }

    // Starts a connection from any free local port; `connected` reports success. Errors do not
    // end anything: the caller's own time-out decides.
    void connectTo(const QHostAddress& host);
    // Queues all of `data` for sending; false when the link is not connected.
    bool write(const QByteArray& data);
    // Everything written since the connect has been taken by the system.
    bool flushed() const { return written_ >= queued_; }
    // Drops the link at once, whatever its state; back to Closed.
    void close();

signals:
    void connected();
    void stateChanged();

private:
    QTcpSocket* socket_;
    QHostAddress host_;
    quint16 port_ = DefaultPort;
    bool peerClosed_ = false;
    bool failed_ = false;
    bool closing_ = false;
    qint64 queued_ = 0;
    qint64 written_ = 0;
};

} // namespace netravo
