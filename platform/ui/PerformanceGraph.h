#pragma once
// A running graph: each data point enters at the right and the older ones move left by the
// grid size; points that leave the left edge are forgotten. The scale follows the largest
// value on screen.
#include <QColor>
#include <QVector>
#include <QWidget>

namespace platform {

class PerformanceGraph : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceGraph(QWidget* parent = nullptr);

    void setGridSize(int pixels);
    int gridSize() const { return gridSize_; }
    // Shading of the background, 0 (flat) to 100.
    void setGradient(int percent);
    int gradient() const { return gradient_; }
    void setGridLines(bool on);
    bool gridLines() const { return gridLines_; }

    // Adds a point; it is drawn at the next Update().
    void DataPoint(const QColor& color, int value);
    // Redraws with the points added so far.
    void Update();
    void clear();

    struct Point {
        QColor color;
        int value;
    };
    const QVector<Point>& points() const { return points_; }
    // How many points fit across the graph.
    int capacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {300, 120}; }

private:
    int gridSize_ = 5;
    int gradient_ = 50;
    bool gridLines_ = false;
    QVector<Point> points_;
};

} // namespace platform
