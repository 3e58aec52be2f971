#include "OrderFixture.h"
#include "support/QtPrinters.h"
#include "kelvo/KelvoFixture.h"

#include "kelvora/backoffice/CariBul.h"
#include "kelvora/front/Tahsilat.h"
#include "platform/db/Database.h"
#include "platform/ui/SlideNotice.h"
#include "support/FakeOs.h"
#include "support/ModalDriver.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

using namespace siparis;
using kelvora::data::fillingMark;

namespace {

using WindowTest = OrderTest;

// What another terminal's order window does, on its own connection.
qint64 otherNewBill(platform::Database& b, const QString& masa)
{
    platform::Transaction tr(b);
    platform::Query q(b, QStringLiteral("INSERT INTO Stokisl (Tarih,Tipi,Islem_Turu,Kdv_Onay,OzelAcik10) "
                                        "VALUES ('2024-03-01T00:00:00.000','Acik','Adisyon',1,:pMark)"));
    q.setParam(QStringLiteral("pMark"), fillingMark(kelvora::data::databaseNow(b)));
    const qint64 id = q.execInsertReturningId().toLongLong();
    if (!masa.isEmpty() && !kelvora::data::claimTable(b, *kelvora::data::tableIdByName(b, masa), id))
        return 0;
    tr.commit();
    return id;
}

void otherSave(platform::Database& b, qint64 id, const QString& owner)
{
    platform::Transaction tr(b);
    // As the window's save: the header first.
    ASSERT_EQ(kelvora::data::holdOpenDocument(b, id), kelvora::data::OpenState::Open);
    kelvora::data::LineHeader h;
    h.fisNo = id;
    h.cariKod = owner;
    h.unvan = owner;
    kelvora::data::OrderLine l;
    l.aciklama = QStringLiteral("Çorba");
    l.miktar = 1;
    l.fiyat = l.tutar = 4;
    const double total = kelvora::data::rewriteOrderLines(b, h, {l}, QDateTime::currentDateTime());
    platform::Query q(b, QStringLiteral("UPDATE Stokisl SET CariKod=:k, Unvan=:k, Toplam=:t, OzelAcik10=NULL WHERE Irsaliye_id=:id"));
    q.setParam(QStringLiteral("k"), owner);
    q.setParam(QStringLiteral("t"), total);
    q.setParam(QStringLiteral("id"), id);
    ASSERT_EQ(q.execSql(), 1);
    tr.commit();
}

TEST_F(WindowTest, CleanUpSparesLiveHeadersAndFreesTablesOfClosedDocuments)
{
    // A filling terminal renews its mark every minute: three minutes without is a dead one.
    const QDateTime now = kelvora::data::databaseNow(t.db());
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, OzelAcik10) VALUES (101, 'Adisyon', 'Acik', '%1');
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi) VALUES (102, 'Adisyon', 'Açık');
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (103, 'Adisyon', '-1', '5', 'x');
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (104, 'Perakende', 'P', '2', 'M2');
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (105, 'Adisyon', 'Acik', '1', 'M1');
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, OzelAcik10) VALUES (106, 'Adisyon', 'Açık', '%2');
INSERT INTO StokKal (FisNo, Skodu, Cikan) VALUES (101, 'K1', 1), (103, 'K1', 2), (103, 'K2', 1), (104, 'K1', 4), (105, 'K1', 8);
UPDATE MasaTanim SET Durum=101 WHERE Masa='M1';
UPDATE MasaTanim SET Durum=104 WHERE Masa='M2';
UPDATE MasaTanim SET Durum=999 WHERE Masa='M3';
INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M4', 'Bahçe', 105);
INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M5', 'Bahçe', -1);
INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M6', 'Bahçe', 103);
)").arg(fillingMark(now.addSecs(-180)), fillingMark(now.addSecs(-60))));
    auto other = t.testDb().connect();
    const qint64 filling = otherNewBill(*other, QString()); // a table-less order
    ASSERT_GT(filling, 0);

    // The start-up shows the window and closes it at once.
    w().show();
    w().close();

    EXPECT_EQ(db("SELECT group_concat(Irsaliye_id) FROM (SELECT Irsaliye_id FROM Stokisl ORDER BY 1)").toString(),
              QStringLiteral("104,105,106,%1").arg(filling));
    // The removed headers took their lines with them; the stock counts only what is left.
    EXPECT_EQ(db("SELECT group_concat(FisNo) FROM (SELECT FisNo FROM StokKal ORDER BY 1)").toString(),
              QStringLiteral("104,105"));
    // A table points at an open document or is free: paid (M2), deleted (M3), discarded (M6).
    EXPECT_EQ(db("SELECT group_concat(Masa||'='||Durum) FROM (SELECT Masa, Durum FROM MasaTanim ORDER BY Masa)").toString(),
              QStringLiteral("M1=0,M2=0,M3=0,M4=105,M5=-1,M6=0"));
}

