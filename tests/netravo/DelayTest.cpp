#include "netravo/Module1.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Nothing else happens in these waits: the wait's own wake-up must end them on time.
TEST(Delay, EndsOnTimeWithNothingElseGoingOn)
{
    for (int ms : {1, 7, 30, 101}) {
        SCOPED_TRACE(ms);
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer clock;
            clock.start();
            netravo::Delay(ms);
            EXPECT_GE(clock.elapsed(), ms);
            EXPECT_LT(clock.elapsed(), ms + 500);
        }
    }
}

TEST(Delay, StopsEarlyWhenAsked)
{
    bool stop = false;
    QTimer::singleShot(20, [&] { stop = true; });
    QElapsedTimer clock;
    clock.start();
    netravo::Delay(3000, [&] { return stop; });
    EXPECT_LT(clock.elapsed(), 1000);
}

} // namespace
