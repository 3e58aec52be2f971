#pragma once
// One day of documents of every kind and payment kind, with lines for the sales report, and the
// two report dialogs ready on the main window's connection. The day is 1 March 2024; the clock
// stands at 23:00 that day.
#include "support/FakeOs.h"
#include "support/ScriptedDialogs.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/data/DailyReports.h"
#include "kelvora/front/Kelvo.h"
#include "platform/ui/ErrorGuard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace kelvora::data {
inline void PrintTo(const DailySums& s, std::ostream* os)
{
    *os << "nakit " << s.nakit << " pos " << s.pos << " cari " << s.cari << " iade " << s.iade
        << " degis " << s.degis << " ind " << s.ind;
}
} // namespace kelvora::data

namespace daily {

inline const QDate Day(2024, 3, 1);

inline QDateTime on(QDate d, int h, int m, int s = 0)
{
    return QDateTime(d, QTime(h, m, s));
}

inline QDateTime at(int h, int m, int s = 0)
{
    return on(Day, h, m, s);
}

struct Doc {
    int id;
    const char* kind;
    const char* tipi;
    QDateTime tarih;
    const char* waiter;
    double toplam;
    std::optional<double> alinan;
    double indirim;
};

// Figures over the whole day (00:00 to 23:00), every waiter:
//   cash     120 + (100 - 70) + 40 + 3 + 6 + 8 = 207 (cash-paid, and the card documents' rest)
//   card     70
//   account  50 (its discount of 7 is not a discount figure)
//   returns  20, exchanges 15 (whatever their payment kind)
//   discount 5 + 2,50 = 7,50
inline const std::vector<Doc> Docs = {
    {1, "Perakende", "P", at(0, 0), "1", 120.00, std::nullopt, 5.00},
    {2, "Perakende", "PP", at(0, 0), "10", 100.00, 70.00, 2.50},
    {3, "Perakende", "PP", at(0, 0), "2", 40.00, std::nullopt, 0}, // card part never stored
    {4, "Perakende", "PC", at(0, 0), "1", 50.00, std::nullopt, 7.00},
    {5, "İade", "P", at(0, 0), "12", 20.00, std::nullopt, 1.00},
    {6, "Değişim", "PC", at(0, 0), "2", 15.00, std::nullopt, 0},
    {7, "Adisyon", "Acik", at(0, 0), "1", 99.00, std::nullopt, 0},  // open bill
    {8, "Adisyon", "Açık", at(0, 0), "2", 98.00, std::nullopt, 0},  // open order
    {9, "Perakende", "P", at(0, 0), "O'X", 3.00, std::nullopt, 0},
    {10, "Perakende", "P", at(0, 0), "%5", 6.00, std::nullopt, 0},
    {11, "Perakende", "P", at(23, 0), "3", 8.00, std::nullopt, 0},      // exactly at the end
    {12, "Perakende", "P", at(23, 0, 1), "3", 1000.00, std::nullopt, 0}, // a second after it
    {13, "Perakende", "P", on(Day.addDays(-1), 23, 59, 59), "1", 500.00, std::nullopt, 0}, // the day before
};

struct Line {
    int fisNo;
    const char* aciklama;
    const char* grup;
    double miktar;
    double fiyat;
};

inline const std::vector<Line> Lines = {
    {1, "Çay", "İçecek", 2, 5},
    {1, "Köfte", "Izgara", 1, 110},
    {2, "Ayran", "İçecek", 1, 100},
    {4, "Köfte", "Izgara", 1, 50},
    {5, "Kola", "İçecek", 1, 20},
    {7, "Çorba", "Çorba", 1, 99},
    {9, "Su", "İçecek%", 1, 3}, // a group whose name holds a wildcard
};

inline QString sqlText(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QString)
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    if (v.typeId() == QMetaType::QDateTime)
        return u'\'' + v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'\'';
    return QString::number(v.toDouble(), 'f', 2);
}

inline QString docSql(const Doc& d)
{
    return QStringLiteral("INSERT INTO Stokisl (Irsaliye_id,Islem_Turu,Tipi,CariKod,Unvan,Tarih,SaticiKodu,"
                          "Toplam,Alinan,Indirim,AraToplam) VALUES (%1,%2,%3,%4,%5,%6,%7,%8,%9,%10,%8);\n")
        .arg(d.id)
        .arg(sqlText(QString::fromUtf8(d.kind)), sqlText(QString::fromUtf8(d.tipi)),
             sqlText(QString::number(d.id)), sqlText(QStringLiteral("Masa %1").arg(d.id)),
             sqlText(d.tarih), sqlText(QString::fromUtf8(d.waiter)), sqlText(d.toplam),
             d.alinan ? sqlText(*d.alinan) : sqlText(QVariant()), sqlText(d.indirim));
}

inline QString lineSql(const Line& l)
{
    return QStringLiteral("INSERT INTO StokKal (FisNo,Aciklama,Grup,Miktar,BFiyat,BToplam,Birim) "
                          "VALUES (%1,%2,%3,%4,%5,%6,'ADET');\n")
        .arg(l.fisNo)
        .arg(sqlText(QString::fromUtf8(l.aciklama)), sqlText(QString::fromUtf8(l.grup)),
             sqlText(l.miktar), sqlText(l.fiyat), sqlText(l.miktar * l.fiyat));
}

inline QString rows(const std::vector<Doc>& docs = Docs, const std::vector<Line>& lines = Lines)
{
    QString sql = QStringLiteral(
        "INSERT INTO Plasiyerler (Kod, Satici) VALUES ('1', 'Ayşe'), ('10', 'Ali'), ('2', 'Can');\n"
        "INSERT INTO Gruplar (Grup) VALUES ('İçecek'), ('Izgara'), ('Çorba');\n");
    for (const Doc& d : docs)
        sql += docSql(d);
    for (const Line& l : lines)
        sql += lineSql(l);
    return sql;
}

// The two dialogs over a terminal holding the rows; errors are collected, not shown.
class DailyTest : public ::testing::Test {
protected:
    explicit DailyTest(const QString& extraRows = rows())
        : t(extraRows)
    {
    }

    void SetUp() override
    {
        t.createForms();
        Menu1->ADOConnection1.open(t.testDb().connectionText());
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
    }

    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->hide();
        platform::setErrorSink(previousSink);
    }

    template <class T>
    static T* child(QWidget* window, const char* name)
    {
        T* c = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    static QPushButton* dialogButton(QWidget* window, QDialogButtonBox::StandardButton which)
    {
        return child<QDialogButtonBox>(window, "RzDialogButtons1")->button(which);
    }

    static void click(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Replaces a box's text as a user does: select all, type.
    static void type(QComboBox* box, const QString& text)
    {
        QLineEdit* e = box->lineEdit();
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        // One key press per character; Turkish letters come as the text of a key without a code.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    static void setPeriod(QWidget* window, const QDateTime& from, const QDateTime& to)
    {
        child<QDateTimeEdit>(window, "cxDateEdit1")->setDateTime(from);
        child<QDateTimeEdit>(window, "cxDateEdit2")->setDateTime(to);
    }

    static QStringList items(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    test::FakeClock clock{at(23, 0)};
    test::TestTerminal t;
    testsupport::ScriptedDialogs dialogs;
    QStringList errors;
    platform::ErrorSink previousSink;
};

} // namespace daily
