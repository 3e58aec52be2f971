// Halls and tables: unique table names across halls, a renamed hall taking its tables along, a
// hall with tables kept, the picture picker, and a new hall on the floor plan after a restart.
#include "DefsFixture.h"

#include <QAbstractItemView>
#include <QTabBar>

using namespace defs;

namespace {

platform::DataGrid* tables() { return gridOf(MasaTan1); }
platform::DataGrid* halls() { return gridOf(SalonTan1); }
int col(platform::DataGrid* g, const char* field) { return g->columnOf(QString::fromLatin1(field)); }

QString tableName(DefsTerminal& t, int id)
{
    return t.value(QStringLiteral("SELECT Masa FROM MasaTanim WHERE Id=%1").arg(id)).toString();
}
QStringList hallOfTables(DefsTerminal& t)
{
    QStringList s;
    platform::Query q(t.db(), QStringLiteral("SELECT Masa, Salon FROM MasaTanim ORDER BY Id"));
    q.open();
    for (; !q.eof(); q.next())
        s << q.field(0).asString() + QLatin1Char('@') + q.field(1).asString();
    return s;
}

// Chooses a hall in a table row's hall cell from its drop-down list, with the mouse.
void chooseHall(int row, const QString& hall)
{
    DefsTerminal::clickCell(tables(), row, col(tables(), "Salon"));
    QTest::keyClick(tables()->view(), Qt::Key_F2);
    auto* box = DefsTerminal::editor<QComboBox>(tables());
    ASSERT_NE(box, nullptr);
    const int i = box->findText(hall);
    ASSERT_GE(i, 0) << hall.toStdString() << " is not offered";
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(i, 0)).center());
}

const QString duplicate = QStringLiteral("\"%1\" adında bir masa zaten var. Masa adı bütün salonlarda tek olmalı.");

} // namespace

