// The floor plan: buttons by state, the table menu's enabling, pictures, rebuilds.
#include "KelvoFixture.h"

#include "platform/ui/AppError.h"

#include <QPushButton>
#include <QTabWidget>

using namespace kelvotest;

TEST(KelvoFloorPlan, ButtonsShowTheTablesByState)
{
    // M5 is added with a NULL Durum, so the cases cover states 0, -1, 7 and none.
    Terminal t(kRestaurant + QStringLiteral("INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y) VALUES (6, 'M5', 'Salon', NULL, 410, 10);"));
    t.startUp();
    struct Case {
        QString table;
        QString hint;
        QColor colour;
        QPoint at;
    } cases[] = {
        {QStringLiteral("M1"), QStringLiteral("0"), Qt::blue, {10, 10}},
        {QStringLiteral("M2"), QStringLiteral("-1"), Qt::darkGreen, {110, 10}},
        {QStringLiteral("M3"), QStringLiteral("7"), Qt::red, {210, 10}},
        {QStringLiteral("M5"), QString(), Qt::blue, {410, 10}},
    };
    // Per the cases, state 0 and NULL are blue, -1 is dark green and 7 is red. The tooltip carries
    // the state as text, or is empty for NULL. Each button sits at Poz_X/Poz_Y and is 94 by 81
    // pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        kelvora::TableButton* b = t.button(c.table);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), c.hint);
        EXPECT_EQ(b->captionColour(), c.colour);
        EXPECT_EQ(b->pos(), c.at);
        EXPECT_EQ(b->size(), QSize(94, 81));
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->accessibleName(), c.table);
    }
    // Only the hall on screen: T1 is in "Teras".
    EXPECT_EQ(Menu1->tableButtons().size(), 5);
    // Only buttons of the hall on screen exist: five here, none for T1 of Teras.
    EXPECT_EQ(Menu1->tableButton(QStringLiteral("T1")), nullptr);

    // Another hall's tab shows its own tables.
    t.hallTab(1);
    EXPECT_EQ(Menu1->activeHall(), QStringLiteral("Teras"));
    ASSERT_EQ(Menu1->tableButtons().size(), 1);
    EXPECT_EQ(Menu1->tableButtons()[0]->caption(), QStringLiteral("T1"));
}

TEST(KelvoFloorPlan, HallWithoutTablesIsEmpty)
{
    // A hall with no tables: the button list stays empty across a tick, and both status panes
    // count zero.
    Terminal t(QStringLiteral("INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Boş Salon');"));
    t.startUp();
    EXPECT_TRUE(Menu1->tableButtons().isEmpty());
    t.tick();
    EXPECT_TRUE(Menu1->tableButtons().isEmpty());
    EXPECT_EQ(t.pane("RzStatusPane5"), QStringLiteral("Açık Masa: (0)"));
    EXPECT_EQ(t.pane("RzStatusPane7"), QStringLiteral("Boş Masa: (0)"));
}

TEST(KelvoFloorPlan, MissingPictureStopsTheBuildAtThatTable)
{
    Terminal t(QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi) VALUES
  (1, 'A', 'Salon', 0, 10, 10, 'Var.bmp'), (2, 'B', 'Salon', 0, 110, 10, 'Yok.bmp'),
  (3, 'C', 'Salon', 0, 210, 10, '');
)"));
    writePicture(t.term.dir(), QStringLiteral("Var.bmp"));
    // The message names the picture under Images with a backslash, and it is expected exactly
    // once.
    t.dialogs.expectError(QStringLiteral("Images\\Yok.bmp dosyası açılamıyor"));
    t.startUp();
    EXPECT_EQ(t.logins, 1);
    // A has its picture and B does not, so the build stops at B and C is never reached.
    ASSERT_EQ(Menu1->tableButtons().size(), 1);
    EXPECT_EQ(Menu1->tableButtons()[0]->caption(), QStringLiteral("A"));
    // Each tick builds again; the same failure is not shown again.
    t.tick();
    // Two more ticks rebuild the plan and meet the same missing picture, yet verify sees no second
    // error.
    t.tick();
    t.dialogs.verify();
    EXPECT_EQ(Menu1->tableButtons().size(), 1);

    // The picture's name is matched without regard to case.
    writePicture(t.term.dir(), QStringLiteral("YOK.BMP"));
    // Writing "YOK.BMP" for the requested "Yok.bmp" lets the next build get past B, and then C
    // follows as well.
    t.tick();
    EXPECT_EQ(Menu1->tableButtons().size(), 3);
}

