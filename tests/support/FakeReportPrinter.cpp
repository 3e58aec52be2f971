/*
 * Installs itself as the report printer while alive. print() runs the hook, then applies the set
 * failure, then the printer-list check, and records the job only when both pass.
 */
#include "FakeReportPrinter.h"

namespace test {

QStringList FakeReportPrinter::Job::texts() const
{
    QStringList out;
    // Pages in order, each page's texts in order.
    for (int p = 0; p < report.pages.size(); ++p)
        out += report.texts(p);
    return out;
}

FakeReportPrinter::FakeReportPrinter(QStringList printers, QString defaultPrinter)
    : printers_(std::move(printers))
    , default_(std::move(defaultPrinter))
    , before_(platform::report::ReportPrinter::setInstance(this))
{
}

FakeReportPrinter::~FakeReportPrinter()
{
    platform::report::ReportPrinter::setInstance(before_);
}

void FakeReportPrinter::setPrinters(QStringList printers, QString defaultPrinter)
{
    printers_ = std::move(printers);
    default_ = std::move(defaultPrinter);
}

bool FakeReportPrinter::print(const platform::report::Pages& pages,
                              const QString& printerName, const QString& jobName, int copies,
                              QString& error)
{
    // The job is built before any check, so onPrint also sees jobs that go on to fail.
    Job job{printerName, jobName, copies, pages.toPrepared()};
    // A copy: the hook may replace itself while it runs.
    if (const auto hook = onPrint)
        hook(job);
    // An empty failingPrinter_ fails every printer; failure takes precedence over an unknown
    // printer.
    if (!failure_.isEmpty() && (failingPrinter_.isEmpty() || failingPrinter_ == printerName)) {
        error = failure_;
        return false;
    }
    if (!printers_.contains(printerName)) {
        error = QStringLiteral("Yazıcı bulunamadı: %1").arg(printerName);
        return false;
    }
    // Only successful jobs are recorded.
    jobs_ << job;
    return true;
}

} // namespace test
