/*
 * Stands in for another program that holds a database file's write lock. The constructor starts a
 * thread with its own connection, which runs BEGIN IMMEDIATE, reports success or failure through
 * held_ and failed_ under m_, then waits until holdMs pass or release() sets released_, commits
 * and closes. The constructor returns only once the lock is held, or it throws.
 */
#include "LockHolder.h"

#include <QFile>

#include <chrono>
#include <sqlite3.h>
#include <stdexcept>

namespace test {

LockHolder::LockHolder(const QString& path, int holdMs)
{
    const QByteArray file = QFile::encodeName(path);
    thread_ = std::thread([this, file, holdMs] {
        sqlite3* h = nullptr;
        const bool ok = sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        {
            std::unique_lock lock(m_);
            held_ = ok;
            failed_ = !ok;
            cv_.notify_all();
            if (ok)
                cv_.wait_for(lock, std::chrono::milliseconds(holdMs), [this] { return released_; });
        }
        if (ok)
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    });
    // The predicate guards against the thread's notify_all arriving before this wait begins.
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return held_ || failed_; });
    if (failed_) {
        lock.unlock();
        // The thread has already left its locked block when ok is false, so the join ends after
        // sqlite3_close.
        thread_.join();
        throw std::runtime_error("could not take the write lock");
    }
}

LockHolder::~LockHolder()
{
    // Releasing first ends the thread's wait at once instead of after the rest of holdMs; the join
    // then waits for its COMMIT and close.
    release();
    if (thread_.joinable())
        thread_.join();
}

void LockHolder::release()
{
    std::lock_guard lock(m_);
    released_ = true;
    cv_.notify_all();
}

} // namespace test
