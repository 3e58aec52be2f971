/*
 * Implements DataGrid, a table over a DatasetModel that wraps a Query, with cell editing shaped by
 * the GridColumn list. GridDelegate builds each editor by column kind: a look-up combo filled from
 * another dataset's field, a check-list drop-down whose ticks the column encodes, or a line edit.
 * It tracks the open editor in open_ and turns typed text into stored values, writing only real
 * changes. setColumns keeps the columns and pushes them to the model once setDataset has made one.
 * The footer shows the record count under a chosen column and follows it as the header changes.
 */
#include "platform/ui/DataGrid.h"

#include "platform/db/DatasetModel.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Parse.h"
#include "platform/ui/PasswordEcho.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace platform {

// Returns the item descriptions in list order, which is also the order of the indices that encode
// and decode use.
QStringList CheckComboItems::descriptions() const
{
    QStringList d;
    for (const Item& i : items)
        d << i.description;
    return d;
}

namespace {

// Width in pixels of the "…" button at the right of a Button-kind cell; painting, hit-testing,
// editor geometry and column sizing all take it into account.
constexpr int CellButtonWidth = 22;

// A drop-down list of check items: a click ticks or unticks an item and the list stays open;
// closing the list ends the edit.
class CheckComboEditor : public QComboBox {
public:
    // Items are only enabled, not user-checkable, so ticks change only through toggle; the filters
    // on view and viewport intercept clicks and Space.
    CheckComboEditor(const GridColumn& column, QWidget* parent) : QComboBox(parent), column_(column)
    {
        auto* m = new QStandardItemModel(this);
        if (column.checkItems)
            for (const auto& item : column.checkItems->items) {
                auto* it = new QStandardItem(item.description);
                it->setFlags(Qt::ItemIsEnabled);
                it->setData(Qt::Unchecked, Qt::CheckStateRole);
                m->appendRow(it);
            }
        setModel(m);
        view()->viewport()->installEventFilter(this);
        view()->installEventFilter(this);
    }

    // Runs every time the list hides; the delegate uses it to commit and close the editor.
    std::function<void()> onClosed;

    QList<int> ticked() const
    {
        QList<int> t;
        for (int i = 0; i < count(); ++i)
            if (itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked)
                t << i;
        return t;
    }
    void setTicked(const QList<int>& ticked)
    {
        for (int i = 0; i < count(); ++i)
            setItemData(i, ticked.contains(i) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        update();
    }
    // Without an encoder the editor's value is a null QVariant.
    QVariant value() const { return column_.encode ? column_.encode(ticked()) : QVariant(); }

    void toggle(int i)
    {
        if (i < 0 || i >= count())
            return;
        QList<int> t = ticked();
        if (t.contains(i)) {
            t.removeAll(i);
        } else {
            t << i;
            // Indices are kept ascending so the encoder sees the same list whatever order the
            // items were ticked in; an untick skips the encoder.
            std::sort(t.begin(), t.end());
            // The value must be able to hold the tick (the encoder refuses otherwise).
            if (column_.encode && !guarded([&] { column_.encode(t); }))
                return;
        }
        setTicked(t);
    }

    void showPopup() override
    {
        // Cleared on each opening, so the release of the double click that opened the list is not
        // taken as a tick.
        pressedOnList_ = false;
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        // Every way the list closes, whether by Esc, a click outside or keyboard, ends in
        // onClosed.
        QComboBox::hidePopup();
        if (onClosed)
            onClosed();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list opens under the pointer while the double click that opened the editor is
        // still down: only a click made on the list ticks, never the release of that one.
        if (watched == view()->viewport()
            && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
            pressedOnList_ = true;
            return false;
        }
        if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (std::exchange(pressedOnList_, false))
                toggle(view()->indexAt(me->position().toPoint()).row());
            // A release on the list is always swallowed so the combo never takes it as choosing an
            // item, which would close the list.
            return true;
        }
        if (watched == view() && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            // Space toggles the current row and is consumed, so the combo does not handle it too.
            toggle(view()->currentIndex().row());
            return true;
        }
        return QComboBox::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // The closed box shows the column's display text for the encoded ticks, because no single
        // item is the current one.
        opt.currentText = column_.display ? column_.display(value()) : QString();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }

private:
    // Refers to the GridColumn the delegate found in the grid's column list when it made this
    // editor.
    const GridColumn& column_;
    bool pressedOnList_ = false;
};

// Null and an empty string count as the same empty value, so clearing an empty cell writes
// nothing. Other values are compared through their Field::toText text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty());
    const bool bn = b.isNull() || (b.typeId() == QMetaType::QString && b.toString().isEmpty());
    if (an || bn)
        return an == bn;
    return Field::toText(a) == Field::toText(b);
}

} // namespace

