#include "platform/ui/CurrencyEdit.h"

#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QContextMenuEvent>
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

void CalcEdit::mouseReleaseEvent(QMouseEvent* event)
{
    CurrencyEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void CalcEdit::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    emit contextPopup();
}

} // namespace platform
