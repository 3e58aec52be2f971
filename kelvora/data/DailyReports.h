#pragma once
// The two daily reports' statements: the daily accounts' six sums over the document headers of a
// period, and the daily sales' documents of a period with the lines of each. They read only;
// every text a user typed is bound, the kind and waiter as escaped LIKE prefixes.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {
class Database;
class Query;
}

namespace kelvora::data {

// A period and a waiter code prefix (empty: every waiter), as the report dialogs hold them.
struct ReportPeriod {
    QDateTime from;
    QDateTime to; // both ends included
    QString waiter;
};

// The daily accounts' figures, summed in double and rounded to the cent.
struct DailySums {
    double nakit = 0; // cash: cash-paid documents, and what card-paid ones did not pay by card
    double pos = 0;   // card
    double cari = 0;  // customer account
    double iade = 0;  // returns, whatever their payment kind
    double degis = 0; // exchanges, likewise
    double ind = 0;   // discounts of cash- and card-paid documents
    bool operator==(const DailySums&) const = default;
};

// One pass over the headers of the period, run on q.
DailySums dailySums(platform::Query& q, const ReportPeriod& period);

// The one-row result the daily accounts print (NakitTop, PosTop, CariTop, IadeTop, DegisTop,
// IndTop). It has a row whenever Stokisl holds one, whatever the period.
void openAccountsRow(platform::Query& q, const DailySums& sums);

// The documents of the period whose kind begins with `kind` (empty: every kind, open bills
// too), in date and number order.
void openSalesDocuments(platform::Query& q, const ReportPeriod& period, const QString& kind);
// The lines of one document, only those of `group` when it is not empty (an exact match).
void openSalesLines(platform::Query& q, qint64 docNo, const QString& group);

// The lists the dialogs offer, read through q: waiter codes and product groups, in their
// stored order.
QStringList waiterCodes(platform::Query& q);
QStringList groupNames(platform::Query& q);

} // namespace kelvora::data
