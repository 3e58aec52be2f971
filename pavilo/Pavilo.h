#pragma once
// What the installer's dialogs share for the length of one run: the detected system, the open
// detail and port dialogs, the chosen port; and the look and messages common to them.
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QString>

class QTableWidget;
class QWidget;

namespace pavilo {

class DetailSettingDialog;
class SelectPortDialog;

// 0 until detected, then 1 to 9.
extern int OsType;
// The open detail-setting dialog and the port dialog that Next created last; empty once they
// are gone.
extern QPointer<DetailSettingDialog> CurrentDetailDialog;
extern QPointer<SelectPortDialog> CurrentPortDialog;
extern QString ChosenPort;

// The state a run starts from.
void resetRunState();

// The program's message boxes: OK only, exclamation icon, the program's name as caption.
inline const QString Caption = QStringLiteral("Pavilo");
void messageBox(const QString& text);
// How a failed call is said: "<step> failed: <system's text> (error <code>)" and the outcome on
// a line of its own.
QString failureText(const QString& step, int code, const QString& outcome);
// Says once per run why the print system's state file cannot be read, when that is why a call
// failed: every call then fails and the lists stay empty.
void sayIfStateUnreadable();

inline const QString SuitableLine =
    QStringLiteral("This Driver is suitable for Windows x86 and x64 OS.");

// The application icon (a printer), for the dialogs and the About box.
QIcon applicationIcon();
// The dialogs' font: 宋体 9 pt, or the nearest one at hand.
QFont dialogFont();
// Gives a dialog its font and its template's size in dialog units (never smaller than what its
// controls need).
void applyTemplate(QWidget* dialog, int widthDlu, int heightDlu);

// The look both port lists share: full-row selection, grid lines, no hover selection,
// left-aligned headers, rows one line high.
void setListStyles(QTableWidget* list);
// The first selected row of a list, or -1.
int firstSelectedRow(const QTableWidget* list);

// The version record of the program.
struct VersionRecord {
    static inline const QString FileVersion = QStringLiteral("7, 0, 0, 0");
    static inline const QString ProductVersion = QStringLiteral("7, 0, 0, 0");
    static inline const QString CompanyName = QStringLiteral("Oskavi");
    static inline const QString FileDescription = QStringLiteral("Pavilo");
    static inline const QString InternalName = QStringLiteral("Pavilo");
    static inline const QString OriginalFilename = QStringLiteral("Pavilo.EXE");
    static inline const QString ProductName = QStringLiteral("Pavilo.EXE");
};

} // namespace pavilo
