#pragma once
// A Query shown in a QTableView. The view's current row and the Query's current row are one:
// moving either moves the other. A Query read a page at a time gets its next page when the view
// scrolls to the end of the rows read, and all of them on Ctrl+End.
#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <exception>

class QTableView;

namespace platform {

class Query;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;      // "" shows the field name
        bool visible = true;
        QString displayFormat; // "" uses the field's own
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool readOnly = false;
    };

    explicit DatasetModel(Query& query, QObject* parent = nullptr);

    Query& query() const { return q_; }

    // No columns set: one per field of the open Query, captioned by name.
    void setColumns(const QList<Column>& columns);
    void addColumn(const Column& column);
    const QList<Column>& columns() const { return columns_; }
    int columnOf(const QString& field) const; // -1 when not shown
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // Shows the model in the view, hides invisible columns and joins the two current rows.
    void bindView(QTableView* view);

    // Errors raised while the view moves the Query (a post that fails on leaving a row) go
    // here, and the view goes back to the Query's row. Default: a warning in the log.
    void setErrorHandler(std::function<void(const std::exception&)> handler) { onError_ = std::move(handler); }

    QString displayText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QList<Column>& effectiveColumns() const;
    int fieldIndexOf(int column) const;
    void syncViewToQuery();
    void onViewRowChanged(int row);
    void report(const std::exception& e) const;

    Query& q_;
    QList<Column> columns_;
    mutable QList<Column> autoColumns_;
    bool readOnly_ = false;
    QPointer<QTableView> view_;
    bool syncing_ = false;
    std::function<void(const std::exception&)> onError_;
};

} // namespace platform