// Delegate for every cell of the grid; it reads each column's settings from the grid's columns_ by
// model column index.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid)
    {
        // Clears open_ once the view closes the tracked editor, so commitOpenEditor and onClosed
        // treat it as already ended.
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
            if (editor == open_)
                open_ = nullptr;
        });
    }

    const GridColumn* column(const QModelIndex& index) const
    {
        const int c = index.column();
        // Null for a model column beyond the configured ones; callers then fall back to default
        // behaviour.
        return c >= 0 && c < grid_->columns_.size() ? &grid_->columns_[c] : nullptr;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = makeEditor(parent, option, index);
        // open_ is a QPointer, so it turns null on its own if the editor is deleted.
        open_ = editor;
        return editor;
    }

    // Serves DataGrid::commitEditor by writing back and closing an editor still open. open_ is
    // cleared before the signals so that a popup hiding during the close does not commit a second
    // time through onClosed.
    void commitOpenEditor()
    {
        // The view hides an editor it ended itself (on moving to another cell).
        if (!open_ || open_->isHidden())
            return;
        QWidget* editor = open_;
        open_ = nullptr;
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const
    {
        const GridColumn* col = column(index);
        if (!col)
            return QStyledItemDelegate::createEditor(parent, option, index);
        switch (col->kind) {
        case GridColumn::Kind::Lookup: {
            auto* box = new QComboBox(parent);
            // With no list dataset or no such field the box starts empty, and setEditorData then
            // adds only the stored value.
            if (DatasetModel* list = col->list ? col->list() : nullptr) {
                const Query& q = list->query();
                const int f = q.fieldIndex(col->listField);
                for (int r = 0; f >= 0 && r < q.recordCount(); ++r) {
                    const QString item = Field::toText(q.value(r, f));
                    if (!item.isEmpty()) // a list row still being typed
                        box->addItem(item);
                }
            }
            // Choosing an item commits and closes at once, without waiting for focus to leave the
            // cell.
            QObject::connect(box, &QComboBox::activated, this, [this, box] {
                auto* self = const_cast<GridDelegate*>(this);
                emit self->commitData(box);
                emit self->closeEditor(box);
            });
            return box;
        }
        case GridColumn::Kind::CheckList: {
            auto* box = new CheckComboEditor(*col, parent);
            box->onClosed = [this, box] {
                // Already ended means committed by commitOpenEditor, or closed and hidden by the
                // view on moving to another cell.
                if (box != open_ || box->isHidden())
                    return; // already ended
                auto* self = const_cast<GridDelegate*>(this);
                emit self->commitData(box);
                emit self->closeEditor(box);
            };
            // The list opens with the editor.
            QTimer::singleShot(0, box, [box] {
                if (box->isVisible() && !box->view()->isVisible())
                    box->showPopup();
            });
            return box;
        }
        default: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            if (col->maxLength > 0)
                edit->setMaxLength(col->maxLength);
            if (col->kind == GridColumn::Kind::Password)
                setStarEcho(edit);
            if (col->kind == GridColumn::Kind::Integer || col->kind == GridColumn::Kind::Float)
                edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return edit;
        }
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const GridColumn* col = column(index);
        const QVariant v = index.data(Qt::EditRole);
        if (auto* check = dynamic_cast<CheckComboEditor*>(editor)) {
            // The column's decoder turns the stored value into ticked indices; without one nothing
            // is ticked.
            check->setTicked(col && col->decode ? col->decode(v) : QList<int>());
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString text = Field::toText(v);
            // A stored value missing from the list is kept, not silently replaced.
            if (box->findText(text) < 0)
                box->insertItem(0, text);
            // After the optional insert, findText finds the stored text either at its existing
            // position or at 0.
            box->setCurrentIndex(box->findText(text));
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(Field::toText(v));
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        const GridColumn* col = column(index);
        guarded([&] {
            QVariant value;
            if (auto* check = dynamic_cast<CheckComboEditor*>(editor))
                value = check->value();
            else if (auto* box = qobject_cast<QComboBox*>(editor))
                value = box->currentText();
            else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
                // Opening a cell and leaving it writes nothing, even a value longer than the
                // editor takes (a password set elsewhere).
                if (!edit->isModified())
                    return;
                // Without column settings the text is stored as typed.
                value = col ? typed(*col, edit->text()) : QVariant(edit->text());
            }
            // An unchanged value skips setData entirely, so choosing the same look-up text or
            // ticks writes nothing.
            if (sameValue(value, index.data(Qt::EditRole)))
                return;
            model->setData(index, value, Qt::EditRole);
        });
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QRect r = option.rect;
        const GridColumn* col = column(index);
        // The editor leaves the button strip free so the button stays visible and clickable while
        // editing.
        if (col && col->kind == GridColumn::Kind::Button)
            r.setRight(r.right() - CellButtonWidth);
        editor->setGeometry(r);
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Cell text comes from DataGrid::displayText, so the column's display function and
        // password masking also apply when painting.
        option->text = grid_->displayText(index.row(), index.column());
        const GridColumn* col = column(index);
        if (col && (col->kind == GridColumn::Kind::Integer || col->kind == GridColumn::Kind::Float))
            option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const GridColumn* col = column(index);
        if (!col || col->kind != GridColumn::Kind::Button) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The text is painted in the narrowed rectangle, and the button is drawn in the strip to
        // its right.
        QStyleOptionViewItem text = option;
        text.rect.setRight(text.rect.right() - CellButtonWidth);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("…");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QWidget* w = grid_->view();
        w->style()->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const GridColumn* col = column(index);
        // Read-only button columns still draw the button but ignore its clicks, which then get the
        // default handling.
        if (col && col->kind == GridColumn::Kind::Button && !col->readOnly
            && event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && buttonRect(option.rect).contains(me->position().toPoint())) {
                grid_->clickCellButton(index.row(), index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    static QRect buttonRect(const QRect& cell)
    {
        // The last CellButtonWidth pixels of the cell; for a cell spanning x 100 to 199 the button
        // covers 178 to 199.
        return QRect(cell.right() - CellButtonWidth + 1, cell.top(), CellButtonWidth, cell.height());
    }

private:
    // The text typed into a cell as the value to store; raises on a number that is none or
    // out of range.
    static QVariant typed(const GridColumn& col, const QString& text)
    {
        // Only number kinds use the trimmed text; every other kind stores the text exactly as
        // typed.
        const QString t = text.trimmed();
        switch (col.kind) {
        case GridColumn::Kind::Integer:
        case GridColumn::Kind::Float: {
            // An emptied number cell stores a null value.
            if (t.isEmpty())
                return {};
            const bool whole = col.kind == GridColumn::Kind::Integer;
            // Integers are range-checked as doubles too. With minimum 0 and maximum 100, "150"
            // raises ConversionError naming the caption, or the field when the caption is empty.
            const double v = whole ? double(parse::toInt(t)) : parse::toFloat(t);
            if (!std::isfinite(v) || v < col.minimum || v > col.maximum)
                throw ConversionError(QStringLiteral("%1: değer %2 ile %3 arasında olmalı")
                                          .arg(col.caption.isEmpty() ? col.field : col.caption,
                                               Field::toText(col.minimum), Field::toText(col.maximum)));
            // Whole numbers are stored as qint64, and the range check has already bounded v.
            return whole ? QVariant(qint64(v)) : QVariant(v);
        }
        default:
            return text;
        }
    }

    DataGrid* grid_;
    // Mutable because createEditor is const but must record the editor it made.
    mutable QPointer<QWidget> open_;
};

// The view sits above a footer label that stays hidden until setFooterCount names a field.
DataGrid::DataGrid(QWidget* parent) : QWidget(parent), view_(new QTableView(this)), footer_(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    layout->addWidget(footer_);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setFrameShape(QFrame::StyledPanel);
    footer_->hide();
    view_->setItemDelegate(new GridDelegate(this));
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a cell start editing it straight away.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    view_->verticalHeader()->setDefaultSectionSize(24);
    view_->horizontalHeader()->setStretchLastSection(true);
    // The filter catches Esc on the view to cancel the row's pending changes.
    view_->installEventFilter(this);
    // The footer is moved whenever columns are resized, moved or relaid out, so it stays under its
    // column.
    auto relayout = [this] { updateFooter(); };
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, relayout);
    connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, relayout);
    connect(view_->horizontalHeader(), &QHeaderView::geometriesChanged, this, relayout);
}

void DataGrid::setDataset(Query& query)
{
    // The old model is deleted before the new one is made; bindView attaches the new model to the
    // view.
    delete model_;
    model_ = new DatasetModel(query, this);
    // Errors the model catches are reported, preferring an AppError's own message over what().
    model_->setErrorHandler([](const std::exception& e) {
        if (auto* app = dynamic_cast<const AppError*>(&e))
            reportError(app->message());
        else
            reportError(QString::fromLocal8Bit(e.what()));
    });
    model_->bindView(view_);
    auto recount = [this] { updateFooter(); };
    connect(model_, &QAbstractItemModel::modelReset, this, recount);
    connect(model_, &QAbstractItemModel::rowsInserted, this, recount);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, recount);
    // Columns set before any dataset existed are applied to the new model now.
    if (!columns_.isEmpty())
        setColumns(columns_);
}

