/*
 * A helper thread waits up to ms for the destructor to set done_. When the time runs out it prints
 * the step and ends the process with _Exit, which skips destructors and exit handlers.
 */
#include "Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace test {

Watchdog::Watchdog(std::string what, int ms)
{
    thread_ = std::thread([this, what = std::move(what), ms] {
        std::unique_lock lock(m_);
        // The predicate covers spurious wakeups and a done_ set before the wait begins.
        if (cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; }))
            return;
        std::fprintf(stderr, "FAILED: %s did not come back within %d ms\n", what.c_str(), ms);
        std::fflush(stderr);
        std::_Exit(1);
    });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(m_);
        // Setting it under the lock means the waiter cannot miss it between its check and its
        // sleep.
        done_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

} // namespace test