TEST(KelvoFloorPlan, RebuildsReleaseTheOldButtons)
{
    Terminal t;
    t.startUp();
    QWidget* sheet = Menu1->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->widget(0);
    QPointer<kelvora::TableButton> first = t.button(QStringLiteral("M1"));
    auto* refresh = Menu1->findChild<QPushButton*>(QStringLiteral("RzGroup1Yenile"));
    for (int i = 0; i < 20; ++i)
        QTest::mouseClick(refresh, Qt::LeftButton);
    // Old buttons go through deferred deletion, so those events must be processed before the
    // QPointer can turn null. Four buttons left after twenty refreshes show that rebuilds replace
    // the buttons and do not stack them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(sheet->findChildren<kelvora::TableButton*>().size(), 4);
}

TEST(KelvoFloorPlan, TableMenuEnablingByState)
{
    struct Case {
        QString table;
        bool printFlag;
        std::array<bool, 7> enabled; // items 0..6
    } cases[] = {
        {QStringLiteral("M1"), true, {true, false, true, true, false, false, false}},
        {QStringLiteral("M2"), true, {true, false, true, true, false, false, false}},
        {QStringLiteral("M3"), true, {false, true, false, true, true, true, true}},
        {QStringLiteral("M3"), false, {false, true, false, false, true, true, true}},
        {QStringLiteral("M1"), false, {true, false, true, true, false, false, false}},
    };
    // Per the cases, the print flag changes only item 3 of a table with an open bill (M3), and it
    // leaves free and reserved tables the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString() + (c.printFlag ? " print" : " no print"));
        Terminal t;
        t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("Yazdir"),
                      c.printFlag ? QStringLiteral("1") : QStringLiteral("0"));
        t.startUp();
        t.rightPress(c.table);
        EXPECT_TRUE(Menu1->PopupMenu1->isVisible());
        EXPECT_EQ(Menu1->selectedTableName(), c.table);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Menu1->popupItem(i)->isEnabled(), c.enabled[i]) << "item " << i;
        // Item 8 is disabled in every case.
        EXPECT_FALSE(Menu1->popupItem(8)->isEnabled());
        Menu1->PopupMenu1->hide();
    }
}

TEST(KelvoFloorPlan, DeleteItemFollowsTheRightOfTheFirstLogin)
{
    Terminal t;
    // A waiter's login takes the delete item away.
    t.onLogin = [](TLogin1&) { Menu1->popupItem(3)->setEnabled(false); };
    // The login hook takes item 3 away, the snapshot records that, and later right presses on free
    // or open tables keep it disabled.
    t.startUp();
    EXPECT_FALSE(Menu1->deleteRightSnapshot());
    for (const QString table : {QStringLiteral("M1"), QStringLiteral("M3")}) {
        t.rightPress(table);
        EXPECT_FALSE(Menu1->popupItem(3)->isEnabled()) << table.toStdString();
        Menu1->PopupMenu1->hide();
    }
}

TEST(KelvoFloorPlan, ClicksByState)
{
    Terminal t;
    t.startUp();
    // An open bill: the table menu.
    t.click(QStringLiteral("M3"));
    // A left click on a table with an open bill opens the same table menu as a right press.
    EXPECT_TRUE(Menu1->PopupMenu1->isVisible());
    Menu1->PopupMenu1->hide();
    // Reserved: a notice, nothing else.
    t.dialogs.expectInform(QStringLiteral("Rezerve"));
    // A reserved table only shows the notice: no menu opens and its state stays -1.
    t.click(QStringLiteral("M2"));
    t.dialogs.verify();
    EXPECT_FALSE(Menu1->PopupMenu1->isVisible());
    EXPECT_EQ(t.state(QStringLiteral("M2")), -1);
}