// A waiter who takes longer than the margin over a new bill keeps it: the window renews its
// mark while it fills the header, and no other terminal's clean-up takes it.
TEST_F(WindowTest, HeaderFilledLongerThanTheMarginIsKept)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    auto* beat = w().findChild<QTimer*>(QStringLiteral("FillingMarkTimer"));
    ASSERT_NE(beat, nullptr);
    EXPECT_TRUE(beat->isActive());
    EXPECT_LE(beat->interval(), kelvora::data::FillingMarginSecs * 1000 / 2);

    // Three minutes on: the mark the window set at the start is past the margin.
    auto other = t.testDb().connect();
    const auto mark = [&] { return db("SELECT OzelAcik10 FROM Stokisl WHERE Irsaliye_id=%1", no).toString(); };
    const QString stale = fillingMark(kelvora::data::databaseNow(*other).addSecs(-180));
    platform::Query(*other, QStringLiteral("UPDATE Stokisl SET OzelAcik10='%1' WHERE Irsaliye_id=%2").arg(stale).arg(no)).execSql();
    const int interval = beat->interval();
    beat->setInterval(1); // the minute's beat, now
    ASSERT_TRUE(QTest::qWaitFor([&] { return mark() > stale; }, 5000)) << mark().toStdString();
    beat->setInterval(interval);

    kelvora::data::cleanUp(*other);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(no)), 1);
    EXPECT_EQ(durum("M1"), no);

    // Saved: the mark goes, and so does its renewal.
    addTwoLines();
    waiterBox()->setCurrentIndex(0);
    emit waiterBox()->activated(0);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(db("SELECT OzelAcik10 FROM Stokisl WHERE Irsaliye_id=%1", no).isNull());
    EXPECT_FALSE(beat->isActive());
}

TEST_F(WindowTest, TwoTerminalsFillingNewBillsBothSaveIntact)
{
    auto other = t.testDb().connect();
    // B is filling a bill when A starts and closes its order window.
    const qint64 b = otherNewBill(*other, QStringLiteral("M2"));
    ASSERT_GT(b, 0);
    w().show();
    w().close();
    // A fills a bill; B closes its window meanwhile (its clean-up runs).
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 a = w().currentDocNo();
    kelvora::data::cleanUp(*other);
    ASSERT_NO_FATAL_FAILURE(otherSave(*other, b, QStringLiteral("M2")));
    addTwoLines();
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    EXPECT_EQ(durum("M1"), a);
    EXPECT_EQ(durum("M2"), b);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(a)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(b)), 1);
    EXPECT_EQ(db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", a).toDouble(), 27);
    // A later clean-up, anywhere, keeps both.
    kelvora::data::cleanUp(*other);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl"), 2);
}

TEST_F(WindowTest, TwoTerminalsRacingForOneTableMakeOneBill)
{
    auto other = t.testDb().connect();
    // Both saw M1 free; B's claim lands first.
    const qint64 b = otherNewBill(*other, QStringLiteral("M1"));
    ASSERT_GT(b, 0);
    dialogs.expectInform(QStringLiteral("Bu masaya başka bir terminalde adisyon açıldı."));
    EXPECT_FALSE(w().newTableBill(QStringLiteral("M1")));
    dialogs.verify();
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(durum("M1"), b);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl"), 1);
    // The loser can go on with another table.
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M2")));
    EXPECT_EQ(durum("M2"), w().currentDocNo());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl"), 2);
}

TEST_F(WindowTest, NewBillOnAnotherTableDropsTheUnsavedOne)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 first = w().currentDocNo();
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M2")));
    EXPECT_NE(w().currentDocNo(), first);
    EXPECT_EQ(durum("M1"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(first)), 0);
    // With no table pressed yet the bill marks no table.
    ASSERT_TRUE(w().newTableBill(QString()));
    EXPECT_EQ(edit("cxDBButtonEdit2")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit("cxDBButtonEdit1")->text(), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM MasaTanim WHERE Durum<>0"), 0);
}

TEST_F(WindowTest, ShowingFiveTimesLeavesOneMenuItemPerPrinter)
{
    for (int i = 0; i < 5; ++i) {
        w().show();
        w().close();
    }
    QStringList names;
    for (QAction* a : w().suiPopupMenu2->actions())
        names << a->text() + QLatin1Char('=') + a->data().toString();
    EXPECT_EQ(names, QStringList({"Mutfak=1", "Bar=2"}));

    // The right button opens it on a disabled button as well.
    w().newOrder();
    ASSERT_FALSE(button("suiButton5")->isEnabled());
    QAbstractButton* print = button("suiButton5");
    const QPoint at = print->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, print->mapToGlobal(at));
    QApplication::sendEvent(print, &e);
    EXPECT_TRUE(w().suiPopupMenu2->isVisible());
    w().suiPopupMenu2->hide();

    t.testDb().exec(QStringLiteral("DELETE FROM YaziciTanim;"));
    YaziciTanim1->qYaziciTanim1.requery();
    w().close();
    w().show();
    EXPECT_TRUE(w().suiPopupMenu2->actions().isEmpty());
}

