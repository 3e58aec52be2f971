#pragma once
// The order window's line grid: ten columns by index, into which the new-bill and new-order
// steps, the product entry and the add-product window write, with footers of the row count and
// the sum of the amounts.
#include <QList>
#include <QString>
#include <QTableWidget>
#include <QVariant>
#include <QWidget>

class QLabel;

// The unbound line grid: values live in the grid, addressed by record index and column index.
class TOrderLineGrid : public QWidget {
    Q_OBJECT
public:
    enum Column {
        cxGrid1Aciklama = 0, // text
        cxGrid1Miktar = 1,   // float
        cxGrid1Birim = 2,    // text
        cxGrid1Fiyat = 3,    // currency
        cxGrid1Tutar = 4,    // currency; footer sum
        cxGrid1Kdv = 5,      // VAT rate in percent
        cxGrid1Kod = 6,      // product code (hidden)
        cxGrid1SId = 7,      // product Id (hidden)
        cxGrid1Detay = 8,    // kitchen note (hidden)
        cxGrid1Yazdir = 9,   // quantity already sent to the kitchen (hidden)
        ColumnCount = 10
    };

    explicit TOrderLineGrid(QWidget* parent = nullptr);

    int recordCount() const;
    // Rows added here hold no values until they are set.
    void setRecordCount(int count);
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    // The stored start of a line priced by the hour, carried with the row but shown nowhere.
    QVariant lineStart(int row) const;
    void setLineStart(int row, const QVariant& start);
    // The row's place among the document's lines at the last save (-1: not saved since).
    int savedRow(int row) const;
    void markSaved();
    // The quantity and amount a row was stored with, and its start: what a save wrote, which
    // is no change of the lines.
    void setStored(int row, double miktar, double tutar, const QVariant& start);
    // Lines added, changed or taken off since the last save or since the grid was emptied, with
    // lines left to lose.
    bool hasUnsavedLines() const { return unsaved_ && recordCount() > 0; }

    // Appends a row with all ten values; returns its index.
    int appendLine(const QString& aciklama, double miktar, const QString& birim, double fiyat,
                   double tutar, double kdv, const QString& kod, qint64 sid,
                   const QString& detay = {}, double yazdir = 0);
    // A row the user asked for, with the defaults of a new line (and the newRecord signal).
    int appendNewRecord();

    // Reads as the save does: a text cell without value is empty text; a numeric cell
    // without value raises ConversionError.
    QString text(int row, int column) const;
    double number(int row, int column) const;

    QList<int> selectedRows() const;
    void deleteSelectedRows();
    int focusedRow() const;
    void setFocusedRow(int row);

    // Footers: number of rows (under Açıklama) and the sum of Tutar.
    int footerCount() const { return recordCount(); }
    double footerSum() const;

    QTableWidget* table() const { return table_; }

    static bool isNumeric(int column);

signals:
    void newRecord(int row);
    // A line was added, taken off or changed (not by markSaved or setStored).
    void linesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateFooter();

    QTableWidget* table_;
    QLabel* footer_;
    bool unsaved_ = false;
    // What the grid does to itself for a save: no change of the lines.
    bool storing_ = false;
};
