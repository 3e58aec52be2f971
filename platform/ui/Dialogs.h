#pragma once
// Every message box, question and file picker of the programs goes through here, so that tests
// can answer them from a script and nothing else constructs a QMessageBox.
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace platform {

class AppError;

enum class DlgIcon { None, Information, Question, Warning, Error };

enum class DlgButtons { Ok, YesNo, OkCancel, YesNoCancel };

enum class DlgAnswer { Ok, Yes, No, Cancel };

// What a file picker keeps across uses, as a picker component does.
struct FilePicker {
    QString title;
    QString filter;        // "Resimler (*.bmp *.jpg);;Tümü (*)"
    QString initialDir;
    QString fileName;      // the last choice, full path
    bool save = false;     // a file to write (asks before replacing one)
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Plain notice: OK button, the application title as caption.
    virtual void inform(const QString& text) = 0;
    // A message box with its own caption, icon and buttons; returns the button pressed.
    virtual DlgAnswer ask(const QString& caption, const QString& text, DlgIcon icon,
                          DlgButtons buttons) = 0;
    // The application's error display.
    virtual void showError(const QString& text) = 0;
    // Returns false when the user cancelled; on true picker.fileName holds the choice.
    virtual bool pickFile(FilePicker& picker) = 0;

    // Yes/No with caption "Dikkat" (the confirmation convention); true on Yes.
    bool confirm(const QString& text, DlgIcon icon = DlgIcon::Question);

    static Dialogs& instance();
    // Installs a replacement (tests); returns the previous one. Pass nullptr for the real one.
    static Dialogs* setInstance(Dialogs* d);

    // The caption of plain notices and of the error display; the application name unless set.
    static QString appTitle();
    static void setAppTitle(const QString& title);

    // Message text as a box shows it: a lone CR breaks the line as CR LF does; a line longer
    // than MaxShownLineChars shows its head and "…", a text of more than MaxShownLines lines its
    // first lines and a line "…".
    static constexpr int MaxShownLineChars = 500;
    static constexpr int MaxShownLines = 40;
    static QString displayText(const QString& text);
};

// Loads Qt's own Turkish texts ("&Evet", "&Hayır", "Tamam") for the standard buttons.
// Programs call it once at start; returns false when the translation is not installed.
bool installTurkishTranslation();

// The real dialogs, over QMessageBox and QFileDialog.
class QtDialogs : public Dialogs {
public:
    void inform(const QString& text) override;
    DlgAnswer ask(const QString& caption, const QString& text, DlgIcon icon,
                  DlgButtons buttons) override;
    void showError(const QString& text) override;
    bool pickFile(FilePicker& picker) override;

    // Owner of a new message box: the active modal window if any, else the active window.
    static QWidget* owner();
};

} // namespace platform
