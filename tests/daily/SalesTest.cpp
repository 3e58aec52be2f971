// The daily sales dialog: which documents a period, kind and waiter list, and which lines each
// document brings along as the list moves.
#include "DailyFixture.h"

#include "kelvora/backoffice/GunlukRap.h"
#include "platform/db/Query.h"

#include <map>

namespace daily {
namespace {

// Fixture for the daily sales dialog: it names the kind, waiter and group boxes by object name and
// reads the dialog's master query (qSatisRap) and detail query (qSatisDet) after a run.
class SalesDialog : public DailyTest {
protected:
    QWidget* w() { return GunlukSatis1; }
    QComboBox* kindBox() { return child<QComboBox>(w(), "cxComboBox1"); }
    QComboBox* waiterBox() { return child<QComboBox>(w(), "cxComboBox2"); }
    QComboBox* groupBox() { return child<QComboBox>(w(), "cxComboBox3"); }
    // OK is the button labelled "Rapor".
    void rapor() { click(dialogButton(w(), QDialogButtonBox::Ok)); }

    // Shows the dialog and sets the whole day's period with the given texts.
    void choose(const QString& kind, const QString& waiter, const QString& group = {})
    {
        GunlukSatis1->show();
        // The period is set to 00:00–23:00 of the fixture day. The group defaults to empty text,
        // which leaves the lines unfiltered.
        setPeriod(w(), at(0, 0), at(23, 0));
        type(kindBox(), kind);
        type(waiterBox(), waiter);
        type(groupBox(), group);
    }

    QList<int> documents()
    {
        platform::Query& q = GunlukSatis1->qSatisRap;
        QList<int> ids;
        // The isActive() check gives an empty list when no query is open, for instance after the
        // "nothing found" message.
        for (int row = 0; q.isActive() && row < q.recordCount(); ++row)
            ids << q.value(row, q.fieldIndex(QStringLiteral("Irsaliye_id"))).toInt();
        return ids;
    }

