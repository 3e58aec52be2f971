#include "kelvora/data/Spooler.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/Records.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Pages.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/ErrorGuard.h"

#include <QHash>

namespace kelvora::data {

using platform::Query;
namespace report = platform::report;

namespace {

const QString HeaderSet = QStringLiteral("frDBDataSet1");
const QString LinesSet = QStringLiteral("frDBDataSet2");

// A line's identity for the kitchen, where a save wrote the document's lines again.
const QStringList LineKey{QStringLiteral("Skodu"), QStringLiteral("Aciklama"), QStringLiteral("Grup"),
                          QStringLiteral("OzelAcik5")};

// The LineKey columns of a row, from column first on, as one text.
QString lineKey(const Query& q, int row, int first)
{
    QStringList key;
    for (int c = first; c < first + LineKey.size(); ++c)
        key << platform::Field::toText(q.value(row, c));
    return key.join(u'\x1f');
}

// One placeholder per group name: names are bound, never pasted into the text.
QString linesSql(const platform::SqlDialect& d, int groups)
{
    QStringList marks;
    for (int i = 0; i < groups; ++i)
        marks << QStringLiteral(":pGrup%1").arg(i);
    return QStringLiteral("SELECT * FROM StokKal%2 Where FisNo=:pId AND Miktar>Yazdir AND Id<=:pSonId "
                          "AND Grup IN (%1) Order By Id")
        .arg(marks.join(u','), d.lockForUpdate());
}

} // namespace

SpoolerReads::SpoolerReads(const platform::SqlDialect& d)
    : header(QStringLiteral("SELECT * FROM Stokisl%1 Where Irsaliye_id=:pId").arg(d.lockForUpdate()))
    , queueRows(QStringLiteral("SELECT Id,Yazici FROM Yazici%1 Where Yazdir=:pYazdir").arg(d.lockForUpdate()))
    , claimInUse(QStringLiteral("SELECT Id FROM Yazici%1 Where Yazici=:pClaim AND Yazdir>0 AND Yazdir<>:pYazdir")
                     .arg(d.lockForUpdate()))
    , lines(QStringLiteral("SELECT Id,Miktar,Yazdir,%1 FROM StokKal%2 Where FisNo=:pId Order By Id")
                .arg(LineKey.join(u','), d.lockForUpdate()))
    , holdHeader(QStringLiteral("SELECT Irsaliye_id FROM Stokisl%1 Where Irsaliye_id=:pId").arg(d.lockForUpdate()))
    , splits(QStringLiteral("SELECT Yazdir FROM Yazici%1 Where Yazici=:pClaim AND Yazdir>0 AND Yazdir<>:pYazdir Order By Id")
                 .arg(d.lockForUpdate()))
    , newLines(QStringLiteral("SELECT Id,Miktar,Yazdir,%1 FROM StokKal%2 Where FisNo=:pId AND Id>:pSonId Order By Id")
                   .arg(LineKey.join(u','), d.lockForUpdate()))
{
}

struct KitchenSpooler::Document {
    explicit Document(const QueuedDocument& queued)
        : row(queued)
        , docText(QString::number(queued.docNo))
    {
    }
    QueuedDocument row;
    QString docText;
    bool claimed = false;
    qint64 claim = 0; // the value the claim put into the rows' `Yazici`
    report::DataTable header;
    // Every line of the document when it was claimed, with the quantity it had: what the
    // kitchen has once the document is handled.
    struct Line {
        QVariant id;
        QVariant miktar;
        double yazdir = 0;
        QString key; // LineKey
    };
    QVector<Line> lines;
    struct Ticket {
        const KitchenDefinition* definition = nullptr;
        report::DataTable lines;
        report::Design design;
        QString printer;
        bool printed = false;
        QString refused; // why the printer refused it
    };
    QVector<Ticket> tickets;
    int next = 0;
    int printed = 0;
    SpoolOutcome outcome = SpoolOutcome::Failed;
    QString error;
};

KitchenSpooler::KitchenSpooler(platform::Database& db, platform::report::Report& report)
    : db_(db)
    , report_(report)
    , reads_(db.dialect())
{
}

QVector<QueuedDocument> KitchenSpooler::queued()
{
    Query q(db_, QStringLiteral("Select * From Yazici Where Yazdir>0 Order By Id"));
    q.open();
    QVector<QueuedDocument> out;
    const int id = q.fieldIndex(QStringLiteral("Id"));
    const int doc = q.fieldIndex(QStringLiteral("Yazdir"));
    const int by = q.fieldIndex(QStringLiteral("Yazici"));
    qint64 now = 0;
    for (int r = 0; r < q.recordCount(); ++r) {
        const qint64 queuedBy = platform::Field::toInteger(q.value(r, by));
        if (queuedBy < 0) {
            // Claimed: left alone while its terminal may still be printing.
            if (!now)
                now = claimClock(db_);
            if (liveClaim(q.value(r, by), now))
                continue;
        }
        out.push_back({platform::Field::toInteger(q.value(r, id)), platform::Field::toInteger(q.value(r, doc)),
                       qMax<qint64>(queuedBy, 0)});
    }
    return out;
}

void KitchenSpooler::removeHandled()
{
    Query(db_, QStringLiteral("DELETE FROM Yazici Where Yazdir=0")).execSql();
}

bool KitchenSpooler::claim(Document& d, const QVector<KitchenDefinition>& definitions)
{
    const qint64 now = claimClock(db_);
    platform::Transaction t(db_);
    Query header(db_, reads_.header);
    header.setParam(QStringLiteral("pId"), d.row.docNo);
    header.open();
    d.header = report::DataTable::fromQuery(header);

    // A claim of its own (a second older where another document holds this one), so that what
    // waits under it is this document's. Read before this document's rows are held, as the
    // marking reads what waits under its claim: every print manager takes the queue's rows in
    // the same order.
    Query inUse(db_, reads_.claimInUse);
    inUse.setParam(QStringLiteral("pYazdir"), d.row.docNo);
    qint64 claimValue = -now;
    for (;; ++claimValue) {
        inUse.setParam(QStringLiteral("pClaim"), claimValue);
        inUse.open();
        const bool free = inUse.isEmpty();
        inUse.close();
        if (free)
            break;
    }

    // The document's queue rows: none left once another terminal handled it, and one under a
    // live claim while another terminal prints it.
    Query rows(db_, reads_.queueRows);
    rows.setParam(QStringLiteral("pYazdir"), d.row.docNo);
    rows.open();
    bool taken = rows.isEmpty();
    for (int r = 0; r < rows.recordCount(); ++r)
        taken = taken || liveClaim(rows.value(r, 1), now);
    if (taken) {
        d.outcome = SpoolOutcome::Taken;
        return false;
    }

    // The document's lines as they are now: a line saved later by another terminal has a higher
    // identity and stays unsent.
    Query all(db_, reads_.lines);
    all.setParam(QStringLiteral("pId"), d.row.docNo);
    all.open();
    for (int r = 0; r < all.recordCount(); ++r)
        d.lines.push_back({all.value(r, 0), all.value(r, 1), platform::Field::toFloat(all.value(r, 2)), lineKey(all, r, 3)});
    for (const KitchenDefinition& def : definitions) {
        if (def.groups.isEmpty() || d.lines.isEmpty())
            continue;
        Query lines(db_, linesSql(db_.dialect(), int(def.groups.size())));
        lines.setParam(QStringLiteral("pId"), d.row.docNo);
        lines.setParam(QStringLiteral("pSonId"), d.lines.last().id);
        for (int i = 0; i < def.groups.size(); ++i)
            lines.setParam(QStringLiteral("pGrup%1").arg(i), def.groups[i]);
        lines.open();
        if (!lines.isEmpty())
            d.tickets.push_back({&def, report::DataTable::fromQuery(lines), {}, {}, false, {}});
    }

    if (d.tickets.isEmpty()) {
        // Nothing to print: marked and closed at once.
        markSent(d, {}, {});
        Query close(db_, QStringLiteral("UPDATE Yazici SET Yazdir=0 Where Yazdir=:pYazdir"));
        close.setParam(QStringLiteral("pYazdir"), d.row.docNo);
        close.execSql();
        t.commit();
        d.outcome = SpoolOutcome::NothingToPrint;
        return false;
    }
    d.claim = claimValue;
    Query claim(db_, QStringLiteral("UPDATE Yazici SET Yazici=:pClaim Where Yazdir=:pYazdir"));
    claim.setParam(QStringLiteral("pClaim"), d.claim);
    claim.setParam(QStringLiteral("pYazdir"), d.row.docNo);
    claim.execSql();
    t.commit();

    // Every design is loaded before the first ticket prints: with one missing the document
    // prints nothing and waits.
    if (report::ReportPrinter::instance().printerNames().isEmpty()) {
        d.error = QStringLiteral("Yazıcı yok: %1 numaralı fişin mutfak fişleri bekliyor").arg(d.docText);
        release(d);
        return false;
    }
    for (Document::Ticket& tk : d.tickets) {
        if (!report_.LoadFromFile(tk.definition->design)) {
            d.error = QStringLiteral("%1 yazıcısının dizaynı yüklenemedi (%2 numaralı fiş bekliyor): %3")
                          .arg(tk.definition->name, d.docText, report_.loadError());
            release(d);
            return false;
        }
        tk.design = report_.design();
        tk.printer = report_.printerName();
    }
    return true;
}

void KitchenSpooler::printNext(Document& d)
{
    Document::Ticket& tk = d.tickets[d.next++];
    try {
        report_.setDesign(tk.design);
        report_.setTitle(QStringLiteral("Mutfak_") + d.docText);
        report_.setDataset(HeaderSet, d.header);
        report_.setDataset(LinesSet, tk.lines);
        report_.setVariable(QStringLiteral("YaziciAdi"), tk.definition->name);
        report_.PrepareReport();
        const std::shared_ptr<const report::Pages> pages = report_.pages();
        if (pages->isEmpty()) {
            // Nothing reached the kitchen: the ticket's lines wait like a refused ticket's.
            tk.refused = QStringLiteral("%1 dizaynı hiçbir sayfa basmadı").arg(tk.definition->design);
            return;
        }
        QString why;
        if (report::ReportPrinter::instance().print(*pages, tk.printer, pages->title, tk.design.copies, why)) {
            tk.printed = true;
            ++d.printed;
        } else {
            tk.refused = why;
        }
    } catch (...) {
        tk.refused = platform::currentExceptionMessage();
    }
}

void KitchenSpooler::markSent(Document& d, const QVariantList& keepUnsent, const QVector<qint64>& splits)
{
    // The quantity read, not the one stored now: what another terminal added since is unsent.
    Query mark(db_, QStringLiteral("UPDATE StokKal Set Yazdir=:pYazdir Where Id=:pId"));
    // What the kitchen got now of the lines that went, by their LineKey.
    QHash<QString, double> got;
    for (const Document::Line& l : std::as_const(d.lines)) {
        if (keepUnsent.contains(l.id))
            continue;
        mark.setParam(QStringLiteral("pYazdir"), l.miktar);
        mark.setParam(QStringLiteral("pId"), l.id);
        if (mark.execSql() == 0)
            got[l.key] += qMax(0.0, platform::Field::toFloat(l.miktar) - l.yazdir);
    }
    if (got.isEmpty())
        return;
    // A save or a split while the tickets printed wrote the lines again, each with the sent
    // quantity it had read before they were marked; a split moved some of their units into a
    // bill that waits under the claim. The lines written since with the same product, text,
    // group and note get what the kitchen got, this document's first, each up to its quantity:
    // a moved unit counts as sent only for what the bill's own line cannot hold. A line
    // deleted meanwhile has none.
    const QVector<qint64> docs = QVector<qint64>{d.row.docNo} + splits;
    Query since(db_, reads_.newLines);
    since.setParam(QStringLiteral("pSonId"), d.lines.last().id);
    for (const qint64 doc : std::as_const(docs)) {
        since.setParam(QStringLiteral("pId"), doc);
        since.open();
        for (int r = 0; r < since.recordCount(); ++r) {
            const auto left = got.find(lineKey(since, r, 3));
            if (left == got.end() || *left <= 0)
                continue;
            const double yazdir = platform::Field::toFloat(since.value(r, 2));
            const double add = qMin(*left, platform::Field::toFloat(since.value(r, 1)) - yazdir);
            if (add <= 0)
                continue;
            *left -= add;
            mark.setParam(QStringLiteral("pYazdir"), yazdir + add);
            mark.setParam(QStringLiteral("pId"), since.value(r, 0));
            mark.execSql();
        }
        since.close();
    }
}

void KitchenSpooler::finish(Document& d)
{
    // A refused ticket holds back its own lines only; a line that went out on another
    // printer's ticket counts as sent, or it would print there again at every pass.
    QStringList refused;
    QVariantList printedLines;
    QVariantList keepUnsent;
    for (const Document::Ticket& tk : std::as_const(d.tickets)) {
        if (!tk.printed && tk.refused.isNull())
            continue;
        if (!tk.printed)
            refused << QStringLiteral("%1 (%2)").arg(tk.definition->name, tk.refused);
        QVariantList& into = tk.printed ? printedLines : keepUnsent;
        const int id = tk.lines.fieldIndex(QStringLiteral("Id"));
        for (int k = 0; k < tk.lines.rowCount(); ++k)
            into << tk.lines.value(k, id);
    }
    keepUnsent.removeIf([&](const QVariant& id) { return printedLines.contains(id); });
    if (!refused.isEmpty())
        d.error = QStringLiteral("%1 numaralı fişin mutfak fişi yazdırılamadı: %2")
                      .arg(d.docText, refused.join(QStringLiteral(", ")));
    if (!refused.isEmpty() && d.printed == 0) {
        release(d);
        return;
    }

    platform::Transaction t(db_);
    Query header(db_, reads_.holdHeader);
    header.setParam(QStringLiteral("pId"), d.row.docNo);
    header.open();
    // The bills split off it meanwhile, read before its own rows are held (see claim).
    Query splitRows(db_, reads_.splits);
    splitRows.setParam(QStringLiteral("pClaim"), d.claim);
    splitRows.setParam(QStringLiteral("pYazdir"), d.row.docNo);
    splitRows.open();
    QVector<qint64> splits;
    for (int r = 0; r < splitRows.recordCount(); ++r)
        splits << platform::Field::toInteger(splitRows.value(r, 0));
    // Closed, or queued again for what did not print; either only while the claim is ours. A
    // terminal that took it over meanwhile prints the document again.
    Query rows(db_, keepUnsent.isEmpty()
                        ? QStringLiteral("UPDATE Yazici SET Yazdir=0 Where Yazdir=:pYazdir AND Yazici=:pClaim")
                        : QStringLiteral("UPDATE Yazici SET Yazici=:pYazici Where Yazdir=:pYazdir AND Yazici=:pClaim"));
    rows.setParam(QStringLiteral("pYazdir"), d.row.docNo);
    rows.setParam(QStringLiteral("pClaim"), d.claim);
    if (!keepUnsent.isEmpty())
        rows.setParam(QStringLiteral("pYazici"), d.row.queuedBy);
    if (rows.execSql() == 0) {
        d.outcome = SpoolOutcome::Taken;
        return;
    }
    markSent(d, keepUnsent, splits);
    letGo(d);
    t.commit();
    d.outcome = d.error.isEmpty() ? SpoolOutcome::Printed : SpoolOutcome::Failed;
}

void KitchenSpooler::release(Document& d)
{
    // Queued again as it was, for a later pass.
    letGo(d);
    d.outcome = SpoolOutcome::Failed;
}

void KitchenSpooler::letGo(Document& d)
{
    Query q(db_, QStringLiteral("UPDATE Yazici SET Yazici=CASE WHEN Yazdir=:pYazdir THEN :pYazici ELSE :pSplit END"
                                " Where Yazici=:pClaim AND Yazdir>0"));
    q.setParam(QStringLiteral("pYazdir"), d.row.docNo);
    q.setParam(QStringLiteral("pYazici"), d.row.queuedBy);
    q.setParam(QStringLiteral("pSplit"), records::QueuedFromMainMenu);
    q.setParam(QStringLiteral("pClaim"), d.claim);
    q.execSql();
}

bool KitchenSpooler::advance(Document& d, const QVector<KitchenDefinition>& definitions)
{
    try {
        if (!d.claimed) {
            d.claimed = true;
            if (!claim(d, definitions))
                return false;
        }
        printNext(d);
        if (d.next < d.tickets.size())
            return true;
        finish(d);
    } catch (...) {
        // Whatever was claimed and not marked prints again once the claim runs out.
        d.error = QStringLiteral("%1 numaralı fişin mutfak fişleri: %2").arg(d.docText, platform::currentExceptionMessage());
        d.outcome = SpoolOutcome::Failed;
    }
    return false;
}

SpoolOutcome KitchenSpooler::handle(const QueuedDocument& row, const QVector<KitchenDefinition>& definitions,
                                    QString& error, int* printed)
{
    Document d(row);
    while (advance(d, definitions)) {
    }
    error = d.error;
    if (printed)
        *printed = d.printed;
    return d.outcome;
}

KitchenSpooler::Pass KitchenSpooler::pass(const QVector<KitchenDefinition>& definitions)
{
    const QVector<QueuedDocument> rows = queued();
    return rows.isEmpty() ? Pass() : run(rows, definitions);
}

KitchenSpooler::Pass KitchenSpooler::run(const QVector<QueuedDocument>& rows,
                                         const QVector<KitchenDefinition>& definitions)
{
    Run r(db_, report_, rows, definitions);
    while (r.step()) {
    }
    return r.result();
}

KitchenSpooler::Run::Run(platform::Database& db, platform::report::Report& report, QVector<QueuedDocument> rows,
                         QVector<KitchenDefinition> definitions)
    : spooler_(db, report)
    , rows_(std::move(rows))
    , definitions_(std::move(definitions))
{
}

KitchenSpooler::Run::~Run() = default;

bool KitchenSpooler::Run::step()
{
    if (over_)
        return false;
    if (!current_) {
        if (next_ == rows_.size()) {
            over_ = true;
            // Rows left closed now are deleted by a later pass on any terminal.
            try {
                spooler_.removeHandled();
            } catch (...) {
                pass_.failures << platform::currentExceptionMessage();
            }
            return false;
        }
        current_ = std::make_unique<Document>(rows_[next_++]);
        ++pass_.documents;
    }
    if (!spooler_.advance(*current_, definitions_)) {
        if (current_->outcome == SpoolOutcome::Failed)
            pass_.failures << current_->error;
        pass_.tickets += current_->printed;
        current_.reset();
    }
    return true;
}

} // namespace kelvora::data
