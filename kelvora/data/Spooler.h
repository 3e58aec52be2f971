#pragma once
// The kitchen print spooler: queued documents (`Yazici`) become kitchen tickets, one per
// printer definition whose product groups occur among the document's unsent lines.
//
// Each queue row is handled in a transaction of its own that first claims the row, so that of
// two print-manager terminals only one prints a document; the document's lines are read,
// printed and marked sent inside it, and only the lines that were read are marked. A missing
// design or no printer at all prints nothing and marks nothing: the row stays queued. A printer
// that refuses its ticket keeps that ticket's lines unsent and the row queued; the other
// tickets of the document print once.
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {
class Database;
}
namespace platform::report {
class Report;
}

namespace kelvora {

// One pass on the print-manager terminal, run by the main timer (the main window's YaziciTest).
void runSpoolerPass();

} // namespace kelvora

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
};

enum class SpoolOutcome {
    Printed,        // tickets printed, lines marked sent, queue row closed
    NothingToPrint, // no unsent line of any definition's groups: marked and closed all the same
    Taken,          // another terminal handled the row meanwhile: nothing done here
    Failed,         // nothing printed, or a printer refused its ticket: what did not print stays
                    // unsent and the row stays queued
};

class KitchenSpooler {
public:
    // Tickets are laid out and printed through report, as frDBDataSet1 (the header) and
    // frDBDataSet2 (the lines), titled "Mutfak_" + the document number.
    KitchenSpooler(platform::Database& db, platform::report::Report& report);

    // The queue, in the order it was filled.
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

private:
    platform::Database& db_;
    platform::report::Report& report_;
};

} // namespace kelvora::data
