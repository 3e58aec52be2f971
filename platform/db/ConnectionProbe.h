#pragma once
// A connection attempt on a thread of its own. A server that accepts the connection and never
// answers holds up that thread until the login time-out, never the window's thread, which keeps
// handling events. The result comes back on the thread that started the attempt.
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class ConnectionProbe : public QObject {
    Q_OBJECT
public:
    explicit ConnectionProbe(QObject* parent = nullptr);
    ~ConnectionProbe() override;

    // Starts an attempt; false (and nothing started) while one is running.
    bool start(const QString& connectionText);
    bool running() const { return running_; }

    // Starts an attempt and handles events until it has ended. DbError with the connection's
    // message when it failed.
    void run(const QString& connectionText);

signals:
    // ok, or the message of the failed connection.
    void finished(bool ok, const QString& message);

private:
    void done(bool ok, const QString& message);

    struct Shared;
    std::shared_ptr<Shared> shared_;
    bool running_ = false;
};

} // namespace platform
