/*
 * Keeps a design, named data sources and variables, turns them into a ReportInput, and lays pages
 * out through a ReportRun run at once, in timed slices or handed to a preview. ReportRun steps a
 * LayoutJob in slices of SliceMs; over() marks the end, runs the finished callback at most once
 * and, unless asked not to, emits finished. Report::startRun notes where master queries stand,
 * builds lazy, pruned input, optionally keeps the rows read for a later page setup, and points
 * pages_ at the run's pages. Printing, preview, CSV and JPEG all read pages_ afterwards.
 */
#include "platform/report/Report.h"

#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/os/PathResolver.h"
#include "platform/report/Layout.h"
#include "platform/report/Pages.h"
#include "platform/report/Render.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/ErrorGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSaveFile>
#include <QTimer>

#include <limits>

namespace platform::report {

namespace {

// One piece of a layout between events.
constexpr int SliceMs = 30;

} // namespace

// The job lays out into a fresh Pages shared with whoever calls pages().
ReportRun::ReportRun(const Design& design, ReportInput input, std::function<void()> finished, QObject* parent)
    : QObject(parent)
    , job_(std::make_unique<LayoutJob>(design, std::move(input), std::make_shared<Pages>()))
    , onOver_(std::move(finished))
{
}

ReportRun::~ReportRun()
{
    // A run destroyed before its end counts as cancelled: its callback still runs, but finished is
    // not emitted.
    if (!over_) {
        cancelled_ = true;
        over(false);
    }
}

const std::shared_ptr<Pages>& ReportRun::pages() const
{
    return job_->pages();
}

int ReportRun::pagesSoFar() const
{
    return job_->pagesSoFar();
}

// Steps until the run is over or ms has passed, each step bounded by the deadline or SliceMs.
// Events other than user input are handled between steps, so the window repaints while input
// waits. Returns whether the run is over.
bool ReportRun::runFor(int ms)
{
    const Clock& clock = Clock::instance();
    const qint64 until = clock.monotonicMs() + ms;
    while (!over_) {
        const qint64 now = clock.monotonicMs();
        if (now >= until)
            break;
        if (job_->step(qMin(until, now + SliceMs)))
            over();
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return over_;
}

void ReportRun::runToEnd()
{
    // One step with no deadline lays out everything, without giving the event loop a turn.
    if (!over_ && job_->step(std::numeric_limits<qint64>::max()))
        over();
}

void ReportRun::start()
{
    // scheduled_ keeps at most one slice queued.
    if (over_ || scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &ReportRun::slice);
}

void ReportRun::slice()
{
    scheduled_ = false;
    if (over_)
        return;
    // guarded reports false when the step did not finish normally; the run then ends as failed.
    const bool done = guarded([this] {
        if (job_->step(Clock::instance().monotonicMs() + SliceMs))
            over();
    });
    if (!done) {
        failed_ = true;
        over();
        return;
    }
    // Progress is reported and the next slice queued, so the event loop runs between slices.
    if (!over_) {
        emit progress(pagesSoFar());
        start();
    }
}

void ReportRun::cancel()
{
    if (over_)
        return;
    cancelled_ = true;
    over();
}

void ReportRun::over(bool notify)
{
    over_ = true;
    // A failure is kept once set, and the job's own failure is added.
    failed_ = failed_ || job_->failed();
    if (onOver_)
        std::exchange(onOver_, nullptr)();
    if (notify)
        emit finished(isComplete());
}

struct Report::Source {
    QString name;
    // A QPointer becomes null when the query is destroyed; the table is then empty.
    QPointer<platform::Query> query;     // rows of a query, copied when prepared
    bool fromQuery = false;
    DataTable rows;                      // rows in memory
    QString master;                      // a detail: its master dataset
    DetailRows detailRows;               // a detail in memory
    QPointer<const platform::Query> detailQuery; // a detail that follows its master query
};

struct Report::Prepared {
    Design design;
    ReportInput input;
};

Report::Report(QObject* parent)
    : QObject(parent)
    , pages_(std::make_shared<Pages>())
{
}

Report::~Report()
{
    if (running_)
        running_->cancel();
}

// ---- design

bool Report::LoadFromFile(const QString& fileName)
{
    // An empty or blank name, or a path that is not a file, sets loadError_ and keeps the current
    // design.
    const QString path = PathResolver::resolve(fileName);
    if (fileName.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        loadError_ = QStringLiteral("Dizayn dosyası bulunamadı: %1").arg(fileName);
        return false;
    }
    const DesignRead read = readDesignFile(path);
    if (!read.ok) {
        loadError_ = QStringLiteral("%1: %2").arg(fileName, read.error);
        return false;
    }
    setDesign(read.design);
    // setDesign clears warnings_, so the read warnings are set after it.
    warnings_ = read.warnings;
    fileName_ = fileName;
    loadError_.clear();
    return true;
}

void Report::setDesign(const Design& design)
{
    design_ = design;
    warnings_.clear();
    ReportPrinter& printers = ReportPrinter::instance();
    if (design.printer.isEmpty()) {
        printer_.clear();
        printerChosen_ = false; // the default printer, looked up when printing
    } else if (printers.hasPrinter(design.printer)) {
        printer_ = design.printer;
        printerChosen_ = true;
    }
}

QString Report::printerName() const
{
    if (printerChosen_ && !printer_.isEmpty())
        return printer_;
    // Without a chosen printer, the one ReportPrinter gives for an empty name.
    return ReportPrinter::instance().printerFor(QString());
}

// ---- data

Report::Source* Report::source(const QString& name)
{
    // Names match without regard to case; a missing name gets a new empty source at the end, so
    // the setters replace a source where it stands.
    for (auto& s : sources_)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    sources_.push_back(std::make_unique<Source>());
    sources_.back()->name = name;
    return sources_.back().get();
}

platform::Query* Report::masterQuery(const Source& detail) const
{
    // Only query sources can be the master of a query detail.
    for (const auto& m : sources_)
        if (m->fromQuery && m->name.compare(detail.master, Qt::CaseInsensitive) == 0)
            return m->query;
    return nullptr;
}

void Report::setDataset(const QString& name, platform::Query* query)
{
    Source* s = source(name);
    *s = Source{name, query, true, {}, {}, {}, {}};
}

void Report::setDataset(const QString& name, DataTable rows)
{
    Source* s = source(name);
    *s = Source{name, nullptr, false, std::move(rows), {}, {}, {}};
}

void Report::setDetail(const QString& name, const QString& master, DetailRows rows)
{
    Source* s = source(name);
    *s = Source{name, nullptr, false, {}, master, std::move(rows), {}};
}

void Report::setDetail(const QString& name, const QString& master, const platform::Query* detail)
{
    Source* s = source(name);
    *s = Source{name, nullptr, false, {}, master, {}, detail};
}

void Report::removeDataset(const QString& name)
{
    std::erase_if(sources_, [&](const auto& s) { return s->name.compare(name, Qt::CaseInsensitive) == 0; });
}

void Report::clearDatasets()
{
    sources_.clear();
}

QStringList Report::datasetNames() const
{
    QStringList out;
    for (const auto& s : sources_)
        out << s->name;
    return out;
}

void Report::setVariable(const QString& name, const QVariant& value)
{
    for (auto it = variables_.begin(); it != variables_.end(); ++it) {
        // An existing key is updated in place and keeps its first spelling.
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    variables_.insert(name, value);
}

void Report::clearVariables()
{
    variables_.clear();
}

ReportInput Report::input(bool pruned, bool lazy) const
{
    ReportInput in;
    in.variables = variables_;
    in.title = title_;
    in.now = Clock::instance().now();
    in.printIfEmpty = printIfEmpty_;
    // pruned keeps only the columns the design reads; lazy leaves details as fetch functions
    // called during layout.
    const auto used = std::make_shared<UsedNames>(pruned ? usedNames(design_) : UsedNames());
    // The columns of a dataset that the design reads (all of them for the designer).
    const auto keeper = [used, pruned](const QString& dataset) -> std::function<bool(const QString&)> {
        if (!pruned)
            return {};
        return [used, dataset](const QString& field) { return used->reads(dataset, field); };
    };
    // Masters go in first, so each detail below finds its master's table and row count.
    for (const auto& s : sources_) {
        if (!s->master.isEmpty())
            continue;
        ReportInput::Table t;
        t.name = s->name;
        if (s->fromQuery)
            t.rows = s->query ? DataTable::fromQuery(*s->query, keeper(s->name)) : DataTable();
        else
            t.rows = pruned ? onlyUsed(s->rows, s->name, *used) : s->rows;
        in.tables << t;
    }
    for (const auto& s : sources_) {
        if (s->master.isEmpty())
            continue;
        ReportInput::Table t;
        t.name = s->name;
        t.master = s->master;
        const ReportInput::Table* master = in.table(s->master);
        // A detail whose master is missing gets no eager rows.
        const int rows = master ? master->rows.rowCount() : 0;
        const QPointer<platform::Query> mq = masterQuery(*s);
        std::function<std::optional<DataTable>(int)> fetch;
        if (s->detailRows) {
            fetch = [rowsOf = s->detailRows, name = s->name, used, pruned](int r) {
                const DataTable all = rowsOf(r);
                return std::optional<DataTable>(pruned ? onlyUsed(all, name, *used) : all);
            };
        } else if (s->detailQuery) {
            // The owner re-queries the detail when its master query moves; a detail that is not
            // open after the move could not be read.
            fetch = [mq, detail = s->detailQuery, keep = keeper(s->name)](int r) -> std::optional<DataTable> {
                try {
                    if (!mq || !mq->isActive() || !detail)
                        return std::nullopt;
                    // Moving the master makes its owner re-query the detail; any exception gives
                    // no rows rather than ending the layout.
                    mq->moveTo(r);
                    if (!detail->isActive())
                        return std::nullopt;
                    return DataTable::fromQuery(*detail, keep);
                } catch (const std::exception&) {
                    return std::nullopt;
                }
            };
        }
        // A detail with neither rows nor query has no fetch and stays empty.
        if (lazy) {
            t.fetch = fetch;
        } else if (fetch) {
            // Eagerly, each master row is fetched and failures become empty tables; the master
            // then goes back: from row 4 of 10, rows 0 to 9 are read and it returns to 4.
            const int was = mq && mq->isActive() ? mq->currentRow() : -1;
            for (int r = 0; r < rows; ++r)
                t.perMasterRow << fetch(r).value_or(DataTable());
            if (was >= 0)
                mq->moveTo(was);
        }
        in.tables << t;
    }
    return in;
}

// ---- prepare and output

ReportRun* Report::startRun(QObject* parent)
{
    // Where the masters of detail queries stand, to put them back when the run is over.
    QVector<std::pair<QPointer<platform::Query>, int>> positions;
    // Only active masters of detail queries are noted.
    for (const auto& s : sources_)
        if (platform::Query* m = s->detailQuery ? masterQuery(*s) : nullptr; m && m->isActive())
            positions.push_back({m, m->currentRow()});
    ReportInput in = input(true, true);
    // Page setup lays the same rows out again: they are kept, the details as they are read.
    auto kept = std::make_shared<Prepared>(Prepared{design_, {}});
    if (previewPageSetup_) {
        // The kept input has no fetch functions; each run fetch is wrapped to store its rows at
        // index r, so a page-setup layout reads stored rows. A first fetch of r = 3 grows the list
        // to 4, rows 0 to 2 empty.
        kept->input = in;
        for (int i = 0; i < in.tables.size(); ++i) {
            ReportInput::Table& t = in.tables[i];
            if (!t.fetch)
                continue;
            kept->input.tables[i].fetch = nullptr;
            t.fetch = [fetch = t.fetch, kept, i](int r) {
                std::optional<DataTable> rows = fetch(r);
                QVector<DataTable>& all = kept->input.tables[i].perMasterRow;
                if (rows && r >= all.size())
                    all.resize(r + 1);
                if (rows)
                    all[r] = *rows;
                return rows;
            };
        }
    }
    // Without page setup nothing is kept.
    preparedFrom_ = previewPageSetup_ ? kept : nullptr;
    auto replaced = std::make_shared<bool>(false);
    // At the end, each master goes back to its row unless the rows were replaced or the row no
    // longer exists.
    auto* run = new ReportRun(design_, std::move(in), [positions, replaced] {
        for (const auto& [q, row] : positions)
            if (!*replaced && q && q->isActive() && row >= 0 && row < q->recordCount())
                q->moveTo(row);
    }, parent);
    // Rows replaced under it (its owner opened them anew): what is left of it would print other
    // rows, and they stay where their owner put them.
    for (const auto& [q, row] : positions)
        for (auto signal : {&platform::Query::afterOpen, &platform::Query::afterClose})
            connect(q, signal, run, [run, replaced] {
                *replaced = true;
                // A master opened or closed again cancels the run; the connections go when the run
                // is destroyed.
                run->cancel();
            });
    // The run's pages become the report's at once, so output sees pages as they are laid out; the
    // decoded copy is dropped.
    pages_ = run->pages();
    decoded_.reset();
    running_ = run;
    return run;
}

bool Report::PrepareReport()
{
    ReportRun* run = startRun(nullptr);
    run->runToEnd();
    // True only for a finished run with at least one page; the run is deleted here.
    const bool any = run->isComplete() && !pages_->isEmpty();
    delete run;
    return any;
}

std::shared_ptr<const Pages> Report::pages() const
{
    return pages_;
}

const PreparedReport& Report::prepared() const
{
    // Decoded once and cached until the next run or print drops it.
    if (!decoded_)
        decoded_ = std::make_unique<PreparedReport>(pages_ ? pages_->toPrepared() : PreparedReport());
    return *decoded_;
}

void Report::ShowReport(QWidget* parent)
{
    ReportRun* run = startRun(nullptr);
    // A short report shows whole; a long one shows what is laid out after half a second, and
    // the rest comes into the preview.
    if (!run->runFor(ReportRun::ShowAfterMs)) {
        // Still laying out after ShowAfterMs: the preview follows the run, which is not deleted
        // here.
        showPreview(parent, run);
        return;
    }
    const bool complete = run->isComplete();
    delete run;
    // A cancelled or failed run shows no preview.
    if (complete)
        showPreview(parent, nullptr);
}

void Report::ShowPreparedReport(QWidget* parent)
{
    showPreview(parent, nullptr);
}

void Report::showPreview(QWidget* parent, ReportRun* running)
{
    if (!pages_)
        pages_ = std::make_shared<Pages>();
    auto* preview = new ReportPreview(pages_, printerName(), design_.copies, parent);
    if (running)
        preview->follow(running);
    if (previewPageSetup_ && preparedFrom_)
        preview->setPageSetup(preparedFrom_->design.page, [from = preparedFrom_](const PageSetup& page) {
            Design d = from->design;
            d.page = page;
            return new ReportRun(d, from->input, {});
        });
    if (modalPreview_) {
        preview->showModal();
        // deleteLater after the modal loop returns; a modeless preview is deleted when closed.
        preview->deleteLater();
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->show();
        preview->activateWindow();
    }
}

PrintResult Report::Print()
{
    PrepareReport();
    return PrintPrepared();
}

PrintResult Report::PrintPrepared()
{
    printError_.clear();
    // Nothing laid out, no printer and a print failure each give their own result; only the last
    // two set printError_.
    if (!pages_ || pages_->isEmpty())
        return PrintResult::NothingToPrint;
    const QString printer = printerName();
    if (printer.isEmpty()) {
        printError_ = QStringLiteral("Yazıcı bulunamadı!");
        return PrintResult::NoPrinter;
    }
    pages_->title = title_;
    // The title changed the pages, so the decoded copy is dropped.
    decoded_.reset();
    if (!ReportPrinter::instance().print(*pages_, printer, title_, design_.copies, printError_))
        return PrintResult::Failed;
    return PrintResult::Printed;
}

QByteArray Report::csv() const
{
    return pages_ ? toCsv(*pages_) : toCsv(PreparedReport());
}

bool Report::exportCsv(const QString& path, QString& error) const
{
    // QSaveFile replaces an existing file only on commit, so a failed write leaves it as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv()) < 0 || !f.commit()) {
        error = QStringLiteral("%1 yazılamadı: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool Report::exportJpeg(const QString& path, QString& error, QStringList* written) const
{
    return pages_ ? writeJpeg(*pages_, path, error, written) : writeJpeg(PreparedReport(), path, error, written);
}

bool Report::DesignReport(QWidget* parent)
{
    return DesignReport(fileName_, parent);
}

bool Report::DesignReport(const QString& fileName, QWidget* parent)
{
    Design start;
    const QString path = fileName.isEmpty() ? QString() : PathResolver::resolve(fileName);
    // Starts from the file's design when it can be read, otherwise from an empty design; the
    // designer gets every column, read eagerly.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        if (const DesignRead read = readDesignFile(path); read.ok)
            start = read.design;
    ReportDesigner designer(start, fileName, input(false, false), parent);
    designer.showModal();
    if (!designer.saved())
        return false;
    // The saved file is the design from now on, as a load would take it.
    if (!LoadFromFile(designer.fileName()))
        setDesign(designer.design());
    return true;
}

} // namespace platform::report
