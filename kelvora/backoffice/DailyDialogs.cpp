/*
 * Holds helpers that the two daily report dialogs call from their constructors and show handlers.
 * They relabel the dialog buttons and wire them through the error guard, set the period boxes from
 * the clock, turn off completion on combos used as typed filters, read the boxes into a
 * ReportPeriod, push that into a report's variables, and centre a window over its owner. They keep
 * no state; each acts only on the widgets and report passed in.
 */
#include "kelvora/backoffice/DailyDialogs.h"

#include "platform/os/Clock.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorGuard.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWidget>

namespace kelvora {

void setUpDialogButtons(QDialogButtonBox* box, QObject* owner, std::function<void()> rapor,
                        std::function<void()> vazgec)
{
    // The box must hold standard Ok and Cancel buttons, because button() returns null for one it
    // lacks.
    QPushButton* ok = box->button(QDialogButtonBox::Ok);
    QPushButton* cancel = box->button(QDialogButtonBox::Cancel);
    ok->setText(QStringLiteral("Rapor"));
    cancel->setText(QStringLiteral("Vazgeç"));
    platform::connectGuarded(ok, &QPushButton::clicked, owner, std::move(rapor));
    platform::connectGuarded(cancel, &QPushButton::clicked, owner, std::move(vazgec));
}

void setTodayPeriod(QDateTimeEdit* start, QDateTimeEdit* end)
{
    const platform::Clock& clock = platform::Clock::instance();
    // At 14:35, for example, the period runs from 00:00 to 14:35 of the clock's today.
    start->setDateTime(QDateTime(clock.today(), QTime(0, 0)));
    end->setDateTime(clock.now());
}

void keepTypedText(QComboBox* box)
{
    box->setCompleter(nullptr);
}

data::ReportPeriod readPeriod(const QDateTimeEdit* start, const QDateTimeEdit* end,
                              const QComboBox* waiter)
{
    return {start->dateTime(), end->dateTime(), waiter->currentText()};
}

void setPeriodVariables(platform::report::Report& report, const data::ReportPeriod& period)
{
    report.setVariable(QStringLiteral("DateFrom"), period.from);
    report.setVariable(QStringLiteral("DateTo"), period.to);
    report.setVariable(QStringLiteral("Waiter"), period.waiter);
}

void centreOver(QWidget* w, const QWidget* owner)
{
    // With no owner, or a hidden one, w stays where it is.
    if (!owner || !owner->isVisible())
        return;
    QRect r = w->frameGeometry();
    r.moveCenter(owner->frameGeometry().center());
    w->move(r.topLeft());
}

} // namespace kelvora
