// temporary: replaced by the ui layer's implementation
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace platform {

namespace {
Dialogs* g_current = nullptr;

QMessageBox::Icon toIcon(DlgIcon icon)
{
    switch (icon) {
    case DlgIcon::Information: return QMessageBox::Information;
    case DlgIcon::Question: return QMessageBox::Question;
    case DlgIcon::Warning: return QMessageBox::Warning;
    case DlgIcon::Error: return QMessageBox::Critical;
    case DlgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString appTitle()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QApplication::applicationName() : t;
}
} // namespace

bool Dialogs::confirm(const QString& text, DlgIcon icon)
{
    return ask(QStringLiteral("Dikkat"), text, icon, DlgButtons::YesNo) == DlgAnswer::Yes;
}

Dialogs& Dialogs::instance()
{
    static QtDialogs real;
    return g_current ? *g_current : real;
}

Dialogs* Dialogs::setInstance(Dialogs* d)
{
    Dialogs* prev = g_current;
    g_current = d;
    return prev;
}

void QtDialogs::inform(const QString& text)
{
    ask(appTitle(), text, DlgIcon::None, DlgButtons::Ok);
}

DlgAnswer QtDialogs::ask(const QString& caption, const QString& text, DlgIcon icon,
                         DlgButtons buttons)
{
    QMessageBox box(toIcon(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    switch (buttons) {
    case DlgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case DlgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case DlgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case DlgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return DlgAnswer::Yes;
    case QMessageBox::No: return DlgAnswer::No;
    case QMessageBox::Cancel: return DlgAnswer::Cancel;
    default: return DlgAnswer::Ok;
    }
}

void QtDialogs::showError(const QString& text)
{
    ask(appTitle(), text, DlgIcon::Error, DlgButtons::Ok);
}

bool QtDialogs::pickFile(FilePicker& picker)
{
    const QString dir = picker.fileName.isEmpty() ? picker.initialDir
                                                  : QFileInfo(picker.fileName).absolutePath();
    const QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), picker.title,
                                                   dir, picker.filter);
    if (f.isEmpty())
        return false;
    picker.fileName = f;
    return true;
}

} // namespace platform
