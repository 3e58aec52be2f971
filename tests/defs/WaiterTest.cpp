// The waiter window (modal): the password cell, typed numbers, the lists the login and the bill
// windows read; and the navigators of the four windows.
#include "DefsFixture.h"

#include "platform/db/DatasetModel.h"

#include <QStyle>

using namespace defs;

namespace {

QString waiter(DefsTerminal& t, int id, const char* field)
{
    return t.value(QStringLiteral("SELECT %1 FROM Plasiyerler WHERE Id=%2").arg(QLatin1String(field)).arg(id)).toString();
}

} // namespace

TEST(Waiters, PasswordCellNumbersAndTheListsOtherWindowsRead)
{
    // G2's password was set elsewhere, longer than this window takes.
    DefsTerminal t(kDefinitions + QStringLiteral("UPDATE Plasiyerler SET Parola='123456' WHERE Id=2;"));
    bool ran = false;
    auto window = testsupport::onModal<TGarsonTan1>([&](TGarsonTan1& f) {
        platform::DataGrid* g = gridOf(&f);
        EXPECT_EQ(g->view()->objectName(), QStringLiteral("cxGrid1DBTableView1"));
        EXPECT_EQ(DefsTerminal::rowText(g, 0), QStringList({"G1", "Ayşe", "Merkez Depo", "0", "****"}));

        // The password: at most four characters, each echoed and shown as "*".
        const int parola = g->columnOf(QStringLiteral("Parola"));
        DefsTerminal::clickCell(g, 0, parola);
        QTest::keyClick(g->view(), Qt::Key_F2);
        QLineEdit* e = DefsTerminal::editor<QLineEdit>(g);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e), '*');
        e->selectAll();
        DefsTerminal::typeText(e, QStringLiteral("567890"));
        EXPECT_EQ(e->text(), QStringLiteral("5678"));
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(g->displayText(0, parola), QStringLiteral("****"));
        // Opening the longer one and leaving it keeps it whole.
        DefsTerminal::clickCell(g, 1, parola);
        QTest::keyClick(g->view(), Qt::Key_F2);
        ASSERT_NE(DefsTerminal::editor<QLineEdit>(g), nullptr);
        QTest::keyClick(DefsTerminal::editor<QLineEdit>(g), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.qGarson1.isEditing());
        EXPECT_EQ(g->displayText(1, parola), QStringLiteral("******"));

        // Numbers are read strictly, with the decimal comma, and stored when the row is left.
        const int oran = g->columnOf(QStringLiteral("Oran"));
        struct Case {
            QString typed;
            QString stored;
            QString error;
        } cases[] = {
            {QStringLiteral("3,75"), QStringLiteral("3.75"), {}},
            {QStringLiteral("3.5"), QStringLiteral("3.75"), QStringLiteral("'3.5' geçerli bir kayan noktalı sayı değil")},
            {QStringLiteral("yok"), QStringLiteral("3.75"), QStringLiteral("'yok' geçerli bir kayan noktalı sayı değil")},
            {QStringLiteral("3000000000"), QStringLiteral("3.75"),
             QStringLiteral("Oran: değer -2147483647 ile 2147483647 arasında olmalı")},
            {QString(), QString(), {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            t.errors.clear();
            DefsTerminal::type(g, 1, oran, c.typed);
            DefsTerminal::clickCell(g, 0, oran); // leaving the row saves it
            EXPECT_EQ(t.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error});
            EXPECT_EQ(waiter(t, 2, "Oran"), c.stored);
        }
        EXPECT_EQ(waiter(t, 1, "Parola"), QStringLiteral("5678"));
        EXPECT_EQ(waiter(t, 2, "Parola"), QStringLiteral("123456"));

        // The login's fallback password is the grid's current row.
        DefsTerminal::clickCell(g, 1, g->columnOf(QStringLiteral("Kod")));
        EXPECT_EQ(f.qGarson1.fieldByName(QStringLiteral("Parola")).asString(), QStringLiteral("123456"));

        // A new waiter, still being typed when the window is closed, is saved by the closing.
        DefsTerminal::press(&f, Nav::Insert);
        const int row = f.qGarson1.currentRow();
        DefsTerminal::type(g, row, g->columnOf(QStringLiteral("Kod")), QStringLiteral("G3"));
        DefsTerminal::type(g, row, g->columnOf(QStringLiteral("Satici")), QStringLiteral("Fatma"), false);
        f.close();
        ran = true;
    }, 20000);
    t.mainMenu(QStringLiteral("Tanımlar"), QStringLiteral("Garson Tanımları"));
    ASSERT_TRUE(ran);
    EXPECT_EQ(t.value(QStringLiteral("SELECT Satici FROM Plasiyerler WHERE Kod='G3'")).toString(), QStringLiteral("Fatma"));
    // The bill windows' waiter list has it at once.
    platform::DatasetModel* list = GarsonTan1->DataSource1;
    const int kod = list->columnOf(QStringLiteral("Kod"));
    QStringList codes;
    for (int r = 0; r < list->rowCount(); ++r)
        codes << list->index(r, kod).data().toString();
    EXPECT_EQ(codes, QStringList({"G1", "G3", "G2"}));
}

