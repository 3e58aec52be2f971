#pragma once
// Lays a design out with its data into pages. Pure: no database, no printer, no window.
#include "platform/report/Design.h"
#include "platform/report/Prepared.h"
#include "platform/report/ReportData.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

namespace platform::report {

class Pages;

struct ReportInput {
    struct Table {
        QString name;
        DataTable rows;
        QString master;                 // a detail: its master dataset
        QVector<DataTable> perMasterRow; // a detail: its rows for each master row
        // A detail read as the layout reaches each row of its master, instead of perMasterRow;
        // nullopt when its rows could not be read (the layout then stops, failed).
        std::function<std::optional<DataTable>(int masterRow)> fetch;
    };
    QVector<Table> tables;
    QVariantMap variables;              // the caller's, by name (matched without regard to case)
    QString title;
    QDateTime now;                      // Now, Date and Time print this one moment
    bool printIfEmpty = true;

    const Table* table(const QString& name) const;
};

PreparedReport layoutReport(const Design& design, const ReportInput& input);

// A layout done a piece at a time into compact pages, so that a window shows its progress and
// the terminal goes on answering: step() lays out until a deadline of the monotonic clock.
// Pages appear in the store as they are finished; texts that print the page count are filled
// in once the last page is out.
class LayoutJob {
public:
    LayoutJob(const Design& design, ReportInput input, std::shared_ptr<Pages> pages);
    ~LayoutJob();
    LayoutJob(const LayoutJob&) = delete;
    LayoutJob& operator=(const LayoutJob&) = delete;

    // True when the layout is over (done or failed).
    bool step(qint64 deadlineMs);
    bool done() const;
    bool failed() const;
    int pagesSoFar() const;
    const std::shared_ptr<Pages>& pages() const { return pages_; }

private:
    class Run;
    friend PreparedReport layoutReport(const Design& design, const ReportInput& input);
    std::shared_ptr<Pages> pages_;
    std::unique_ptr<Run> run_;
};

// The names a design reads: per dataset (lower case) the fields it names with that dataset, and
// the names it reads unqualified (which may be fields of any dataset).
struct UsedNames {
    QHash<QString, QSet<QString>> qualified;
    QSet<QString> unqualified;
    // Whether a field of a dataset is read.
    bool reads(const QString& dataset, const QString& field) const;
};
UsedNames usedNames(const Design& design);
// A copy of a table with only the columns the design reads from it, in their order.
DataTable onlyUsed(const DataTable& table, const QString& dataset, const UsedNames& used);

// An object as an item before its content: its place, colours and pen, its kind, and for a
// text its font and alignment. The layout and the designer's canvas fill in the rest.
PreparedItem itemOf(const ReportObject& object);

// The lines a text takes in a width (mm) with a font, as the layout breaks them, and the
// height of one line (mm). Every output draws these lines, so breaks never differ.
// The font a text object is drawn in: scaled by points, without hinting, so that its widths
// grow with the resolution and line breaks hold on every device.
QFont reportFont(const FontSpec& font);

QStringList breakText(const QString& text, const FontSpec& font, double widthMm, bool wrap);
double lineHeightMm(const FontSpec& font);

} // namespace platform::report
