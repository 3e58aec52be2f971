// Kitchen printer definitions: the group mask, editing in the grid, and what the spooler and the
// order window see of it without a restart.
#include "DefsFixture.h"

#include "kelvora/data/GroupMask.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/ui/AppError.h"
#include "support/Columns.h"

#include <QAbstractItemView>

using namespace defs;
using namespace kelvora::data;

TEST(GroupMask, EncodingAndDisplay)
{
    const QStringList three{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QStringList many;
    for (int i = 0; i < 64; ++i)
        many << QStringLiteral("G%1").arg(i);
    struct Case {
        const char* name;
        QList<int> ticked;
        QString stored;
        QStringList pickList;
        QString shown;
    } cases[] = {
        {"first and third", {0, 2}, QStringLiteral("5"), three, QStringLiteral("A','C")},
        {"none", {}, QStringLiteral("0"), three, QStringLiteral("Grup Seç")},
        {"one", {1}, QStringLiteral("2"), three, QStringLiteral("B")},
        {"bit 63 as an unsigned number", {0, 63}, QStringLiteral("9223372036854775809"), many,
         QStringLiteral("G0','G63")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maskText(c.ticked), c.stored);
        EXPECT_EQ(maskBits(c.stored), c.ticked);
        EXPECT_EQ(maskDisplay(maskNames(c.stored, c.pickList)), c.shown);
    }

    // Stored texts read back: bits beyond the list show nothing; no number ticks nothing.
    struct Stored {
        QString stored;
        QString shown;
    } stored[] = {
        {QStringLiteral("13"), QStringLiteral("A','C")}, // bit 3 has no item
        {QStringLiteral("18446744073709551615"), QStringLiteral("A','B','C")},
        {QStringLiteral("-1"), QStringLiteral("A','B','C")}, // all 64 bits, stored signed
        {QStringLiteral("-9223372036854775809"), QStringLiteral("Grup Seç")}, // beyond 64 bits
        {QStringLiteral("abc"), QStringLiteral("Grup Seç")},
        {QString(), QStringLiteral("Grup Seç")},
    };
    for (const Stored& s : stored)
        EXPECT_EQ(maskDisplay(maskNames(s.stored, three)), s.shown) << s.stored.toStdString();

    // Bit 63 set: the unsigned text this program stores and the signed one the other engine or
    // an older program stores are the same groups.
    const struct {
        const char* unsignedText;
        const char* signedText;
        QList<int> bits;
    } forms[] = {
        {"9223372036854775808", "-9223372036854775808", {63}},
        {"9223372036854775809", "-9223372036854775807", {0, 63}},
        {"18446744073709551615", "-1", [] { QList<int> all; for (int i = 0; i < 64; ++i) all << i; return all; }()},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.signedText);
        EXPECT_EQ(maskBits(QString::fromLatin1(f.unsignedText)), f.bits);
        EXPECT_EQ(maskBits(QString::fromLatin1(f.signedText)), f.bits);
        EXPECT_EQ(maskNames(QString::fromLatin1(f.signedText), many), maskNames(QString::fromLatin1(f.unsignedText), many));
    }

    EXPECT_THROW(maskText({64}), platform::AppError);
}

namespace {

platform::DataGrid* grid() { return gridOf(YaziciTanim1); }

// Opens the group cell's check list, ticks or unticks the items at these positions with the
// mouse, and closes the list.
void toggleGroups(int row, const QList<int>& items)
{
    DefsTerminal::clickCell(grid(), row, TYaziciTanim1::GroupsColumn);
    QTest::keyClick(grid()->view(), Qt::Key_F2);
    auto* box = DefsTerminal::editor<QComboBox>(grid());
    ASSERT_NE(box, nullptr);
    QCoreApplication::processEvents(); // the list opens with the editor
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    for (int i : items)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(i, 0)).center());
    ASSERT_TRUE(list->isVisible()) << "the list closed on a tick";
    box->hidePopup();
}

// The order window's printer menu as "caption=tag".
QStringList printerMenu()
{
    SiparisForm1->show();
    SiparisForm1->close();
    QStringList items;
    for (QAction* a : SiparisForm1->suiPopupMenu2->actions())
        items << a->text() + QLatin1Char('=') + a->data().toString();
    return items;
}

struct SpoolerView {
    QString design;
    QString groups;
    bool operator==(const SpoolerView&) const = default;
};
std::ostream& operator<<(std::ostream& os, const SpoolerView& v)
{
    return os << v.design.toStdString() << " / " << v.groups.toStdString();
}
QList<SpoolerView> spoolerView()
{
    QList<SpoolerView> v;
    for (int i = 0; i < YaziciTanim1->definitionCount(); ++i)
        v << SpoolerView{YaziciTanim1->definitionDesign(i), YaziciTanim1->definitionGroups(i)};
    return v;
}

} // namespace