// A table whose state was lost says so, then offers what a free table offers, so that it can
// be reserved or freed again.
TEST(KelvoFloorPlan, UnreadableStateIsSaidThenTheMenuOfAFreeTable)
{
    struct Case {
        const char* name;
        int item;
        QString question;
        qint64 after;
    } cases[] = {
        {"reserved", 2, QStringLiteral("Masa Rezerve edilecek?"), -1},
        {"freed", 3, QStringLiteral("Masa Adisyonu silmek istediğinize emin misiniz?"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal t(kRestaurant + QStringLiteral("INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y) VALUES (6, 'M5', 'Salon', NULL, 410, 10);"));
        t.startUp();
        // M3 is pressed first. It still reads 7 at the end, so the choice acts on M5 and not on
        // the table pressed before it.
        t.rightPress(QStringLiteral("M3"));
        Menu1->PopupMenu1->hide();
        // M5's NULL state reads as an empty string, which is reported as not an integer before the
        // menu opens.
        t.dialogs.expectError(QStringLiteral("'' geçerli bir tamsayı değil"));
        t.rightPress(QStringLiteral("M5"));
        t.dialogs.verify();
        ASSERT_TRUE(Menu1->PopupMenu1->isVisible());
        QList<bool> enabled;
        for (int i = 0; i <= 6; ++i)
            enabled << Menu1->popupItem(i)->isEnabled();
        EXPECT_EQ(enabled, (QList<bool>{true, false, true, true, false, false, false}));
        t.dialogs.expectConfirm(c.question, DlgAnswer::Yes);
        t.choose(c.item);
        t.dialogs.verify();
        // After the choice Durum is no longer NULL: -1 for a reservation, 0 for freeing.
        EXPECT_FALSE(t.value(QStringLiteral("SELECT Durum FROM MasaTanim WHERE Id=6")).isNull());
        EXPECT_EQ(t.state(QStringLiteral("M5")), c.after);
        EXPECT_EQ(t.state(QStringLiteral("M3")), 7);
    }
}

TEST(KelvoFloorPlan, NamesWithQuotesAndAmpersands)
{
    Terminal t(QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Ali''nin & Oğlu');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y) VALUES (1, 'O''Brien & Co', 'Ali''nin & Oğlu', 0, 10, 10);
)"));
    t.startUp();
    EXPECT_EQ(Menu1->activeHall(), QStringLiteral("Ali'nin & Oğlu"));
    // The SQL doubles quotes to store them. The tab text doubles the ampersand, since QTabWidget
    // would otherwise take a single '&' as a shortcut marker.
    EXPECT_EQ(Menu1->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->tabText(0),
              QStringLiteral("Ali'nin && Oğlu"));
    const QString table = QStringLiteral("O'Brien & Co");
    ASSERT_NE(t.button(table), nullptr);
    t.dialogs.expectConfirm(QStringLiteral("Masa Rezerve edilecek?"), DlgAnswer::Yes);
    t.menu(table, 2);
    t.dialogs.verify();
    EXPECT_EQ(t.state(table), -1);
    EXPECT_EQ(t.hint(table), QStringLiteral("-1"));
}

TEST(KelvoFloorPlan, ShiftPressMovesTheButtonUntilTheNextBuild)
{
    Terminal t;
    t.startUp();
    kelvora::TableButton* b = t.button(QStringLiteral("M1"));
    // Worked move: pressed at (5,5) and released at (65,45), the button moves by (60,40) from
    // (10,10) to (70,50).
    QTest::mousePress(b, Qt::LeftButton, Qt::ShiftModifier, {5, 5});
    QMouseEvent drag(QEvent::MouseMove, QPointF(65, 45), b->mapToGlobal(QPointF(65, 45)), Qt::NoButton,
                     Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(b, &drag);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::ShiftModifier, {65, 45});
    EXPECT_EQ(b->pos(), QPoint(70, 50));
    EXPECT_EQ(Menu1->selectedTableName(), QStringLiteral("M1"));
    // Not stored: the next build puts it back.
    EXPECT_EQ(t.value(QStringLiteral("SELECT Poz_X FROM MasaTanim WHERE Masa='M1'")).toInt(), 10);
    // Poz_X still holds 10, so a fresh build puts the button back at (10,10).
    Menu1->MasaOku();
    EXPECT_EQ(t.button(QStringLiteral("M1"))->pos(), QPoint(10, 10));
}
