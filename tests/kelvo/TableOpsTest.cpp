// Reserving, deleting, moving and merging bills from the table menu, end to end on the database.
#include "KelvoFixture.h"

#include "kelvora/data/TableState.h"
#include "kelvora/front/OrderLineGrid.h"
#include "kelvora/front/SiparisUnit2.h"

#include <functional>

using namespace kelvotest;
using platform::Pointer;

TEST(KelvoTableOps, ReserveAndCancel)
{
    // Menu item 2 switches a table's reservation: free M1 (0) becomes reserved (-1) on Yes,
    // reserved M2 becomes free on Yes, and No leaves either as it was.
    struct Case {
        QString table;
        QString question;
        DlgAnswer answer;
        qint64 after;
    } cases[] = {
        {QStringLiteral("M1"), QStringLiteral("Masa Rezerve edilecek?"), DlgAnswer::Yes, -1},
        {QStringLiteral("M1"), QStringLiteral("Masa Rezerve edilecek?"), DlgAnswer::No, 0},
        {QStringLiteral("M2"), QStringLiteral("Masa Rezervasyonu iptal edilecek?"), DlgAnswer::Yes, 0},
        {QStringLiteral("M2"), QStringLiteral("Masa Rezervasyonu iptal edilecek?"), DlgAnswer::No, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString() + " " + c.question.toStdString());
        Terminal t;
        t.startUp();
        t.dialogs.expectAsk(QStringLiteral("Dikkat"), c.question, c.answer, platform::DlgIcon::Question,
                            platform::DlgButtons::YesNo);
        t.menu(c.table, 2);
        t.dialogs.verify();
        EXPECT_EQ(t.state(c.table), c.after);
        // The button's hint mirrors the stored state: -1 reserved, 0 free, otherwise the bill
        // number.
        EXPECT_EQ(t.hint(c.table), QString::number(c.after));
        // The other tables are untouched.
        EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
    }
}

TEST(KelvoTableOps, ReserveDecidesOnTheStoredState)
{
    Terminal t;
    t.startUp();
    // Reserved meanwhile by someone else: the button still shows it free.
    t.db().execScript(QStringLiteral("UPDATE MasaTanim SET Durum=-1 WHERE Masa='M1';"));
    // The question asks to cancel, so the choice follows the stored state and not the button.
    t.dialogs.expectConfirm(QStringLiteral("Masa Rezervasyonu iptal edilecek?"), DlgAnswer::Yes);
    t.menu(QStringLiteral("M1"), 2);
    t.dialogs.verify();
    EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
}

TEST(KelvoTableOps, DeleteBill)
{
    for (DlgAnswer answer : {DlgAnswer::Yes, DlgAnswer::No}) {
        SCOPED_TRACE(answer == DlgAnswer::Yes ? "yes" : "no");
        Terminal t;
        t.startUp();
        t.dialogs.expectConfirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), answer);
        // Item 3 deletes the table's bill.
        t.menu(QStringLiteral("M3"), 3);
        t.dialogs.verify();
        const bool yes = answer == DlgAnswer::Yes;
        // Bill 7 has two lines in StokKal (FisNo) and one header in Stokisl (Irsaliye_id); Yes
        // removes all three and frees M3, No keeps everything.
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), yes ? 0 : 2);
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=7")).toInt(), yes ? 0 : 1);
        EXPECT_EQ(t.state(QStringLiteral("M3")), yes ? 0 : 7);
        EXPECT_EQ(t.hint(QStringLiteral("M3")), yes ? QStringLiteral("0") : QStringLiteral("7"));
        // The other bill stays.
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=8")).toInt(), 1);
    }
}

TEST(KelvoTableOps, DeleteOnAReservedTableFreesIt)
{
    Terminal t;
    t.startUp();
    t.dialogs.expectConfirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), DlgAnswer::Yes);
    t.menu(QStringLiteral("M2"), 3);
    // Reserved M2 has no bill: deleting frees the table, and both headers, 7 and 8, remain.
    EXPECT_EQ(t.state(QStringLiteral("M2")), 0);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl")).toInt(), 2);
}