TEST_F(WindowTest, ReviewMovesAListedOrderIntoTheCurrentDocument)
{
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, SaticiKodu, Tarih, Toplam) VALUES (50, 'Adisyon', 'Acik', '3', 'M3', 'G2', '2024-02-29T00:00:00.000', 30);
INSERT INTO StokKal (FisNo, Aciklama, Miktar, Birim, BFiyat, BToplam, Bkdv, BkdvTop, Skodu, Sid, OzelAcik5, Yazdir) VALUES (50, 'Köfte ', 2, 'PORS ', 7.5, 15, 8, 1.11, 'K1 ', 1, 'acılı ', 2);
INSERT INTO StokKal (FisNo, Aciklama, Miktar, Birim, BFiyat, BToplam, Bkdv, BkdvTop, Skodu, Sid, OzelAcik5, Yazdir) VALUES (50, 'Ayran', 1, 'ADET', 12, 12, 18, 1.83, 'K2', 2, '', 0);
INSERT INTO StokKal (FisNo, Aciklama, Miktar, Birim, BFiyat, BToplam, Bkdv, BkdvTop, Skodu, Sid, OzelAcik5, Yazdir) VALUES (50, 'Su', 1, 'ADET', 3, 3, 8, 0.22, 'K3', 3, '', 1);
UPDATE MasaTanim SET Durum=50 WHERE Masa='M3';
)"));
    w().newOrder();
    const qint64 no = w().currentDocNo();

    // The window's own document is refused, by "İncele >" and "Sil" alike.
    w().qTeslimat1.requery();
    w().qTeslimat1.last();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), no);
    dialogs.expectInform(QStringLiteral("Bu sipariş zaten pencerede açık."));
    click(button("suiButton6"));
    dialogs.expectInform(QStringLiteral("Bu sipariş şu an pencerede açık; silinemez. Açık siparişi \"Vazgeç\" ile iptal edin."));
    click(button("suiButton8"));
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl"), 2);

    w().qTeslimat1.first();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 50);
    click(button("suiButton6"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(grid().recordCount(), 3);
    EXPECT_EQ(grid().text(0, TOrderLineGrid::cxGrid1Aciklama), QStringLiteral("Köfte"));
    EXPECT_EQ(grid().text(0, TOrderLineGrid::cxGrid1Kod), QStringLiteral("K1"));
    EXPECT_EQ(grid().text(0, TOrderLineGrid::cxGrid1Detay), QStringLiteral("acılı"));
    EXPECT_EQ(grid().number(0, TOrderLineGrid::cxGrid1Yazdir), 2);
    EXPECT_EQ(grid().text(2, TOrderLineGrid::cxGrid1Aciklama), QStringLiteral("Su"));
    EXPECT_EQ(w().qStokIslem1.fieldByName(QStringLiteral("Toplam")).asFloat(), 30);
    EXPECT_NEAR(w().qStokIslem1.fieldByName(QStringLiteral("Kdv")).asFloat(), 3.16, 1e-9);
    EXPECT_EQ(edit("cxDBButtonEdit1")->text(), QStringLiteral("M3"));
    EXPECT_EQ(waiterBox()->currentText(), QStringLiteral("G2"));
    EXPECT_EQ(w().currentDocNo(), no);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=50"), 0);
    EXPECT_EQ(w().qTeslimat1.recordCount(), 1);

    // The save stores the lines under the current number and moves the table along, although
    // the owner code "3" would name table M3 only by accident.
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(durum("M3"), no);
    EXPECT_EQ(db("SELECT group_concat(Yazdir) FROM (SELECT Yazdir FROM StokKal WHERE FisNo=%1 ORDER BY Id)", no).toString(),
              QStringLiteral("2.0,0.0,1.0"));

    // After the save the header is no longer being edited: a review fails and changes nothing.
    t.testDb().exec(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (60, 'Adisyon', 'Acik', 'C', 'Ali');"));
    w().qTeslimat1.requery();
    w().qTeslimat1.last();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 60);
    click(button("suiButton6"));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=60"), 1);
    EXPECT_EQ(grid().recordCount(), 3);
}

// Order 50 of table M3, three lines, listed in the open-order list.
const QString ListedOrder = QStringLiteral(R"(
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, SaticiKodu, Toplam) VALUES (50, 'Adisyon', 'Acik', '3', 'M3', 'G2', 30);
INSERT INTO StokKal (FisNo, Aciklama, Miktar, Birim, BFiyat, BToplam, Bkdv, BkdvTop, Skodu, Sid, Yazdir) VALUES
  (50, 'Köfte', 2, 'PORS', 7.5, 15, 8, 1.11, 'K1', 1, 2), (50, 'Ayran', 1, 'ADET', 12, 12, 18, 1.83, 'K2', 2, 0),
  (50, 'Su', 1, 'ADET', 3, 3, 8, 0.22, 'K3', 3, 1);
UPDATE MasaTanim SET Durum=50 WHERE Masa='M3';
)");

TEST_F(WindowTest, ReviewedTableSurvivesAnotherTerminalsCleanUp)
{
    t.testDb().exec(ListedOrder);
    w().newOrder();
    const qint64 no = w().currentDocNo();
    w().qTeslimat1.first();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 50);
    click(button("suiButton6"));
    // Another terminal closes its order window before this one saves: order 50 is gone, but
    // its table must not be freed while its lines wait in this window.
    auto other = t.testDb().connect();
    kelvora::data::cleanUp(*other);
    EXPECT_EQ(durum("M3"), no);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(durum("M3"), no);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 3);
}

