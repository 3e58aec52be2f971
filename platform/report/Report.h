#pragma once
// The report object a window holds: the design loaded last, its title and printer, the
// datasets and variables it prints, the pages prepared last, and the ways out (silent print,
// preview window, CSV and JPEG files, the designer).
//
//   report.setDataset("frDBDataSet1", &qYazdirFis1);
//   report.setDataset("frDBDataSet2", &qYazdirKal1);
//   if (!report.LoadFromFile("Adisyon.frf")) ...;   // nothing loaded: the design stays
//   report.setTitle("Mutfak_42");
//   report.Print();                                 // prepares and prints, no window
#include "platform/report/Design.h"
#include "platform/report/Prepared.h"
#include "platform/report/ReportData.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace platform {
class Query;
}

namespace platform::report {

class LayoutJob;
class Pages;
struct ReportInput;

// A report being laid out a piece at a time on the window's thread: between the pieces the
// terminal answers as usual (timers, painting). It goes on from the event loop once started,
// until every page is out or it is cancelled.
class ReportRun : public QObject {
    Q_OBJECT
public:
    // A report that takes longer than this shows what is laid out so far, and how the rest
    // comes on.
    static constexpr int ShowAfterMs = 300;

    // finished: runs once when the run is over, whatever its end (puts the data back).
    ReportRun(const Design& design, ReportInput input, std::function<void()> finished,
              QObject* parent = nullptr);
    ~ReportRun() override;

    const std::shared_ptr<Pages>& pages() const;
    int pagesSoFar() const;
    bool isOver() const { return over_; }
    bool isComplete() const { return over_ && !failed_ && !cancelled_; }

    // Lays out for about ms milliseconds, timers and painting going on between the pieces
    // (the user's input waits); true when it is over.
    bool runFor(int ms);
    // Lays out to the end, nothing else running meanwhile.
    void runToEnd();
    // Goes on from the event loop, a piece at a time.
    void start();
    void cancel();

signals:
    void progress(int pages);
    void finished(bool complete);

private:
    void slice();
    void over(bool notify = true);

    std::unique_ptr<LayoutJob> job_;
    std::function<void()> onOver_;
    bool over_ = false;
    bool failed_ = false;
    bool cancelled_ = false;
    bool scheduled_ = false;
};

enum class PrintResult {
    Printed,
    NothingToPrint, // no page: an empty design, or no rows where the report prints none then
    NoPrinter,      // the terminal has no printer at all
    Failed,         // the printer refused the job; printError() says why
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // ---- Design
    // Loads a design file, named as the programs name it (against the working folder, "\" read
    // as "/", matched without regard to case when the exact name is missing). True when it
    // loaded: the design and its file name are taken, and the design's printer becomes the
    // current one when this terminal has it (otherwise the current printer stays). False when
    // the file is missing or holds no design: the report stays as it was, loadError() says why.
    bool LoadFromFile(const QString& fileName);
    QString loadError() const { return loadError_; }
    QString fileName() const { return fileName_; }     // of the last load; "" before
    const Design& design() const { return design_; }
    // Takes a design as a load does, without a file.
    void setDesign(const Design& design);
    QStringList designWarnings() const { return warnings_; }

    // Shown in the preview's caption, given to the print job; designs print it as [Title].
    QString Title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    // The printer the next print goes to; "" when the terminal has none. Starts as the
    // terminal's default printer (its first one when none is the default).
    QString printerName() const;
    void setPrinterName(const QString& name) { printer_ = name; }

    // ---- Data: the datasets that bands print, by the names designs use.
    // A query's rows are copied when the report is prepared; it must be open by then.
    void setDataset(const QString& name, platform::Query* query);
    void setDataset(const QString& name, DataTable rows);
    // A detail dataset: rows for each row of its master dataset.
    using DetailRows = std::function<DataTable(int masterRow)>;
    void setDetail(const QString& name, const QString& master, DetailRows rows);
    // A detail query that its owner re-queries when the master query moves (the master's
    // afterScroll): the report moves the master query over its rows and copies the detail
    // query after each move, then puts the master back on the row it was on.
    void setDetail(const QString& name, const QString& master, const platform::Query* detail);
    void removeDataset(const QString& name);
    void clearDatasets();
    QStringList datasetNames() const;