TEST(Navigators, ButtonsFollowTheRowAndRefreshReadsOtherTerminals)
{
    DefsTerminal t;
    const QList<Nav> all = DbNavigator::allButtons();
    const QList<Nav> noMoves{Nav::Insert, Nav::Delete, Nav::Edit, Nav::Post, Nav::Cancel, Nav::Refresh};
    struct Window {
        platform::Form* form;
        DbNavigator* nav;
        QList<Nav> shown;
    } windows[] = {
        {GarsonTan1, navigatorOf(GarsonTan1), all},
        {SalonTan1, navigatorOf(SalonTan1), noMoves},
        {MasaTan1, navigatorOf(MasaTan1), all},
        {YaziciTanim1, navigatorOf(YaziciTanim1), all},
    };
    for (const Window& w : windows) {
        w.form->show();
        QList<Nav> shown;
        for (Nav b : all)
            if (w.nav->button(b)->isVisible())
                shown << b;
        EXPECT_EQ(shown, w.shown) << w.form->windowTitle().toStdString();
        w.form->hide();
    }

    MasaTan1->show();
    platform::DataGrid* g = gridOf(MasaTan1);
    DbNavigator* nav = navigatorOf(MasaTan1);
    auto enabled = [&] {
        QString s;
        for (Nav b : all)
            s += nav->button(b)->isEnabled() ? u'1' : u'0';
        return s;
    };
    // first prior next last insert delete edit post cancel refresh
    EXPECT_EQ(enabled(), QStringLiteral("0011111001"));
    t.press(MasaTan1, Nav::Last);
    EXPECT_EQ(enabled(), QStringLiteral("1100111001"));
    DefsTerminal::type(g, 3, g->columnOf(QStringLiteral("Garson")), QStringLiteral("Ayşe"));
    EXPECT_EQ(enabled(), QStringLiteral("1111110111"));
    // Esc on the grid drops the row's changes.
    QTest::keyClick(g->view(), Qt::Key_Escape);
    EXPECT_FALSE(MasaTan1->qMasaTanim1.isEditing());
    EXPECT_EQ(g->displayText(3, g->columnOf(QStringLiteral("Garson"))), QString());

    // Another terminal adds a table and renames one; a refresh shows both and stays on its row.
    auto other = t.term.testDb().connect();
    other->execScript(QStringLiteral("INSERT INTO MasaTanim (Masa, Salon) VALUES ('T9', 'Teras');"
                                     "UPDATE MasaTanim SET Masa='M2b' WHERE Id=2;"));
    DefsTerminal::clickCell(g, 1, 1);
    t.press(MasaTan1, Nav::Refresh);
    EXPECT_EQ(g->recordCount(), 5);
    EXPECT_EQ(MasaTan1->qMasaTanim1.currentRow(), 1);
    EXPECT_EQ(g->displayText(1, g->columnOf(QStringLiteral("Masa"))), QStringLiteral("M2b"));
    EXPECT_EQ(g->footerText(), QStringLiteral("5"));
}
