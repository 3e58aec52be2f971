// The running graph's scale: whatever the values, the largest one on screen is drawn at the
// top and the smallest at the bottom.
#include "platform/ui/PerformanceGraph.h"

#include <QImage>
#include <gtest/gtest.h>

#include <limits>

namespace {

// The rows of the graph's right-most column where the newest point is drawn.
QList<int> newestPointRows(platform::PerformanceGraph& g)
{
    const QImage img = g.grab().toImage();
    QList<int> rows;
    for (int y = 0; y < img.height(); ++y) {
        const QColor c = img.pixelColor(img.width() - 2, y);
        if (c.red() > 200 && c.green() > 200 && c.blue() < 100)
            rows << y;
    }
    return rows;
}

TEST(PerformanceGraph, TheNewestPointIsDrawnAtItsPlaceOnTheScale)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        QList<int> values; // the last one is the newest
        bool atTop;
    } cases[] = {
        {"quiet line", {0, 1, 2}, true},
        {"falls to the lowest", {2, 1, 0}, false},
        {"a huge level", {0, 100000000}, true},
        {"the whole range, up", {Min, Max}, true},
        {"the whole range, down", {Max, Min}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PerformanceGraph g;
        g.resize(120, 90);
        for (int v : c.values)
            g.DataPoint(Qt::yellow, v);
        const QList<int> rows = newestPointRows(g);
        ASSERT_FALSE(rows.isEmpty());
        if (c.atTop)
            EXPECT_LE(rows.first(), 6);
        else
            EXPECT_GE(rows.last(), 90 - 6);
    }
}

} // namespace