    // Values designs print by name ([Kasa]); they override the built-in ones of that name.
    void setVariable(const QString& name, const QVariant& value);
    void clearVariables();

    // With false, a master dataset without rows gives no page at all (nothing to print).
    void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }
    bool printIfEmpty() const { return printIfEmpty_; }

    // ---- Prepare and output
    // Lays the design and the current data out into pages; true when there is a page. Only the
    // columns the design reads are taken from the data.
    bool PrepareReport();
    // The pages prepared last, compact.
    std::shared_ptr<const Pages> pages() const;
    // The same, every page decoded: for small reports (a bill, a ticket) and tests.
    const PreparedReport& prepared() const;

    // Prepares and shows the pages in a preview window, from which the user prints and exports.
    // Modeless unless setModalPreview(true), then it returns when the window closes. A report
    // that takes longer than half a second shows with the pages laid out so far, and the
    // preview shows how far the rest has come and lets the user cancel it.
    void ShowReport(QWidget* parent = nullptr);
    // Shows the pages prepared last.
    void ShowPreparedReport(QWidget* parent = nullptr);
    void setModalPreview(bool modal) { modalPreview_ = modal; }
    // With true, the preview offers "Sayfa Yapısı": the pages prepared last are laid out again,
    // from the same data, on the paper and margins the user sets there.
    void setPreviewPageSetup(bool on) { previewPageSetup_ = on; }

    // Prepares and prints on printerName() with no window and no dialog.
    PrintResult Print();
    // Prints the pages prepared last.
    PrintResult PrintPrepared();
    QString printError() const { return printError_; }

    // The pages prepared last as CSV (";"), and as JPEG files (one per page; "x.jpg" for one
    // page, "x_01.jpg", "x_02.jpg", ... for more). Return false with error set on failure.
    QByteArray csv() const;
    bool exportCsv(const QString& path, QString& error) const;
    bool exportJpeg(const QString& path, QString& error, QStringList* written = nullptr) const;

    // Opens the designer on the design loaded last and its file; returns when the user closes
    // it, true when the design was saved (the report then holds the saved design). The designer
    // edits a copy: prints made while it is open use the report as it was.
    bool DesignReport(QWidget* parent = nullptr);
    // The same on a named file; a file that is missing or holds no design starts an empty one,
    // saved under that name.
    bool DesignReport(const QString& fileName, QWidget* parent = nullptr);

private:
    struct Source;
    // The data as it is now, copied for one preparation: of what the design reads (all of it
    // for the designer); details read as the layout reaches each master row when lazy.
    ReportInput input(bool onlyUsed, bool lazy) const;
    Source* source(const QString& name);
    // The query of a detail's master, when its master is one.
    platform::Query* masterQuery(const Source& detail) const;
    // A run of the current design over the current data; the detail queries' masters are put
    // back on their rows when it is over.
    ReportRun* startRun(QObject* parent);
    void showPreview(QWidget* parent, ReportRun* running);

    Design design_;
    QString fileName_;
    QString loadError_;
    QStringList warnings_;
    QString title_;
    mutable QString printer_;
    mutable bool printerChosen_ = false;
    QString printError_;
    bool printIfEmpty_ = true;
    bool modalPreview_ = false;
    bool previewPageSetup_ = false;
    // What the pages prepared last were laid out from.
    struct Prepared;
    std::shared_ptr<const Prepared> preparedFrom_;
    std::vector<std::unique_ptr<Source>> sources_;
    QVariantMap variables_;
    std::shared_ptr<Pages> pages_;
    mutable std::unique_ptr<PreparedReport> decoded_;
    QPointer<ReportRun> running_;
};

} // namespace platform::report
