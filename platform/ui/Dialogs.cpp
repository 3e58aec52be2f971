#include "platform/ui/Dialogs.h"
#include "platform/os/EngineFiles.h"
#include "platform/os/Seam.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace platform {

namespace {

QString* g_title = nullptr;

QMessageBox::Icon qtIcon(DlgIcon icon)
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

QMessageBox::StandardButtons qtButtons(DlgButtons b)
{
    switch (b) {
    case DlgButtons::Ok: return QMessageBox::Ok;
    case DlgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case DlgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case DlgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The answer when the box was closed without a button (window manager close).
DlgAnswer closedAnswer(DlgButtons b)
{
    switch (b) {
    case DlgButtons::Ok: return DlgAnswer::Ok;
    case DlgButtons::YesNo: return DlgAnswer::No;
    case DlgButtons::OkCancel:
    case DlgButtons::YesNoCancel: return DlgAnswer::Cancel;
    }
    return DlgAnswer::Cancel;
}

DlgAnswer run(const QString& caption, const QString& text, DlgIcon icon, DlgButtons buttons)
{
    QMessageBox box(qtIcon(icon), caption, Dialogs::displayText(text), qtButtons(buttons),
                    QtDialogs::owner());
    // Error texts can hold "<" from a database; never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Ok: return DlgAnswer::Ok;
    case QMessageBox::Yes: return DlgAnswer::Yes;
    case QMessageBox::No: return DlgAnswer::No;
    case QMessageBox::Cancel: return DlgAnswer::Cancel;
    default: return closedAnswer(buttons);
    }
}

} // namespace

bool Dialogs::confirm(const QString& text, DlgIcon icon)
{
    return ask(QStringLiteral("Dikkat"), text, icon, DlgButtons::YesNo) == DlgAnswer::Yes;
}

Dialogs& Dialogs::instance()
{
    static QtDialogs real;
    return Seam<Dialogs>::get(real);
}

Dialogs* Dialogs::setInstance(Dialogs* d)
{
    return Seam<Dialogs>::install(d);
}

QString Dialogs::appTitle()
{
    return g_title ? *g_title : QCoreApplication::applicationName();
}

void Dialogs::setAppTitle(const QString& title)
{
    static QString stored;
    stored = title;
    g_title = &stored;
}

QString Dialogs::displayText(const QString& text)
{
    // A message quotes what it is given (a server name from a settings file, a device's text):
    // laying out a megabyte would hold the window for many seconds, so a box shows the head of
    // each long line and the first lines of a long text.
    QString out;
    out.reserve(qMin<qsizetype>(text.size(), qsizetype(MaxShownLines) * (MaxShownLineChars + 2)));
    int lines = 1;
    qsizetype lineChars = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (lines == MaxShownLines) {
                if (i + 1 < text.size())
                    out += QStringLiteral("\n\u2026");
                break;
            }
            out += u'\n';
            ++lines;
            lineChars = 0;
        } else if (lineChars < MaxShownLineChars) {
            // A character outside the basic plane is not cut in half.
            if (lineChars + 1 == MaxShownLineChars && c.isHighSurrogate()) {
                lineChars = MaxShownLineChars;
                continue;
            }
            out += c;
            ++lineChars;
        } else if (lineChars == MaxShownLineChars) {
            out += QChar(0x2026);
            ++lineChars;
        }
    }
    return out;
}

bool installTurkishTranslation()
{
    static QTranslator* translator = nullptr;
    if (translator)
        return true;
    auto* t = new QTranslator(qApp);
    if (!t->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

QWidget* QtDialogs::owner()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

void QtDialogs::inform(const QString& text)
{
    run(appTitle(), text, DlgIcon::None, DlgButtons::Ok);
}

DlgAnswer QtDialogs::ask(const QString& caption, const QString& text, DlgIcon icon,
                         DlgButtons buttons)
{
    return run(caption, text, icon, buttons);
}

void QtDialogs::showError(const QString& text)
{
    run(appTitle(), text, DlgIcon::Error, DlgButtons::Ok);
}

namespace {

// The stock provider learns a file's type by reading its first bytes, and closing that read
// drops the process's database locks when the folder holds the database: icons and the type
// column go by the name alone.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Klasör");
        return info.suffix().isEmpty() ? QStringLiteral("Dosya")
                                       : QStringLiteral("%1 Dosyası").arg(info.suffix().toUpper());
    }
};

} // namespace

bool QtDialogs::pickFile(FilePicker& picker)
{
    QString dir = picker.initialDir;
    if (!picker.fileName.isEmpty())
        dir = QFileInfo(picker.fileName).absoluteFilePath();
    // The desktop's own dialog reads files to learn their types: ours, with names only.
    QFileDialog d(owner(), picker.title, {}, picker.filter);
    d.setOption(QFileDialog::DontUseNativeDialog);
    NameOnlyIcons icons;
    d.setIconProvider(&icons);
    d.setAcceptMode(picker.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(picker.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QFileInfo start(dir);
    if (!dir.isEmpty() && !start.isDir()) {
        d.setDirectory(start.absolutePath());
        d.selectFile(start.fileName());
    } else {
        d.setDirectory(dir.isEmpty() ? QDir::currentPath() : dir);
    }
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return false;
    const QString chosen = d.selectedFiles().constFirst();
    if (chosen.isEmpty())
        return false;
    if (EngineFiles::isHeld(chosen)) {
        inform(EngineFiles::refusal(chosen));
        return false;
    }
    picker.fileName = chosen;
    return true;
}

} // namespace platform
