/*
 * Keeps coloured integer samples in points_, trimmed to a bound, and draws only when Qt paints.
 * The paint shows the newest capacity() points, right-aligned one grid step apart, scaled between
 * min(0, lowest) and max(1, highest).
 */
#include "platform/ui/PerformanceGraph.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {

PerformanceGraph::PerformanceGraph(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle itself, so Qt can skip erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumHeight(40);
}

void PerformanceGraph::setGridSize(int pixels)
{
    // The floor of 1 keeps the division in capacity() and the grid-line step from being zero.
    gridSize_ = std::max(1, pixels);
    update();
}

void PerformanceGraph::setGradient(int percent)
{
    gradient_ = std::clamp(percent, 0, 100);
    update();
}

void PerformanceGraph::setGridLines(bool on)
{
    gridLines_ = on;
    update();
}

// The extra 2 let a line come in from a point just past the left edge. For example, width 300 and
// grid 5 give 62 points.
int PerformanceGraph::capacity() const { return std::max(2, width() / gridSize_ + 2); }

void PerformanceGraph::DataPoint(const QColor& color, int value)
{
    points_.append({color, value});
    // Keep what fits even if the window grows a little later.
    const int keep = std::max(capacity(), 400);
    if (points_.size() > keep)
        points_.remove(0, points_.size() - keep);
}

void PerformanceGraph::Update() { update(); }

void PerformanceGraph::clear()
{
    points_.clear();
    update();
}

void PerformanceGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient bg(0, 0, 0, r.height());
    // For example, gradient 100 gives a shade of 85, 50 gives 42 and 0 gives a flat black.
    const int shade = 255 * gradient_ / 100 / 3;
    bg.setColorAt(0, QColor(0, shade / 2, 0));
    bg.setColorAt(1, QColor(0, shade, shade / 4));
    p.fillRect(r, bg);
    if (gridLines_) {
        p.setPen(QColor(0, 128, 64));
        // Lines run from the right and bottom edges, every four grid steps.
        for (int x = r.width() - 1; x >= 0; x -= gridSize_ * 4)
            p.drawLine(x, 0, x, r.height());
        for (int y = r.height() - 1; y >= 0; y -= gridSize_ * 4)
            p.drawLine(0, y, r.width(), y);
    }
    const int n = std::min<int>(points_.size(), capacity());
    if (n == 0)
        return;
    const int first = points_.size() - n;
    // Starting at 1 and 0 keeps zero inside the scale and the span at least 1. With all values 0
    // the span is 1 and every point sits on the bottom.
    int top = 1;
    int bottom = 0;
    for (int i = first; i < points_.size(); ++i) {
        top = std::max(top, points_[i].value);
        bottom = std::min(bottom, points_[i].value);
    }
    // In double: the span of two ints, or a value times the height, may not fit an int.
    const double span = double(top) - bottom;
    const double h = r.height() - 4;
    // A 2-pixel margin stays at top and bottom: bottom maps to 2+h and top to 2.
    const auto yOf = [&](int v) { return 2 + h - (double(v) - bottom) * h / span; };
    // The newest point sits at x = width-1, and each older one lies gridSize further left.
    const auto xOf = [&](int i) { return r.width() - 1 - (points_.size() - 1 - i) * gridSize_; };
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = first; i < points_.size(); ++i) {
        // Each segment takes the colour of its newer point.
        p.setPen(QPen(points_[i].color, 2));
        if (i == first)
            p.drawPoint(QPointF(xOf(i), yOf(points_[i].value)));
        else
            p.drawLine(QPointF(xOf(i - 1), yOf(points_[i - 1].value)), QPointF(xOf(i), yOf(points_[i].value)));
    }
}

} // namespace platform
