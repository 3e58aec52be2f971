#pragma once
// A grid over a dataset, edited in place: typing or a double click edits a cell, the value goes
// into the dataset's current row, and leaving the row posts it. A failed post is shown by the
// error display and the row stays in editing. Columns have editors of their own kind (text
// with a length limit, strictly parsed numbers, a masked password, a list to pick from, a cell
// button, a check list) and an optional footer count.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>

class QTableView;
class QLabel;

namespace platform {

class DatasetModel;
class Query;

// The items of a check-list column, set by the program (item n is position n in the list).
struct CheckComboItems {
    struct Item {
        QString description;
        QString shortDescription;
    };
    QVector<Item> items;
    int updateDepth = 0;
    void beginUpdate() { ++updateDepth; }
    void endUpdate() { --updateDepth; }
    void clear() { items.clear(); }
    void add(const QString& description, const QString& shortDescription = {})
    {
        items.push_back({description, shortDescription});
    }
    QStringList descriptions() const;
};

struct GridColumn {
    enum class Kind { Text, Integer, Float, Password, Lookup, Button, CheckList };

    QString field;
    QString caption; // "" shows the field name
    Kind kind = Kind::Text;
    bool visible = true;
    bool readOnly = false;
    int maxLength = 0; // characters typed at most; 0: no limit
    // Integer and Float: the accepted range; typed numbers outside it are refused.
    double minimum = -2147483647.0;
    double maximum = 2147483647.0;
    // Lookup: the list offered (resolved when the editor opens) and its field of values.
    std::function<DatasetModel*()> list;
    QString listField;
    // CheckList: the items, the value for the ticked positions (may raise AppError to refuse
    // a tick) and the ticked positions of a value.
    const CheckComboItems* checkItems = nullptr;
    std::function<QVariant(const QList<int>&)> encode;
    std::function<QList<int>(const QVariant&)> decode;
    // When set, the cell shows this instead of the field's own text.
    std::function<QString(const QVariant&)> display;
};

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // The table view itself; the owner names it.
    QTableView* view() const { return view_; }

    void setDataset(Query& query);
    Query* dataset() const;
    DatasetModel* model() const { return model_; }

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }
    int columnOf(const QString& field) const; // -1 when not a column
    void setContentFont(const QFont& font);

    // A count of the rows under this column's footer.
    void setFooterCount(const QString& field);
    QString footerText() const;

    // What the grid shows: rows of the dataset, and a cell's text as displayed.
    int recordCount() const;
    QString displayText(int row, int column) const;

    // Ends an open cell editor, keeping what was typed into it (before a save or a close).
    void commitEditor();

    // Clicks the cell button of a Button column on this row, as the mouse does.
    void clickCellButton(int row, int column);
    // The area of a Button column's cell button, in the view's viewport.
    QRect cellButtonRect(int row, int column) const;

signals:
    // The cell button of a Button column was pressed; the row is the dataset's current row.
    void buttonClicked(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class GridDelegate;
    void updateFooter();

    QTableView* view_;
    QLabel* footer_;
    DatasetModel* model_ = nullptr;
    QList<GridColumn> columns_;
    QString footerField_;
    bool sized_ = false;
};

} // namespace platform
