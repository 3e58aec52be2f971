/*
 * Builds and runs the statements of the two daily reports on a Query the caller owns. dailySums
 * reads the period's headers in Stokisl once and rounds each of its six conditional sums to the
 * cent, and openAccountsRow binds those figures back as the columns of a one-row select for
 * printing. openSalesDocuments and openSalesLines open the documents of a period and then the
 * lines of one of them. The period and waiter conditions are shared text fragments, and bindPeriod
 * binds exactly the parameters they put into a statement.
 */
#include "kelvora/data/DailyReports.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/Money.h"
#include "kelvora/data/Products.h"
#include "kelvora/data/Records.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlDialect.h"

namespace kelvora::data {

using platform::Query;
using platform::SqlDialect;

namespace {

// Both ends are compared inclusively, so a document stamped exactly at period.to is counted.
const QString PeriodCondition = QStringLiteral("Tarih>=:pTarih1 AND Tarih<=:pTarih2");

// " AND SaticiKodu LIKE :pSatici ESCAPE ..." when a waiter is given: a code matches every
// waiter code that begins with it ("1" also "10"), a quote or wildcard in it only itself.
QString waiterCondition(const Query& q, const ReportPeriod& period)
{
    // An empty code adds no condition and bindPeriod binds no pSatici, so every waiter's documents
    // count.
    if (period.waiter.isEmpty())
        return {};
    // The ESCAPE clause must name the character that SqlDialect::escapeLike doubles in bindPeriod,
    // or a "%" or "_" inside a code would act as a wildcard.
    return QStringLiteral(" AND SaticiKodu LIKE :pSatici") + q.database().dialect().likeEscape();
}

void bindPeriod(Query& q, const ReportPeriod& period)
{
    q.setParam(QStringLiteral("pTarih1"), period.from);
    q.setParam(QStringLiteral("pTarih2"), period.to);
    if (!period.waiter.isEmpty())
        q.setParam(QStringLiteral("pSatici"), SqlDialect::escapeLike(period.waiter) + u'%');
}

double sumAt(const Query& q, int column)
{
    // A sum over no rows is NULL, read as 0; sums of stored cents carry binary noise.
    return cents(q.fieldValue(column).toDouble());
}

// Reads one column of every row as text. When the result has no such column, fieldIndex is
// negative, the loop stops at once and the list is empty. The query is closed afterwards, so the
// same Query can open the next statement.
QStringList columnList(Query& q, const QString& sql, const QString& column)
{
    q.setSql(sql);
    q.open();
    QStringList out;
    const int at = q.fieldIndex(column);
    for (int row = 0; at >= 0 && row < q.recordCount(); ++row)
        out << platform::Field::toText(q.value(row, at));
    q.close();
    return out;
}

} // namespace

DailySums dailySums(Query& q, const ReportPeriod& period)
{
    // One scan of the period for all six figures.
    q.setSql(QStringLiteral(
        "SELECT"
        " SUM(CASE WHEN Islem_Turu=:pSatis AND Tipi IN (:pNakit,:pPos) THEN Toplam-ISNULL(Alinan,0) ELSE 0 END) AS NakitToplam,"
        " SUM(CASE WHEN Islem_Turu=:pSatis AND Tipi=:pPos THEN Alinan ELSE 0 END) AS PosToplam,"
        " SUM(CASE WHEN Islem_Turu=:pSatis AND Tipi=:pCari THEN Toplam ELSE 0 END) AS CariToplam,"
        " SUM(CASE WHEN Islem_Turu=:pIade THEN Toplam ELSE 0 END) AS IadeToplam,"
        " SUM(CASE WHEN Islem_Turu=:pSatis AND Tipi IN (:pNakit,:pPos) THEN Indirim ELSE 0 END) AS IndToplam,"
        " SUM(CASE WHEN Islem_Turu=:pDegis THEN Toplam ELSE 0 END) AS DegisToplam"
        " FROM Stokisl Where ")
             + PeriodCondition + waiterCondition(q, period));
    // The kinds and payment types are bound rather than written into the text, so the constants in
    // records decide which headers fall into each sum.
    q.setParam(QStringLiteral("pSatis"), records::KindRetail);
    q.setParam(QStringLiteral("pIade"), records::KindReturn);
    q.setParam(QStringLiteral("pDegis"), records::KindExchange);
    q.setParam(QStringLiteral("pNakit"), records::TypeCash);
    q.setParam(QStringLiteral("pPos"), records::TypeCard);
    q.setParam(QStringLiteral("pCari"), records::TypeAccount);
    bindPeriod(q, period);
    q.open();
    DailySums s;
    // An aggregate without GROUP BY gives one row even for an empty period. A result without rows
    // leaves all six figures at 0.
    if (!q.isEmpty()) {
        s.nakit = sumAt(q, 0);
        s.pos = sumAt(q, 1);
        s.cari = sumAt(q, 2);
        s.iade = sumAt(q, 3);
        s.ind = sumAt(q, 4);
        s.degis = sumAt(q, 5);
    }
    q.close();
    return s;
}

void openAccountsRow(Query& q, const DailySums& sums)
{
    // Stokisl serves only as a row source: selectTop(1, …) returns the bound figures once, under
    // the column names the printed report reads.
    q.setSql(q.database().dialect().selectTop(
        1, QStringLiteral(":pNak AS NakitTop,:pPos AS PosTop,:pCar AS CariTop,:pIad AS IadeTop,"
                          ":pDeg AS DegisTop,:pInd AS IndTop FROM Stokisl")));
    q.setParam(QStringLiteral("pNak"), sums.nakit);
    q.setParam(QStringLiteral("pPos"), sums.pos);
    q.setParam(QStringLiteral("pCar"), sums.cari);
    q.setParam(QStringLiteral("pIad"), sums.iade);
    q.setParam(QStringLiteral("pDeg"), sums.degis);
    q.setParam(QStringLiteral("pInd"), sums.ind);
    q.open();
}

void openSalesDocuments(Query& q, const ReportPeriod& period, const QString& kind)
{
    const QString like = q.database().dialect().likeEscape();
    q.setSql(QStringLiteral("Select * FROM Stokisl Where ") + PeriodCondition
             + QStringLiteral(" AND Islem_Turu LIKE :pTur") + like + waiterCondition(q, period)
             + QStringLiteral(" Order By Tarih,Irsaliye_id"));
    // kind is escaped and given a trailing "%", so any kind is matched as a prefix, and an empty
    // kind binds "%" alone and lists every document.
    q.setParam(QStringLiteral("pTur"), SqlDialect::escapeLike(kind) + u'%');
    bindPeriod(q, period);
    q.open();
}

void openSalesLines(Query& q, qint64 docNo, const QString& group)
{
    q.setSql(QStringLiteral("SELECT * From StokKal Where FisNo=:pFisNO ")
             + (group.isEmpty() ? QString() : QStringLiteral("AND Grup=:pGrup "))
             + QStringLiteral("Order By Id"));
    q.setParam(QStringLiteral("pFisNo"), docNo);
    if (!group.isEmpty())
        q.setParam(QStringLiteral("pGrup"), group);
    q.open();
}

QStringList waiterCodes(Query& q)
{
    return columnList(q, WaitersSql, QStringLiteral("Kod"));
}

QStringList groupNames(Query& q)
{
    return columnList(q, MenuGroupsSql, QStringLiteral("Grup"));
}

} // namespace kelvora::data
