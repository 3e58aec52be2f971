#pragma once
// Whether a grid shows a cell's text whole, as the user reads it, and a picture of a window
// for looking at it: with KELVORA_PICTURES set to a folder, picture() saves the window there
// as NAME.png (rendered offscreen at the window's own size).
#include <QByteArray>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWidget>

namespace test {

// The width a column of `view` needs to show `text` whole in the grid's font: the text, the
// margins the style draws around a cell's text, and `reserved` pixels taken by something else in
// the cell (a button).
inline int widthToShow(const QTableView* view, const QString& text, int reserved = 0)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return QFontMetrics(view->font()).horizontalAdvance(text) + 2 * margin + reserved;
}

// The grid needs no horizontal scrolling to show all its columns.
inline bool fitsWithoutScrolling(const QTableView* view)
{
    return !view->horizontalScrollBar()->isVisible()
        && view->horizontalHeader()->length() <= view->viewport()->width();
}

inline void picture(QWidget* window, const QString& name)
{
    const QByteArray dir = qgetenv("KELVORA_PICTURES");
    if (!dir.isEmpty())
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

} // namespace test
