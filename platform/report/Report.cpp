#include "platform/report/Report.h"

#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/os/PathResolver.h"
#include "platform/report/Layout.h"
#include "platform/report/Render.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform::report {

struct Report::Source {
    QString name;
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
    , prepared_(std::make_unique<PreparedReport>())
{
}

Report::~Report() = default;

// ---- design

bool Report::LoadFromFile(const QString& fileName)
{
    const QString path = PathResolver::resolve(fileName);
    QFile f(path);
    if (fileName.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        loadError_ = QStringLiteral("Dizayn dosyası bulunamadı: %1").arg(fileName);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        loadError_ = QStringLiteral("%1 açılamadı: %2").arg(fileName, f.errorString());
        return false;
    }
    const DesignRead read = readDesign(f.readAll());
    if (!read.ok) {
        loadError_ = QStringLiteral("%1: %2").arg(fileName, read.error);
        return false;
    }
    setDesign(read.design);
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
    return ReportPrinter::instance().printerFor(QString());
}

// ---- data

Report::Source* Report::source(const QString& name)
{
    for (auto& s : sources_)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    sources_.push_back(std::make_unique<Source>());
    sources_.back()->name = name;
    return sources_.back().get();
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

ReportInput Report::input() const
{
    ReportInput in;
    in.variables = variables_;
    in.title = title_;
    in.now = Clock::instance().now();
    in.printIfEmpty = printIfEmpty_;
    for (const auto& s : sources_) {
        if (!s->master.isEmpty())
            continue;
        ReportInput::Table t;
        t.name = s->name;
        t.rows = s->fromQuery ? (s->query ? DataTable::fromQuery(*s->query) : DataTable()) : s->rows;
        in.tables << t;
    }
    for (const auto& s : sources_) {
        if (s->master.isEmpty())
            continue;
        ReportInput::Table t;
        t.name = s->name;
        t.master = s->master;
        const ReportInput::Table* master = in.table(s->master);
        const int rows = master ? master->rows.rowCount() : 0;
        if (s->detailRows) {
            for (int r = 0; r < rows; ++r)
                t.perMasterRow << s->detailRows(r);
        } else if (s->detailQuery) {
            // The owner re-queries the detail when its master query moves.
            platform::Query* mq = nullptr;
            for (const auto& m : sources_)
                if (m->name.compare(s->master, Qt::CaseInsensitive) == 0 && m->fromQuery)
                    mq = m->query;
            if (mq && mq->isActive()) {
                const int was = mq->currentRow();
                for (int r = 0; r < rows; ++r) {
                    mq->moveTo(r);
                    t.perMasterRow << DataTable::fromQuery(*s->detailQuery);
                }
                if (was >= 0)
                    mq->moveTo(was);
            }
        }
        in.tables << t;
    }
    return in;
}

// ---- prepare and output

bool Report::PrepareReport()
{
    preparedFrom_ = std::make_shared<const Prepared>(Prepared{design_, input()});
    *prepared_ = layoutReport(design_, preparedFrom_->input);
    return !prepared_->pages.isEmpty();
}

void Report::ShowReport(QWidget* parent)
{
    PrepareReport();
    ShowPreparedReport(parent);
}

void Report::ShowPreparedReport(QWidget* parent)
{
    auto* preview = new ReportPreview(*prepared_, printerName(), design_.copies, parent);
    if (previewPageSetup_ && preparedFrom_)
        preview->setPageSetup(preparedFrom_->design.page, [from = preparedFrom_](const PageSetup& page) {
            Design d = from->design;
            d.page = page;
            return layoutReport(d, from->input);
        });
    if (modalPreview_) {
        preview->showModal();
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
    if (prepared_->pages.isEmpty())
        return PrintResult::NothingToPrint;
    const QString printer = printerName();
    if (printer.isEmpty()) {
        printError_ = QStringLiteral("Yazıcı bulunamadı!");
        return PrintResult::NoPrinter;
    }
    prepared_->title = title_;
    if (!ReportPrinter::instance().print(*prepared_, printer, title_, design_.copies, printError_))
        return PrintResult::Failed;
    return PrintResult::Printed;
}

QByteArray Report::csv() const
{
    return toCsv(*prepared_);
}

bool Report::exportCsv(const QString& path, QString& error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv()) < 0 || !f.commit()) {
        error = QStringLiteral("%1 yazılamadı: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool Report::exportJpeg(const QString& path, QString& error, QStringList* written) const
{
    return writeJpeg(*prepared_, path, error, written);
}

bool Report::DesignReport(QWidget* parent)
{
    return DesignReport(fileName_, parent);
}

bool Report::DesignReport(const QString& fileName, QWidget* parent)
{
    Design start;
    const QString path = fileName.isEmpty() ? QString() : PathResolver::resolve(fileName);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const DesignRead read = readDesign(f.readAll());
            if (read.ok)
                start = read.design;
        }
    }
    ReportDesigner designer(start, fileName, input(), parent);
    designer.showModal();
    if (!designer.saved())
        return false;
    // The saved file is the design from now on, as a load would take it.
    if (!LoadFromFile(designer.fileName()))
        setDesign(designer.design());
    return true;
}

} // namespace platform::report
