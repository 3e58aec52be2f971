#include "kelvora/data/Spooler.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPrinter.h"
#include "platform/ui/ErrorGuard.h"

namespace kelvora {

void runSpoolerPass()
{
    if (Menu1)
        Menu1->YaziciTest();
}

} // namespace kelvora

namespace kelvora::data {

namespace {

const QString HeaderSet = QStringLiteral("frDBDataSet1");
const QString LinesSet = QStringLiteral("frDBDataSet2");

// One placeholder per group name: names are bound, never pasted into the text.
QString linesSql(int groups)
{
    QStringList marks;
    for (int i = 0; i < groups; ++i)
        marks << QStringLiteral(":pGrup%1").arg(i);
    return QStringLiteral("SELECT * FROM StokKal Where FisNo=:pId AND Miktar>Yazdir AND Id<=:pSonId "
                          "AND Grup IN (%1) Order By Id")
        .arg(marks.join(u','));
}

QString markSql(int keptUnsent)
{
    QStringList marks;
    for (int i = 0; i < keptUnsent; ++i)
        marks << QStringLiteral(":pKalan%1").arg(i);
    return QStringLiteral("UPDATE StokKal Set Yazdir=Miktar Where FisNo=:pId AND Id<=:pSonId%1")
        .arg(marks.isEmpty() ? QString() : QStringLiteral(" AND Id NOT IN (%1)").arg(marks.join(u',')));
}

} // namespace

KitchenSpooler::KitchenSpooler(platform::Database& db, platform::report::Report& report)
    : db_(db)
    , report_(report)
{
}

QVector<QueuedDocument> KitchenSpooler::queued()
{
    platform::Query q(db_, QStringLiteral("Select * From Yazici Where Yazdir>0 Order By Id"));
    q.open();
    QVector<QueuedDocument> out;
    const int id = q.fieldIndex(QStringLiteral("Id"));
    const int doc = q.fieldIndex(QStringLiteral("Yazdir"));
    for (int r = 0; r < q.recordCount(); ++r)
        out.push_back({platform::Field::toInteger(q.value(r, id)), platform::Field::toInteger(q.value(r, doc))});
    return out;
}

void KitchenSpooler::removeHandled()
{
    platform::Query(db_, QStringLiteral("DELETE FROM Yazici Where Yazdir=0")).execSql();
}

SpoolOutcome KitchenSpooler::handle(const QueuedDocument& row, const QVector<KitchenDefinition>& definitions,
                                    QString& error, int* printed)
{
    using platform::Query;
    namespace report = platform::report;
    const QString docText = QString::number(row.docNo);
    try {
        platform::Transaction t(db_);
        // The claim comes first: of two print managers only the one that closes the row prints.
        Query claim(db_, QStringLiteral("UPDATE Yazici SET Yazdir=0 Where Id=:pId AND Yazdir=:pYazdir"));
        claim.setParam(QStringLiteral("pId"), row.queueId);
        claim.setParam(QStringLiteral("pYazdir"), row.docNo);
        if (claim.execSql() != 1)
            return SpoolOutcome::Taken;

        Query header(db_, QStringLiteral("SELECT * FROM Stokisl Where Irsaliye_id=:pId"));
        header.setParam(QStringLiteral("pId"), row.docNo);
        header.open();
        // The document's lines as they are now, held until the end: a line saved meanwhile by
        // another terminal has a higher identity and stays unsent.
        Query last(db_, QStringLiteral("SELECT MAX(Id) AS SonId FROM StokKal%1 Where FisNo=:pId")
                            .arg(db_.dialect().lockForUpdate()));
        last.setParam(QStringLiteral("pId"), row.docNo);
        last.open();
        const QVariant sonId = last.fieldValue(0);

        struct Ticket {
            const KitchenDefinition* definition;
            report::DataTable lines;
        };
        QVector<Ticket> tickets;
        int printedTickets = 0;
        QVariantList keepUnsent; // Ids of lines whose ticket a printer refused
        for (const KitchenDefinition& d : definitions) {
            if (d.groups.isEmpty() || sonId.isNull())
                continue;
            Query lines(db_, linesSql(int(d.groups.size())));
            lines.setParam(QStringLiteral("pId"), row.docNo);
            lines.setParam(QStringLiteral("pSonId"), sonId);
            for (int i = 0; i < d.groups.size(); ++i)
                lines.setParam(QStringLiteral("pGrup%1").arg(i), d.groups[i]);
            lines.open();
            if (!lines.isEmpty())
                tickets.push_back({&d, report::DataTable::fromQuery(lines)});
        }

        if (!tickets.isEmpty()) {
            report::ReportPrinter& printers = report::ReportPrinter::instance();
            if (printers.printerNames().isEmpty()) {
                error = QStringLiteral("Yazıcı yok: %1 numaralı fişin mutfak fişleri bekliyor").arg(docText);
                return SpoolOutcome::Failed;
            }
            // Every ticket is laid out before the first one prints: with a design missing the
            // document prints nothing and waits.
            struct Ready {
                report::PreparedReport pages;
                QString printer;
                int copies;
            };
            QVector<Ready> ready;
            const report::DataTable head = report::DataTable::fromQuery(header);
            for (const Ticket& tk : std::as_const(tickets)) {
                if (!report_.LoadFromFile(tk.definition->design)) {
                    error = QStringLiteral("%1 yazıcısının dizaynı yüklenemedi (%2 numaralı fiş bekliyor): %3")
                                .arg(tk.definition->name, docText, report_.loadError());
                    return SpoolOutcome::Failed;
                }
                report_.setTitle(QStringLiteral("Mutfak_") + docText);
                report_.setDataset(HeaderSet, head);
                report_.setDataset(LinesSet, tk.lines);
                report_.setVariable(QStringLiteral("YaziciAdi"), tk.definition->name);
                report_.PrepareReport();
                ready.push_back({report_.prepared(), report_.printerName(), report_.design().copies});
            }
            // A printer that refuses holds back only its own ticket: the lines it would have
            // printed stay unsent and the document stays queued, while the tickets that did
            // print are not printed again by the next pass.
            QStringList refused;
            QVariantList printedLines;
            const auto lineIds = [&](int ticket, QVariantList& into) {
                const report::DataTable& lines = tickets[ticket].lines;
                const int id = lines.fieldIndex(QStringLiteral("Id"));
                for (int k = 0; k < lines.rowCount(); ++k)
                    into << lines.value(k, id);
            };
            for (int i = 0; i < ready.size(); ++i) {
                const Ready& r = ready[i];
                if (r.pages.isEmpty())
                    continue;
                QString why;
                if (printers.print(r.pages, r.printer, r.pages.title, r.copies, why)) {
                    ++printedTickets;
                    lineIds(i, printedLines);
                    continue;
                }
                refused << QStringLiteral("%1 (%2)").arg(tickets[i].definition->name, why);
                lineIds(i, keepUnsent);
            }
            // A line that went out on another printer's ticket counts as sent: holding it back
            // would print it there again at every pass.
            keepUnsent.removeIf([&](const QVariant& id) { return printedLines.contains(id); });
            if (!refused.isEmpty()) {
                error = QStringLiteral("%1 numaralı fişin mutfak fişi yazdırılamadı: %2")
                            .arg(docText, refused.join(QStringLiteral(", ")));
                if (printedTickets == 0)
                    return SpoolOutcome::Failed;
            }
        }

        if (!sonId.isNull()) {
            // Every line read counts as sent, those of groups no printer takes too; only the
            // lines of a refused ticket wait for the next pass.
            Query mark(db_, markSql(int(keepUnsent.size())));
            mark.setParam(QStringLiteral("pId"), row.docNo);
            mark.setParam(QStringLiteral("pSonId"), sonId);
            for (int i = 0; i < keepUnsent.size(); ++i)
                mark.setParam(QStringLiteral("pKalan%1").arg(i), keepUnsent[i]);
            mark.execSql();
        }
        if (!keepUnsent.isEmpty()) {
            Query requeue(db_, QStringLiteral("UPDATE Yazici SET Yazdir=:pYazdir Where Id=:pId"));
            requeue.setParam(QStringLiteral("pId"), row.queueId);
            requeue.setParam(QStringLiteral("pYazdir"), row.docNo);
            requeue.execSql();
        }
        t.commit();
        if (printed)
            *printed = printedTickets;
        if (!error.isEmpty())
            return SpoolOutcome::Failed;
        return tickets.isEmpty() ? SpoolOutcome::NothingToPrint : SpoolOutcome::Printed;
    } catch (...) {
        error = QStringLiteral("%1 numaralı fişin mutfak fişleri: %2").arg(docText, platform::currentExceptionMessage());
        return SpoolOutcome::Failed;
    }
}

KitchenSpooler::Pass KitchenSpooler::pass(const QVector<KitchenDefinition>& definitions)
{
    const QVector<QueuedDocument> rows = queued();
    return rows.isEmpty() ? Pass() : run(rows, definitions);
}

KitchenSpooler::Pass KitchenSpooler::run(const QVector<QueuedDocument>& rows,
                                         const QVector<KitchenDefinition>& definitions)
{
    Pass p;
    for (const QueuedDocument& row : rows) {
        ++p.documents;
        QString error;
        int tickets = 0;
        if (handle(row, definitions, error, &tickets) == SpoolOutcome::Failed)
            p.failures << error;
        p.tickets += tickets;
    }
    // Rows left closed now are deleted by a later pass on any terminal.
    try {
        removeHandled();
    } catch (...) {
        p.failures << platform::currentExceptionMessage();
    }
    return p;
}

} // namespace kelvora::data
