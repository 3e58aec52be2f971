#include "platform/db/ConnectionProbe.h"

#include "platform/db/Database.h"
#include "platform/ui/AppError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

struct ConnectionProbe::Shared {
    std::mutex m;
    std::condition_variable cv;
    bool busy = false;
};

ConnectionProbe::ConnectionProbe(QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
}

ConnectionProbe::~ConnectionProbe()
{
    // An attempt still waiting for a silent server is left to end on its own; its result then
    // goes nowhere. A short wait lets one that is about to end finish first.
    std::unique_lock lock(shared_->m);
    shared_->cv.wait_for(lock, std::chrono::seconds(2), [this] { return !shared_->busy; });
}

bool ConnectionProbe::start(const QString& connectionText)
{
    if (running_)
        return false;
    running_ = true;
    {
        std::lock_guard lock(shared_->m);
        shared_->busy = true;
    }
    QPointer<ConnectionProbe> self(this);
    std::thread([shared = shared_, self, connectionText] {
        bool ok = false;
        QString message;
        try {
            // Its own connection, made and let go on this thread, as Qt requires.
            Database db(connectionText);
            ok = true;
        } catch (const AppError& e) {
            message = e.message();
        } catch (...) {
            message = QStringLiteral("Veritabanına bağlanılamadı");
        }
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [self, ok, message] {
                if (self)
                    self->done(ok, message);
            }, Qt::QueuedConnection);
        std::lock_guard lock(shared->m);
        shared->busy = false;
        shared->cv.notify_all();
    }).detach();
    return true;
}

void ConnectionProbe::done(bool ok, const QString& message)
{
    running_ = false;
    emit finished(ok, message);
}

void ConnectionProbe::run(const QString& connectionText)
{
    QEventLoop loop;
    bool ok = false;
    // Unless the answer comes first, the program is ending and the loop was ended for it.
    QString message = QStringLiteral("Veritabanı bağlantısı yarıda kaldı");
    const auto c = connect(this, &ConnectionProbe::finished, &loop, [&](bool k, const QString& m) {
        ok = k;
        message = m;
        loop.quit();
    });
    if (!start(connectionText)) {
        disconnect(c);
        throw DbError(QStringLiteral("Bağlantı denemesi sürüyor"));
    }
    loop.exec();
    disconnect(c);
    if (!ok)
        throw DbError(message);
}

} // namespace platform
