#pragma once
// What the two daily report dialogs share: the period boxes, the lists rebuilt on show, and
// reading the boxes into a period.
#include "kelvora/data/DailyReports.h"

#include <QStringList>

#include <functional>

namespace platform::report {
class Report;
}

class QComboBox;
class QDialogButtonBox;
class QObject;
class QDateTimeEdit;
class QWidget;

namespace kelvora {

// The dialog buttons "Rapor" and "Vazgeç", each running its handler through the error guard.
void setUpDialogButtons(QDialogButtonBox* box, QObject* owner, std::function<void()> rapor,
                        std::function<void()> vazgec);

// Start today at 00:00, end now (the clock seam).
void setTodayPeriod(QDateTimeEdit* start, QDateTimeEdit* end);

// The boxes filter by what is typed (a prefix, or a group exactly), so they keep the text as
// typed rather than completing it to the first item that begins with it.
void keepTypedText(QComboBox* box);

// The period of the two boxes and the waiter code prefix of the waiter box, as typed.
data::ReportPeriod readPeriod(const QDateTimeEdit* start, const QDateTimeEdit* end,
                              const QComboBox* waiter);

// The period and waiter as the designs print them: [DateFrom], [DateTo], [Waiter].
void setPeriodVariables(platform::report::Report& report, const data::ReportPeriod& period);

// Centres w over owner when the owner is showing.
void centreOver(QWidget* w, const QWidget* owner);

} // namespace kelvora