Query* DataGrid::dataset() const { return model_ ? &model_->query() : nullptr; }

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    // Stored even without a model so that setDataset can apply them later.
    columns_ = columns;
    if (!model_)
        return;
    QList<DatasetModel::Column> cols;
    for (const GridColumn& c : columns) {
        DatasetModel::Column m{c.field, c.caption};
        m.visible = c.visible;
        m.readOnly = c.readOnly;
        if (c.kind == GridColumn::Kind::Integer || c.kind == GridColumn::Kind::Float)
            m.alignment = Qt::AlignRight | Qt::AlignVCenter;
        cols << m;
    }
    model_->setColumns(cols);
    updateFooter();
}

// Field names match without regard to case; the result is -1 when no column has the field.
int DataGrid::columnOf(const QString& field) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataGrid::setContentFont(const QFont& font)
{
    view_->setFont(font);
    // The header keeps the application's font for header views instead of taking on the content
    // font.
    view_->horizontalHeader()->setFont(QApplication::font(view_->horizontalHeader()));
}

void DataGrid::setFooterCount(const QString& field)
{
    footerField_ = field;
    // An empty field hides the footer.
    footer_->setVisible(!field.isEmpty());
    updateFooter();
}

QString DataGrid::footerText() const { return footer_->text(); }

