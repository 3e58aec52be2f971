/*
 * Gives a single line edit its own proxy style, which answers the password-character hint with "*"
 * and passes every other hint to the style underneath.
 */
#include "platform/ui/PasswordEcho.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>

namespace platform {

namespace {

class StarEchoStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

void setStarEcho(QLineEdit* edit)
{
    // The proxy wraps a fresh style of the application's kind and is parented to the edit, so it
    // goes with it. Other widgets keep the application style.
    auto* style = new StarEchoStyle(QApplication::style()->name());
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

} // namespace platform
