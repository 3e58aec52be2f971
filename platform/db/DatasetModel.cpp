/*
 * Adapts a Query to Qt's table model and keeps a bound QTableView's current row in step with the
 * Query's current row. Query signals become the matching begin/end reset, insert and remove calls,
 * and syncing_ stays raised between each pair so that the view's own index shuffling is not taken
 * as a user move. Columns come from setColumns or, when none are set, from the Query's fields, and
 * each column reaches its field by name. The view's currentRowChanged moves the Query through
 * onViewRowChanged, the Query's afterScroll moves the view through syncViewToQuery, and syncing_
 * stops each from echoing the other.
 */
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <QtDebug>

namespace platform {

DatasetModel::DatasetModel(Query& query, QObject* parent) : QAbstractTableModel(parent), q_(query)
{
    // While the Query changes its rows, the view's own current-index updates are no moves.
    connect(&q_, &Query::rowsAboutToReset, this, [this] {
        // Stays true until rowsReset, so any currentRowChanged the view emits while it rebuilds is
        // ignored by onViewRowChanged.
        syncing_ = true;
        beginResetModel();
    });
    connect(&q_, &Query::rowsReset, this, [this] {
        // The field list may differ after a reset, so the automatic columns are rebuilt on next
        // use.
        autoColumns_.clear();
        endResetModel();
        syncing_ = false;
        // Binding again applies the visible flags to the new columns and moves the view to the
        // Query's row; syncing_ is already false, so that sync runs.
        if (view_)
            bindView(view_);
    });
    connect(&q_, &Query::rowsAboutToBeAppended, this, [this](int first, int last) {
        syncing_ = true;
        beginInsertRows({}, first, last);
    });
    connect(&q_, &Query::rowsAppended, this, [this] {
        endInsertRows();
        syncing_ = false;
    });
    connect(&q_, &Query::rowAboutToBeInserted, this, [this](int r) {
        syncing_ = true;
        beginInsertRows({}, r, r);
    });
    connect(&q_, &Query::rowInserted, this, [this](int) {
        endInsertRows();
        syncing_ = false;
    });
    connect(&q_, &Query::rowAboutToBeRemoved, this, [this](int r) {
        syncing_ = true;
        beginRemoveRows({}, r, r);
    });
    connect(&q_, &Query::rowRemoved, this, [this](int) {
        endRemoveRows();
        syncing_ = false;
    });
    connect(&q_, &Query::rowChanged, this, [this](int r) {
        // A negative row or a model with no columns sends nothing, since index() would be invalid.
        if (r >= 0 && columnCount() > 0)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
    connect(&q_, &Query::afterScroll, this, [this] { syncViewToQuery(); });
}

void DatasetModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
    // Rebinding carries the new column list's visible flags to the view.
    if (view_)
        bindView(view_);
}

void DatasetModel::addColumn(const Column& column)
{
    // When no columns were set, the result holds only this column, not the automatic ones.
    QList<Column> c = columns_;
    c << column;
    setColumns(c);
}

const QList<DatasetModel::Column>& DatasetModel::effectiveColumns() const
{
    // Explicit columns win; otherwise the list is filled lazily from the Query's fields and cached
    // until rowsReset clears it. A Query with no fields leaves it empty, so it is rebuilt on each
    // call.
    if (!columns_.isEmpty())
        return columns_;
    if (autoColumns_.isEmpty())
        for (int i = 0; i < q_.fieldCount(); ++i)
            autoColumns_ << Column{q_.fieldName(i)};
    return autoColumns_;
}

int DatasetModel::columnOf(const QString& field) const
{
    const auto& cols = effectiveColumns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetModel::fieldIndexOf(int column) const
{
    const auto& cols = effectiveColumns();
    if (column < 0 || column >= cols.size())
        return -1;
    // Callers treat a negative result as a column with no field.
    return q_.fieldIndex(cols[column].field);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : q_.recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : effectiveColumns().size();
}

QString DatasetModel::displayText(int row, int column) const
{
    const int f = fieldIndexOf(column);
    if (f < 0)
        return {};
    // A column's own format wins; an empty one falls back to the Query's format for that field.
    QString format = effectiveColumns()[column].displayFormat;
    if (format.isEmpty())
        format = q_.displayFormat(q_.fieldName(f));
    return Field::display(q_.value(row, f), format);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int f = fieldIndexOf(index.column());
    if (f < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return q_.value(index.row(), f);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(effectiveColumns()[index.column()].alignment);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers come from the columns; row headers and other roles keep Qt's
    // default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto& cols = effectiveColumns();
    if (section < 0 || section >= cols.size())
        return {};
    return cols[section].caption.isEmpty() ? cols[section].field : cols[section].caption;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int fi = fieldIndexOf(index.column());
    // Editable only when the model is writable, the column maps to a field and the column itself
    // is not read-only.
    if (!readOnly_ && fi >= 0 && !effectiveColumns()[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int f = fieldIndexOf(index.column());
    if (f < 0)
        return false;
    try {
        // Moving first makes the edited row the Query's current one, so edit() and setFieldValue
        // act on it. Any exception returns false and the view keeps the old value.
        q_.moveTo(index.row());
        q_.edit();
        q_.setFieldValue(f, value);
    } catch (const std::exception& e) {
        report(e);
        return false;
    }
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && q_.canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    try {
        q_.fetchMore();
    } catch (const std::exception& e) {
        report(e);
    }
}

bool DatasetModel::eventFilter(QObject* watched, QEvent* event)
{
    // The view goes to the last row it has: read them all first, so that it is the last one.
    if (watched == view_ && event->type() == QEvent::KeyPress && q_.canFetchMore()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_End && key->modifiers().testFlag(Qt::ControlModifier)) {
            try {
                q_.fetchAll();
            } catch (const std::exception& e) {
                report(e);
            }
        }
    }
    return QAbstractTableModel::eventFilter(watched, event);
}

void DatasetModel::report(const std::exception& e) const
{
    if (onError_)
        onError_(e);
    else
        qWarning() << "DatasetModel:" << e.what();
}

void DatasetModel::bindView(QTableView* view)
{
    if (view_ && view_ != view) {
        // The former view stops feeding key presses and row changes to this model.
        view_->removeEventFilter(this);
        if (view_->selectionModel())
            disconnect(view_->selectionModel(), nullptr, this, nullptr);
    }
    view_ = view;
    view->installEventFilter(this);
    // Skipped when already set, because setModel gives the view a fresh selection model and drops
    // its current index.
    if (view->model() != this)
        view->setModel(this);
    const auto& cols = effectiveColumns();
    for (int i = 0; i < cols.size(); ++i)
        view->setColumnHidden(i, !cols[i].visible);
    // bindView runs again after every reset and setColumns; dropping the old connection first
    // keeps one handler per selection model.
    disconnect(view->selectionModel(), nullptr, this, nullptr);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current, const QModelIndex&) {
            if (current.isValid())
                onViewRowChanged(current.row());
        });
    syncViewToQuery();
}

void DatasetModel::onViewRowChanged(int row)
{
    // Ignored while the model itself is moving the view or the Query is changing rows, and when
    // the Query is already there.
    if (syncing_ || row == q_.currentRow())
        return;
    syncing_ = true;
    try {
        q_.moveTo(row);
    } catch (const std::exception& e) {
        // The view goes back to the Query's row, which the failed move left in place.
        syncing_ = false;
        report(e);
        syncViewToQuery();
        return;
    }
    syncing_ = false;
    // A row that vanished on leaving it (an untouched new row) shifts the target.
    syncViewToQuery();
}

void DatasetModel::syncViewToQuery()
{
    if (!view_ || syncing_ || !view_->selectionModel())
        return;
    const int row = q_.currentRow();
    QItemSelectionModel* sel = view_->selectionModel();
    // Nothing to select when the Query has no current row or it lies past the rows the model
    // reports.
    if (row < 0 || row >= rowCount()) {
        return;
    }
    if (sel->currentIndex().row() == row)
        return;
    // Keeps the current column when it is visible, else takes the first visible one; with every
    // column hidden the loop stops at the last, so three hidden columns give col 2.
    int col = sel->currentIndex().isValid() ? sel->currentIndex().column() : -1;
    if (col < 0 || view_->isColumnHidden(col)) {
        col = 0;
        while (col < columnCount() - 1 && view_->isColumnHidden(col))
            ++col;
    }
    // setCurrentIndex emits currentRowChanged; syncing_ keeps onViewRowChanged from moving the
    // Query back.
    syncing_ = true;
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (view_->selectionBehavior() == QAbstractItemView::SelectRows)
        flags |= QItemSelectionModel::Rows;
    sel->setCurrentIndex(index(row, col), flags);
    syncing_ = false;
}

} // namespace platform
