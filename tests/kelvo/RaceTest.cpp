// Two terminals on one database: this terminal's table operations act on what its floor plan
// shows, which may be a tick old; the other terminal works on its own connection meanwhile.
#include "KelvoFixture.h"

#include "kelvora/data/Documents.h"
#include "kelvora/data/TableState.h"
#include "kelvora/front/SiparisUnit2.h"

#include <QLineEdit>

using namespace kelvotest;
using platform::Pointer;

namespace {

// The other terminal opens a bill on a table (free or reserved), as its new-bill step does.
qint64 otherBill(platform::Database& db, qint64 tableId)
{
    platform::Transaction tr(db);
    platform::Query q(db, QStringLiteral("INSERT INTO Stokisl (Islem_Turu, Tipi, CariKod, Unvan) VALUES ('Adisyon', 'Acik', :k, 'x')"));
    q.setParam(QStringLiteral("k"), QString::number(tableId));
    const qint64 id = q.execInsertReturningId().toLongLong();
    EXPECT_TRUE(kelvora::data::claimTable(db, tableId, id));
    tr.commit();
    return id;
}

const QString kStateChanged = QStringLiteral("Masanın durumu değişti, rezerve edilmedi!");

TEST(KelvoRace, ReservationKeepsABillOpenedMeanwhile)
{
    struct Case {
        const char* name;
        QString table;
        qint64 tableId;
        bool beforeTheQuestion; // else while the question is shown
        QString question;
        QString refusal;
    } cases[] = {
        {"reserve: bill opened since the plan was drawn", QStringLiteral("M1"), 1, true, {}, kStateChanged},
        {"reserve: bill opened during the question", QStringLiteral("M1"), 1, false,
         QStringLiteral("Masa Rezerve edilecek?"), kStateChanged},
        {"cancel: bill opened on the reserved table during the question", QStringLiteral("M2"), 2, false,
         QStringLiteral("Masa Rezervasyonu iptal edilecek?"),
         QStringLiteral("Masanın durumu değişti, rezervasyon iptal edilmedi!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.startUp();
        auto other = t.term.testDb().connect();
        qint64 theirs = 0;
        if (c.beforeTheQuestion)
            theirs = otherBill(*other, c.tableId);
        else
            t.dialogs.expectConfirm(c.question, DlgAnswer::Yes).meanwhile([&] { theirs = otherBill(*other, c.tableId); });
        t.dialogs.expectInform(c.refusal);
        t.menu(c.table, 2);
        t.dialogs.verify();
        EXPECT_EQ(t.state(c.table), theirs);
        EXPECT_EQ(t.hint(c.table), QString::number(theirs)) << "the plan shows what happened";
    }
}

// "Adisyon Sil" on a table drawn free or reserved frees it only as it was drawn.
TEST(KelvoRace, DeleteKeepsABillOpenedOnAFreeOrReservedTable)
{
    for (const auto& [table, id] : {std::pair{QStringLiteral("M1"), 1}, std::pair{QStringLiteral("M2"), 2}}) {
        SCOPED_TRACE(table.toStdString());
        Terminal t;
        t.startUp();
        auto other = t.term.testDb().connect();
        qint64 theirs = 0;
        t.dialogs.expectConfirm(QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), DlgAnswer::Yes)
            .meanwhile([&] { theirs = otherBill(*other, id); });
        t.dialogs.expectInform(QStringLiteral("Masanın durumu değişti, silinmedi!"));
        t.menu(table, 3);
        t.dialogs.verify();
        EXPECT_EQ(t.state(table), theirs);
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(theirs)).toInt(), 1);
    }
}

