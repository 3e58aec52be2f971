/*
 * Defines the globals the dialogs share during a run, and the helpers that give them one look:
 * warning message boxes, failure texts, a drawn icon, a font with fallbacks and sizing in dialog
 * units. resetRunState, called from InstallerApp's constructor, puts all of it back, including the
 * flag that keeps the state-file message to once per run.
 */
#include "pavilo/Pavilo.h"

#include "pavilo/DetailSettingDialog.h"
#include "pavilo/SelectPortDialog.h"
#include "platform/spooler/PrintSystem.h"
#include "platform/ui/Dialogs.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTableWidget>
#include <QWidget>

#include <cmath>

namespace pavilo {

int OsType = 0;
QPointer<DetailSettingDialog> CurrentDetailDialog;
QPointer<SelectPortDialog> CurrentPortDialog;
QString ChosenPort;

namespace {
// Set once the state-file message has been shown; only resetRunState clears it.
bool stateUnreadableSaid = false;
}

void resetRunState()
{
    OsType = 0;
    CurrentDetailDialog = nullptr;
    CurrentPortDialog = nullptr;
    ChosenPort.clear();
    stateUnreadableSaid = false;
}

void messageBox(const QString& text)
{
    // The user's answer is not read; the box only informs.
    platform::Dialogs::instance().ask(Caption, text, platform::DlgIcon::Warning,
                                      platform::DlgButtons::Ok);
}

QString failureText(const QString& step, int code, const QString& outcome)
{
    // The two-argument arg fills %1 and %2, then the code fills %3 and the outcome %4, giving
    // "<step> failed: <text> (error <code>)" and the outcome after a newline.
    return QStringLiteral("%1 failed: %2 (error %3)\n%4")
        .arg(step, platform::systemErrorText(code))
        .arg(code)
        .arg(outcome);
}

void sayIfStateUnreadable()
{
    if (stateUnreadableSaid)
        return;
    const platform::PrintSystem& system = platform::PrintSystem::instance();
    const std::optional<QString> why = system.stateError();
    // When the state reads fine nothing is said and the flag stays clear, so a later failure can
    // still be reported.
    if (!why)
        return;
    stateUnreadableSaid = true;
    // The state error is only a text, so InvalidData stands as its code.
    messageBox(failureText(QStringLiteral("Reading the print system's state \"%1\"").arg(system.statePath()),
                           platform::winerr::InvalidData,
                           *why + QStringLiteral("\nThe lists stay empty until the file is repaired or removed.")));
}

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a 32-unit grid scaled to the pixmap, so at 16 pixels every coordinate is
    // halved.
    p.scale(size / 32.0, size / 32.0);
    const QColor ink(40, 48, 64);
    p.setPen(QPen(ink, 1.5));
    // paper going in at the top
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 9));
    // body
    p.setBrush(QColor(96, 120, 168));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2.5, 2.5);
    // the receipt coming out
    p.setBrush(Qt::white);
    QPainterPath receipt;
    receipt.moveTo(9, 20);
    receipt.lineTo(23, 20);
    receipt.lineTo(23, 29);
    receipt.lineTo(21, 28);
    receipt.lineTo(19, 29);
    receipt.lineTo(17, 28);
    receipt.lineTo(15, 29);
    receipt.lineTo(13, 28);
    receipt.lineTo(11, 29);
    receipt.lineTo(9, 28);
    receipt.closeSubpath();
    p.drawPath(receipt);
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(11.5, 23), QPointF(20.5, 23));
    p.drawLine(QPointF(11.5, 25.5), QPointF(18, 25.5));
    p.setBrush(QColor(120, 220, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(24, 14, 2.5, 2.5));
    return pm;
}

} // namespace

QIcon applicationIcon()
{
    // Built once, on the first call, from drawings at 16, 32 and 48 pixels.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 32, 48})
            i.addPixmap(drawIcon(size));
        return i;
    }();
    return icon;
}

QFont dialogFont()
{
    static const QString family = QStringLiteral("宋体");
    // The substitutions are installed by a one-time static initializer before the first font is
    // made; Q_UNUSED only keeps the compiler from warning about the flag.
    static const bool substituted = [] {
        QFont::insertSubstitutions(family, {QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                                            QStringLiteral("WenQuanYi Micro Hei"),
                                            QStringLiteral("WenQuanYi Zen Hei"),
                                            QStringLiteral("Noto Sans CJK SC"),
                                            QStringLiteral("DejaVu Sans")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont f(family, 9);
    return f;
}

void applyTemplate(QWidget* dialog, int widthDlu, int heightDlu)
{
    dialog->setFont(dialogFont());
    // Dialog units: a quarter of the font's average character width, an eighth of its height.
    const QFontMetrics fm(dialog->font());
    // If the 52 letters measure 364 pixels, avg is 7, and 235 dialog units become lround(235 * 7 /
    // 4) = 411 pixels; with a 12-pixel line, 55 units become lround(82.5) = 83.
    const double avg =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
        / 52.0;
    const QSize wanted(static_cast<int>(std::lround(widthDlu * avg / 4.0)),
                       static_cast<int>(std::lround(heightDlu * fm.height() / 8.0)));
    // The size is fixed, so the dialog cannot be resized, and never smaller than its layout's
    // minimum.
    dialog->setFixedSize(wanted.expandedTo(dialog->minimumSizeHint()));
    dialog->setWindowIcon(applicationIcon());
}

void setListStyles(QTableWidget* list)
{
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setShowGrid(true);
    list->setMouseTracking(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows keep a fixed height of one line of the list's font plus 4 pixels.
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
}

int firstSelectedRow(const QTableWidget* list)
{
    int first = -1;
    // The selected rows are searched for the lowest one rather than taken in order; with none
    // selected the result stays -1.
    for (const QModelIndex& i : list->selectionModel()->selectedRows())
        if (first < 0 || i.row() < first)
            first = i.row();
    return first;
}

} // namespace pavilo
