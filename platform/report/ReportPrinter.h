#pragma once
// Where prepared reports go to paper: the terminal's printers, by queue name. Tests install a
// double that records the jobs, so that no test reaches a real printer.
#include <QString>
#include <QStringList>

namespace platform::report {

struct PreparedReport;
class Pages;

class ReportPrinter {
public:
    virtual ~ReportPrinter() = default;

    // The terminal's printers (CUPS queue names) and the default one ("" when there is none).
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;
    // Prints every page on the named printer without a dialog; the job carries jobName.
    // False with error set when the printer refused the job.
    virtual bool print(const Pages& pages, const QString& printerName, const QString& jobName,
                       int copies, QString& error) = 0;
    bool print(const PreparedReport& report, const QString& printerName, const QString& jobName,
               int copies, QString& error);

    bool hasPrinter(const QString& name) const { return printerNames().contains(name); }
    // Where a design naming printer prints: that printer when the terminal has it, else the
    // default one, else the first; "" when the terminal has none.
    QString printerFor(const QString& printer) const;

    // The installed printer, or the system's when none is.
    static ReportPrinter& instance();
    // Installs printer (nullptr: the system's again) and returns the one installed before.
    static ReportPrinter* setInstance(ReportPrinter* printer);
};

// The system's printers through Qt's print support (CUPS on Linux). The list is asked of the
// scheduler at most every two seconds: a spooler pass looks at it for every ticket.
class SystemReportPrinter : public ReportPrinter {
public:
    QStringList printerNames() const override;
    QString defaultPrinterName() const override;
    using ReportPrinter::print;
    bool print(const Pages& pages, const QString& printerName, const QString& jobName, int copies,
               QString& error) override;

private:
    void refresh() const;
    mutable QStringList names_;
    mutable QString default_;
    mutable qint64 readAt_ = -1;
};

} // namespace platform::report
