#pragma once
// The kitchen print spooler: queued documents (`Yazici`) become kitchen tickets, one per
// printer definition whose product groups occur among the document's unsent lines.
//
// No lock is held while a ticket prints, so a slow printer keeps no other terminal from saving.
// A document is claimed and read in one short transaction: its queue rows take the claim, the
// database's time (negative, in `Yazici`, which nothing reads), so that other print managers
// leave the document alone. The tickets print; a second transaction marks the lines that were
// read as sent and closes the rows, only while the claim is still this terminal's. A claim left
// by a terminal that died in between is taken again by any pass once it is older than
// ClaimLeaseSecs, or further ahead than that (the server's clock was set back): a ticket may
// then print twice, but never not at all.
//
// No two documents being printed share a claim: a bill split off a document while it prints
// waits under that document's claim (PrintQueue.h), and the marking hands the split's units
// what the kitchen got of them before it lets the split bill go.
//
// A missing design or no printer at all prints nothing and marks nothing: the row stays
// queued. A printer that refuses its ticket, or a design that lays out no page, keeps that
// ticket's lines unsent and the row queued; the other tickets of the document print once.
#include "kelvora/data/PrintQueue.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace platform {
class Database;
class SqlDialect;
}
namespace platform::report {
class Report;
}

namespace kelvora::data {

struct KitchenDefinition {
    qint64 id = 0;
    QString name;        // YaziciAdi: designs print it as [YaziciAdi]
    QString design;      // DizaynAdi
    QStringList groups;  // product groups; none: the definition prints nothing
};


struct QueuedDocument {
    qint64 queueId = 0;
    qint64 docNo = 0;
    qint64 queuedBy = 0; // the row's `Yazici` as it was queued; 0 for a claim taken over
};

// The reads a pass checks before it writes, as an engine runs them. Each holds what it read
// until its transaction ends, and the header comes first, as every writer of a document's
// lines takes it first: a save that read the lines before the spooler marked them cannot write
// them back over the marks, nor can the spooler mark lines that a save is rewriting.
struct SpoolerReads {
    explicit SpoolerReads(const platform::SqlDialect& dialect);
    QString header;     // claiming: the header the tickets print
    QString queueRows;  // claiming: the document's queue rows and their claims
    QString claimInUse; // claiming: another document's rows under the same claim
    QString lines;      // claiming: every line of the document as it is
    QString holdHeader; // marking: the header, before any line is marked
    QString splits;     // marking: the bills split off it meanwhile, waiting under its claim
    QString newLines;   // marking: the lines a save or a split wrote since the claim
};

enum class SpoolOutcome {
    Printed,        // tickets printed, lines marked sent, queue row closed
    NothingToPrint, // no unsent line of any definition's groups: marked and closed all the same
    Taken,          // another terminal handles or handled the document: nothing done here
    Failed,         // nothing printed, or a printer refused its ticket: what did not print stays
                    // unsent and the row stays queued
};

class KitchenSpooler {
public:
    static constexpr int ClaimLeaseSecs = data::ClaimLeaseSecs;

    // Tickets are laid out and printed through report, as frDBDataSet1 (the header) and
    // frDBDataSet2 (the lines), titled "Mutfak_" + the document number.
    KitchenSpooler(platform::Database& db, platform::report::Report& report);

    // The queue in the order it was filled: the rows waiting, and those whose claim was left
    // by a terminal that died.
    QVector<QueuedDocument> queued();
    // Handles one queue row; error says why when it failed, tickets how many it printed.
    SpoolOutcome handle(const QueuedDocument& row, const QVector<KitchenDefinition>& definitions,
                        QString& error, int* tickets = nullptr);
    // Deletes the rows closed by any terminal.
    void removeHandled();

    struct Pass {
        int documents = 0;   // queue rows seen
        int tickets = 0;     // tickets printed
        QStringList failures;
    };
    // One pass over the queue; nothing but the queue query when it is empty.
    Pass pass(const QVector<KitchenDefinition>& definitions);
    // The same over queue rows already read.
    Pass run(const QVector<QueuedDocument>& rows, const QVector<KitchenDefinition>& definitions);

    class Run;

private:
    // One document on its way: claimed and read, its tickets laid out one by one.
    struct Document;
    // One step of a document: claims it if it is new, then prints its next ticket and, after
    // the last, marks it. False once the document is done (d.outcome says how).
    bool advance(Document& d, const QVector<KitchenDefinition>& definitions);
    // Claims and reads the document; false when there is nothing to print (done then).
    bool claim(Document& d, const QVector<KitchenDefinition>& definitions);
    // Prints the next ticket.
    void printNext(Document& d);
    // Marks what printed and lets the document go, while the claim is still this terminal's.
    void finish(Document& d);
    // Marks every line read but those kept unsent, following lines written again into the
    // document and into the bills split off it (splits); within the caller's transaction.
    void markSent(Document& d, const QVariantList& keepUnsent, const QVector<qint64>& splits);
    // Lets the document go unmarked: it stays queued.
    void release(Document& d);
    // Lets go of what still waits under the claim: the document as it was queued, and the bills
    // split off it meanwhile.
    void letGo(Document& d);

    platform::Database& db_;
    platform::report::Report& report_;
    SpoolerReads reads_;
};

// A pass over queue rows already read, in steps that a window runs one per turn of its event
// loop, so that it keeps answering while tickets print: a step takes up at most one document
// and prints at most one ticket.
class KitchenSpooler::Run {
public:
    Run(platform::Database& db, platform::report::Report& report, QVector<QueuedDocument> rows,
        QVector<KitchenDefinition> definitions);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // The next step; false once the pass is over (the handled rows deleted).
    bool step();
    const Pass& result() const { return pass_; }

private:
    KitchenSpooler spooler_;
    QVector<QueuedDocument> rows_;
    QVector<KitchenDefinition> definitions_;
    int next_ = 0;
    std::unique_ptr<Document> current_;
    bool over_ = false;
    Pass pass_;
};

} // namespace kelvora::data