TEST(Printers, TickedGroupsAreStoredAsTheMaskAndSeenAtOnce)
{
    DefsTerminal t;
    YaziciTanim1->show();
    ASSERT_EQ(spoolerView(), (QList<SpoolerView>{{QStringLiteral("Mutfak1.frf"), QStringLiteral("Izgara','Tatlı")},
                                                 {QStringLiteral("Bar.frf"), QStringLiteral("İçecek")}}));

    // Bar: İçecek off, Izgara and Tatlı on.
    toggleGroups(1, {1, 0, 2});
    EXPECT_EQ(grid()->displayText(1, TYaziciTanim1::GroupsColumn), QStringLiteral("Izgara','Tatlı"));
    // Mutfak: everything off.
    toggleGroups(0, {0, 2});
    EXPECT_EQ(t.value(QStringLiteral("SELECT GrupAdi FROM YaziciTanim WHERE Id=2")).toString(), QStringLiteral("5"));
    t.press(YaziciTanim1, Nav::Post);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.value(QStringLiteral("SELECT GrupAdi FROM YaziciTanim WHERE Id=1")).toString(), QStringLiteral("0"));
    EXPECT_EQ(spoolerView(), (QList<SpoolerView>{{QStringLiteral("Mutfak1.frf"), QStringLiteral("Grup Seç")},
                                                 {QStringLiteral("Bar.frf"), QStringLiteral("Izgara','Tatlı")}}));
    EXPECT_EQ(YaziciTanim1->definitionGroupNames(1), QStringList({QStringLiteral("Izgara"), QStringLiteral("Tatlı")}));
    EXPECT_TRUE(YaziciTanim1->definitionGroupNames(0).isEmpty());

    // A new definition, inserted before Bar: name typed, design picked, two groups ticked,
    // saved by the navigator.
    ScriptedDialogs& d = t.dialogs;
    t.press(YaziciTanim1, Nav::Last);
    t.press(YaziciTanim1, Nav::Insert);
    const int row = YaziciTanim1->qYaziciTanim1.currentRow();
    DefsTerminal::type(grid(), row, TYaziciTanim1::NameColumn, QStringLiteral("Tatlıcı"));
    d.expectPickFile(t.term.dir() + QStringLiteral("/Tatli.frf"));
    DefsTerminal::pressCellButton(grid(), row, TYaziciTanim1::DesignColumn);
    d.verify();
    toggleGroups(row, {1, 2});
    // Before it is saved, the spooler and the printer menu already see it, as the grid shows it.
    EXPECT_EQ(spoolerView().value(row), (SpoolerView{QStringLiteral("Tatli.frf"), QStringLiteral("İçecek','Tatlı")}));
    t.press(YaziciTanim1, Nav::Post);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    const QString id = t.value(QStringLiteral("SELECT Id FROM YaziciTanim WHERE YaziciAdi='Tatlıcı'")).toString();
    EXPECT_EQ(t.value(QStringLiteral("SELECT DizaynAdi || ' ' || GrupAdi FROM YaziciTanim WHERE Id=") + id).toString(),
              QStringLiteral("Tatli.frf 6"));
    EXPECT_EQ(printerMenu(), QStringList({QStringLiteral("Mutfak=1"), QStringLiteral("Tatlıcı=") + id, QStringLiteral("Bar=2")}));

    // A renamed and a deleted definition change the menu as well.
    DefsTerminal::type(grid(), 0, TYaziciTanim1::NameColumn, QStringLiteral("Ocak"));
    d.expectConfirm(QStringLiteral("Kayıt silinsin mi?"), DlgAnswer::Yes);
    DefsTerminal::clickCell(grid(), 2, TYaziciTanim1::NameColumn);
    t.press(YaziciTanim1, Nav::Delete);
    d.verify();
    EXPECT_EQ(printerMenu(), QStringList({QStringLiteral("Ocak=1"), QStringLiteral("Tatlıcı=") + id}));
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM YaziciTanim")).toInt(), 2);
    EXPECT_EQ(YaziciTanim1->definitionCount(), 2);
}

