#include "platform/ui/GridColumns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace platform {

void fitColumns(QTableView* view, int stretch, const QList<std::pair<int, QString>>& usual)
{
    QHeaderView* header = view->horizontalHeader();
    const QFontMetrics fm = view->fontMetrics();
    // The style's margins on both sides of a cell's text, and a little room.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 8;
    for (const auto& [column, text] : usual)
        view->setColumnWidth(column, qMax(fm.horizontalAdvance(text) + margins, header->sectionSizeHint(column)));
    header->setStretchLastSection(false);
    header->setSectionResizeMode(stretch, QHeaderView::Stretch);
}

} // namespace platform
