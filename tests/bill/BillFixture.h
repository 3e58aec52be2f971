#pragma once
// A database with table M1 holding bill 10: three teas (one sent to the kitchen, with the order
// window's columns filled) and a billiard table priced by the hour since 23:30; table M2 free.
// Products: tea, cake, billiard. One card bank.
#include "support/TestDb.h"
#include "support/QtPrinters.h"
#include "support/TestTerminal.h"

#include "kelvora/data/Bill.h"
#include "platform/db/Query.h"
#include "platform/ui/AppError.h"

#include <gtest/gtest.h>

namespace billtest {

inline const QString Rows = QStringLiteral(R"(
INSERT INTO SalonTan (SalonAdi) VALUES ('Salon');
INSERT INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (1, 'M1', 'Salon', 10), (2, 'M2', 'Salon', 0);
INSERT INTO Plasiyerler (Kod, Satici) VALUES ('G1', 'Ayşe'), ('G2', 'Mehmet');
INSERT INTO StokKart (Id, Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES
  (1, 'CAY', 'Çay', 'ADET', 8, 5, 'Sıcak'),
  (2, 'PASTA', 'Pasta', 'ADET', 18, 27, 'Tatlı'),
  (3, 'BLD', 'Bilardo', 'SAAT', 18, 100, 'Oyun');
INSERT INTO Banka (Banka, Hesap, Pos) VALUES ('Akbank', 'TR-001', 1);
INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, Tarih, SaticiKodu, Depo, Kdv_Onay, BelgeNo)
  VALUES (10, 'Adisyon', 'Acik', '1', 'M1', '2024-03-01T00:00:00.000', 'G1', 'Merkez Depo', 1, 'B-7');
INSERT INTO StokKal (FisNo, IslemTuru, Islem, CariKod, CariUnvan, Sid, Skodu, Barkod, Aciklama, Birim, Miktar,
  BFiyat, BToplam, Bkdv, BkdvTop, DovizTipi, Grup, Grup1, Grup2, Grup3, Grup4, Depo, Tipi, Tarih, Plasiyer,
  Giren, Cikan, OzelAcik1, OzelAcik5, Yazdir) VALUES
  (10, 'Çıkış', 'Adisyon', '1', 'M1', 1, 'CAY', '8690', 'Çay', 'ADET', 3, 5, 15, 8, 1.11, 'TL', 'Sıcak',
   'A', 'B', 'C', 'D', 'Merkez Depo', 'Mamul', '2024-03-01T20:10:00.000', 'G1', 0, 3, 'ince belli', 'az şekerli', 1),
  (10, 'Çıkış', 'Adisyon', '1', 'M1', 3, 'BLD', '', 'Bilardo', 'SAAT', 10, 100, 16.67, 18, 2.54, 'TL', 'Oyun',
   '', '', '', '', 'Merkez Depo', 'Hizmet', '2024-03-01T23:30:00.000', 'G2', 0, 10, '', '', 10);
)");

// The moment the bill is opened: 45 minutes after the billiard started.
inline QDateTime openedAt() { return QDateTime(QDate(2024, 3, 2), QTime(0, 15, 30)); }

class BillDbTest : public ::testing::Test {
protected:
    explicit BillDbTest(const QString& extra = {}) : t(Rows + extra) {}

    platform::Database& db() { return t.db(); }
    QVariant value(const QString& sql) { return test::scalar(db(), sql); }
    QVariant value(platform::Database& on, const QString& sql) { return test::scalar(on, sql); }
    int count(const QString& sql) { return value(sql).toInt(); }

    // The bill as a window opens it, on this or another connection.
    kelvora::data::OpenedBill open(platform::Database& on, qint64 no = 10)
    {
        platform::Query h(on), l(on);
        return kelvora::data::openBill(h, l, no, openedAt());
    }
    kelvora::data::OpenedBill open() { return open(db()); }

    // What the bill window would save: its owner boxes and date as loaded, a discount.
    static kelvora::data::BillSave saveOf(const kelvora::data::OpenedBill& b, double discount = 0)
    {
        kelvora::data::BillSave s;
        s.docNo = 10;
        s.cariKod = QStringLiteral("1");
        s.unvan = QStringLiteral("M1");
        s.belgeNo = QStringLiteral("B-7");
        s.tarih = QDate(2024, 3, 1);
        s.discount = discount;
        s.seen = b.seen;
        return s;
    }

    // Every stored line of a document, one text per line with the columns asked for.
    QStringList lines(const QString& columns, qint64 no = 10)
    {
        return test::rows(db(), QStringLiteral("SELECT %1 FROM StokKal WHERE FisNo=%2 ORDER BY Id").arg(columns).arg(no));
    }

    test::TestDb t;
};

} // namespace billtest
