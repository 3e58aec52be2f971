#pragma once
// Column widths of a list that must read whole at its window's own size.
#include <QList>
#include <QString>

#include <utility>

class QTableView;

namespace platform {

// Each column named in `usual` as wide as its text (what the column usually holds at its
// longest, as the grid draws it, and never narrower than its header); the column `stretch`
// takes the rest of the width, so that no horizontal scroll bar appears.
void fitColumns(QTableView* view, int stretch, const QList<std::pair<int, QString>>& usual);

} // namespace platform