    // The lines the detail holds after the master moved to each row, in the given order of rows;
    // each line's document number must be the master's.
    std::map<int, QStringList> linesPerDocument(const QList<int>& rows)
    {
        platform::Query& m = GunlukSatis1->qSatisRap;
        platform::Query& d = GunlukSatis1->qSatisDet;
        std::map<int, QStringList> out;
        for (int row : rows) {
            // The detail is never requeried here: moving the master alone must bring the new
            // document's lines. A line whose FisNo differs from the master's Irsaliye_id fails the
            // check.
            m.moveTo(row);
            const int id = m.fieldByName(QStringLiteral("Irsaliye_id")).asInteger();
            QStringList lines;
            for (int i = 0; i < d.recordCount(); ++i) {
                EXPECT_EQ(d.value(i, d.fieldIndex(QStringLiteral("FisNo"))).toInt(), id);
                lines << d.value(i, d.fieldIndex(QStringLiteral("Aciklama"))).toString();
            }
            // The results are keyed by document id, so two walks over the rows in different orders
            // give maps that compare equal when each document gets the same lines.
            out[id] = lines;
        }
        return out;
    }
};

TEST_F(SalesDialog, ShowsItsControlsAndLists)
{
    GunlukSatis1->show();
    EXPECT_EQ(w()->windowTitle(), "Günlük Satışlar");
    EXPECT_EQ(w()->size(), QSize(394, 302));
    EXPECT_EQ(child<QPlainTextEdit>(w(), "Memo1")->toPlainText().split(u'\n'),
              (QStringList{"Günlük Satışları görmek için Rapor tuşuna basınız..  İki Tarih arası ve/veya İşlem ",
                           "türüne göre seçenekler uygulayabilrisiniz."}));
    // The empty item at the end of each list lets the user pick no filter for that box.
    EXPECT_EQ(items(kindBox()), (QStringList{"Perakende", "Değişim", "İade", ""}));
    EXPECT_EQ(kindBox()->currentText(), "Perakende");
    EXPECT_EQ(items(groupBox()), (QStringList{"İçecek", "Izgara", "Çorba", ""}));
    // The waiters are sorted as text, which puts "10" before "2".
    EXPECT_EQ(items(waiterBox()), (QStringList{"1", "10", "2", ""}));
    EXPECT_EQ(dialogButton(w(), QDialogButtonBox::Ok)->text(), "Rapor");
    EXPECT_EQ(dialogButton(w(), QDialogButtonBox::Cancel)->text(), "Vazgeç");
}

TEST_F(SalesDialog, ShowingSetsTodayUntilNowAndKeepsTheTexts)
{
    // On each show the start is reset to midnight and the end to the clock's now, 09:15 here,
    // while the three box texts survive a hide and show.
    clock.set(at(9, 15));
    GunlukSatis1->show();
    EXPECT_EQ(child<QDateTimeEdit>(w(), "cxDateEdit1")->dateTime(), at(0, 0));
    EXPECT_EQ(child<QDateTimeEdit>(w(), "cxDateEdit2")->dateTime(), at(9, 15));
    type(kindBox(), QStringLiteral("İade"));
    type(groupBox(), QStringLiteral("Izgara"));
    type(waiterBox(), QStringLiteral("2"));
    GunlukSatis1->hide();
    clock.set(at(10, 0));
    GunlukSatis1->show();
    EXPECT_EQ(child<QDateTimeEdit>(w(), "cxDateEdit2")->dateTime(), at(10, 0));
    EXPECT_EQ(kindBox()->currentText(), "İade");
    EXPECT_EQ(groupBox()->currentText(), "Izgara");
    EXPECT_EQ(waiterBox()->currentText(), "2");
}

TEST_F(SalesDialog, KindAndWaiterArePrefixesMatchedLiterally)
{
    struct Case {
        const char* kind;
        const char* waiter;
        QList<int> expected;
    };
    // Empty kind lists every kind, including documents 7 and 8 of kind "Adisyon". "Per" matches as
    // a prefix, and waiter "1" also takes "10". "O'X" shows that a quote in the text does not
    // break the query, and "%" matches only a waiter whose code is literally "%", document 10.
    const Case cases[] = {
        {"", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, // every kind, open bills too
        {"Perakende", "", {1, 2, 3, 4, 9, 10, 11}},
        {"Per", "", {1, 2, 3, 4, 9, 10, 11}},
        {"İade", "", {5}},
        {"Değişim", "", {6}},
        {"Adisyon", "", {7, 8}},
        {"Perakende", "1", {1, 2, 4}}, // "1" takes "10" too
        {"", "1", {1, 2, 4, 5, 7}},
        {"", "O'X", {9}},
        {"", "%", {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind '") + c.kind + "' waiter '" + c.waiter + "'");
        choose(QString::fromUtf8(c.kind), QString::fromUtf8(c.waiter));
        rapor();
        EXPECT_EQ(documents(), c.expected);
        // No message box is left pending for a run that lists documents.
        EXPECT_EQ(dialogs.pending(), 0);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SalesDialog, NothingToListShowsTheMessage)
{
    struct Case {
        const char* kind;
        const char* waiter;
        int dayOffset;
    };
    const Case cases[] = {
        {"%", "", 0},          // a wildcard typed as the kind is only itself
        {"Perakende_", "", 0}, // likewise
        {"Perakende", "9", 0},
        {"Perakende", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kind '") + c.kind + "' waiter '" + c.waiter + "'");
        choose(QString::fromUtf8(c.kind), QString::fromUtf8(c.waiter));
        // This overrides the period that choose() set, moving the whole day by dayOffset.
        setPeriod(w(), on(Day.addDays(c.dayOffset), 0, 0), on(Day.addDays(c.dayOffset), 23, 0));
        dialogs.expectInform(QStringLiteral("Hareket Bulunamadı!"));
        rapor();
        dialogs.verify();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SalesDialog, EachDocumentBringsItsOwnLinesBothWays)
{
    choose(QString(), QString());
    rapor();
    // Empty kind and waiter list all eleven documents; rows 0–10 hold ids 1–11 in order.
    ASSERT_EQ(documents(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    const std::map<int, QStringList> expected = {
        {1, {"Çay", "Köfte"}}, {2, {"Ayran"}}, {3, {}},      {4, {"Köfte"}},   {5, {"Kola"}}, {6, {}},
        {7, {"Çorba"}},        {8, {}},        {9, {"Su"}}, {10, {}},          {11, {}},
    };
    // Right after the list opens the detail already holds the first document's lines.
    EXPECT_EQ(GunlukSatis1->qSatisDet.recordCount(), 2);
    EXPECT_EQ(linesPerDocument({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), expected);
    // The walk in reverse order checks that the detail follows moves backwards as well as
    // forwards.
    EXPECT_EQ(linesPerDocument({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}), expected);
}

TEST_F(SalesDialog, AGroupLimitsTheLinesAndKeepsEveryDocument)
{
    struct Case {
        const char* group;
        std::map<int, QStringList> expected;
    };
    const Case cases[] = {
        {"İçecek", {{1, {"Çay"}}, {2, {"Ayran"}}, {3, {}}, {4, {}}, {9, {}}, {10, {}}, {11, {}}}},
        {"Izgara", {{1, {"Köfte"}}, {2, {}}, {3, {}}, {4, {"Köfte"}}, {9, {}}, {10, {}}, {11, {}}}},
        {"İçe", {{1, {}}, {2, {}}, {3, {}}, {4, {}}, {9, {}}, {10, {}}, {11, {}}}}, // exact, no prefix
        {"İçecek%", {{1, {}}, {2, {}}, {3, {}}, {4, {}}, {9, {"Su"}}, {10, {}}, {11, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        choose(QStringLiteral("Perakende"), QString(), QString::fromUtf8(c.group));
        rapor();
        EXPECT_EQ(documents(), (QList<int>{1, 2, 3, 4, 9, 10, 11}));
        // Rows 0–6 are the seven Perakende documents 1, 2, 3, 4, 9, 10 and 11.
        EXPECT_EQ(linesPerDocument({0, 1, 2, 3, 4, 5, 6}), c.expected);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SalesDialog, VazgecCloses)
{
    GunlukSatis1->show();
    // "Vazgeç" (Cancel) hides the dialog.
    click(dialogButton(w(), QDialogButtonBox::Cancel));
    EXPECT_FALSE(GunlukSatis1->isVisible());
}

} // namespace
} // namespace daily