TEST(Printers, ADoubleClickOpeningTheGroupListTicksNothing)
{
    DefsTerminal t;
    YaziciTanim1->show();
    const QString stored = t.value(QStringLiteral("SELECT GrupAdi FROM YaziciTanim WHERE Id=2")).toString();
    QTableView* v = grid()->view();
    const QPoint cell = v->visualRect(v->model()->index(1, TYaziciTanim1::GroupsColumn)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell);
    QCoreApplication::processEvents(); // the list opens with the editor
    auto* box = DefsTerminal::editor<QComboBox>(grid());
    ASSERT_NE(box, nullptr);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    // The second click's button comes up over the list, which opened under the pointer.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Esc, then the window closed: nothing was ticked, so nothing is stored.
    QTest::keyClick(list, Qt::Key_Escape);
    QCoreApplication::processEvents();
    YaziciTanim1->close();
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.value(QStringLiteral("SELECT GrupAdi FROM YaziciTanim WHERE Id=2")).toString(), stored);
    EXPECT_EQ(YaziciTanim1->definitionGroups(1), QStringLiteral("İçecek"));

    // A click made on the list still ticks.
    YaziciTanim1->show();
    toggleGroups(1, {0});
    EXPECT_EQ(YaziciTanim1->definitionGroups(1), QStringLiteral("Izgara','İçecek"));
}

TEST(Printers, GroupsBeyondTheSixtyFourthCannotBeTicked)
{
    QString rows = QStringLiteral("INSERT INTO YaziciTanim (Id, YaziciAdi, GrupAdi) VALUES (1, 'Mutfak', '0');\n");
    for (int i = 1; i <= 65; ++i)
        rows += QStringLiteral("INSERT INTO Gruplar (Id, Grup) VALUES (%1, 'G%1');\n").arg(i);
    DefsTerminal t(rows);
    YaziciTanim1->show();
    ASSERT_EQ(YaziciTanim1->cxGrid1DBTableView1GrupAdi.items.size(), 65);
    toggleGroups(0, {63, 64});
    ASSERT_EQ(t.errors, QStringList{QStringLiteral("En fazla 64 grup seçilebilir.")});
    t.press(YaziciTanim1, Nav::Post);
    EXPECT_EQ(t.value(QStringLiteral("SELECT GrupAdi FROM YaziciTanim")).toString(), QStringLiteral("9223372036854775808"));
    EXPECT_EQ(YaziciTanim1->definitionGroups(0), QStringLiteral("G64"));
}

TEST(Printers, AMaskStoredAsASignedNumberIsTheSameGroupsAndIsStoredBackUnsigned)
{
    QString rows = QStringLiteral("INSERT INTO YaziciTanim (Id, YaziciAdi, GrupAdi) VALUES (1, 'Mutfak', '-9223372036854775807');\n");
    for (int i = 0; i < 64; ++i)
        rows += QStringLiteral("INSERT INTO Gruplar (Id, Grup) VALUES (%1, 'G%2');\n").arg(i + 1).arg(i);
    DefsTerminal t(rows);
    YaziciTanim1->show();
    EXPECT_EQ(YaziciTanim1->definitionGroups(0), QStringLiteral("G0','G63"));
    EXPECT_EQ(YaziciTanim1->definitionGroupNames(0), QStringList({QStringLiteral("G0"), QStringLiteral("G63")}));
    toggleGroups(0, {1});
    t.press(YaziciTanim1, Nav::Post);
    EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'\n').toStdString();
    EXPECT_EQ(t.value(QStringLiteral("SELECT GrupAdi FROM YaziciTanim")).toString(), QStringLiteral("9223372036854775811"));
    YaziciTanim1->close();
}

TEST(Printers, TheDemosDefinitionsShowWholeAtTheWindowsSize)
{
    // The demo's printers and groups: two definitions, a design name, several groups each.
    DefsTerminal t(QStringLiteral(R"(
INSERT INTO Gruplar (Id, Grup) VALUES (1, 'Çorbalar'), (2, 'Ana Yemekler'), (3, 'Tatlılar'),
  (4, 'Sıcak İçecekler'), (5, 'Soğuk İçecekler'), (6, 'Oyun');
INSERT INTO YaziciTanim (Id, YaziciAdi, DizaynAdi, GrupAdi) VALUES
  (1, 'Mutfak', 'Mutfak1.frf', '7'), (2, 'Bar', 'Bar1.frf', '24');
)"));
    YaziciTanim1->show();
    QCoreApplication::processEvents();
    test::picture(YaziciTanim1, QStringLiteral("YaziciTanim"));
    QTableView* v = grid()->view();
    // The design cell shares its width with its "…" button.
    const int button = grid()->cellButtonRect(0, TYaziciTanim1::DesignColumn).width();
    for (int row = 0; row < 2; ++row)
        for (int c : {int(TYaziciTanim1::NameColumn), int(TYaziciTanim1::DesignColumn)}) {
            const QString text = grid()->displayText(row, c);
            EXPECT_GE(v->columnWidth(c), test::widthToShow(v, text, c == TYaziciTanim1::DesignColumn ? button : 0))
                << text.toStdString();
        }
    EXPECT_TRUE(test::fitsWithoutScrolling(v));
    YaziciTanim1->close();
}
