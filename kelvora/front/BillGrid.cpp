/*
 * Shows bill lines in a nine-column read-only table. BillLineModel holds a list of data::BillLine
 * and turns each field into display text (formatted numbers, an HH:mm start time) or into raw
 * values for the edit role. BillGrid puts a QTableView over that model with a footer label below
 * it. setLines and appendLine change the model, then re-fit the column widths and recompute the
 * footer sums, so the footer follows the list. Two free helpers fill a waiter combo box from the
 * Kod field of GarsonTan1's qGarson1 query and give toolbar buttons standard icons at 28×28.
 */
#include "kelvora/front/BillGrid.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "platform/db/Field.h"
#include "platform/ui/Formatter.h"

#include <QComboBox>
#include <QToolButton>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace kelvora {

using platform::Formatter;

void BillLineModel::setLines(const QList<data::BillLine>& lines)
{
    // The reset makes attached views drop every index, the current one included, and re-read all
    // rows. That is why BillGrid::setLines saves the focused row before calling this and restores
    // it afterwards.
    beginResetModel();
    lines_ = lines;
    endResetModel();
}

void BillLineModel::append(const data::BillLine& line)
{
    // The new row is announced at position size(). With 3 lines, row 3 is both the first and last
    // inserted row, so views add one row without a full reset.
    beginInsertRows({}, lines_.size(), lines_.size());
    lines_ << line;
    endInsertRows();
}

// Only the invisible root (an invalid parent) has rows or columns, which keeps the model a flat
// table.
int BillLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lines_.size(); }

int BillLineModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : BillGrid::ColumnCount; }

QVariant BillLineModel::data(const QModelIndex& index, int role) const
{
    // An index past the end of the list, such as one left over from before a reset, gets an empty
    // variant instead of reading out of range.
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const data::BillLine& l = lines_[index.row()];
    // Alignment is answered before the role filter below: the numeric columns are right-aligned
    // and all others left-aligned.
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case BillGrid::cxGridMiktar:
        case BillGrid::cxGridFiyat:
        case BillGrid::cxGridKdv:
        case BillGrid::cxGridTutar:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // Only the display and edit roles carry values. Any other role returns an empty variant, so
    // the view uses its defaults for it.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The edit role gives raw values (the double, the date-time) for callers that compute with
    // them, and the display role gives formatted text. A start time of 14:05 shows as "14:05", and
    // an invalid one shows as an empty string.
    const bool edit = role == Qt::EditRole;
    switch (index.column()) {
    case BillGrid::cxGridKod:
        return l.kod;
    case BillGrid::cxGridAciklama:
        return l.aciklama;
    case BillGrid::cxGridMiktar:
        return edit ? QVariant(l.miktar) : Formatter::quantity(l.miktar);
    case BillGrid::cxGridBirim:
        return l.birim;
    case BillGrid::cxGridGarson:
        return l.garson;
    case BillGrid::cxGridBasla:
        return edit ? QVariant(l.basla) : (l.basla.isValid() ? l.basla.time().toString(QStringLiteral("HH:mm")) : QString());
    case BillGrid::cxGridFiyat:
        return edit ? QVariant(l.fiyat) : Formatter::number(l.fiyat, Formatter::AmountFormat);
    case BillGrid::cxGridKdv:
        return edit ? QVariant(l.kdv) : Formatter::general(l.kdv);
    case BillGrid::cxGridTutar:
        // Tutar is not stored in the line: it comes from l.amount() for both roles.
        return edit ? QVariant(l.amount()) : Formatter::number(l.amount(), Formatter::AmountFormat);
    default:
        return {};
    }
}

QVariant BillLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The captions are indexed by the Column enum, so their order must match it. There are nine of
    // them, one per column before ColumnCount.
    static const char* const captions[] = {"Kod", "Açıklama", "Miktar", "Birim", "Garson",
                                           "Başlangıç", "Fiyat", "Kdv", "Tutar"};
    // A section outside 0..ColumnCount-1 gets an invalid variant instead of an index past the
    // array.
    return section >= 0 && section < BillGrid::ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