// Two terminals start moving bill 7 of M3: only the first one takes it off its table, so the
// bill never ends on two tables.
TEST(KelvoRace, OneBillIsMovedByOneTerminal)
{
    {
        SCOPED_TRACE("the other terminal moved it first");
        Terminal t;
        t.startUp();
        auto other = t.term.testDb().connect();
        ASSERT_TRUE(kelvora::data::releaseBill(*other, 7, 3));
        ASSERT_EQ(kelvora::data::moveBill(*other, 7, 1, QStringLiteral("M1")), kelvora::data::MoveResult::Moved);
        t.dialogs.expectInform(QStringLiteral("Masanın durumu değişti, adisyon taşınmadı!"));
        t.menu(QStringLiteral("M3"), 6);
        t.dialogs.verify();
        EXPECT_EQ(Pointer::instance().current(), Pointer::Default);
        EXPECT_EQ(Menu1->sourceBill(), QStringLiteral("0"));
        EXPECT_EQ(t.value(QStringLiteral("SELECT group_concat(Masa) FROM MasaTanim WHERE Durum=7")).toString(), QStringLiteral("M1"));
        EXPECT_EQ(t.hint(QStringLiteral("M1")), QStringLiteral("7"));
    }
    {
        SCOPED_TRACE("this terminal moves it first");
        Terminal t;
        t.startUp();
        auto other = t.term.testDb().connect();
        t.dialogs.expectInform(QStringLiteral("Boş bir masa seçin!"));
        t.menu(QStringLiteral("M3"), 6);
        EXPECT_FALSE(kelvora::data::releaseBill(*other, 7, 3)) << "the other terminal's start is refused";
        t.click(QStringLiteral("M1"));
        t.dialogs.verify();
        EXPECT_EQ(t.value(QStringLiteral("SELECT group_concat(Masa) FROM MasaTanim WHERE Durum=7")).toString(), QStringLiteral("M1"));
    }
}

// A bill waiting for its new table is paid or deleted on another terminal: the click on a free
// table marks nothing and leaves the document as the other terminal left it.
TEST(KelvoRace, MovedBillPaidOrDeletedMeanwhileTakesNoTable)
{
    struct Case {
        const char* name;
        const char* other;
        QString headerLeft;
    } const cases[] = {
        {"paid", "UPDATE Stokisl SET Islem_Turu='Perakende', Tipi='P' WHERE Irsaliye_id=7;", QStringLiteral("Perakende|3|M3")},
        {"deleted", "DELETE FROM StokKal WHERE FisNo=7; DELETE FROM Stokisl WHERE Irsaliye_id=7;", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t;
        t.startUp();
        t.dialogs.expectInform(QStringLiteral("Boş bir masa seçin!"));
        t.menu(QStringLiteral("M3"), 6);
        auto other = t.term.testDb().connect();
        other->execScript(QString::fromLatin1(c.other));
        t.dialogs.expectInform(QStringLiteral("Taşınan adisyon bulunamadı!"));
        t.click(QStringLiteral("M1"));
        t.dialogs.verify();
        EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
        EXPECT_EQ(t.hint(QStringLiteral("M1")), QStringLiteral("0"));
        EXPECT_EQ(t.value(QStringLiteral("SELECT Islem_Turu||'|'||CariKod||'|'||Unvan FROM Stokisl WHERE Irsaliye_id=7")).toString(),
                  c.headerLeft);
        EXPECT_EQ(Pointer::instance().current(), Pointer::Default) << "the move is over";
        EXPECT_EQ(Menu1->sourceBill(), QStringLiteral("0"));
    }
}

// A bill merged onto a table whose new bill another terminal is still filling would lose its
// lines at that terminal's save, which writes the bill's lines as its window holds them.
TEST(KelvoRace, NoMergeOntoABillBeingFilled)
{
    Terminal t;
    t.startUp();
    auto other = t.term.testDb().connect();
    qint64 filling = 0;
    {
        platform::Transaction tr(*other);
        platform::Query q(*other, QStringLiteral("INSERT INTO Stokisl (Islem_Turu, Tipi, OzelAcik10) VALUES ('Adisyon', 'Acik', :m)"));
        q.setParam(QStringLiteral("m"), kelvora::data::fillingMark(kelvora::data::databaseNow(*other)));
        filling = q.execInsertReturningId().toLongLong();
        ASSERT_TRUE(kelvora::data::claimTable(*other, 1, filling));
        tr.commit();
    }
    t.tick();
    ASSERT_EQ(t.hint(QStringLiteral("M1")), QString::number(filling));

    t.dialogs.expectInform(QStringLiteral("Birleştirilecek masayı seçin!"));
    t.menu(QStringLiteral("M3"), 5);
    t.dialogs.expectInform(QStringLiteral("Seçilen masanın adisyonu şu an dolduruluyor; birleştirilemez!"));
    t.click(QStringLiteral("M1"));
    t.dialogs.verify();
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=7")).toInt(), 2);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(filling)).toInt(), 0);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=7")).toInt(), 1);
    EXPECT_EQ(t.state(QStringLiteral("M1")), filling);
    EXPECT_EQ(Menu1->sourceBill(), QStringLiteral("7")) << "the bill still waits for a table";

    // Once saved it is an ordinary bill, which takes the merge.
    platform::Query(*other, QStringLiteral("UPDATE Stokisl SET CariKod='1', Unvan='M1', OzelAcik10=NULL WHERE Irsaliye_id=%1").arg(filling)).execSql();
    t.click(QStringLiteral("M1"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(filling)).toInt(), 2);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=7")).toInt(), 0);
}

