/*
 * Implements the currency box and its calculator variant. CurrencyEdit keeps two pieces of state:
 * value_, the last number read, and number_, whether the text currently parses. setValue and
 * readText emit valueChanged only when value_ really changes. showValue chooses the bare general
 * form while the user can type and the display format otherwise. Focus-in switches to the bare
 * number and selects it, focus-out reads and reformats, and each key release reads the text before
 * keyUp is sent. CalcEdit adds a trailing action that opens a popup Calculator, and the
 * calculator's "=" key writes its result back through setValue.
 */
#include "platform/ui/CurrencyEdit.h"

#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

CurrencyEdit::CurrencyEdit(QWidget* parent)
    : QLineEdit(parent)
    , format_(Formatter::MoneyFormat)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showValue();
}

bool CurrencyEdit::typing() const { return hasFocus() && !isReadOnly() && isEnabled(); }

void CurrencyEdit::setValue(double value)
{
    // A change is also reported when the text had stopped being a number, so listeners learn the
    // box holds a number again even if the value is unchanged.
    const bool changed = value != value_ || !number_;
    value_ = value;
    number_ = true;
    showValue();
    if (changed)
        emit valueChanged(value_);
}

void CurrencyEdit::setDisplayFormat(const QString& format)
{
    format_ = format;
    showValue();
}

void CurrencyEdit::showValue()
{
    if (typing())
        setText(Formatter::general(value_));
    else
        setText(Formatter::number(value_, format_));
}

void CurrencyEdit::readText()
{
    // An emptied box is zero.
    const QString t = text().trimmed();
    // Text that does not parse only clears number_ and leaves value_ alone; for example, "12a"
    // keeps whatever value was last read.
    const std::optional<double> v = t.isEmpty() ? std::optional<double>(0.0) : parse::tryFloat(t);
    number_ = v.has_value();
    if (v && *v != value_) {
        value_ = *v;
        emit valueChanged(value_);
    }
}

void CurrencyEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The text switches to the bare form only when it holds a number; text that does not parse is
    // left as typed so it can be corrected.
    if (typing() && number_) {
        setText(Formatter::general(value_));
        selectAll();
    }
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (isReadOnly())
        return;
    readText();
    // Text that does not parse stays visible instead of being overwritten with the old value.
    if (number_)
        showValue();
}

void CurrencyEdit::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    if (!isReadOnly())
        readText();
    emit keyUp(event->key());
}

namespace {

// The calculator: figures typed on its keys, worked out left to right.
class Calculator : public QFrame {
public:
    Calculator(CalcEdit* box)
        : QFrame(box, Qt::Popup)
        , box_(box)
        , display_(new QLabel(this))
    {
        setObjectName(QStringLiteral("calculator"));
        setFrameShape(QFrame::Panel);
        setAttribute(Qt::WA_DeleteOnClose);
        display_->setObjectName(QStringLiteral("calculatorDisplay"));
        display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        display_->setFrameShape(QFrame::StyledPanel);
        auto* grid = new QGridLayout(this);
        grid->addWidget(display_, 0, 0, 1, 4);
        // The sixteen keys fill rows 1 to 4, four per row: index i goes to row 1 + i/4 and column
        // i%4, so "," (index 13) lands in row 4, column 1.
        const char* const keys[] = {"7", "8", "9", "÷", "4", "5", "6", "×", "1", "2", "3", "-",
                                    "0", ",", "C", "+"};
        for (int i = 0; i < 16; ++i)
            addKey(QString::fromUtf8(keys[i]), 1 + i / 4, i % 4);
        auto* equals = addKey(QStringLiteral("="), 5, 0);
        grid->addWidget(equals, 5, 0, 1, 4);
        // The box's value starts as both the accumulator and the entry, so pressing an operator
        // first makes it the first operand.
        acc_ = box->value();
        entry_ = Formatter::general(acc_);
        display(entry_);
    }

private:
    QPushButton* addKey(const QString& key, int row, int column)
    {
        auto* b = new QPushButton(key, this);
        b->setObjectName(key);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(40, 32);
        static_cast<QGridLayout*>(layout())->addWidget(b, row, column);
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        return b;
    }

    void display(const QString& text) { display_->setText(text); }

    // Folds entry_ into acc_ using the pending operator; with no operator the entry replaces acc_.
    // Division by zero leaves acc_ unchanged, and an entry that does not parse counts as 0.
    // Example: 2 + 3 × 4 = gives acc 2, then 5 when × is pressed, then 20 on "=".
    void apply()
    {
        const double v = parse::tryFloat(entry_).value_or(0);
        if (op_ == u'+')
            acc_ += v;
        else if (op_ == u'-')
            acc_ -= v;
        else if (op_ == u'×')
            acc_ *= v;
        else if (op_ == u'÷')
            acc_ = v == 0 ? acc_ : acc_ / v;
        else
            acc_ = v;
        entry_.clear();
    }

    void press(const QString& key)
    {
        const QChar k = key.at(0);
        if (k.isDigit()) {
            entry_ += k;
            display(entry_);
        } else if (k == u',') {
            if (!entry_.contains(u','))
                entry_ += entry_.isEmpty() ? QStringLiteral("0,") : QStringLiteral(",");
            display(entry_);
        } else if (k == u'C') {
            acc_ = 0;
            op_ = QChar();
            entry_.clear();
            display(QStringLiteral("0"));
        } else if (k == u'=') {
            // With an operator pending but nothing typed ("5 + ="), acc_ is kept as it is; with no
            // operator at all, the typed entry becomes the result.
            if (!entry_.isEmpty() || op_.isNull())
                apply();
            box_->setValue(acc_);
            close();
        } else {
            // Two operators pressed in a row only replace op_; the first one is dropped without
            // being applied.
            if (!entry_.isEmpty())
                apply();
            op_ = k;
            display(Formatter::general(acc_));
        }
    }

    CalcEdit* box_;
    QLabel* display_;
    double acc_ = 0;
    QChar op_;
    QString entry_;
};

} // namespace

CalcEdit::CalcEdit(QWidget* parent)
    : CurrencyEdit(parent)
{
    // Sits at the trailing edge of the line edit; triggering it opens the calculator.
    QAction* open = addAction(QIcon(), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("calculatorButton"));
    open->setText(QStringLiteral("…"));
    open->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    connect(open, &QAction::triggered, this, [this] { showCalculator(); });
}

QWidget* CalcEdit::showCalculator()
{
    auto* c = new Calculator(this);
    c->adjustSize();
    // Places the popup just below the box, with its right edge lined up with the box's right edge.
    c->move(mapToGlobal(QPoint(width() - c->width(), height())));
    c->show();
    return c;
}

void CalcEdit::mouseReleaseEvent(QMouseEvent* event)
{
    CurrencyEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void CalcEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The event is not passed on to QLineEdit, so its standard menu never opens; the owner reacts
    // to contextPopup instead.
    event->accept();
    emit contextPopup();
}

} // namespace platform
