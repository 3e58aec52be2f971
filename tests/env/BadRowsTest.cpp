// One bad row must not blank a hall: a state near the 64-bit limit, a position that is no
// number or lies below zero, and a hall whose tables reach far beyond the sheet.
#include "kelvo/KelvoFixture.h"

#include "platform/ui/ErrorGuard.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace kelvotest;

namespace {

QLabel* note() { return Menu1->findChild<QLabel*>(QStringLiteral("FloorPlanNote")); }

TEST(BadRows, StateNearTheLimitKeepsTheHallAndItsChangeDetection)
{
    Terminal t(QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y) VALUES
  (1, 'A', 'Salon', 9223372036854775000, 10, 10), (2, 'B', 'Salon', 9223372036854775001, 110, 10),
  (3, 'C', 'Salon', 0, 210, 10), (4, 'D', 'Salon', -9223372036854775000, 310, 10);
)"));
    t.startUp();
    ASSERT_EQ(Menu1->tableButtons().size(), 4);
    EXPECT_EQ(t.hint(QStringLiteral("B")), QStringLiteral("9223372036854775001"));
    EXPECT_EQ(t.button(QStringLiteral("B"))->captionColour(), QColor(Qt::red)); // a bill, not a free table

    // Another terminal changes a table of the hall: the next tick draws it, without an error.
    auto other = t.term.testDb().connect();
    platform::Query(*other, QStringLiteral("UPDATE MasaTanim SET Durum=12 WHERE Masa='C'")).execSql();
    t.tick();
    EXPECT_EQ(t.hint(QStringLiteral("C")), QStringLiteral("12"));
    platform::Query(*other, QStringLiteral("UPDATE MasaTanim SET Durum=9223372036854775002 WHERE Masa='A'")).execSql();
    t.tick();
    EXPECT_EQ(t.hint(QStringLiteral("A")), QStringLiteral("9223372036854775002"));
    t.dialogs.verify(); // no error was shown
}

TEST(BadRows, UnusablePositionGoesToTheOriginAndIsNamedOnce)
{
    Terminal t(kRestaurant + QStringLiteral(R"(
UPDATE MasaTanim SET Poz_X='sol' WHERE Masa='M2';
UPDATE MasaTanim SET Poz_Y=-40 WHERE Masa='M3';
)"));
    t.startUp();
    ASSERT_EQ(Menu1->tableButtons().size(), 4);
    EXPECT_EQ(t.button(QStringLiteral("M1"))->pos(), QPoint(10, 10));
    EXPECT_EQ(t.button(QStringLiteral("M2"))->pos(), QPoint(0, 0));
    EXPECT_EQ(t.button(QStringLiteral("M3"))->pos(), QPoint(0, 0));
    EXPECT_EQ(t.button(QStringLiteral("M4"))->pos(), QPoint(310, 10));
    EXPECT_EQ(note()->text(), QStringLiteral("Konumu geçersiz masalar sol üst köşede: M2, M3"));
    t.tick();
    t.dialogs.verify(); // said in the status bar, never in a box

    // A hall whose tables all have their places says nothing.
    t.hallTab(1);
    EXPECT_EQ(note()->text(), QString());
}

TEST(BadRows, EveryTableOfALargeHallCanBeReached)
{
    // 500 tables, 12 to a row, the last row at y = 3690; the last table reserved.
    QString rows = QStringLiteral("INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon');\n");
    for (int i = 1; i <= 500; ++i)
        rows += QStringLiteral("INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y) VALUES (%1, 'M%1', 'Salon', %2, %3, %4);\n")
                    .arg(i).arg(i == 500 ? -1 : 0).arg((i - 1) % 12 * 100).arg((i - 1) / 12 * 90);
    Terminal t(rows);
    t.startUp();
    Menu1->resize(1366, 768);
    ASSERT_EQ(Menu1->tableButtons().size(), 500);
    kelvora::TableButton* last = t.button(QStringLiteral("M500"));
    EXPECT_EQ(last->pos(), QPoint(700, 3690));
    EXPECT_TRUE(last->visibleRegion().isEmpty()); // below the sheet at first

    // The user scrolls down to the end, and the table is there to click.
    auto* scroll = Menu1->findChild<QScrollArea*>(QStringLiteral("TabSheet1Scroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(last->visibleRegion().boundingRect(), last->rect());
    t.dialogs.expectInform(QStringLiteral("Rezerve"));
    t.click(QStringLiteral("M500"));
    t.dialogs.verify();
}

} // namespace
