// Where the table buttons go: each hall sheet holds a plan that scrolls when its tables reach
// beyond the sheet, and a table whose position cannot be used is drawn at the plan's origin.
#include "kelvora/front/Kelvo.h"
#include "ui_Kelvo.h"

#include "kelvora/front/TableButton.h"
#include "platform/db/Field.h"
#include "platform/ui/AppError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Beyond this a position is taken for a slip of the keyboard, not a place on a sheet.
constexpr qint64 MaxCoordinate = 30000;

// Shown after the first few names of a long list.
constexpr int NamedTables = 5;

std::optional<int> coordinate(const QVariant& v)
{
    qint64 c = 0;
    try {
        c = platform::Field::toInteger(v); // NULL reads as 0, as always
    } catch (const platform::ConversionError&) {
        return std::nullopt;
    }
    if (c < 0 || c > MaxCoordinate)
        return std::nullopt;
    return int(c);
}

} // namespace

namespace kelvora {

std::optional<QPoint> tablePosition(const QVariant& x, const QVariant& y)
{
    const std::optional<int> cx = coordinate(x);
    const std::optional<int> cy = coordinate(y);
    if (!cx || !cy)
        return std::nullopt;
    return QPoint(*cx, *cy);
}

} // namespace kelvora

void TMenu1::setUpHallPlans()
{
    auto* tabs = ui->RzPageControl1;
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* sheet = tabs->widget(i);
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(sheet);
        scroll->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        // The sheet's own colour shows through.
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidgetResizable(true);
        auto* plan = new QWidget;
        plan->setObjectName(sheet->objectName() + QStringLiteral("Plan"));
        plan->setAutoFillBackground(false);
        scroll->setWidget(plan);
        layout->addWidget(scroll);
        plans_ << plan;
        if (i == 0) {
            // Moving the mouse over the first hall counts as activity, whatever part it is over.
            for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport(), plan}) {
                w->setMouseTracking(true);
                w->installEventFilter(this);
            }
        }
    }

    planNote_ = new QLabel(ui->RzStatusBar1);
    planNote_->setObjectName(QStringLiteral("FloorPlanNote"));
    planNote_->setStyleSheet(QStringLiteral("color: maroon;"));
    auto* bar = ui->statusLayout;
    int at = bar->count();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->itemAt(i)->spacerItem()) {
            at = i;
            break;
        }
    bar->insertWidget(at, planNote_);
}

QWidget* TMenu1::hallPlan(int index) const
{
    return index >= 0 && index < plans_.size() ? plans_[index] : nullptr;
}

void TMenu1::finishHallPlan(QWidget* plan, const QStringList& misplaced)
{
    // The plan reaches as far as its farthest table; the sheet scrolls when that is beyond it.
    QSize extent(0, 0);
    for (const auto& b : std::as_const(buttons_))
        if (b && b->parentWidget() == plan)
            extent = extent.expandedTo(QSize(b->x() + b->width(), b->y() + b->height()));
    plan->setMinimumSize(extent);

    QString note;
    if (!misplaced.isEmpty()) {
        note = QStringLiteral("Konumu geçersiz masalar sol üst köşede: ")
            + QStringList(misplaced.mid(0, NamedTables)).join(QStringLiteral(", "));
        if (misplaced.size() > NamedTables)
            note += QStringLiteral(" ve %1 masa daha").arg(misplaced.size() - NamedTables);
    }
    setPane(planNote_, note);
}
