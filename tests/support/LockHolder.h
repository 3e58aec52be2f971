#pragma once
// Another program holding the write lock of a database file: a thread with a connection of its
// own takes the lock (BEGIN IMMEDIATE) and keeps it for a while, so that a connection of the
// test's thread has to wait for it, as a terminal waits for another terminal's save.
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace test {

class LockHolder {
public:
    // Returns once the lock is held; it is let go after holdMs, at release() or destruction.
    LockHolder(const QString& path, int holdMs);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    void release();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false;
    bool released_ = false;
    bool failed_ = false;
    std::thread thread_;
};

} // namespace test