// Two tables of one name: each is its own table.
TEST(KelvoRace, TablesOfOneNameAreTwoTables)
{
    Terminal t(kRestaurant + QStringLiteral("INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y) VALUES (6, 'M1', 'Salon', 0, 410, 10);"));
    t.startUp();
    kelvora::TableButton* second = nullptr;
    for (const auto& b : Menu1->tableButtons())
        if (b && b->tableId() == 6)
            second = b;
    ASSERT_NE(second, nullptr);
    auto durum = [&](int id) { return t.value(QStringLiteral("SELECT Durum FROM MasaTanim WHERE Id=%1").arg(id)).toLongLong(); };

    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(SiparisForm1->isVisible());
    const qint64 bill = SiparisForm1->currentDocNo();
    EXPECT_EQ(durum(6), bill);
    EXPECT_EQ(durum(1), 0);
    // The bill's owner is that table.
    EXPECT_EQ(SiparisForm1->findChild<QLineEdit*>(QStringLiteral("cxDBButtonEdit2"))->text(), QStringLiteral("6"));
    SiparisForm1->hide();

    // Reserving the first leaves the second's bill.
    t.dialogs.expectConfirm(QStringLiteral("Masa Rezerve edilecek?"), DlgAnswer::Yes);
    t.menu(QStringLiteral("M1"), 2);
    t.dialogs.verify();
    EXPECT_EQ(durum(1), -1);
    EXPECT_EQ(durum(6), bill);
}

} // namespace

namespace {

// Quitting with a new bill not yet saved: its header goes and its table is free, so the
// restarted terminal, or any other, sees the table free at once.
TEST(KelvoQuit, UnsavedBillIsDiscardedBeforeTheProgramEnds)
{
    Terminal t;
    t.startUp();
    t.click(QStringLiteral("M1"));
    ASSERT_TRUE(SiparisForm1->isVisible());
    const qint64 bill = SiparisForm1->currentDocNo();
    ASSERT_EQ(t.state(QStringLiteral("M1")), bill);
    SiparisForm1->hide(); // still holding its document

    t.dialogs.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Çıkmak istediğinize emin misiniz?"), DlgAnswer::Yes);
    EXPECT_EQ(runProgramLoop([&t] { t.mainMenu(QStringLiteral("Çıkış")); }), 0);
    t.dialogs.verify();

    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(bill)).toInt(), 0);
    EXPECT_EQ(t.state(QStringLiteral("M1")), 0);
    // The saved bills of other tables stay.
    EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM Stokisl")).toInt(), 2);
}

} // namespace