TEST(KelvoTableOps, DeleteRefusedWhenTheBillMovedMeanwhile)
{
    Terminal t;
    t.startUp();
    // Another terminal moved bill 7 from M3 to M1; this terminal's button still shows 7 on M3.
    auto other = t.term.testDb().connect();
    // The second connection frees table 3 and puts bill 7 on table 1 named M1, as another
    // terminal's move would.
    ASSERT_TRUE(kelvora::data::releaseBill(*other, 7, 3));
    ASSERT_EQ(kelvora::data::moveBill(*other, 7, 1, QStringLiteral("M1")), kelvora::data::MoveResult::Moved);
    t.dialogs.expectConfirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), DlgAnswer::Yes);
    // The delete checks the stored table again and refuses, because M3 no longer holds bill 7.
    t.dialogs.expectInform(QStringLiteral("Masanın durumu değişti, silinmedi!"));
    t.menu(QStringLiteral("M3"), 3);
    t.dialogs.verify();
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), 2);
    EXPECT_EQ(t.hint(QStringLiteral("M1")), QStringLiteral("7"));
}

// A bill paid elsewhere (here by a program that left its table pointing at it) is no longer the
// table's to delete: its header, lines and the table stay as they are.
TEST(KelvoTableOps, DeleteRefusedWhenTheBillIsPaid)
{
    Terminal t;
    t.startUp();
    auto other = t.term.testDb().connect();
    // Making the header a retail sale marks it paid while table M3 still points at bill 7.
    other->execScript(QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende', Tipi='P' WHERE Irsaliye_id=7;"));
    t.dialogs.expectConfirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), DlgAnswer::Yes);
    t.dialogs.expectInform(QStringLiteral("Masanın durumu değişti, silinmedi!"));
    t.menu(QStringLiteral("M3"), 3);
    t.dialogs.verify();
    EXPECT_EQ(t.value(QStringLiteral("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=7")).toString(),
              QStringLiteral("Perakende"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), 2);
    EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
}

TEST(KelvoTableOps, MoveBillToAFreeTable)
{
    Terminal t;
    t.startUp();
    // Clicking a table with an open bill opens its menu; item 6 starts a move.
    t.click(QStringLiteral("M3")); // an open bill: the menu opens
    t.dialogs.expectInform(QStringLiteral("Boş bir masa seçin!"));
    t.choose(6);
    t.dialogs.verify();
    // While it waits for a target the pointer shows a drag, the source table is already freed, and
    // the source bill and table are remembered.
    EXPECT_EQ(Pointer::instance().current(), Pointer::Drag);
    EXPECT_EQ(t.state(QStringLiteral("M3")), 0); // freed at the start
    EXPECT_EQ(Menu1->sourceBill(), QStringLiteral("7"));
    EXPECT_EQ(Menu1->sourceTable(), 3);

    t.click(QStringLiteral("M1"));
    // Dropping on a free table ends the move: the pointer returns to default and the remembered
    // bill is reset to "0".
    EXPECT_EQ(Pointer::instance().current(), Pointer::Default);
    EXPECT_EQ(Menu1->sourceBill(), QStringLiteral("0"));
    EXPECT_EQ(t.state(QStringLiteral("M1")), 7);
    EXPECT_EQ(t.state(QStringLiteral("M3")), 0);
    // The bill now belongs to its new table, by number and name.
    EXPECT_EQ(t.value(QStringLiteral("SELECT CariKod FROM Stokisl WHERE Irsaliye_id=7")).toString(), QStringLiteral("1"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT Unvan FROM Stokisl WHERE Irsaliye_id=7")).toString(), QStringLiteral("M1"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), 2);
    EXPECT_EQ(t.hint(QStringLiteral("M1")), QStringLiteral("7"));
    EXPECT_EQ(t.hint(QStringLiteral("M3")), QStringLiteral("0"));
}

TEST(KelvoTableOps, MoveOntoATableTakenMeanwhileWaitsForAnother)
{
    Terminal t;
    t.startUp();
    t.dialogs.expectInform(QStringLiteral("Boş bir masa seçin!"));
    t.menu(QStringLiteral("M3"), 6);
    // The target is reserved behind the button's back, so the stored state refuses the drop.
    t.db().execScript(QStringLiteral("UPDATE MasaTanim SET Durum=-1 WHERE Masa='M1';"));
    t.dialogs.expectInform(QStringLiteral("Seçilen masa boş değil!"));
    t.click(QStringLiteral("M1"));
    t.dialogs.verify();
    EXPECT_EQ(t.state(QStringLiteral("M1")), -1);
    EXPECT_EQ(Pointer::instance().current(), Pointer::Drag);
    // The move is still waiting, and the bill still names table 3.
    EXPECT_EQ(t.value(QStringLiteral("SELECT CariKod FROM Stokisl WHERE Irsaliye_id=7")).toString(), QStringLiteral("3"));
    // The freed source table takes it back.
    t.click(QStringLiteral("M3"));
    EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
    EXPECT_EQ(Pointer::instance().current(), Pointer::Default);
}

TEST(KelvoTableOps, MergeTwoBills)
{
    Terminal t;
    t.startUp();
    t.dialogs.expectInform(QStringLiteral("Birleştirilecek masayı seçin!"));
    // Item 5 starts a merge; clicking M4 then folds bill 7 into M4's bill 8.
    t.menu(QStringLiteral("M3"), 5);
    t.click(QStringLiteral("M4"));
    t.dialogs.verify();
    // Bill 8 now has its own line plus bill 7's two; bill 7's header is gone, M3 is freed and M4
    // keeps 8.
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=8")).toInt(), 3);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), 0);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=7")).toInt(), 0);
    EXPECT_EQ(t.state(QStringLiteral("M3")), 0);
    EXPECT_EQ(t.state(QStringLiteral("M4")), 8);
    EXPECT_EQ(Pointer::instance().current(), Pointer::Default);
    EXPECT_EQ(t.hint(QStringLiteral("M3")), QStringLiteral("0"));
}

