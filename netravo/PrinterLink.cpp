/*
 * Wraps a TCP socket in the printer link's own states. Error and remote-close flags, set by the
 * socket's signals, override the socket's state, and a count of written bytes tracks how much data
 * has left. connectTo clears the flags and counters before each attempt. close raises closing_ so
 * the error and disconnect handlers ignore what the teardown itself causes, then clears everything
 * and signals the change.
 */
#include "netravo/PrinterLink.h"

#include <QTcpSocket>

namespace netravo {

PrinterLink::PrinterLink(QObject* parent) : QObject(parent), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &PrinterLink::connected);
    connect(socket_, &QAbstractSocket::stateChanged, this, &PrinterLink::stateChanged);
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (closing_)
            return;
        if (e == QAbstractSocket::RemoteHostClosedError)
            peerClosed_ = true;
        else
            failed_ = true;
        emit stateChanged();
    });
    connect(socket_, &QAbstractSocket::disconnected, this, [this] {
        if (!closing_)
            peerClosed_ = true;
    });
    connect(socket_, &QAbstractSocket::bytesWritten, this, [this](qint64 n) { written_ += n; });
    // The printer sends nothing we use; keep its bytes from piling up.
    connect(socket_, &QIODevice::readyRead, this, [this] { socket_->readAll(); });
}

PrinterLink::State PrinterLink::state() const
{
    // A failure outranks a remote close, and both outrank the socket's own state, so a dropped
    // link reads Error or Closing even while the socket still reports a connection.
    if (failed_)
        return Error;
    if (peerClosed_)
        return Closing;
    switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState: return Closed;
    case QAbstractSocket::HostLookupState: return Resolving;
    case QAbstractSocket::ConnectingState: return Connecting;
    case QAbstractSocket::ConnectedState: return Connected;
    case QAbstractSocket::ClosingState: return Closing;
    default: return Connecting;
    }
}

void PrinterLink::connectTo(const QHostAddress& host)
{
    peerClosed_ = failed_ = false;
    queued_ = written_ = 0;
    host_ = host;
    socket_->connectToHost(host, port_);
}

bool PrinterLink::write(const QByteArray& data)
{
    if (state() != Connected)
        return false;
    if (socket_->write(data) != data.size())
        return false;
    queued_ += data.size();
    return true;
}

void PrinterLink::close()
{
    closing_ = true;
    // With nothing left to send, a graceful disconnect is tried first; any socket still not
    // unconnected after that is aborted.
    if (socket_->state() == QAbstractSocket::ConnectedState && socket_->bytesToWrite() == 0)
        socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    closing_ = false;
    peerClosed_ = failed_ = false;
    queued_ = written_ = 0;
    emit stateChanged();
}

} // namespace netravo