TEST_F(WindowTest, ReviewReplacesTheLinesOfASavedDocument)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));
    t.testDb().exec(ListedOrder);
    w().qTeslimat1.requery();
    w().qTeslimat1.last();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 50);

    // A header change puts the saved header back into edit, so the review may take its place.
    waiterBox()->setCurrentIndex(1);
    emit waiterBox()->activated(1);
    click(button("suiButton6"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_EQ(grid().recordCount(), 3);
    EXPECT_EQ(grid().text(0, TOrderLineGrid::cxGrid1Aciklama), QStringLiteral("Köfte"));

    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(db("SELECT group_concat(Aciklama) FROM (SELECT Aciklama FROM StokKal WHERE FisNo=%1 ORDER BY Id)", no).toString(),
              QStringLiteral("Köfte,Ayran,Su"));
    EXPECT_EQ(db("SELECT CariKod||'|'||Unvan||'|'||SaticiKodu||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(),
              QStringLiteral("3|M3|G2|30.0"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl"), 1);
    // Both tables hold the one remaining bill.
    EXPECT_EQ(durum("M1"), no);
    EXPECT_EQ(durum("M3"), no);
}

// A line priced by the hour counts from its own start: adding lines in the order window, and
// saving again, keep its start and its amount of minutes at the hourly price.
TEST_F(WindowTest, LinesPricedByTheHourKeepTheirStartThroughSaves)
{
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, SaticiKodu, Toplam) VALUES (50, 'Adisyon', 'Acik', '3', 'M3', 'G2', 75);
INSERT INTO StokKal (FisNo, Aciklama, Miktar, Birim, BFiyat, BToplam, Bkdv, BkdvTop, Skodu, Sid, Yazdir, Tarih) VALUES
  (50, 'Bilardo', 45, 'SAAT', 100, 75, 18, 11.44, 'B1', 9, 0, '2024-03-01T23:30:00.000');
UPDATE MasaTanim SET Durum=50 WHERE Masa='M3';
)"));
    const QString start = QStringLiteral("2024-03-01T23:30:00.000");
    test::FakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(0, 15))); // 45 minutes on
    const auto hourly = [&](qint64 no) {
        return db("SELECT Tarih||'|'||BToplam FROM StokKal WHERE FisNo=%1 AND Birim='SAAT'", no).toString();
    };
    w().newOrder();
    const qint64 no = w().currentDocNo();
    w().qTeslimat1.first();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 50);
    click(button("suiButton6"));
    grid().appendLine(QStringLiteral("Ayran"), 1, QStringLiteral("ADET"), 12, 12, 18, QStringLiteral("K2"), 2);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(hourly(no), start + QStringLiteral("|75.0"));

    // Saved again with a line more: the stored start is the one that counts.
    grid().appendLine(QStringLiteral("Su"), 1, QStringLiteral("ADET"), 3, 3, 8, QStringLiteral("K3"), 3);
    grid().setLineStart(0, QVariant());
    waiterBox()->setCurrentIndex(0);
    emit waiterBox()->activated(0);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(hourly(no), start + QStringLiteral("|75.0"));
    EXPECT_EQ(db("SELECT Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toDouble(), 90.0);

    // Minutes at the hourly price, the unit in any case.
    EXPECT_EQ(kelvora::data::lineAmount(QStringLiteral("saat"), 30, 100), 50.0);
}

// Saved again after the kitchen printed it, an order keeps what was sent: nothing prints twice,
// while a line added in place of a removed one is new to the kitchen.
TEST_F(WindowTest, ASaveAfterTheKitchenPrintedKeepsWhatWasSent)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    auto other = t.testDb().connect();
    other->execScript(QStringLiteral("UPDATE StokKal SET Yazdir=Miktar WHERE FisNo=%1;").arg(no));

    grid().setFocusedRow(1);
    grid().deleteSelectedRows();
    grid().appendLine(QStringLiteral("Ayran"), 1, QStringLiteral("ADET"), 12, 12, 18, QStringLiteral("K2"), 2);
    waiterBox()->setCurrentIndex(1);
    emit waiterBox()->activated(1);
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(db("SELECT group_concat(Aciklama||':'||Yazdir) FROM (SELECT Aciklama, Yazdir FROM StokKal WHERE FisNo=%1 ORDER BY Id)", no).toString(),
              QStringLiteral("Köfte:2.0,Ayran:0.0"));
}

// Terminal B takes a table after A drew its floor plan; A clicks the table, still blue on its
// screen.
TEST(FloorPlanRace, TableTakenSinceTheFloorPlanWasDrawnMakesNoBill)
{
    kelvotest::Terminal a;
    a.startUp();
    ASSERT_EQ(a.hint(QStringLiteral("M1")), QStringLiteral("0"));
    auto b = a.term.testDb().connect();
    const qint64 theirs = otherNewBill(*b, QStringLiteral("M1"));
    ASSERT_GT(theirs, 0);

    a.dialogs.expectInform(QStringLiteral("Bu masaya başka bir terminalde adisyon açıldı."));
    a.click(QStringLiteral("M1"));
    QCoreApplication::processEvents();
    a.dialogs.verify();
    EXPECT_FALSE(SiparisForm1->isVisible());
    EXPECT_EQ(a.state(QStringLiteral("M1")), theirs);
    EXPECT_EQ(a.value(QStringLiteral("SELECT group_concat(Irsaliye_id) FROM (SELECT Irsaliye_id FROM Stokisl ORDER BY 1)")).toString(),
              QStringLiteral("7,8,%1").arg(theirs));
    // A's floor plan shows the table as B left it.
    EXPECT_EQ(a.hint(QStringLiteral("M1")), QString::number(theirs));
    EXPECT_EQ(a.button(QStringLiteral("M1"))->captionColour(), QColor(Qt::red));
}

