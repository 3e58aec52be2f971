/*
 * Provides the report printer seam and the system printer behind it. instance() hands back
 * whatever printer has been installed through the seam, falling back to one static
 * SystemReportPrinter, so callers never hold a printer of their own. printerFor() settles on a
 * queue name using only printerNames() and defaultPrinterName(). The system printer caches the
 * scheduler's answers, and print() sends every page to a QPrinter, giving each page its own exact
 * page size.
 */
#include "platform/report/ReportPrinter.h"

#include "platform/os/Clock.h"
#include "platform/os/Seam.h"
#include "platform/report/Pages.h"
#include "platform/report/Prepared.h"
#include "platform/report/Render.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform::report {

ReportPrinter& ReportPrinter::instance()
{
    static SystemReportPrinter system;
    return Seam<ReportPrinter>::get(system);
}

ReportPrinter* ReportPrinter::setInstance(ReportPrinter* printer)
{
    return Seam<ReportPrinter>::install(printer);
}

// With "Etiket" missing from the terminal, no default, and queues {"A","B"}, the result is "A".
QString ReportPrinter::printerFor(const QString& printer) const
{
    if (!printer.isEmpty() && hasPrinter(printer))
        return printer;
    const QString def = defaultPrinterName();
    if (!def.isEmpty())
        return def;
    const QStringList all = printerNames();
    return all.isEmpty() ? QString() : all.first();
}

void SystemReportPrinter::refresh() const
{
    // The lists are read again when they have never been read (readAt_ is -1), when 2000 ms have
    // passed, or when the clock has gone backwards. Read at 5000 ms, a call at 6500 uses the cache
    // and a call at 7000 reads again.
    const qint64 now = Clock::instance().monotonicMs();
    if (readAt_ >= 0 && now - readAt_ < 2000 && now >= readAt_)
        return;
    names_ = QPrinterInfo::availablePrinterNames();
    default_ = QPrinterInfo::defaultPrinterName();
    readAt_ = now;
}

QStringList SystemReportPrinter::printerNames() const
{
    refresh();
    return names_;
}

QString SystemReportPrinter::defaultPrinterName() const
{
    refresh();
    return default_;
}

bool ReportPrinter::print(const PreparedReport& report, const QString& printerName,
                          const QString& jobName, int copies, QString& error)
{
    return print(*Pages::from(report), printerName, jobName, copies, error);
}

bool SystemReportPrinter::print(const Pages& pages, const QString& printerName,
                                const QString& jobName, int copies, QString& error)
{
    // No pages counts as success and starts no job.
    if (pages.isEmpty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    if (!printer.isValid()) {
        error = QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName);
        return false;
    }
    printer.setDocName(jobName);
    // A copy count of zero or below becomes 1.
    printer.setCopyCount(qMax(1, copies));
    printer.setFullPage(true);
    // A zero height becomes 1 mm so QPageSize always gets a positive size. ExactMatch keeps the
    // custom millimetre size instead of snapping it to a standard paper. Full page with zero
    // margins maps page millimetres straight onto the paper.
    auto layout = [](const QSizeF& size) {
        const QSizeF mm(size.width(), qMax(1.0, size.height()));
        return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    // The first page's layout has to be set before painter.begin(). Each later page's layout is
    // set before newPage() so that page comes out at its own size.
    printer.setPageLayout(layout(pages.pageSize(0)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = QStringLiteral("%1 yazıcısına yazdırılamadı").arg(printerName);
        return false;
    }
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0) {
            printer.setPageLayout(layout(pages.pageSize(i)));
            if (!printer.newPage()) {
                painter.end();
                error = QStringLiteral("%1 yazıcısına yazdırılamadı").arg(printerName);
                return false;
            }
        }
        // Converts the printer's dots per inch to dots per millimetre: 600 dpi gives about 23.6.
        paintPage(painter, pages.page(i), printer.resolution() / 25.4);
    }
    // A failing end() or an error state counts as a failed job even after every page has been
    // drawn.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("%1 yazıcısına yazdırılamadı").arg(printerName);
        return false;
    }
    return true;
}

} // namespace platform::report
