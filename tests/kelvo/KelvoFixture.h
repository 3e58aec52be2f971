#pragma once
// A terminal on a small restaurant, started as the program starts, with the user's means:
// pressing and clicking table buttons, choosing table-menu items, the timer's ticks.
#include "support/FakeOs.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTerminal.h"
#include "support/QtPrinters.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/Login.h"
#include "kelvora/front/TableButton.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvotest {

using testsupport::DlgAnswer;
using testsupport::ScriptedDialogs;

// Two halls; in "Salon": M1 free, M2 reserved, M3 with bill 7 (two lines), M4 with bill 8.
inline const QString kRestaurant = QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon'), (2, 'Teras');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi) VALUES
  (1, 'M1', 'Salon', 0, 10, 10, ''),
  (2, 'M2', 'Salon', -1, 110, 10, ''),
  (3, 'M3', 'Salon', 7, 210, 10, ''),
  (4, 'M4', 'Salon', 8, 310, 10, ''),
  (5, 'T1', 'Teras', 0, 10, 10, '');
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan) VALUES
  (7, 'Adisyon', 'Acik', '3', 'M3'),
  (8, 'Adisyon', 'Acik', '4', 'M4');
INSERT INTO StokKal (FisNo, Aciklama, Miktar) VALUES (7, 'Çay', 2), (7, 'Su', 1), (8, 'Kahve', 1);
)");

inline void writePicture(const QString& dir, const QString& name)
{
    QDir(dir).mkpath(QStringLiteral("Images"));
    QImage img(24, 24, QImage::Format_RGB32);
    img.fill(Qt::darkYellow);
    ASSERT_TRUE(img.save(dir + QStringLiteral("/Images/") + name, "BMP"));
}

using testsupport::runProgramLoop;

class Terminal {
public:
    explicit Terminal(const QString& rows = kRestaurant, const QString& firm = QStringLiteral("TEST"))
        : term(rows, firm)
        , login(testsupport::onModal<TLogin1>([this](TLogin1& f) {
            ++logins;
            if (onLogin)
                onLogin(f);
            test::logIn(f);
        }))
    {
        writePicture(term.dir(), QStringLiteral("Default.bmp"));
    }

    void startUp() { term.startUp(); }
    platform::Database& db() { return term.db(); }

    kelvora::TableButton* button(const QString& table)
    {
        kelvora::TableButton* b = Menu1->tableButton(table);
        EXPECT_NE(b, nullptr) << "no button " << table.toStdString();
        return b;
    }
    QString hint(const QString& table)
    {
        kelvora::TableButton* b = Menu1->tableButton(table);
        return b ? b->toolTip() : QStringLiteral("<none>");
    }
    void rightPress(const QString& table)
    {
        QTest::mousePress(button(table), Qt::RightButton);
        QTest::mouseRelease(button(table), Qt::RightButton);
    }
    void click(const QString& table) { QTest::mouseClick(button(table), Qt::LeftButton); }
    // Chooses an item of the open table menu as the mouse does.
    void choose(int position)
    {
        QMenu* m = Menu1->PopupMenu1;
        ASSERT_TRUE(m->isVisible()) << "table menu is not open";
        QAction* a = Menu1->popupItem(position);
        ASSERT_TRUE(a->isEnabled()) << a->text().toStdString() << " is disabled";
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        m->hide();
    }
    // Opens the table menu on a table and chooses an item.
    void menu(const QString& table, int position)
    {
        rightPress(table);
        choose(position);
    }
    // Chooses an item of the main menu as the mouse does: its title in the bar, then the item
    // (no item: the title alone, for an item of the bar itself).
    void mainMenu(const QString& title, const QString& item = {})
    {
        auto find = [](const QList<QAction*>& actions, const QString& text) -> QAction* {
            for (QAction* a : actions)
                if (a->text() == text)
                    return a;
            return nullptr;
        };
        QMenuBar* bar = Menu1->MainMenu1;
        QAction* top = find(bar->actions(), title);
        ASSERT_NE(top, nullptr) << "no menu " << title.toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        if (item.isEmpty())
            return;
        QMenu* m = top->menu();
        ASSERT_TRUE(m && m->isVisible()) << title.toStdString() << " did not open";
        QAction* a = find(m->actions(), item);
        ASSERT_NE(a, nullptr) << "no item " << item.toStdString();
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
        m->hide();
    }
    // Clicks the tab of the n-th hall (from 0).
    void hallTab(int n)
    {
        QTabBar* bar = Menu1->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"))->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(n).center());
    }
    // One tick, and the kitchen spooler's pass it started, to its end.
    void tick()
    {
        Menu1->Timer1.fire();
        while (Menu1->spoolerRunning())
            QCoreApplication::processEvents();
    }
    QString pane(const char* name)
    {
        auto* l = Menu1->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    QVariant value(const QString& sql) { return test::scalar(db(), sql); }
    qint64 state(const QString& table)
    {
        platform::Query q(db(), QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa=:m"));
        q.setParam(QStringLiteral("m"), table);
        q.open();
        return q.field(0).asInteger();
    }

    test::FakePointer pointer;
    ScriptedDialogs dialogs;
    test::TestTerminal term;
    int logins = 0;
    std::function<void(TLogin1&)> onLogin;
    testsupport::ModalDriverScope login;
};

} // namespace kelvotest