BillGrid::BillGrid(QWidget* parent)
    : QWidget(parent)
    , model_(new BillLineModel(this))
    , view_(new QTableView(this))
    , footer_(new QLabel(this))
{
    view_->setObjectName(QStringLiteral("cxGrid1"));
    footer_->setObjectName(QStringLiteral("cxGrid1Footer"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No edit triggers: the grid is read-only, and its lines change only through setLines and
    // appendLine.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(28);
    // Aciklama stretches to take the width left over. fitColumns skips it for that reason.
    view_->horizontalHeader()->setSectionResizeMode(cxGridAciklama, QHeaderView::Stretch);
    footer_->setFrameShape(QFrame::StyledPanel);
    footer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(view_);
    lay->addWidget(footer_);
    // Clicks off any cell give an invalid index, and those are not passed on as a row.
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            emit cellDoubleClicked(i.row());
    });
    // Sets the column widths and footer text for the empty list before any lines arrive.
    updateFooter();
}

void BillGrid::setLines(const QList<data::BillLine>& lines)
{
    // The focus has to be read before the reset, because the reset clears the view's current
    // index.
    const int focus = focusedRow();
    model_->setLines(lines);
    // The old row is clamped into the new list. Row 7 with 5 new lines becomes row 4, and no focus
    // (-1) becomes row 0. An empty list leaves no focus.
    if (!lines.isEmpty())
        setFocusedRow(qBound(0, focus, int(lines.size()) - 1));
    updateFooter();
}

void BillGrid::appendLine(const data::BillLine& line)
{
    model_->append(line);
    updateFooter();
}

int BillGrid::focusedRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void BillGrid::setFocusedRow(int row)
{
    // Rows outside the list are ignored. A valid row is focused on its Aciklama cell.
    if (row >= 0 && row < recordCount())
        view_->setCurrentIndex(model_->index(row, cxGridAciklama));
}

QString BillGrid::displayText(int row, int column) const
{
    // Goes through the model's display role, so the text matches what the view paints.
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

QString BillGrid::footerText() const { return footer_->text(); }

void BillGrid::fitColumns()
{
    // Every column as wide as its longest text; the name takes the rest. Measuring one text per
    // column keeps a bill of hundreds of lines quick to show.
    const QFontMetrics cells(view_->font());
    const QFontMetrics header(view_->horizontalHeader()->font());
    for (int c = 0; c < ColumnCount; ++c) {
        if (c == cxGridAciklama)
            continue;
        // Picks the text with the most characters in this column. Only that one text is measured
        // in pixels below.
        QString widest;
        for (int r = 0; r < recordCount(); ++r) {
            const QString t = displayText(r, c);
            if (t.size() > widest.size())
                widest = t;
        }
        const QString caption = model_->headerData(c, Qt::Horizontal).toString();
        // The width is the larger of the widest cell and the caption, plus 16 px. A column of
        // short values such as Kdv keeps its caption readable.
        view_->setColumnWidth(c, std::max(cells.horizontalAdvance(widest), header.horizontalAdvance(caption)) + 16);
    }
}

void BillGrid::updateFooter()
{
    // Runs on every change, so each appendLine re-scans all rows in the eight measured columns.
    fitColumns();
    // The quantity is summed line by line, while Tutar comes from data::billTotals' subtotal
    // rather than a sum of the line amounts.
    double quantity = 0;
    for (const data::BillLine& l : lines())
        quantity += l.miktar;
    footer_->setText(QStringLiteral("Miktar: %1        Tutar: %2")
                         .arg(Formatter::quantity(quantity),
                              Formatter::number(data::billTotals(lines()).subtotal, Formatter::AmountFormat)));
}

void fillWaiterCodes(QComboBox* box, const QString& text)
{
    // Blocks the box's signals for this whole function, so clearing and refilling fire no index or
    // text changes to listeners.
    const QSignalBlocker quiet(box);
    box->clear();
    const platform::Query& q = GarsonTan1->qGarson1;
    // If the query is not open, no items are added, but the given text is still set below.
    if (q.isActive()) {
        const int kod = q.fieldIndex(QStringLiteral("Kod"));
        for (int r = 0; r < q.recordCount(); ++r)
            box->addItem(platform::Field::toText(q.value(r, kod)).trimmed());
    }
    // The text is set after the items are filled, so refilling the list does not replace what the
    // box shows.
    box->setEditText(text);
}

void setToolIcons(std::initializer_list<std::pair<QToolButton*, QStyle::StandardPixmap>> tools)
{
    // Each button takes its icon from its own style's standard pixmap.
    for (const auto& [button, icon] : tools) {
        button->setIcon(button->style()->standardIcon(icon));
        button->setIconSize(QSize(28, 28));
    }
}

} // namespace kelvora
