/*
 * Wraps a QTableWidget and a footer label into an order line grid with fixed columns. The footer
 * shows the line count and the cent-rounded total. LineDelegate formats the numeric cells and
 * parses edits; it refuses values that make a line invalid and recomputes the amount after a
 * hand-typed quantity or price. Each row also holds two values in Qt::UserRole: the line start on
 * the Aciklama item and the saved row index on the Kod item. unsaved_ and linesChanged follow user
 * edits. storing_ silences them while markSaved and setStored write values read back from storage.
 */
#include "kelvora/front/OrderLineGrid.h"

#include "kelvora/data/Money.h"
#include "platform/db/Field.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

using platform::Field;
using platform::Formatter;

namespace {

// Turkish display and strict Turkish parsing of the grid's numeric cells.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A null value shows blank, and text is shown as it is; any other value goes through
    // Field::toText.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        if (value.isNull())
            return {};
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return Field::toText(value);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant v = index.data(Qt::EditRole);
        // Price and amount always show in amount format. Quantity is reformatted only when it
        // holds a number, so other text there shows unchanged.
        if (index.column() == TOrderLineGrid::cxGrid1Fiyat || index.column() == TOrderLineGrid::cxGrid1Tutar)
            option->text = v.isNull() ? QString() : Formatter::number(Field::toFloat(v), Formatter::AmountFormat);
        if (index.column() == TOrderLineGrid::cxGrid1Miktar
            && (platform::parse::isWholeNumber(v) || platform::parse::isFloatingNumber(v)))
            option->text = Formatter::quantity(v.toDouble());
        if (TOrderLineGrid::isNumeric(index.column()))
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    // Every column, numeric or not, is edited in a plain line edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        if (TOrderLineGrid::isNumeric(index.column()))
            e->setAlignment(Qt::AlignRight);
        return e;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(Field::toText(index.data(Qt::EditRole)));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        if (!TOrderLineGrid::isNumeric(index.column())) {
            model->setData(index, text, Qt::EditRole);
            return;
        }
        // An empty or blank entry clears the cell; the save later refuses the empty number at its
        // row.
        if (text.trimmed().isEmpty()) {
            // An emptied number stays empty; the save refuses it at its row.
            model->setData(index, QVariant(), Qt::EditRole);
            return;
        }
        const auto v = platform::parse::tryFloat(text);
        // Text that tryFloat cannot parse leaves the cell as it was, without a message.
        if (!v)
            return;
        // The line as it would be with the new value; a value it cannot hold is said and left.
        const auto cell = [&](int column) {
            return column == index.column() ? *v
                                            : Field::toFloat(index.siblingAtColumn(column).data(Qt::EditRole));
        };
        QString problem;
        // The amount is checked alone, and quantity, price and VAT are checked as a whole line;
        // the SId and Yazdir columns get no check.
        if (index.column() == TOrderLineGrid::cxGrid1Tutar)
            problem = kelvora::data::amountProblem(*v);
        else if (index.column() == TOrderLineGrid::cxGrid1Miktar || index.column() == TOrderLineGrid::cxGrid1Fiyat
                 || index.column() == TOrderLineGrid::cxGrid1Kdv)
            problem = kelvora::data::lineProblem(cell(TOrderLineGrid::cxGrid1Miktar), cell(TOrderLineGrid::cxGrid1Fiyat),
                                                 cell(TOrderLineGrid::cxGrid1Kdv));
        if (!problem.isEmpty()) {
            // After the editor has closed: a message box inside the commit would re-enter it.
            QMetaObject::invokeMethod(
                model, [problem] { platform::Dialogs::instance().inform(problem); }, Qt::QueuedConnection);
            return;
        }
        model->setData(index, *v, Qt::EditRole);
        // A quantity or price typed by hand gives the line its amount, as the product entry
        // does: otherwise the stored line and the document's total would be two figures.
        if (index.column() == TOrderLineGrid::cxGrid1Miktar || index.column() == TOrderLineGrid::cxGrid1Fiyat) {
            const QString birim = index.siblingAtColumn(TOrderLineGrid::cxGrid1Birim).data(Qt::EditRole).toString();
            model->setData(index.siblingAtColumn(TOrderLineGrid::cxGrid1Tutar),
                           kelvora::data::lineAmount(birim, cell(TOrderLineGrid::cxGrid1Miktar), cell(TOrderLineGrid::cxGrid1Fiyat)),
                           Qt::EditRole);
        }
    }
};

} // namespace

