#pragma once
// The lines grid of the bill window and the personal bill window: nine columns in the same
// order in both, so that a moved line keeps every value, with footer sums of Miktar and Tutar.
// The lines' values not shown (sent quantity, kitchen note, ...) travel with them.
#include "kelvora/data/Bill.h"

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

#include <QStyle>

#include <initializer_list>
#include <utility>

class QComboBox;
class QLabel;
class QTableView;
class QToolButton;

namespace kelvora {

class BillLineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<data::BillLine>& lines() const { return lines_; }
    void setLines(const QList<data::BillLine>& lines);
    void append(const data::BillLine& line);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<data::BillLine> lines_;
};

class BillGrid : public QWidget {
    Q_OBJECT
public:
    enum Column {
        cxGridKod,
        cxGridAciklama,
        cxGridMiktar,
        cxGridBirim,
        cxGridGarson,
        cxGridBasla,
        cxGridFiyat,
        cxGridKdv,
        cxGridTutar,
        ColumnCount
    };

    explicit BillGrid(QWidget* parent = nullptr);

    const QList<data::BillLine>& lines() const { return model_->lines(); }
    int recordCount() const { return lines().size(); }
    // Replaces the lines; the focus stays on the same row as far as there is one.
    void setLines(const QList<data::BillLine>& lines);
    void appendLine(const data::BillLine& line);
    void clear() { setLines({}); }

    int focusedRow() const;
    void setFocusedRow(int row);
    // A cell as the grid shows it.
    QString displayText(int row, int column) const;
    QString footerText() const;

    QTableView* view() const { return view_; }

signals:
    void cellDoubleClicked(int row);

private:
    void fitColumns();
    void updateFooter();

    BillLineModel* model_;
    QTableView* view_;
    QLabel* footer_;
};

// What the bill and personal bill windows share beside the grid: the waiter box listing the
// waiter codes, showing `text`, and the toolbar's pictures.
void fillWaiterCodes(QComboBox* box, const QString& text);
void setToolIcons(std::initializer_list<std::pair<QToolButton*, QStyle::StandardPixmap>> tools);

} // namespace kelvora