TEST(KelvoTableOps, RefusedMergesChangeNothing)
{
    struct Case {
        const char* name;
        QString target;
        // Run after item 5 is chosen and before the target is clicked, so the change happens while
        // the merge waits.
        QString prepare; // SQL run after the merge started
        QString message;
    } cases[] = {
        {"onto its own table", QStringLiteral("M3"), {}, QStringLiteral("Adisyon kendi masasıyla birleştirilemez!")},
        {"onto a reserved table", QStringLiteral("M2"), {}, QStringLiteral("Rezerve masayla birleştirilemez!")},
        // A merge is no move: a free table does not take the bill.
        {"onto a free table", QStringLiteral("M1"), {}, QStringLiteral("Boş masayla birleştirilemez!")},
        {"onto a bill paid meanwhile", QStringLiteral("M4"),
         QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende', Tipi='P' WHERE Irsaliye_id=8;"),
         QStringLiteral("Seçilen masada açık adisyon yok!")},
        // Its button still shows bill 8, which another terminal is moving elsewhere.
        {"onto a table freed meanwhile", QStringLiteral("M4"),
         QStringLiteral("UPDATE MasaTanim SET Durum=0 WHERE Masa='M4';"),
         QStringLiteral("Seçilen masada açık adisyon yok!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.startUp();
        t.dialogs.expectInform(QStringLiteral("Birleştirilecek masayı seçin!"));
        t.menu(QStringLiteral("M3"), 5);
        if (!c.prepare.isEmpty())
            t.db().execScript(c.prepare);
        t.dialogs.expectInform(c.message);
        t.click(c.target);
        t.dialogs.verify();
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), 2);
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=8")).toInt(), 1);
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id IN (7, 8)")).toInt(), 2);
        // Reserved M2 and free M1 stay as they were in every case.
        EXPECT_EQ(t.state(QStringLiteral("M2")), -1);
        EXPECT_EQ(t.value(QStringLiteral("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=7")).toString(),
                  QStringLiteral("Adisyon"));
        EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
        // Still waiting for a table: its own table, drawn free since, takes it back.
        EXPECT_EQ(Pointer::instance().current(), Pointer::Drag);
        // The tick redraws the buttons, so M3 shows the free state it was given when the merge
        // started.
        t.tick();
        ASSERT_EQ(t.hint(QStringLiteral("M3")), QStringLiteral("0"));
        t.click(QStringLiteral("M3"));
        EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
        EXPECT_EQ(Pointer::instance().current(), Pointer::Default);
    }
}

