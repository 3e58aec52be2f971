#pragma once
// A started terminal whose table M1 holds bill 10: three teas (one sent to the kitchen, with a
// kitchen note), a cake, and a billiard table priced by the hour since 23:30. M2 holds bill 20
// (one coffee), M3 is free. The clock stands at 00:15:30, 45 minutes into the billiard.
#include "kelvo/KelvoFixture.h"

#include "kelvora/Forms.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/BillGrid.h"
#include "kelvora/front/KisiTahsil.h"
#include "kelvora/front/Tahsilat.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/ErrorGuard.h"
#include "ui_AdisyonForm.h"
#include "ui_KisiTahsil.h"
#include "ui_Tahsilat.h"

#include <QComboBox>
#include <QFile>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace adisyon {

using kelvotest::DlgAnswer;

inline const QString Rows = QStringLiteral(R"(
INSERT INTO SalonTan (Id, SalonAdi) VALUES (1, 'Salon');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi) VALUES
  (1, 'M1', 'Salon', 10, 10, 10, ''), (2, 'M2', 'Salon', 20, 110, 10, ''), (3, 'M3', 'Salon', 0, 210, 10, '');
INSERT INTO Plasiyerler (Kod, Satici, Parola) VALUES ('G1', 'Ayşe', '1'), ('G2', 'Mehmet', '2');
INSERT INTO StokKart (Id, Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES
  (1, 'CAY', 'Çay', 'ADET', 8, 5, 'Sıcak'), (2, 'PASTA', 'Pasta', 'ADET', 18, 27, 'Tatlı'),
  (3, 'BLD', 'Bilardo', 'SAAT', 18, 100, 'Oyun'), (4, 'KHV', 'Kahve', 'ADET', 8, 20, 'Sıcak');
INSERT INTO Banka (Banka, Hesap, Pos) VALUES ('Akbank', 'TR-001', 1), ('Garanti', 'TR-002', 1), ('Kasa Bankası', 'TR-009', 0);
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, Tarih, SaticiKodu, Depo, Kdv_Onay, BelgeNo) VALUES
  (10, 'Adisyon', 'Acik', '1', 'M1', '2024-03-01T00:00:00.000', 'G1', 'Merkez Depo', 1, 'B-7'),
  (20, 'Adisyon', 'Acik', '2', 'M2', '2024-03-01T00:00:00.000', 'G2', 'Merkez Depo', 1, '');
INSERT INTO StokKal (FisNo, IslemTuru, Islem, CariKod, CariUnvan, Sid, Skodu, Barkod, Aciklama, Birim, Miktar,
  BFiyat, BToplam, Bkdv, BkdvTop, DovizTipi, Grup, Grup1, Depo, Tipi, Tarih, Plasiyer, Giren, Cikan, OzelAcik1, OzelAcik5, Yazdir) VALUES
  (10, 'Çıkış', 'Adisyon', '1', 'M1', 1, 'CAY', '8690', 'Çay', 'ADET', 3, 5, 15, 8, 1.11, 'TL', 'Sıcak', 'A', 'Merkez Depo', 'Mamul', '2024-03-01T20:10:00.000', 'G1', 0, 3, 'ince belli', 'az şekerli', 1),
  (10, 'Çıkış', 'Adisyon', '1', 'M1', 2, 'PASTA', '', 'Pasta', 'ADET', 1, 27, 27, 18, 4.12, 'TL', 'Tatlı', '', 'Merkez Depo', 'Mamul', '2024-03-01T20:12:00.000', 'G2', 0, 1, '', '', 1),
  (10, 'Çıkış', 'Adisyon', '1', 'M1', 3, 'BLD', '', 'Bilardo', 'SAAT', 10, 100, 16.67, 18, 2.54, 'TL', 'Oyun', '', 'Merkez Depo', 'Hizmet', '2024-03-01T23:30:00.000', 'G2', 0, 10, '', '', 10),
  (20, 'Çıkış', 'Adisyon', '2', 'M2', 4, 'KHV', '', 'Kahve', 'ADET', 1, 20, 20, 8, 1.48, 'TL', 'Sıcak', '', 'Merkez Depo', 'Mamul', '2024-03-01T21:00:00.000', 'G2', 0, 1, '', '', 1);
)");

inline QDateTime now() { return QDateTime(QDate(2024, 3, 2), QTime(0, 15, 30)); }

class BillTerminal : public kelvotest::Terminal {
public:
    explicit BillTerminal(const QString& extraRows = {})
        : Terminal(Rows + extraRows)
    {
        term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("Kasa"), QStringLiteral("Kasa 1"));
        previousSink = platform::setErrorSink([this](const QString& m) { errors << m; });
        startUp();
    }
    ~BillTerminal() { platform::setErrorSink(previousSink); }

    // The demo's bill design in the working folder, as the terminal finds it.
    void withBillDesign()
    {
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/Adisyon.frf"), term.dir() + QStringLiteral("/Adisyon.frf"));
    }

    // "Adisyon Aç" from the table's menu, as the user chooses it.
    void openBill(const QString& table = QStringLiteral("M1")) { menu(table, 1); }

    Ui::TAdisyonForm1& bill() { return *AdisyonForm1->ui; }
    Ui::TKisiTahsil1& split() { return *KisiTahsil1->ui; }
    Ui::TTahsilat1& pay() { return *Tahsilat1->ui; }
    kelvora::BillGrid& billGrid() { return *AdisyonForm1->ui->cxGrid1TableView1; }
    kelvora::BillGrid& splitGrid() { return *KisiTahsil1->ui->cxGrid1TableView1; }

    static void click(QAbstractButton* b)
    {
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString() << " is disabled";
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Double click on a grid's row, as the mouse does.
    static void doubleClick(kelvora::BillGrid& g, int row)
    {
        QTableView* v = g.view();
        const QPoint at = v->visualRect(v->model()->index(row, kelvora::BillGrid::cxGridAciklama)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // Replaces a box's text by typing, key by key.
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    // Column texts of a grid, one string per row.
    static QStringList rows(const kelvora::BillGrid& g, std::initializer_list<int> columns)
    {
        QStringList out;
        for (int r = 0; r < g.recordCount(); ++r) {
            QStringList cells;
            for (int c : columns)
                cells << g.displayText(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // Rows of a statement, the columns joined by "|".
    QStringList dbRows(const QString& sql) { return test::rows(db(), sql); }

    test::FakeClock clock{now()};
    QStringList errors;
    platform::ErrorSink previousSink;
};

} // namespace adisyon