int DataGrid::recordCount() const { return model_ ? model_->rowCount() : 0; }

QString DataGrid::displayText(int row, int column) const
{
    if (!model_ || column < 0 || column >= model_->columnCount())
        return {};
    // Columns beyond the configured ones, or configured ones with no display function that are not
    // passwords, use the model's own text.
    if (column < columns_.size()) {
        const GridColumn& c = columns_[column];
        const QVariant v = model_->data(model_->index(row, column), Qt::EditRole);
        if (c.display)
            return c.display(v);
        if (c.kind == GridColumn::Kind::Password)
            return QString(Field::toText(v).size(), u'*');
    }
    return model_->displayText(row, column);
}

void DataGrid::commitEditor()
{
    // The cast holds because the constructor installs a GridDelegate as the view's delegate.
    static_cast<GridDelegate*>(view_->itemDelegate())->commitOpenEditor();
}

QRect DataGrid::cellButtonRect(int row, int column) const
{
    if (!model_)
        return {};
    return GridDelegate::buttonRect(view_->visualRect(model_->index(row, column)));
}

void DataGrid::clickCellButton(int row, int column)
{
    // Rows outside the dataset are ignored.
    if (!model_ || row < 0 || row >= recordCount())
        return;
    guarded([&] {
        // The button belongs to its row: that row becomes current (posting the row left).
        view_->setCurrentIndex(model_->index(row, column));
        // If the query did not move to that row, for example because leaving the old row failed,
        // no click is reported.
        if (model_->query().currentRow() != row)
            return;
        emit buttonClicked(column);
    });
}

void DataGrid::updateFooter()
{
    const int col = columnOf(footerField_);
    // With no footer field, or a field missing from the columns, the footer text is left as it
    // was.
    if (footerField_.isEmpty() || col < 0)
        return;
    footer_->setText(QString::number(recordCount()));
    // Under its column.
    const int x = view_->frameWidth() + view_->verticalHeader()->width()
        + view_->horizontalHeader()->sectionViewportPosition(col);
    footer_->setIndent(qMax(0, x));
}

void DataGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sizing happens only once, on the first show that has a model with columns.
    if (sized_ || !model_ || model_->columnCount() == 0)
        return;
    sized_ = true;
    view_->resizeColumnsToContents();
    // The last column takes the rest of the width. A cell's button takes its part of the cell
    // beside the text.
    for (int c = 0; c + 1 < model_->columnCount(); ++c) {
        const int button = c < columns_.size() && columns_[c].kind == GridColumn::Kind::Button ? CellButtonWidth : 0;
        // Widths are the content width plus 12, bounded to 70 to 320, with the button width added
        // to both. Content 50 gives 70, content 400 gives 320, and a button column with content 40
        // gives 74.
        view_->setColumnWidth(c, qBound(70, view_->columnWidth(c) + 12 + button, 320 + button));
    }
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Esc outside a cell editor (an editor takes its own) drops the row's pending changes.
    if (watched == view_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && model_
        && model_->query().isEditing()) {
        // The cancel runs inside guarded so its failure is reported, and returning true keeps the
        // view from handling Esc as well.
        guarded([&] { model_->query().cancel(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
