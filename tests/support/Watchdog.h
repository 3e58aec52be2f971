#pragma once
// Ends the test program when a step does not come back in time, naming the step: a fault that
// blocks the test's thread (a read that never ends, an open that waits for ever) then fails at
// once instead of holding the run until the test runner's limit.
//     test::Watchdog dog("reading the FIFO", 10000);
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class Watchdog {
public:
    Watchdog(std::string what, int ms);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace test