TEST(KelvoTableOps, MoveOfABillWithoutTableNumberChangesNothing)
{
    // Moving reads the table number from CariKod, and 'C-12' is not an integer.
    Terminal t(kRestaurant + QStringLiteral("UPDATE Stokisl SET CariKod='C-12' WHERE Irsaliye_id=7;"));
    t.startUp();
    // The conversion error stops the move before it starts: M3 keeps bill 7, there is no drag and
    // no bill is remembered.
    t.dialogs.expectError(QStringLiteral("'C-12' geçerli bir tamsayı değil"));
    t.menu(QStringLiteral("M3"), 6);
    t.dialogs.verify();
    EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
    EXPECT_EQ(Pointer::instance().current(), Pointer::Default);
    EXPECT_EQ(Menu1->sourceBill(), QStringLiteral("0"));
}

TEST(KelvoTableOps, FailureHalfwayLeavesTheBillsWhole)
{
    // The header's deletion fails after the lines were moved or deleted.
    const QString locked = QStringLiteral(
        "CREATE TRIGGER kilit BEFORE DELETE ON Stokisl BEGIN SELECT RAISE(ABORT, 'kilitli'); END;");
    struct Case {
        const char* name;
        int item;
        QString target; // clicked after the item, for a merge
    } cases[] = {
        {"merge", 5, QStringLiteral("M4")},
        {"delete", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.startUp();
        t.db().execScript(locked);
        // A delete asks for confirmation first, while a merge first asks for the target table.
        if (c.target.isEmpty())
            t.dialogs.expectConfirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), DlgAnswer::Yes);
        else
            t.dialogs.expectInform(QStringLiteral("Birleştirilecek masayı seçin!"));
        t.dialogs.expectError(QStringLiteral("kilitli"));
        t.menu(QStringLiteral("M3"), c.item);
        if (!c.target.isEmpty())
            t.click(c.target);
        t.dialogs.verify();
        // The counts are those from before, so the line changes made before the failed header
        // delete were undone with it.
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), 2);
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=8")).toInt(), 1);
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id IN (7, 8)")).toInt(), 2);
    }
}

namespace {

// A free table clicked, or the side bar's "Sipariş", while the order window shows lines not
// saved: they are not dropped without the question, and "Hayır" keeps the window's bill.
TEST(KelvoTableOps, ANewBillAsksBeforeDroppingTheOrderWindowsLinesNotSaved)
{
    const QString question = QStringLiteral("Kaydedilmemiş ürünler silinecek Emin misiniz?");
    const struct {
        const char* name;
        std::function<void(Terminal&)> open;
    } cases[] = {
        {"a free table", [](Terminal& t) { t.click(QStringLiteral("M5")); }},
        {"Sipariş", [](Terminal&) {
             QTest::mouseClick(Menu1->findChild<QAbstractButton*>(QStringLiteral("RzGroup1Siparis")), Qt::LeftButton);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds a free table M5 to click as the new bill's table.
        Terminal t(kRestaurant + QStringLiteral("INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y) VALUES (6, 'M5', 'Salon', 0, 410, 10);"));
        t.startUp();
        // Clicking free M1 opens the order window on a new bill, which M1 then holds.
        t.click(QStringLiteral("M1"));
        ASSERT_TRUE(SiparisForm1->isVisible());
        const qint64 bill = SiparisForm1->currentDocNo();
        // Adds a line that has not been saved, which is what triggers the question.
        SiparisForm1->cxGrid1TableView1->appendLine(QStringLiteral("Çay"), 2, QStringLiteral("ADET"), 5, 10, 8, QStringLiteral("CAY"), 0);

        // With No the window keeps its bill and line, M1 keeps the bill and M5 is untouched.
        t.dialogs.expectConfirm(question, DlgAnswer::No);
        c.open(t);
        t.dialogs.verify();
        EXPECT_EQ(SiparisForm1->currentDocNo(), bill);
        EXPECT_EQ(SiparisForm1->cxGrid1TableView1->recordCount(), 1);
        EXPECT_EQ(t.state(QStringLiteral("M1")), bill);
        EXPECT_EQ(t.state(QStringLiteral("M5")), 0);

        // With Yes the unsaved line is dropped, a new bill opens and M1 is released.
        t.dialogs.expectConfirm(question, DlgAnswer::Yes);
        c.open(t);
        t.dialogs.verify();
        EXPECT_NE(SiparisForm1->currentDocNo(), bill);
        EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
        // The window is hidden so the next case starts the same way.
        SiparisForm1->hide();
    }
}

} // namespace
