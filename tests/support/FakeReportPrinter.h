#pragma once
// Stands in for the terminal's printers while it lives: lists the printers a test names and
// records every job (the printer, the title and the prepared pages); nothing reaches a real
// printer.
//     test::FakeReportPrinter printers({"Mutfak", "Kasa"}, "Kasa");
//     ... print ...
//     EXPECT_EQ(printers.jobs().at(0).printer, "Mutfak");
#include "platform/report/Pages.h"
#include "platform/report/Prepared.h"
#include "platform/report/ReportPrinter.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace test {

class FakeReportPrinter : public platform::report::ReportPrinter {
public:
    struct Job {
        QString printer;
        QString title;
        int copies = 1;
        platform::report::PreparedReport report;
        // Every text of every page, in order.
        QStringList texts() const;
        bool contains(const QString& text) const { return texts().contains(text); }
    };

    explicit FakeReportPrinter(QStringList printers = {QStringLiteral("Kasa")},
                               QString defaultPrinter = QStringLiteral("Kasa"));
    ~FakeReportPrinter() override;
    FakeReportPrinter(const FakeReportPrinter&) = delete;
    FakeReportPrinter& operator=(const FakeReportPrinter&) = delete;

    QStringList printerNames() const override { return printers_; }
    QString defaultPrinterName() const override { return default_; }
    using platform::report::ReportPrinter::print;
    bool print(const platform::report::Pages& pages, const QString& printerName,
               const QString& jobName, int copies, QString& error) override;

    void setPrinters(QStringList printers, QString defaultPrinter = {});
    // Jobs fail with this error from now on ("" prints again); only those for printer when
    // one is named.
    void setFailure(const QString& error, const QString& printer = {})
    {
        failure_ = error;
        failingPrinter_ = printer;
    }
    // Runs inside every print, before the job is recorded (a test acting meanwhile).
    std::function<void(const Job&)> onPrint;

    const QList<Job>& jobs() const { return jobs_; }
    void clear() { jobs_.clear(); }

private:
    QStringList printers_;
    QString default_;
    QString failure_;
    QString failingPrinter_;
    QList<Job> jobs_;
    platform::report::ReportPrinter* before_;
};

} // namespace test