TEST(Tables, ANameTakenInAnyHallIsRefusedBeforeItIsStored)
{
    DefsTerminal t;
    MasaTan1->show();
    // Another terminal adds a table after this one read its list.
    auto other = t.term.testDb().connect();
    other->execScript(QStringLiteral("INSERT INTO MasaTanim (Masa, Salon) VALUES ('Z1', 'Teras'), ('Çardak', 'Teras'), ('VIP', 'Teras')"));

    struct Case {
        QString name;
        QString error; // empty: stored
    } cases[] = {
        {QStringLiteral("T1"), duplicate.arg(QStringLiteral("T1"))}, // a table of the other hall
        {QStringLiteral("M1"), duplicate.arg(QStringLiteral("M1"))}, // of the same hall
        {QStringLiteral("t1"), duplicate.arg(QStringLiteral("t1"))}, // the database compares without case
        {QStringLiteral("Z1"), duplicate.arg(QStringLiteral("Z1"))}, // added on the other terminal
        // As the server compares names: Turkish letters without case, trailing blanks aside, and
        // dotted and dotless i as one letter.
        {QStringLiteral("ÇARDAK"), duplicate.arg(QStringLiteral("ÇARDAK"))},
        {QStringLiteral("Çardak "), duplicate.arg(QStringLiteral("Çardak "))},
        {QStringLiteral("VİP"), duplicate.arg(QStringLiteral("VİP"))},
        {QStringLiteral("Vıp"), duplicate.arg(QStringLiteral("Vıp"))},
        {QString(), QStringLiteral("Masa adı boş olamaz.")},
        {QStringLiteral("m2"), {}}, // its own name
        {QStringLiteral("M9"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString before = tableName(t, 2);
        DefsTerminal::type(tables(), 1, col(tables(), "Masa"), c.name);
        t.press(MasaTan1, Nav::Post);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(t.errors, QStringList{c.error});
            EXPECT_EQ(tableName(t, 2), before);
            // The row stays in editing, with the name typed, until the user changes or drops it.
            EXPECT_TRUE(MasaTan1->qMasaTanim1.isEditing());
            EXPECT_EQ(tables()->displayText(1, col(tables(), "Masa")), c.name);
            t.press(MasaTan1, Nav::Cancel);
            EXPECT_EQ(tables()->displayText(1, col(tables(), "Masa")), before);
        } else {
            EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
            EXPECT_EQ(tableName(t, 2), c.name);
        }
        t.errors.clear();
    }

    // A new table with a taken name: refused on leaving the row as well; the window stays open
    // while the row cannot be saved.
    t.press(MasaTan1, Nav::Insert);
    const int row = MasaTan1->qMasaTanim1.currentRow();
    DefsTerminal::type(tables(), row, col(tables(), "Masa"), QStringLiteral("T2"));
    MasaTan1->close();
    EXPECT_EQ(t.errors, QStringList{duplicate.arg(QStringLiteral("T2"))});
    EXPECT_TRUE(MasaTan1->isVisible());
    DefsTerminal::type(tables(), row, col(tables(), "Masa"), QStringLiteral("T3"));
    chooseHall(row, QStringLiteral("Teras"));
    MasaTan1->close();
    EXPECT_FALSE(MasaTan1->isVisible());
    EXPECT_EQ(t.value(QStringLiteral("SELECT Salon FROM MasaTanim WHERE Masa='T3'")).toString(), QStringLiteral("Teras"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM MasaTanim")).toInt(), 8);
    EXPECT_EQ(tables()->footerText(), QStringLiteral("5"));
}

// The old value a save is conditional on is compared exactly: a name changed elsewhere in case
// or trailing blanks only is a change all the same, and is not written over.
TEST(Tables, ANameChangedElsewhereOnlyInCaseIsNotOverwritten)
{
    DefsTerminal t;
    MasaTan1->show();
    auto other = t.term.testDb().connect();
    for (const char* theirs : {"t1", "T1 "}) {
        SCOPED_TRACE(theirs);
        platform::Query rename(*other, QStringLiteral("UPDATE MasaTanim SET Masa=:m WHERE Id=3"));
        rename.setParam(QStringLiteral("m"), QString::fromLatin1(theirs));
        rename.execSql();
        DefsTerminal::type(tables(), 2, col(tables(), "Masa"), QStringLiteral("T5"));
        t.press(MasaTan1, Nav::Post);
        EXPECT_EQ(t.errors.size(), 1);
        EXPECT_EQ(tableName(t, 3), QString::fromLatin1(theirs));
        EXPECT_TRUE(MasaTan1->qMasaTanim1.isEditing());
        t.press(MasaTan1, Nav::Cancel);
        t.errors.clear();
    }
}

TEST(Halls, ARenamedHallTakesItsTablesAndAHallWithTablesStays)
{
    DefsTerminal t;
    SalonTan1->show();
    MasaTan1->show();
    const int name = col(halls(), "SalonAdi");

    DefsTerminal::type(halls(), 0, name, QStringLiteral("Bahçe"));
    t.press(SalonTan1, Nav::Post);
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(hallOfTables(t), QStringList({"M1@Bahçe", "M2@Bahçe", "T1@Teras", "T2@Teras"}));
    // The table window shows them in their new hall, which its hall list offers.
    EXPECT_EQ(tables()->displayText(0, col(tables(), "Salon")), QStringLiteral("Bahçe"));
    chooseHall(2, QStringLiteral("Bahçe"));
    t.press(MasaTan1, Nav::Cancel);

    // Another hall's name is refused, in any case, and so is no name.
    for (const auto& [typed, error] : {std::pair{QStringLiteral("bahçe"), QStringLiteral("\"bahçe\" adında bir salon zaten var.")},
                                       std::pair{QStringLiteral("BAHÇE"), QStringLiteral("\"BAHÇE\" adında bir salon zaten var.")},
                                       std::pair{QString(), QStringLiteral("Salon adı boş olamaz.")}}) {
        DefsTerminal::type(halls(), 1, name, typed);
        t.press(SalonTan1, Nav::Post);
        EXPECT_EQ(t.errors, QStringList{error});
        t.press(SalonTan1, Nav::Cancel);
        t.errors.clear();
    }
    EXPECT_EQ(hallOfTables(t), QStringList({"M1@Bahçe", "M2@Bahçe", "T1@Teras", "T2@Teras"}));

    // Renamed meanwhile on another terminal: this rename is refused and changes nothing.
    auto other = t.term.testDb().connect();
    other->execScript(QStringLiteral("UPDATE SalonTan SET SalonAdi='Veranda' WHERE Id=2"));
    other->execScript(QStringLiteral("UPDATE MasaTanim SET Salon='Veranda' WHERE Salon='Teras'"));
    DefsTerminal::type(halls(), 1, name, QStringLiteral("Kış Bahçesi"));
    t.press(SalonTan1, Nav::Post);
    EXPECT_EQ(t.errors.size(), 1);
    EXPECT_EQ(t.value(QStringLiteral("SELECT SalonAdi FROM SalonTan WHERE Id=2")).toString(), QStringLiteral("Veranda"));
    EXPECT_EQ(hallOfTables(t), QStringList({"M1@Bahçe", "M2@Bahçe", "T1@Veranda", "T2@Veranda"}));
    t.press(SalonTan1, Nav::Cancel);
    t.press(SalonTan1, Nav::Refresh);
    t.errors.clear();

    // A hall with tables is not deleted; an empty one is, after the question.
    ScriptedDialogs& d = t.dialogs;
    d.expectConfirm(QStringLiteral("Kayıt silinsin mi?"), DlgAnswer::Yes);
    DefsTerminal::clickCell(halls(), 0, name);
    t.press(SalonTan1, Nav::Delete);
    d.verify();
    EXPECT_EQ(t.errors, QStringList{QStringLiteral(
        "\"Bahçe\" salonunda masalar var; salon silinemez. Önce masalarını silin ya da başka salona taşıyın.")});
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM SalonTan")).toInt(), 2);

    t.press(SalonTan1, Nav::Insert);
    DefsTerminal::type(halls(), SalonTan1->qSalonTanim1.currentRow(), name, QStringLiteral("Boş"));
    t.press(SalonTan1, Nav::Post);
    EXPECT_EQ(halls()->footerText(), QStringLiteral("3"));
    d.expectConfirm(QStringLiteral("Kayıt silinsin mi?"), DlgAnswer::No);
    t.press(SalonTan1, Nav::Delete);
    d.expectConfirm(QStringLiteral("Kayıt silinsin mi?"), DlgAnswer::Yes);
    t.press(SalonTan1, Nav::Delete);
    d.verify();
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM SalonTan WHERE SalonAdi='Boş'")).toInt(), 0);
    EXPECT_EQ(halls()->footerText(), QStringLiteral("2"));
}

TEST(Halls, AHallRenamedElsewhereIsNeitherDeletedNorGivenTablesUnderItsOldName)
{
    DefsTerminal t;
    SalonTan1->show();
    MasaTan1->show();
    // Another terminal renames "Teras", whose tables go along; this window still shows "Teras".
    auto other = t.term.testDb().connect();
    other->execScript(QStringLiteral("UPDATE SalonTan SET SalonAdi='Veranda' WHERE Id=2"));
    other->execScript(QStringLiteral("UPDATE MasaTanim SET Salon='Veranda' WHERE Salon='Teras'"));

    t.dialogs.expectConfirm(QStringLiteral("Kayıt silinsin mi?"), DlgAnswer::Yes);
    DefsTerminal::clickCell(halls(), 1, col(halls(), "SalonAdi"));
    t.press(SalonTan1, Nav::Delete);
    t.dialogs.verify();
    EXPECT_EQ(t.errors, QStringList{QStringLiteral(
        "\"Teras\" salonu başka bir terminalde değiştirilmiş; silinmedi. Listeyi yenileyin.")});
    EXPECT_EQ(t.value(QStringLiteral("SELECT SalonAdi FROM SalonTan WHERE Id=2")).toString(), QStringLiteral("Veranda"));
    EXPECT_EQ(hallOfTables(t), QStringList({"M1@Salon", "M2@Salon", "T1@Veranda", "T2@Veranda"}));
    EXPECT_EQ(halls()->footerText(), QStringLiteral("2"));

    t.errors.clear();

    // The table window's hall list still offers "Teras": a table moved there would be on no tab.
    chooseHall(0, QStringLiteral("Teras"));
    t.press(MasaTan1, Nav::Post);
    EXPECT_EQ(t.errors, QStringList{QStringLiteral(
        "\"Teras\" adında bir salon artık yok; masa kaydedilmedi. Salon listesini yenileyin.")});
    EXPECT_TRUE(MasaTan1->qMasaTanim1.isEditing());
    t.press(MasaTan1, Nav::Cancel);
    EXPECT_EQ(hallOfTables(t), QStringList({"M1@Salon", "M2@Salon", "T1@Veranda", "T2@Veranda"}));
}

TEST(Pickers, StoreTheFileNameOnlyAndACancelChangesNothing)
{
    DefsTerminal t;
    MasaTan1->show();
    YaziciTanim1->show();
    struct Window {
        platform::DataGrid* grid;
        platform::Query* q;
        QString field;
        QString title;
    } windows[] = {
        {tables(), &MasaTan1->qMasaTanim1, QStringLiteral("MasaResmi"), QString()},
        {gridOf(YaziciTanim1), &YaziciTanim1->qYaziciTanim1, QStringLiteral("DizaynAdi"),
         QStringLiteral("Dizayn Dosyası Seç")},
    };
    struct Case {
        std::optional<QString> picked; // unset: cancelled
        QString stored;                // "" : unchanged
    } cases[] = {
        {QStringLiteral("D:\\Veri\\Images\\Masa2.bmp"), QStringLiteral("Masa2.bmp")},
        {QStringLiteral("/home/kasa/Images/Kare.frf"), QStringLiteral("Kare.frf")},
        {std::nullopt, QString()},
    };
    for (const Window& w : windows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(w.field.toStdString() + " " + c.picked.value_or(QStringLiteral("<cancel>")).toStdString());
            const int column = w.grid->columnOf(w.field);
            const QString before = w.grid->displayText(1, column);
            testsupport::ScriptedDialogs::Prompt p;
            p.kind = testsupport::ScriptedDialogs::Kind::PickFile;
            p.caption = w.title;
            p.path = c.picked;
            t.dialogs.expect(p);
            DefsTerminal::pressCellButton(w.grid, 1, column);
            t.dialogs.verify();
            EXPECT_EQ(w.q->currentRow(), 1);
            if (c.stored.isEmpty()) {
                EXPECT_FALSE(w.q->isEditing());
                EXPECT_EQ(w.grid->displayText(1, column), before);
            } else {
                EXPECT_TRUE(w.q->isEditing());
                EXPECT_EQ(w.grid->displayText(1, column), c.stored);
                w.q->post();
            }
        }
    }
    EXPECT_EQ(t.value(QStringLiteral("SELECT MasaResmi FROM MasaTanim WHERE Id=2")).toString(), QStringLiteral("Kare.frf"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT DizaynAdi FROM YaziciTanim WHERE Id=2")).toString(), QStringLiteral("Kare.frf"));
}

TEST(Halls, ANewHallWithTwoTablesIsANewTabAfterARestart)
{
    DefsTerminal t;
    SalonTan1->show();
    t.press(SalonTan1, Nav::Insert);
    DefsTerminal::type(halls(), SalonTan1->qSalonTanim1.currentRow(), col(halls(), "SalonAdi"), QStringLiteral("Bahçe"));
    t.press(SalonTan1, Nav::Post);

    MasaTan1->show();
    struct Table {
        QString name;
        QPoint at;
    } added[] = {{QStringLiteral("B1"), {20, 30}}, {QStringLiteral("B2"), {150, 30}}};
    for (const Table& a : added) {
        t.press(MasaTan1, Nav::Last);
        t.press(MasaTan1, Nav::Insert);
        const int row = MasaTan1->qMasaTanim1.currentRow();
        DefsTerminal::type(tables(), row, col(tables(), "Masa"), a.name);
        chooseHall(row, QStringLiteral("Bahçe"));
        DefsTerminal::type(tables(), row, col(tables(), "Poz_X"), QString::number(a.at.x()));
        DefsTerminal::type(tables(), row, col(tables(), "Poz_Y"), QString::number(a.at.y()));
        t.press(MasaTan1, Nav::Post);
    }
    ASSERT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();

    t.term.restart();
    QTabBar* bar = Menu1->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->tabBar();
    ASSERT_TRUE(bar->isTabVisible(2));
    EXPECT_EQ(bar->tabText(2), QStringLiteral("Bahçe"));
    t.hallTab(2);
    ASSERT_EQ(Menu1->tableButtons().size(), 2);
    for (const Table& a : added)
        EXPECT_EQ(t.button(a.name)->pos(), a.at) << a.name.toStdString();
}

TEST(Tables, ATableHoldingABillIsNotDeleted)
{
    DefsTerminal t;
    MasaTan1->show();
    // Another terminal opens a bill on T2 after this list was read (it still shows 0).
    t.term.testDb().connect()->execScript(QStringLiteral("UPDATE MasaTanim SET Durum=50 WHERE Masa='T2';"));
    struct Case {
        int row;
        QString error;
        int left;
    } cases[] = {
        {3, QStringLiteral("Masada açık adisyon var (50); masa silinemez."), 4},
        {2, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        t.errors.clear();
        DefsTerminal::clickCell(tables(), c.row, col(tables(), "Masa"));
        t.dialogs.expectConfirm(QStringLiteral("Kayıt silinsin mi?"), DlgAnswer::Yes);
        t.press(MasaTan1, Nav::Delete);
        t.dialogs.verify();
        EXPECT_EQ(t.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM MasaTanim")).toInt(), c.left);
        EXPECT_EQ(tables()->recordCount(), c.left);
    }
}

// The states change all day: each opening of the window shows them as they are then, with bills
// opened and paid here or on another terminal since the last look.
TEST(Tables, EachOpeningShowsTheStatesAsTheyAreNow)
{
    DefsTerminal t;
    auto other = t.term.testDb().connect();
    const struct {
        const char* change;
        QString m1, t2;
    } steps[] = {
        {"UPDATE MasaTanim SET Durum=41 WHERE Masa='M1'; UPDATE MasaTanim SET Durum=-1 WHERE Masa='T2';",
         QStringLiteral("41"), QStringLiteral("-1")},
        // The bill paid, the reservation over.
        {"UPDATE MasaTanim SET Durum=0 WHERE Masa IN ('M1', 'T2');", QStringLiteral("0"), QStringLiteral("0")},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.change);
        other->execScript(QString::fromLatin1(s.change));
        t.mainMenu(QStringLiteral("Tanımlar"), QStringLiteral("Masa Tanımları"));
        ASSERT_TRUE(MasaTan1->isVisible());
        EXPECT_EQ(tables()->displayText(0, col(tables(), "Durum")), s.m1);
        EXPECT_EQ(tables()->displayText(3, col(tables(), "Durum")), s.t2);
        MasaTan1->close();
    }
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
}