TOrderLineGrid::TOrderLineGrid(QWidget* parent)
    : QWidget(parent)
    , table_(new QTableWidget(0, ColumnCount, this))
    , footer_(new QLabel(this))
{
    table_->setObjectName(QStringLiteral("cxGrid1"));
    footer_->setObjectName(QStringLiteral("cxGrid1Footer"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(table_);
    lay->addWidget(footer_);
    table_->setHorizontalHeaderLabels({QStringLiteral("Açıklama"), QStringLiteral("Miktar"),
                                       QStringLiteral("Birim"), QStringLiteral("Fiyat"),
                                       QStringLiteral("Tutar"), QStringLiteral("Kdv"),
                                       QStringLiteral("Kod"), QString(), QString(), QString()});
    // Every column from cxGrid1Kod to the end is hidden, so the order of the column constants
    // decides which ones show.
    for (int c = cxGrid1Kod; c < ColumnCount; ++c)
        table_->setColumnHidden(c, true);
    table_->setItemDelegate(new LineDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With AnyKeyPressed, typing on a cell starts editing it at once.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    table_->horizontalHeader()->setDefaultSectionSize(90);
    table_->setColumnWidth(cxGrid1Birim, 70);
    table_->setColumnWidth(cxGrid1Kdv, 50);
    table_->horizontalHeader()->setSectionResizeMode(cxGrid1Aciklama, QHeaderView::Stretch);
    table_->verticalHeader()->setDefaultSectionSize(26);
    // The filter catches Insert and Down in the table to add new rows.
    table_->installEventFilter(this);
    footer_->setFrameShape(QFrame::StyledPanel);
    // The footer is updated on every change. Outside storing_, a change also marks the lines
    // unsaved and emits linesChanged.
    connect(table_, &QTableWidget::itemChanged, this, [this] {
        updateFooter();
        if (storing_)
            return;
        unsaved_ = true;
        emit linesChanged();
    });
    updateFooter();
}

bool TOrderLineGrid::isNumeric(int column)
{
    switch (column) {
    case cxGrid1Miktar:
    case cxGrid1Fiyat:
    case cxGrid1Tutar:
    case cxGrid1Kdv:
    case cxGrid1SId:
    case cxGrid1Yazdir:
        return true;
    default:
        return false;
    }
}

int TOrderLineGrid::recordCount() const { return table_->rowCount(); }

void TOrderLineGrid::setRecordCount(int count)
{
    const int before = table_->rowCount();
    // A negative count becomes 0. Each new row gets an empty item in every column, so value and
    // setValue find one there.
    table_->setRowCount(std::max(0, count));
    for (int r = before; r < table_->rowCount(); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            table_->setItem(r, c, new QTableWidgetItem);
    updateFooter();
    if (table_->rowCount() != before) {
        // Only a real change of count counts here: dropping to zero rows clears unsaved_, and any
        // other count sets it.
        unsaved_ = table_->rowCount() > 0;
        emit linesChanged();
    }
}

QVariant TOrderLineGrid::value(int row, int column) const
{
    const QTableWidgetItem* it = table_->item(row, column);
    return it ? it->data(Qt::EditRole) : QVariant();
}

void TOrderLineGrid::setValue(int row, int column, const QVariant& value)
{
    // An out-of-range row or column throws instead of being ignored; a missing item is created.
    if (row < 0 || row >= recordCount() || column < 0 || column >= ColumnCount)
        throw platform::AppError(QStringLiteral("Satır ya da sütun yok: %1, %2").arg(row).arg(column));
    QTableWidgetItem* it = table_->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        table_->setItem(row, column, it);
    }
    it->setData(Qt::EditRole, value);
}

int TOrderLineGrid::appendLine(const QString& aciklama, double miktar, const QString& birim,
                               double fiyat, double tutar, double kdv, const QString& kod,
                               qint64 sid, const QString& detay, double yazdir)
{
    // Painting is held off while ten cells are written. Each write can still run the itemChanged
    // handler, and storing_ is not set, so an appended line marks the grid unsaved.
    table_->setUpdatesEnabled(false);
    const int r = recordCount();
    setRecordCount(r + 1);
    setValue(r, cxGrid1Aciklama, aciklama);
    setValue(r, cxGrid1Miktar, miktar);
    setValue(r, cxGrid1Birim, birim);
    setValue(r, cxGrid1Fiyat, fiyat);
    setValue(r, cxGrid1Tutar, tutar);
    setValue(r, cxGrid1Kdv, kdv);
    setValue(r, cxGrid1Kod, kod);
    setValue(r, cxGrid1SId, sid);
    setValue(r, cxGrid1Detay, detay);
    setValue(r, cxGrid1Yazdir, yazdir);
    table_->setUpdatesEnabled(true);
    return r;
}

int TOrderLineGrid::appendNewRecord()
{
    // A new record starts with quantity 1 and every other number at 0, then gets focus before
    // newRecord is emitted.
    const int r = appendLine(QString(), 1, QString(), 0, 0, 0, QString(), 0, QString(), 0);
    setFocusedRow(r);
    emit newRecord(r);
    return r;
}

QVariant TOrderLineGrid::lineStart(int row) const
{
    const QTableWidgetItem* it = table_->item(row, cxGrid1Aciklama);
    return it ? it->data(Qt::UserRole) : QVariant();
}

void TOrderLineGrid::setLineStart(int row, const QVariant& start)
{
    if (QTableWidgetItem* it = table_->item(row, cxGrid1Aciklama))
        it->setData(Qt::UserRole, start);
}

int TOrderLineGrid::savedRow(int row) const
{
    const QTableWidgetItem* it = table_->item(row, cxGrid1Kod);
    const QVariant v = it ? it->data(Qt::UserRole) : QVariant();
    // Returns -1 for a row never marked by markSaved. After marking rows 0 to 2, a new fourth row
    // gives -1, and deleting row 1 leaves the old row 2 at index 1 still giving 2.
    return v.isValid() ? v.toInt() : -1;
}

void TOrderLineGrid::markSaved()
{
    // Writing each row's index into the Kod item would otherwise count as an edit and set unsaved_
    // again.
    const QScopedValueRollback quiet(storing_, true);
    for (int r = 0; r < recordCount(); ++r)
        if (QTableWidgetItem* it = table_->item(r, cxGrid1Kod))
            it->setData(Qt::UserRole, r);
    unsaved_ = false;
}

void TOrderLineGrid::setStored(int row, double miktar, double tutar, const QVariant& start)
{
    // The stored quantity, amount and start replace the shown ones without marking the grid
    // unsaved.
    const QScopedValueRollback quiet(storing_, true);
    setValue(row, cxGrid1Miktar, miktar);
    setValue(row, cxGrid1Tutar, tutar);
    setLineStart(row, start);
}

QString TOrderLineGrid::text(int row, int column) const { return Field::toText(value(row, column)); }

double TOrderLineGrid::number(int row, int column) const
{
    const QVariant v = value(row, column);
    // An empty cell or blank text throws, naming the row counted from 1, so row 0 is reported as
    // row 1.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        throw platform::ConversionError(QStringLiteral("'' geçerli bir sayı değil (satır %1)").arg(row + 1));
    return Field::toFloat(v);
}

QList<int> TOrderLineGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows())
        rows << i.row();
    // Sorted ascending, since the selection model returns rows in selection order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TOrderLineGrid::deleteSelectedRows()
{
    QList<int> rows = selectedRows();
    // With nothing selected, the focused row alone is deleted.
    if (rows.isEmpty() && focusedRow() >= 0)
        rows << focusedRow();
    // Rows are removed from last to first, so the indexes still to go stay valid: for rows 1 and
    // 3, row 3 goes before row 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        table_->removeRow(*it);
    updateFooter();
    if (!rows.isEmpty()) {
        unsaved_ = true;
        emit linesChanged();
    }
}

int TOrderLineGrid::focusedRow() const { return table_->currentRow(); }

void TOrderLineGrid::setFocusedRow(int row)
{
    // A row outside the grid is ignored, and the current column is kept, or column 0 is used when
    // there is none.
    if (row >= 0 && row < recordCount())
        table_->setCurrentCell(row, table_->currentColumn() < 0 ? 0 : table_->currentColumn());
}

double TOrderLineGrid::footerSum() const
{
    double sum = 0;
    // As the save totals: each line's amount to the cent, so the footer shows what is stored.
    for (int r = 0; r < recordCount(); ++r)
        sum += kelvora::data::cents(Field::toFloat(value(r, cxGrid1Tutar)));
    return kelvora::data::cents(sum);
}

void TOrderLineGrid::updateFooter()
{
    footer_->setText(QStringLiteral("%1 kalem        Toplam: %2")
                         .arg(footerCount())
                         .arg(Formatter::number(footerSum(), Formatter::AmountFormat)));
}

bool TOrderLineGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool atLast = table_->currentRow() == recordCount() - 1;
        // Insert always adds a row. Down adds one only on the last row or in an empty grid, and
        // the key is then consumed instead of moving the cursor.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && (atLast || recordCount() == 0))) {
            platform::guarded([&] { appendNewRecord(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
