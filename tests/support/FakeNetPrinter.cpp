/*
 * Accepts loopback connections and appends each as a Connection whose bytes grow on readyRead. The
 * wait helpers spin the event loop so those slots can run during a test.
 */
#include "FakeNetPrinter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace {
bool waitFor(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Handles events for at most 20 ms per pass, so the deadline is checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
} // namespace

FakeNetPrinter::FakeNetPrinter(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            // An index rather than a pointer: append may move the elements, but connections_ never
            // shrinks, so the index stays valid.
            const qsizetype index = connections_.size();
            connections_.append(Connection{{}, false, s});
            connect(s, &QTcpSocket::readyRead, this,
                    [this, s, index] { connections_[index].bytes += s->readAll(); });
            connect(s, &QTcpSocket::disconnected, this, [this, s, index] {
                // Bytes that arrived with the close are kept.
                if (s->isOpen())
                    connections_[index].bytes += s->readAll();
                if (connections_[index].socket) // not dropped by us
                    connections_[index].closedByClient = true;
                connections_[index].socket = nullptr;
                // Deleted later because the socket is still emitting this signal.
                s->deleteLater();
            });
        }
    });
}

FakeNetPrinter::~FakeNetPrinter() = default;

bool FakeNetPrinter::listen(quint16 port)
{
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 FakeNetPrinter::port() const
{
    return server_->serverPort();
}

void FakeNetPrinter::stopListening()
{
    server_->close();
}

QList<QByteArray> FakeNetPrinter::allBytes() const
{
    QList<QByteArray> out;
    for (const Connection& c : connections_)
        out << c.bytes;
    return out;
}

bool FakeNetPrinter::waitForConnections(int n, int ms)
{
    return waitFor([&] { return connectionCount() >= n; }, ms);
}

bool FakeNetPrinter::waitForClientClose(int i, int ms)
{
    // The index check keeps a wait for an unaccepted connection false rather than reading past the
    // list.
    return waitFor([&] { return i < connectionCount() && closedByClient(i); }, ms);
}

void FakeNetPrinter::dropAll()
{
    for (Connection& c : connections_) {
        if (QTcpSocket* s = c.socket) {
            // Cleared before close(), so a disconnected signal raised by close() is not taken as
            // the client closing.
            c.socket = nullptr;
            c.bytes += s->readAll();
            s->close();
        }
    }
}
