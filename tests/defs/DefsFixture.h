#pragma once
// A started terminal with the definition windows, and a user's means on their grids: clicking
// a cell, typing into it, the navigator's buttons, a cell's button.
#include "kelvo/KelvoFixture.h"

#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/MasaTan.h"
#include "kelvora/backoffice/SalonTan.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/ErrorGuard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace defs {

using platform::DbNavigator;
using Nav = platform::DbNavigator::Button;
using kelvotest::ScriptedDialogs;
using kelvotest::DlgAnswer;

// Two halls with two tables each, two waiters, three product groups, two kitchen printers.
inline const QString kDefinitions = QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon'), (2, 'Teras');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi) VALUES
  (1, 'M1', 'Salon', 0, 10, 10, ''),
  (2, 'M2', 'Salon', 0, 110, 10, ''),
  (3, 'T1', 'Teras', 0, 10, 10, ''),
  (4, 'T2', 'Teras', 0, 110, 10, '');
INSERT INTO Plasiyerler (Id, Kod, Satici, Depo, Oran, Parola) VALUES
  (1, 'G1', 'Ayşe', 'Merkez Depo', 0, '1111'),
  (2, 'G2', 'Mehmet', 'Merkez Depo', 2.5, '2222');
INSERT INTO Gruplar (Id, Grup) VALUES (1, 'Izgara'), (2, 'İçecek'), (3, 'Tatlı');
INSERT INTO YaziciTanim (Id, YaziciAdi, DizaynAdi, GrupAdi) VALUES
  (1, 'Mutfak', 'Mutfak1.frf', '5'),
  (2, 'Bar', 'Bar.frf', '2');
)");

// The grid and navigator of a definition window.
template <class Form>
platform::DataGrid* gridOf(Form* f)
{
    return f->template findChild<platform::DataGrid*>(QStringLiteral("cxGrid1"));
}
template <class Form>
DbNavigator* navigatorOf(Form* f)
{
    return f->template findChild<DbNavigator*>(QStringLiteral("DBNavigator1"));
}

class DefsTerminal : public kelvotest::Terminal {
public:
    explicit DefsTerminal(const QString& rows = kDefinitions) : Terminal(rows)
    {
        startUp();
        previousSink_ = platform::setErrorSink([this](const QString& m) { errors << m; });
    }
    ~DefsTerminal() { platform::setErrorSink(previousSink_); }

    // Clicks a cell of a grid.
    static void clickCell(platform::DataGrid* g, int row, int column)
    {
        QTableView* v = g->view();
        const QRect r = v->visualRect(v->model()->index(row, column));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Clicks a cell, opens its editor with F2 and types the text over its content; Enter ends it.
    static void type(platform::DataGrid* g, int row, int column, const QString& text, bool enter = true)
    {
        clickCell(g, row, column);
        QTest::keyClick(g->view(), Qt::Key_F2);
        QLineEdit* e = editor<QLineEdit>(g);
        ASSERT_NE(e, nullptr) << "no editor on " << row << "," << column;
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeText(e, text);
        if (enter) {
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents(); // the editor ends from a queued call
        }
    }
    // Key presses for each character, Turkish letters included.
    static void typeText(QWidget* w, const QString& text)
    {
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Clicks the button of a cell with the mouse.
    static void pressCellButton(platform::DataGrid* g, int row, int column)
    {
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, g->cellButtonRect(row, column).center());
    }
    // The open cell editor of a grid.
    template <class T>
    static T* editor(platform::DataGrid* g)
    {
        for (T* w : g->view()->viewport()->findChildren<T*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    template <class Form>
    static void press(Form* f, Nav b)
    {
        QToolButton* tb = navigatorOf(f)->button(b);
        ASSERT_TRUE(tb->isVisible() && tb->isEnabled()) << tb->objectName().toStdString();
        QTest::mouseClick(tb, Qt::LeftButton);
    }
    // The cell texts of a grid row, as shown.
    static QStringList rowText(platform::DataGrid* g, int row)
    {
        QStringList t;
        for (int c = 0; c < g->columns().size(); ++c)
            if (g->columns()[c].visible)
                t << g->displayText(row, c);
        return t;
    }

    QStringList errors;

private:
    platform::ErrorSink previousSink_;
};

} // namespace defs
