#pragma once
// A network receipt printer stand-in: listens on 127.0.0.1 (a free port unless told) and keeps
// the bytes of every connection it accepts, in order. It never answers.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

class FakeNetPrinter : public QObject {
public:
    struct Connection {
        QByteArray bytes;
        bool closedByClient = false;
        QTcpSocket* socket = nullptr; // null once closed
    };

    explicit FakeNetPrinter(QObject* parent = nullptr);
    ~FakeNetPrinter() override;

    // Loopback only: a fake printer has no business on any other address.
    bool listen(quint16 port = 0);
    quint16 port() const;
    void stopListening();

    int connectionCount() const { return int(connections_.size()); }
    QByteArray bytes(int i) const { return connections_.value(i).bytes; }
    bool closedByClient(int i) const { return connections_.value(i).closedByClient; }
    // The bytes of all connections, one entry each.
    QList<QByteArray> allBytes() const;

    // Handle events until the condition holds; false on time-out.
    bool waitForConnections(int n, int ms = 5000);
    bool waitForClientClose(int i, int ms = 5000);

    // The printer drops every open connection from its side.
    void dropAll();

private:
    QTcpServer* server_;
    QList<Connection> connections_;
};
