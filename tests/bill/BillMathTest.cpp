// The bill's arithmetic without windows or database: minutes of lines priced by the hour,
// amounts, totals, discount and one-unit moves.
#include "kelvora/data/Bill.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace kelvora::data;

namespace {

// Builds a moment on day d of March 2024, with seconds and milliseconds optional.
QDateTime at(int d, int h, int m, int s = 0, int ms = 0) { return QDateTime(QDate(2024, 3, d), QTime(h, m, s, ms)); }

TEST(BillMath, MinutesOfAHourlyLineCountTheTimeOfDayOnly)
{
    struct Case {
        QDateTime start, now;
        int minutes;
    } cases[] = {
        {at(1, 23, 30), at(2, 0, 15), 45},       // across midnight
        {at(1, 10, 0, 59), at(1, 10, 2, 0), 1},  // the seconds left over are dropped
        {at(1, 10, 0, 0, 900), at(1, 10, 1, 0, 500), 1}, // the start counts to the second
        {at(1, 10, 0), at(2, 11, 10), 70},       // a day later only the time of day counts
        {at(1, 10, 0), at(1, 10, 0, 59), 0},
        {at(1, 12, 0), at(1, 11, 59), 1439},     // a start later in the day than now
        {QDateTime(), at(1, 0, 30), 30},         // no start: from midnight
    };
    // As the cases show, only the time of day counts, milliseconds are dropped and whole minutes
    // are kept. A start later in the day wraps around: 12:00 to 11:59 gives 24 × 60 − 1 = 1439.
    for (const Case& c : cases)
        EXPECT_EQ(elapsedMinutes(c.start, c.now), c.minutes) << c.start.toString().toStdString() << " -> " << c.now.toString().toStdString();
}

TEST(BillMath, UnitSaatInAnyCaseMarksAHourlyLineButNotWithBlanks)
{
    // The unit must be exactly SAAT, ignoring case. Blanks are not trimmed, and longer words such
    // as SAATLİK do not count.
    for (const char* yes : {"SAAT", "saat", "Saat"})
        EXPECT_TRUE(isHourlyUnit(QString::fromUtf8(yes))) << yes;
    for (const char* no : {" SAAT ", "SAAT ", "ADET", "", "SAATLİK"})
        EXPECT_FALSE(isHourlyUnit(QString::fromUtf8(no))) << no;
}

// Builds a line with a fixed code and name. yazdir is the quantity already sent.
BillLine line(double miktar, double fiyat, double kdv, const QString& birim = QStringLiteral("ADET"), double yazdir = 0)
{
    BillLine l;
    l.kod = QStringLiteral("K");
    l.aciklama = QStringLiteral("Ürün");
    l.miktar = miktar;
    l.fiyat = fiyat;
    l.kdv = kdv;
    l.birim = birim;
    l.yazdir = yazdir;
    return l;
}

TEST(BillMath, AHourlyLineIsChargedPerMinuteOfItsHourlyPrice)
{
    const BillLine bilardo = line(45, 100, 18, QStringLiteral("SAAT"));
    // An hourly line's quantity is minutes: 45 × 100 / 60 = 75. Its VAT is the included part, 75 ×
    // 18 / 118 = 11,44.
    EXPECT_DOUBLE_EQ(bilardo.amount(), 75.0);
    EXPECT_DOUBLE_EQ(bilardo.vat(), 11.44);
    // 7 minutes × 50 / 60 = 5,833, rounded to 5,83.
    EXPECT_DOUBLE_EQ(line(7, 50, 8, QStringLiteral("saat")).amount(), 5.83);
    // A unit with blanks is an ordinary unit: quantity times price.
    EXPECT_DOUBLE_EQ(line(45, 100, 18, QStringLiteral(" SAAT ")).amount(), 4500.0);
}

TEST(BillMath, TotalsAddTheStoredAmountsToTheCent)
{
    // 1000 lines of 12,35: single-precision sums lose cents here.
    QList<BillLine> many(1000, line(1, 12.35, 8));
    const BillTotals t = billTotals(many);
    // Stored amounts are added exactly, so 1000 × 12,35 comes to 12350 with no drift.
    EXPECT_DOUBLE_EQ(t.subtotal, 12350.0);
    // Each line's VAT part is rounded before it is added: 12,35 at 8 % is 0,91.
    EXPECT_DOUBLE_EQ(line(1, 12.35, 8).vat(), 0.91);
    EXPECT_DOUBLE_EQ(t.vat, 910.0);

    const QList<BillLine> mixed{line(3, 1.15, 8), line(45, 100, 18, QStringLiteral("SAAT")), line(1, 27, 18)};
    const BillTotals m = billTotals(mixed);
    EXPECT_DOUBLE_EQ(m.subtotal, 3.45 + 75 + 27);
    // VAT is rounded per line: 3,45 × 8 / 108 = 0,26, 75 gives 11,44 and 27 gives 4,12.
    EXPECT_DOUBLE_EQ(m.vat, 0.26 + 11.44 + 4.12);
    EXPECT_EQ(billTotals({}).subtotal, 0);
}

TEST(BillMath, TheDiscountIsTakenOnceAndMustFitTheSubtotal)
{
    EXPECT_DOUBLE_EQ(netAmount(100, 10), 90);
    EXPECT_DOUBLE_EQ(netAmount(105.45, 0.45), 105);
    struct Case {
        double discount, subtotal;
        bool ok;
    } cases[] = {{0, 0, true}, {10, 100, true}, {100, 100, true}, {100.01, 100, false},
                 {-1, 100, false}, {std::numeric_limits<double>::infinity(), 100, false},
                 {std::numeric_limits<double>::quiet_NaN(), 100, false}};
    // A discount is accepted only from 0 up to the subtotal. Negative, larger, infinite and NaN
    // discounts are rejected.
    for (const Case& c : cases)
        EXPECT_EQ(!discountProblem(c.discount, c.subtotal).has_value(), c.ok) << c.discount << " of " << c.subtotal;
}

// Unsent units leave first. The moved unit carries max(0, 1 − unsent) as its sent quantity, and
// the rest keeps what remains. For example, 2,5 with 2 sent has 0,5 unsent, so the unit carries
// 0,5 and the rest is 1,5 with 1,5 sent.
TEST(BillMath, OneUnitMovesKeepTheSentQuantityWhereItCanStay)
{
    struct Case {
        const char* name;
        double miktar, yazdir;
        bool moves;
        double unitSent, restMiktar, restSent; // restMiktar 0: the line is gone
    } cases[] = {
        {"fully sent", 3, 3, true, 1, 2, 2},
        {"partly sent", 3, 1, true, 0, 2, 1},
        {"nothing sent", 2, 0, true, 0, 1, 0},
        {"last unit", 1, 1, true, 1, 0, 0},
        {"last unit unsent", 1, 0, true, 0, 0, 0},
        {"fraction", 2.5, 2, true, 0.5, 1.5, 1.5},
        {"fraction left", 1.5, 1.5, true, 1, 0.5, 0.5},
        {"below one", 0.5, 0.5, false, 0, 0.5, 0.5},
        {"nothing", 0, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The moved line sits at index 1 behind another line and carries waiter G2, so the check
        // covers the index and the waiter carried over.
        QList<BillLine> lines{line(7, 1, 8), line(c.miktar, 5, 8, QStringLiteral("ADET"), c.yazdir)};
        lines[1].garson = QStringLiteral("G2");
        const auto unit = takeOneUnit(lines, 1);
        ASSERT_EQ(unit.has_value(), c.moves) << c.name;
        if (!c.moves) {
            EXPECT_EQ(lines.size(), 2) << c.name;
            EXPECT_EQ(lines[1].miktar, c.miktar) << c.name;
            continue;
        }
        EXPECT_EQ(unit->miktar, 1) << c.name;
        EXPECT_EQ(unit->yazdir, c.unitSent) << c.name;
        EXPECT_EQ(unit->garson, QStringLiteral("G2")) << c.name;
        EXPECT_DOUBLE_EQ(unit->amount(), 5) << c.name;
        // When the last unit leaves, the line is removed, not kept at zero.
        if (c.restMiktar == 0) {
            EXPECT_EQ(lines.size(), 1) << c.name;
        } else {
            ASSERT_EQ(lines.size(), 2) << c.name;
            EXPECT_EQ(lines[1].miktar, c.restMiktar) << c.name;
            EXPECT_EQ(lines[1].yazdir, c.restSent) << c.name;
        }
    }
    QList<BillLine> none;
    // An empty list yields no unit.
    EXPECT_FALSE(takeOneUnit(none, 0));
}

TEST(BillMath, ThreeMovesOfThreeTeasLeaveThreeSeparateUnits)
{
    QList<BillLine> bill{line(3, 5, 8)};
    QList<BillLine> split;
    for (int i = 0; i < 3; ++i)
        split << *takeOneUnit(bill, 0);
    EXPECT_TRUE(bill.isEmpty());
    ASSERT_EQ(split.size(), 3);
    EXPECT_DOUBLE_EQ(billTotals(split).subtotal, 15);
    // Three separate one-unit lines round VAT each time: 3 × 0,37.
    EXPECT_DOUBLE_EQ(billTotals(split).vat, 3 * 0.37);
}

TEST(BillMath, AHourlyLineMovesWholeSoItIsChargedOnce)
{
    // Billiard 45 minutes at 100 an hour, between two teas; the guest's double clicks keep
    // landing on the billiard's row.
    BillLine bilardo = line(45, 100, 18, QStringLiteral("SAAT"), 45);
    bilardo.basla = QDateTime(QDate(2024, 3, 1), QTime(23, 30));
    QList<BillLine> bill{line(2, 5, 8), bilardo, line(1, 5, 8)};
    QList<BillLine> split;
    for (int i = 0; i < 30; ++i)
        if (bill.size() > 1 && bill[1].hourly())
            if (const auto moved = takeOneUnit(bill, 1))
                split << *moved;
    ASSERT_EQ(split.size(), 1);
    EXPECT_EQ(split[0].miktar, 45);
    EXPECT_EQ(split[0].basla, bilardo.basla);
    EXPECT_EQ(split[0].yazdir, 45);
    EXPECT_DOUBLE_EQ(billTotals(split).subtotal, 75);
    EXPECT_DOUBLE_EQ(billTotals(split).vat, 11.44);
    EXPECT_EQ(bill.size(), 2);
    // The two teas left, 2 + 1, come to 15.
    EXPECT_DOUBLE_EQ(billTotals(bill).subtotal, 15);
    // A line of no minutes yet moves whole too.
    QList<BillLine> fresh{line(0, 100, 18, QStringLiteral("saat"))};
    // Unlike an ordinary line of 0, an hourly line with no minutes yet still moves whole.
    EXPECT_TRUE(takeOneUnit(fresh, 0));
    EXPECT_TRUE(fresh.isEmpty());
}

TEST(BillMath, FingerprintSeesEveryChangeButTheMinutesOfHourlyLines)
{
    const QList<BillLine> opened{line(2, 5, 8), line(30, 100, 18, QStringLiteral("SAAT"))};
    const QByteArray fp = linesFingerprint(opened);
    QList<BillLine> later = opened;
    later[1].miktar = 95; // another terminal opened the bill later
    // The minutes of hourly lines grow with each opening, so they are kept out of the fingerprint,
    // and a later opening still matches.
    EXPECT_EQ(linesFingerprint(later), fp);

    // A change to quantity, sent quantity, price, ozelAcik5, or the number of lines must each
    // change the fingerprint.
    const std::function<void(QList<BillLine>&)> changes[] = {
        [](QList<BillLine>& l) { l[0].miktar = 3; },
        [](QList<BillLine>& l) { l[0].yazdir = 2; },
        [](QList<BillLine>& l) { l[0].fiyat = 6; },
        [](QList<BillLine>& l) { l[0].ozelAcik5 = QStringLiteral("az şekerli"); },
        [](QList<BillLine>& l) { l << line(1, 5, 8); },
        [](QList<BillLine>& l) { l.removeLast(); },
    };
    for (const auto& change : changes) {
        QList<BillLine> changed = opened;
        change(changed);
        EXPECT_NE(linesFingerprint(changed), fp);
    }
}

} // namespace