class UnsavedLinesTest : public OrderTest {
protected:
    UnsavedLinesTest() : OrderTest(QStringLiteral("INSERT INTO CariKart (Kod, Unvan, Telefon) VALUES ('C1', 'Ali Veli', '02125550001');")) {}

    void call() { w().CIDv51CallerID(QString(), QStringLiteral("1"), QStringLiteral("02125550001"), QString(), QString()); }
    void clickNotice()
    {
        ASSERT_TRUE(w().suiMSNPopForm1->isUp());
        QTest::mouseClick(w().suiMSNPopForm1, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    const QString question = QStringLiteral("Kaydedilmemiş ürünler silinecek Emin misiniz?");
};

TEST_F(UnsavedLinesTest, ACallersNoticeAsksBeforeDroppingABillNotSaved)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    call();

    // "Hayır": the window, its bill and the table stay as they were; the call waits.
    dialogs.expectConfirm(question, testsupport::DlgAnswer::No);
    clickNotice();
    dialogs.verify();
    EXPECT_EQ(w().currentDocNo(), no);
    EXPECT_EQ(grid().recordCount(), 2);
    EXPECT_EQ(edit("cxDBButtonEdit1")->text(), QStringLiteral("M1"));
    EXPECT_EQ(durum("M1"), no);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(no)), 1);
    EXPECT_TRUE(w().suiMSNPopForm1->isUp());

    // "Evet": dropped as before, and the caller's order takes the window.
    dialogs.expectConfirm(question, testsupport::DlgAnswer::Yes);
    clickNotice();
    dialogs.verify();
    EXPECT_NE(w().currentDocNo(), no);
    EXPECT_EQ(grid().recordCount(), 0);
    EXPECT_EQ(edit("cxDBButtonEdit1")->text(), QStringLiteral("Ali Veli"));
    EXPECT_EQ(durum("M1"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(no)), 0);

    // Nothing to lose: no question.
    call();
    clickNotice();
    dialogs.verify();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(UnsavedLinesTest, NewOrderAsksBeforeDroppingLinesAddedSinceTheSave)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    grid().appendLine(QStringLiteral("Ayran"), 1, QStringLiteral("ADET"), 12, 12, 18, QStringLiteral("K2"), 2);
    ASSERT_TRUE(button("suiButton9")->isEnabled());

    dialogs.expectConfirm(question, testsupport::DlgAnswer::No);
    click(button("suiButton9"));
    dialogs.verify();
    EXPECT_EQ(w().currentDocNo(), no);
    EXPECT_EQ(grid().recordCount(), 3);

    dialogs.expectConfirm(question, testsupport::DlgAnswer::Yes);
    click(button("suiButton9"));
    dialogs.verify();
    EXPECT_NE(w().currentDocNo(), no);
    EXPECT_EQ(grid().recordCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 2);
    EXPECT_EQ(durum("M1"), no);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(WindowTest, CancelAndDeleteAskFirst)
{
    ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
    const qint64 no = w().currentDocNo();
    addTwoLines();
    click(button("suiButton1"));

    dialogs.expectConfirm(QStringLiteral("Sipariş [İPTAL] edilecek Emin misiniz?"), testsupport::DlgAnswer::No);
    click(button("suiButton2"));
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(durum("M1"), no);
    EXPECT_EQ(grid().recordCount(), 2);

    // "Sil" on another listed order.
    t.testDb().exec(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (70, 'Adisyon', 'Acik', '2', 'M2');"
                                   "INSERT INTO StokKal (FisNo, Aciklama) VALUES (70, 'x');"
                                   "UPDATE MasaTanim SET Durum=70 WHERE Masa='M2';"));
    w().qTeslimat1.requery();
    w().qTeslimat1.last();
    ASSERT_EQ(w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger(), 70);
    dialogs.expectConfirm(QStringLiteral("Sipariş silinecek Emin misiniz?"), testsupport::DlgAnswer::No);
    click(button("suiButton8"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=70"), 1);
    EXPECT_EQ(durum("M2"), 70);
    dialogs.expectConfirm(QStringLiteral("Sipariş silinecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton8"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=70") + count("SELECT COUNT(*) FROM StokKal WHERE FisNo=70"), 0);
    EXPECT_EQ(durum("M2"), 0) << "the table of the deleted order is free at once";
    EXPECT_EQ(durum("M1"), no);
    EXPECT_EQ(w().qTeslimat1.recordCount(), 1);
    EXPECT_EQ(w().qTeslimat1.currentRow(), 0);

    dialogs.expectConfirm(QStringLiteral("Sipariş [İPTAL] edilecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton2"));
    dialogs.verify();
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(durum("M1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Stokisl") + count("SELECT COUNT(*) FROM StokKal"), 0);
}

TEST_F(WindowTest, PaymentCustomerSearchAndKeyboard)
{
    t.testDb().exec(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, Toplam) VALUES (80, 'Adisyon', 'Açık', 'C1', 'Ali', 12.5);"));
    w().newOrder();
    w().qTeslimat1.first();
    QString caption;
    {
        auto pay = testsupport::onModal<TTahsilat1>([&](TTahsilat1& f) {
            caption = f.windowTitle();
            f.close();
        });
        click(button("suiButton7"));
        EXPECT_EQ(pay.runs(), 1);
    }
    EXPECT_EQ(caption, QStringLiteral("Sipariş Tahsilat"));
    EXPECT_EQ(Tahsilat1->windowTitle(), QStringLiteral("Tahsilat"));

    {
        auto search = testsupport::onModal<TCariBul1>([&](TCariBul1& f) {
            caption = f.windowTitle();
            f.close();
        });
        edit("cxDBButtonEdit1")->actions().first()->trigger();
        EXPECT_EQ(search.runs(), 1);
    }
    EXPECT_EQ(caption, QStringLiteral("Paket Cari Seç"));
    EXPECT_EQ(CariBul1->windowTitle(), QStringLiteral("Cari Bul"));

    test::FakeLauncher launcher;
    click(button("SpeedButton1"));
    ASSERT_EQ(launcher.calls().size(), 1);
    EXPECT_EQ(launcher.calls()[0], (test::FakeLauncher::Call{QStringLiteral("OSK.EXE"), {}, platform::Launcher::Show::Hidden}));
}

TEST_F(WindowTest, GridRowsAddedAndDeletedByTheUser)
{
    w().newOrder();
    grid().table()->setFocus();
    QTest::keyClick(grid().table(), Qt::Key_Insert);
    ASSERT_EQ(grid().recordCount(), 1);
    EXPECT_EQ(grid().number(0, TOrderLineGrid::cxGrid1Miktar), 1);
    EXPECT_EQ(grid().number(0, TOrderLineGrid::cxGrid1Tutar), 0);
    EXPECT_EQ(grid().text(0, TOrderLineGrid::cxGrid1Aciklama), QString());
    EXPECT_EQ(grid().number(0, TOrderLineGrid::cxGrid1Yazdir), 0);
    addTwoLines();
    EXPECT_EQ(grid().footerCount(), 3);
    EXPECT_EQ(grid().footerSum(), 27);

    grid().table()->selectRow(1);
    dialogs.expectConfirm(QStringLiteral(" Silmek İstediğinize Emin misiniz?"), testsupport::DlgAnswer::No);
    click(button("suiButton4"));
    EXPECT_EQ(grid().recordCount(), 3);
    dialogs.expectConfirm(QStringLiteral(" Silmek İstediğinize Emin misiniz?"), testsupport::DlgAnswer::Yes);
    click(button("suiButton4"));
    ASSERT_EQ(grid().recordCount(), 2);
    EXPECT_EQ(grid().text(1, TOrderLineGrid::cxGrid1Aciklama), QStringLiteral("Ayran"));
    EXPECT_EQ(grid().footerSum(), 12);
}

} // namespace

namespace {

// Another terminal pays a document, as the payment does: paid, and its table freed.
void otherPays(platform::Database& b, qint64 id)
{
    platform::Query q(b, QStringLiteral("UPDATE Stokisl SET Islem_Turu='Perakende', Tipi='P' WHERE Irsaliye_id=:id"));
    q.setParam(QStringLiteral("id"), id);
    ASSERT_EQ(q.execSql(), 1);
    platform::Query t(b, QStringLiteral("UPDATE MasaTanim SET Durum=0 WHERE Durum=:id"));
    t.setParam(QStringLiteral("id"), id);
    t.execSql();
}

// The list row of a document, made current.
void selectListed(TSiparisForm1& w, qint64 id)
{
    w.qTeslimat1.requery();
    for (w.qTeslimat1.first(); !w.qTeslimat1.eof(); w.qTeslimat1.next())
        if (w.qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asInteger() == id)
            return;
    ADD_FAILURE() << "order " << id << " is not listed";
}

// "Sil" and "İncele >" on the open-order list leave a new header that another terminal is
// filling: its owner saves it whole afterwards.
TEST_F(WindowTest, ListLeavesAHeaderAnotherTerminalFills)
{
    struct Case {
        const char* button;
        bool confirm;
        QString message;
    } const cases[] = {
        {"suiButton8", true, QStringLiteral("Bu sipariş başka bir terminalde dolduruluyor; silinmedi.")},
        {"suiButton6", false, QStringLiteral("Bu sipariş başka bir terminalde dolduruluyor; incelenemez.")},
    };
    auto other = t.testDb().connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const qint64 theirs = otherNewBill(*other, QStringLiteral("M2"));
        ASSERT_GT(theirs, 0);
        w().newOrder();
        const qint64 mine = w().currentDocNo();
        selectListed(w(), theirs);
        if (c.confirm)
            dialogs.expectConfirm(QStringLiteral("Sipariş silinecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
        dialogs.expectInform(c.message);
        click(button(c.button));
        dialogs.verify();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(durum("M2"), theirs);
        EXPECT_EQ(grid().recordCount(), 0);
        EXPECT_EQ(w().currentDocNo(), mine);
        ASSERT_NO_FATAL_FAILURE(otherSave(*other, theirs, QStringLiteral("M2")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(theirs)), 1);
        // Once saved it is an ordinary open order, which the list may delete.
        selectListed(w(), theirs);
        dialogs.expectConfirm(QStringLiteral("Sipariş silinecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
        click(button("suiButton8"));
        dialogs.verify();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=%1").arg(theirs)), 0);
        EXPECT_EQ(durum("M2"), 0);
    }
}

// A document another terminal paid meanwhile is no longer open: "Sil", "İncele >" and
// "Vazgeç" say so and delete nothing.
TEST_F(WindowTest, DocumentPaidMeanwhileIsNotDeleted)
{
    const QString notDeleted = QStringLiteral("Bu sipariş başka bir terminalde tahsil edilmiş; silinmedi.");
    auto other = t.testDb().connect();
    {
        SCOPED_TRACE("Sil, paid during the question");
        t.testDb().exec(ListedOrder);
        w().newOrder();
        selectListed(w(), 50);
        dialogs.expectConfirm(QStringLiteral("Sipariş silinecek Emin misiniz?"), testsupport::DlgAnswer::Yes)
            .meanwhile([&] { otherPays(*other, 50); });
        dialogs.expectInform(notDeleted);
        click(button("suiButton8"));
        dialogs.verify();
        EXPECT_EQ(count("SELECT COUNT(*) FROM StokKal WHERE FisNo=50"), 3);
        EXPECT_EQ(db("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=50").toString(), QStringLiteral("Perakende"));
        EXPECT_EQ(w().qTeslimat1.recordCount(), 1) << "the list shows open documents only";
        t.testDb().exec(QStringLiteral("DELETE FROM StokKal; DELETE FROM Stokisl WHERE Irsaliye_id=50;"));
    }
    {
        SCOPED_TRACE("İncele >, paid since the list was read");
        t.testDb().exec(ListedOrder);
        w().newOrder();
        selectListed(w(), 50);
        otherPays(*other, 50);
        dialogs.expectInform(QStringLiteral("Bu sipariş başka bir terminalde tahsil edilmiş; incelenemez."));
        click(button("suiButton6"));
        dialogs.verify();
        EXPECT_EQ(count("SELECT COUNT(*) FROM StokKal WHERE FisNo=50"), 3);
        EXPECT_EQ(grid().recordCount(), 0);
        EXPECT_EQ(edit("cxDBButtonEdit1")->text(), QString());
    }
    {
        SCOPED_TRACE("Vazgeç on the window's own saved bill");
        ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
        const qint64 no = w().currentDocNo();
        addTwoLines();
        click(button("suiButton1"));
        otherPays(*other, no);
        dialogs.expectConfirm(QStringLiteral("Sipariş [İPTAL] edilecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
        dialogs.expectInform(notDeleted);
        click(button("suiButton2"));
        dialogs.verify();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 2);
        EXPECT_EQ(db("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=%1", no).toString(), QStringLiteral("Perakende"));
        EXPECT_FALSE(w().isVisible());
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Terminal B merges another table's bill into a document while A is about to delete it: the merged
// lines, already sent to the kitchen, are not deleted unbilled. "Vazgeç" compares with the lines the
// window saved, the list's "Sil" with the lines the list showed.
TEST_F(WindowTest, CancelAndDeleteLeaveLinesMergedMeanwhile)
{
    const QString notDeleted = QStringLiteral("Bu sipariş başka bir terminalde değiştirildi; silinmedi.");
    auto other = t.testDb().connect();
    // B: table M3's bill (two teas) onto the bill of the given table.
    const auto merge = [&](qint64 onto, qint64 table) {
        other->execScript(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (900, 'Adisyon', 'Acik', '3', 'M3');"
                                         "INSERT INTO StokKal (FisNo, Aciklama, Miktar, Yazdir) VALUES (900, 'Çay', 2, 2);"));
        ASSERT_EQ(kelvora::data::mergeBills(*other, 900, onto, table), kelvora::data::MergeResult::Merged);
    };
    const auto lines = [&](qint64 no) { return count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)); };
    {
        SCOPED_TRACE("Vazgeç, merged while the question is shown");
        ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
        const qint64 no = w().currentDocNo();
        addTwoLines();
        click(button("suiButton1"));
        dialogs.expectConfirm(QStringLiteral("Sipariş [İPTAL] edilecek Emin misiniz?"), testsupport::DlgAnswer::Yes)
            .meanwhile([&] { merge(no, tableId("M1")); });
        dialogs.expectInform(notDeleted);
        click(button("suiButton2"));
        dialogs.verify();
        EXPECT_EQ(lines(no), 3);
        EXPECT_EQ(db("SELECT Islem_Turu FROM Stokisl WHERE Irsaliye_id=%1", no).toString(), QStringLiteral("Adisyon"));
        EXPECT_EQ(durum("M1"), no);
        EXPECT_FALSE(w().isVisible());
    }
    {
        SCOPED_TRACE("Sil, merged since the list was read");
        t.testDb().exec(ListedOrder);
        w().newOrder();
        selectListed(w(), 50);
        merge(50, tableId("M3"));
        dialogs.expectConfirm(QStringLiteral("Sipariş silinecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
        dialogs.expectInform(notDeleted);
        click(button("suiButton8"));
        dialogs.verify();
        EXPECT_EQ(lines(50), 4);
        EXPECT_EQ(durum("M3"), 50);
        // The list now shows the order as it is: deleted on the next "Sil".
        selectListed(w(), 50);
        dialogs.expectConfirm(QStringLiteral("Sipariş silinecek Emin misiniz?"), testsupport::DlgAnswer::Yes);
        click(button("suiButton8"));
        dialogs.verify();
        EXPECT_EQ(lines(50) + count("SELECT COUNT(*) FROM Stokisl WHERE Irsaliye_id=50"), 0);
    }
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A saved bill still in the window, paid, deleted or given lines on another terminal before the
// waiter saves it again: nothing is written over it, the waiter is told, and the window keeps the
// lines.
TEST_F(WindowTest, SaveLeavesADocumentChangedElsewhereMeanwhile)
{
    struct Case {
        const char* name;
        std::function<void(platform::Database&, qint64)> other;
        QString message;
        int linesLeft;
        QString headerLeft;
        bool tableKept;
    } const cases[] = {
        {"paid", [](platform::Database& b, qint64 no) { otherPays(b, no); },
         QStringLiteral("Bu sipariş başka bir terminalde tahsil edilmiş; kaydedilmedi."), 2, QStringLiteral("Perakende|27.0"), false},
        {"deleted", [](platform::Database& b, qint64 no) { kelvora::data::removeOpenDocument(b, no); },
         QStringLiteral("Bu sipariş artık yok; kaydedilmedi."), 0, QString(), false},
        // Another table's bill merged onto this one: a save of the window's lines would drop it.
        {"merged into",
         [](platform::Database& b, qint64 no) {
             b.execScript(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES (900, 'Adisyon', 'Acik', '2', 'M2');"
                                         "INSERT INTO StokKal (FisNo, Aciklama, Miktar) VALUES (900, 'Çay', 3);"));
             ASSERT_EQ(kelvora::data::mergeBills(b, 900, no, 1), kelvora::data::MergeResult::Merged);
         },
         QStringLiteral("Bu sipariş başka bir terminalde değiştirildi; kaydedilmedi."), 3, QStringLiteral("Adisyon|27.0"), true},
        // The kitchen's marks on the lines are no change of the order: the save goes through.
        {"sent to the kitchen",
         [](platform::Database& b, qint64 no) {
             platform::Query(b, QStringLiteral("UPDATE StokKal SET Yazdir=Miktar WHERE FisNo=%1").arg(no)).execSql();
         },
         QString(), 3, QStringLiteral("Adisyon|39.0"), true},
    };
    auto other = t.testDb().connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w().newTableBill(QStringLiteral("M1")));
        const qint64 no = w().currentDocNo();
        addTwoLines();
        waiterBox()->setCurrentIndex(0);
        emit waiterBox()->activated(0);
        click(button("suiButton1"));
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), 2);

        c.other(*other, no);
        // The waiter adds a line and saves again.
        emit waiterBox()->activated(0);
        grid().appendLine(QStringLiteral("Ayran"), 1, QStringLiteral("ADET"), 12, 12, 18, QStringLiteral("K2"), 2);
        if (!c.message.isEmpty())
            dialogs.expectInform(c.message);
        click(button("suiButton1"));
        dialogs.verify();
        ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StokKal WHERE FisNo=%1").arg(no)), c.linesLeft);
        EXPECT_EQ(db("SELECT Islem_Turu||'|'||Toplam FROM Stokisl WHERE Irsaliye_id=%1", no).toString(), c.headerLeft);
        EXPECT_EQ(durum("M1"), c.tableKept ? no : 0);
        EXPECT_EQ(grid().recordCount(), 3);
        EXPECT_EQ(button("suiButton1")->isEnabled(), !c.message.isEmpty()) << "saved only when nothing changed elsewhere";
        w().hide();
        t.testDb().exec(QStringLiteral("UPDATE MasaTanim SET Durum=0;"));
    }
}

// The list in document order, newest last; the owner's title readable on a 1366 x 768 screen.
TEST_F(WindowTest, OpenOrderListByNumberWithReadableTitles)
{
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, SaticiKodu, Toplam) VALUES
  (90, 'Adisyon', 'Açık', 'C2', 'Ayşe Yılmaz Kuru Temizleme', 'G2', 1234.5),
  (40, 'Adisyon', 'Açık', 'C1', 'Mehmet Öztürk', 'G1', 99999.99),
  (70, 'Adisyon', 'Açık', 'C3', 'Bahçe 12', 'G1', 12);
DELETE FROM Stokisl WHERE Irsaliye_id=70;
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, SaticiKodu, Toplam) VALUES
  (70, 'Adisyon', 'Açık', 'C3', 'Bahçe 12', 'G1', 12);
)"));
    // SQLite then hands back rows in the reverse of its natural order wherever a statement
    // leaves the order open, as another engine may.
    Menu1->ADOConnection1.execScript(QStringLiteral("PRAGMA reverse_unordered_selects=ON;"));
    w().newOrder();
    const qint64 mine = w().currentDocNo();
    w().qTeslimat1.requery();
    QStringList order;
    for (w().qTeslimat1.first(); !w().qTeslimat1.eof(); w().qTeslimat1.next())
        order << w().qTeslimat1.fieldByName(QStringLiteral("Irsaliye_id")).asString();
    EXPECT_EQ(order, (QStringList{"40", "70", "90", QString::number(mine)}));

    // No window manager here: the window fills the screen as the main window does.
    EXPECT_TRUE(w().frameGeometry().contains(w().screen()->availableGeometry())) << w().frameGeometry().width();
    // This screen is narrower than 1366 pixels: what reads here reads there.
    QCoreApplication::processEvents();
    auto* list = child<QTableView>("cxGrid3DBTableView1");
    ASSERT_LE(w().width(), 1366);
    const QFontMetrics fm(list->font());
    EXPECT_GE(list->columnWidth(0), fm.horizontalAdvance(QStringLiteral("Mehmet Öztürk")) + 8);
    EXPECT_GE(list->columnWidth(1), fm.horizontalAdvance(QStringLiteral("99.999,99")));
}

} // namespace
