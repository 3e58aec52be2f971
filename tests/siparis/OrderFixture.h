/*
 * Gives each order-window test a fresh TestTerminal seeded with Rows plus any rows a derived
 * fixture adds, then prepares the forms in a fixed order: forms created, the main connection
 * opened on the test database, the waiter and printer queries opened, and a default waiter code
 * typed. Messages sent to the platform error sink are collected in errors for tests to assert on,
 * and the previous sink is restored in TearDown. The helpers find controls by object name, type
 * into them with key events and read single values back from the database, so a test drives the
 * window as a user would and then checks the stored rows.
 */
#pragma once
// A terminal with the order window ready: a hall of three tables, two waiters, two products,
// two kitchen printers; the waiter lookup and printer lists opened as the start-up opens them.
#include "support/ScriptedDialogs.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/data/Documents.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorGuard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace siparis {

// Tables start with Durum 0. The printers are inserted Mutfak first, so the order window's printer
// menu lists Bar second. K1's IslemTipi has surrounding spaces, yet the save test expects the
// line's Tipi as "Mamul".
inline const QString Rows = QStringLiteral(R"(
INSERT INTO SalonTan (SalonAdi) VALUES ('Bahçe');
INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M1', 'Bahçe', 0);
INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M2', 'Bahçe', 0);
INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M3', 'Bahçe', 0);
INSERT INTO Plasiyerler (Kod, Satici, Parola) VALUES ('G1', 'Ayşe', '1');
INSERT INTO Plasiyerler (Kod, Satici, Parola) VALUES ('G2', 'Mehmet', '2');
INSERT INTO StokKart (Kod, Barkod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, OzelKod2, OzelKod3, OzelKod4, OzelKod5, IslemTipi, OzelAcik1)
  VALUES ('K1', '869001', 'Köfte', 'PORS', 8, 7.5, 'Izgara', 'A2', 'A3', 'A4', 'A5', ' Mamul ', 'acı');
INSERT INTO StokKart (Kod, Barkod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, IslemTipi)
  VALUES ('K2', '869002', 'Ayran', 'ADET', 18, 12, 'İçecek', 'Mamul');
INSERT INTO YaziciTanim (YaziciAdi, DizaynAdi, GrupAdi) VALUES ('Mutfak', 'Mutfak.frf', '1');
INSERT INTO YaziciTanim (YaziciAdi, DizaynAdi, GrupAdi) VALUES ('Bar', 'Bar.frf', '2');
)");

// Derived fixtures pass extraRows to the constructor, so the database already holds them when
// SetUp runs.
class OrderTest : public ::testing::Test {
protected:
    explicit OrderTest(const QString& extraRows = {}) : t(Rows + extraRows) {}

    void SetUp() override
    {
        // Forms must exist before their queries are opened on the connection below.
        t.createForms();
        Menu1->ADOConnection1.open(t.testDb().connectionText());
        GarsonTan1->qGarson1.setSql(QStringLiteral("Select * From Plasiyerler Order By Id"));
        GarsonTan1->qGarson1.open();
        YaziciTanim1->qYaziciTanim1.setSql(QStringLiteral("SELECT * FROM YaziciTanim"));
        YaziciTanim1->qYaziciTanim1.open();
        // A new table bill comes up with waiter G1 and stores SaticiKodu G1.
        GenelTan1->findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"))->setText(QStringLiteral("G1"));
        // Cleared after setup, so a test sees only the errors its own steps raise.
        errors.clear();
        // The sink captures this fixture; restoring the returned previous sink in TearDown keeps
        // later messages out of a destroyed fixture's list.
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
    }

    void TearDown() override
    {
        if (SiparisForm1 && SiparisForm1->isVisible())
            SiparisForm1->hide();
        platform::setErrorSink(previousSink);
    }

    TSiparisForm1& w() { return *SiparisForm1; }
    // Controls by their names, as other windows and the user reach them.
    template <class T>
    static T* child(const char* name)
    {
        // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
        // returns a value; a missing control fails the test with its name and returns null.
        T* c = SiparisForm1->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QAbstractButton* button(const char* name) { return child<QAbstractButton>(name); }
    static QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    static QComboBox* waiterBox() { return child<QComboBox>("cxDBLookupComboBox1"); }
    TOrderLineGrid& grid() { return *SiparisForm1->cxGrid1TableView1; }

    static void click(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        // Lets queued slots run before the caller checks the result of the click.
        QCoreApplication::processEvents();
    }

    QVariant db(const QString& sql) { return test::scalar(t.db(), sql); }
    QVariant db(const QString& sql, qint64 id) { return db(sql.arg(id)); }
    // Holds the document number of the bill open on that table, or 0 when the table is free.
    qint64 durum(const QString& masa) { return db(QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa='%1'").arg(masa)).toLongLong(); }
    qint64 tableId(const QString& masa) { return db(QStringLiteral("SELECT Id FROM MasaTanim WHERE Masa='%1'").arg(masa)).toLongLong(); }
    int count(const QString& sql) { return db(sql).toInt(); }

    // Two lines as the product entry makes them: 2 x 7,50 at 8 % and 1 x 12 at 18 %.
    void addTwoLines()
    {
        // Amount 15 is 2 x 7.5. The text argument is stored as the line's OzelAcik5, and the last
        // argument as Yazdir (0 here, 1 on the Ayran line). The two lines total 27.
        grid().appendLine(QStringLiteral("Köfte"), 2, QStringLiteral("PORS"), 7.5, 15, 8, QStringLiteral("K1"), 1, QStringLiteral("az pişmiş"), 0);
        grid().appendLine(QStringLiteral("Ayran"), 1, QStringLiteral("ADET"), 12, 12, 18, QStringLiteral("K2"), 2, QString(), 1);
    }

    // Types an owner and picks a waiter through the header controls, as a user would.
    void chooseOwner(const QString& kod, const QString& unvan, int waiterIndex = 0)
    {
        retype(edit("cxDBButtonEdit2"), kod);
        retype(edit("cxDBButtonEdit1"), unvan);
        // setCurrentIndex alone does not emit activated, which Qt emits only on user choice, so it
        // is emitted by hand for the window's handler; index -1 leaves no waiter.
        waiterBox()->setCurrentIndex(waiterIndex);
        emit waiterBox()->activated(waiterIndex);
    }

    static void retype(QLineEdit* e, const QString& text)
    {
        // Select-all and backspace clear the old text through key events, so the edit's change
        // handlers run as they would for a user.
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }

public:
    // Enabled states of suiButton1, suiButton5 and suiButton9, in the order buttons() reads them;
    // the defaulted == lets EXPECT_EQ compare whole sets.
    struct Buttons {
        bool kaydet, yazdir, yeni;
        bool operator==(const Buttons&) const = default;
    };

protected:
    Buttons buttons()
    {
        return {button("suiButton1")->isEnabled(), button("suiButton5")->isEnabled(), button("suiButton9")->isEnabled()};
    }

    test::TestTerminal t;
    testsupport::ScriptedDialogs dialogs;
    QStringList errors;
    // Set from the return value of setErrorSink in SetUp.
    platform::ErrorSink previousSink;
};

// Lets gtest print both sides when a Buttons comparison fails.
inline std::ostream& operator<<(std::ostream& os, const OrderTest::Buttons& b)
{
    return os << "Kaydet=" << b.kaydet << " Yazdır=" << b.yazdir << " Yeni=" << b.yeni;
}

} // namespace siparis
