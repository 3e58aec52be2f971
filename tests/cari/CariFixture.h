/*
 * Builds a test terminal seeded with the given rows, creates its forms and opens the main menu's
 * connection on the test database, then collects every message sent to the platform error sink. On
 * teardown the card and search windows are hidden, the previous sink is restored, and any
 * collected message fails the test. Helpers drive widgets by mouse and keystrokes and read the
 * customer codes a query holds. Tests that expect an error must clear `errors` themselves before
 * the test ends.
 */
#pragma once
// A terminal with the customer windows ready: customers with and without movements, a table
// whose Id is also a customer's code, and the user's means on the search and the card.
#include "support/FakeOs.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/CariBul.h"
#include "kelvora/backoffice/CariKart.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/DatasetModel.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorGuard.h"

#include "ui_CariBul.h"
#include "ui_CariKart.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace cari {

using testsupport::DlgAnswer;
using testsupport::DlgButtons;
using testsupport::DlgIcon;

// Rows used by default: a table with Id 5 while customer code '5' also exists, and titles with an
// apostrophe, %, _ and Turkish letters. Only customer 1 has movements and a non-zero balance (Borc
// 100 − Alacak 40 = 60). Code '10' sorts before '2' as text.
inline const QString Customers = QStringLiteral(R"(
INSERT INTO SalonTan (SalonAdi) VALUES ('Bahçe');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (5, 'M5', 'Bahçe', 0);
INSERT INTO CariKart (Kod, Unvan, Yetkili, Telefon, Gsm, Sehir, Borc, Alacak) VALUES
  ('1', 'ALI BABA', 'Ali', '02125550001', '0532 111 22 33', 'İstanbul', 100, 40),
  ('2', 'VELI ALIOGLU', 'Veli', '02125550002', '', 'Ankara', 0, 0),
  ('3', 'O''BRIEN LTD', NULL, '03125550003', '+90 533 444 55 66', 'İzmir', 0, 0),
  ('4', '100% ET', NULL, '05325550004', NULL, NULL, 0, 0),
  ('5', '100 ET', NULL, NULL, NULL, NULL, 0, 0),
  ('6', 'çiçek pasajı', NULL, NULL, NULL, NULL, 0, 0),
  ('7', 'A_B GIDA', NULL, NULL, NULL, NULL, 0, 0),
  ('8', 'AXB GIDA', NULL, NULL, NULL, NULL, 0, 0),
  ('10', 'MEHMET ALI', NULL, NULL, NULL, NULL, 0, 0);
INSERT INTO CariIslem (Tarih, CariKod, Unvan, IslemTuru, Borc, Alacak, Durum) VALUES
  ('2024-01-02T00:00:00.000', '1', 'ALI BABA', 'Borç', 100, NULL, 'B'),
  ('2024-01-03T00:00:00.000', '1', 'ALI BABA', 'Borç', 20, NULL, 'B'),
  ('2024-01-04T00:00:00.000', '1', 'ALI BABA', 'Tahsilat', NULL, 30, 'A');
)");

class CariTest : public ::testing::Test {
protected:
    // Derived fixtures pass their own seed rows here instead of `Customers`.
    explicit CariTest(const QString& rows = Customers) : t(rows) {}

    void SetUp() override
    {
        t.createForms();
        Menu1->ADOConnection1.open(t.testDb().connectionText());
        errors.clear();
        // The previous sink is kept so that TearDown can put it back.
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
    }

    void TearDown() override
    {
        // The windows are hidden before the sink is restored, so anything they report while hiding
        // is still collected and checked.
        for (QWidget* w : {static_cast<QWidget*>(CariKart1), static_cast<QWidget*>(CariBul1)})
            if (w && w->isVisible())
                w->hide();
        platform::setErrorSink(previousSink);
        // On failure, every collected message is printed, one per line.
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    static Ui::TCariBul1& bul() { return *CariBul1->ui; }
    static Ui::TCariKart1& kart() { return *CariKart1->ui; }

    static void click(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        // Runs queued events so that work posted by the click is done before the test checks the
        // result.
        QCoreApplication::processEvents();
    }
    static void retype(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        // Empties the box with keystrokes (select all, delete) rather than by setting its text,
        // then types. With empty text, the box is only cleared.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        type(e, text);
    }
    // Key by key, Turkish letters included.
    static void type(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            // ASCII characters go through `keyClick` as their Latin-1 key. Any other character,
            // such as ç or İ, is sent as a press and release carrying the character as text with
            // `Key_unknown`.
            if (c.unicode() < 128) {
                QTest::keyClick(w, c.toLatin1());
                continue;
            }
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // The codes a dataset holds, in its order.
    static QStringList codes(platform::Query& q)
    {
        QStringList out;
        const int k = q.fieldIndex(QStringLiteral("Kod"));
        // A closed query yields an empty list instead of being read.
        for (int r = 0; q.isActive() && r < q.recordCount(); ++r)
            out << q.value(r, k).toString();
        return out;
    }
    static std::set<QString> codeSet(platform::Query& q)
    {
        const QStringList c = codes(q);
        return {c.begin(), c.end()};
    }

    // Runs a scalar query on the terminal's database; `count` reads the result as an int.
    QVariant db(const QString& sql) { return test::scalar(t.db(), sql); }
    int count(const QString& sql) { return db(sql).toInt(); }

    test::TestTerminal t;
    testsupport::ScriptedDialogs dialogs;
    test::FakePointer pointer;
    test::FakeLauncher launcher;
    QStringList errors;
    platform::ErrorSink previousSink;
};

} // namespace cari
