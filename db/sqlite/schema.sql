-- The accounting database, as the terminal finds it.
--
-- The program creates, alters and drops no table: on SQL Server these tables
-- belong to the accounting product and exist before the terminal runs. This
-- file stands for that database where the terminal runs on the embedded
-- engine: the tests and scripts/demo build their SQLite files from it.
--
-- Conventions
-- * Identities are INTEGER PRIMARY KEY AUTOINCREMENT: SQLite then never hands
--   out a freed number again, as SQL Server's IDENTITY does not. A plain rowid
--   would reuse the largest deleted document number, which MasaTanim.Durum may
--   still hold.
-- * Booleans are INTEGER 0/1 (statements test Pos=1, never Pos='True').
-- * Date-times are ISO text "yyyy-MM-ddTHH:mm:ss.zzz", the form Qt binds a
--   QDateTime in; dates alone "yyyy-MM-dd". Always bound, so >= and <= compare
--   as text in time order.
-- * Money and quantities are REAL; integer columns are declared INTEGER so that
--   statements comparing them with quoted numbers ('0', '123') still convert.
-- * COLLATE NOCASE on the codes and names that statements look up with = or
--   LIKE (table and hall names, product, customer and waiter codes, groups,
--   titles, phone numbers). SQL Server compares them case-insensitively under
--   the accounting database's collation; NOCASE gives that for ASCII letters
--   only (not ı/İ), and keeps the indexes usable for those comparisons.
--   Document kinds, units, passwords and free text keep the exact collation.
-- * Widths are not enforced (SQLite has none); the comments give the server's.

PRAGMA foreign_keys = OFF;

-- Document header: a bill or an order.
CREATE TABLE Stokisl (
    Irsaliye_id     INTEGER PRIMARY KEY AUTOINCREMENT,
    Islem_Turu      TEXT,                   -- 10: Adisyon, Perakende, İade, Değişim
    Tipi            TEXT,                   -- 10: Acik, Açık, P, PP, PC, -1
    CariKod         TEXT COLLATE NOCASE,    -- 50: NULL until the first save; the clean-up relies on it
    Unvan           TEXT COLLATE NOCASE,    -- 200: likewise
    Tarih           TEXT,
    SaticiKodu      TEXT COLLATE NOCASE,    -- 20
    Depo            TEXT,                   -- 50
    Kdv_Onay        INTEGER,
    AraToplam       REAL,
    Indirim         REAL,
    Kdv             REAL,
    Matrah          REAL,
    Toplam          REAL,
    Alinan          REAL,                   -- card part of a card payment; NULL otherwise
    Cislemno        REAL,
    BelgeNo         TEXT,                   -- 10
    Fatura_No       REAL,
    Aciklama        TEXT,
    Yazi_ile        TEXT,                   -- 255
    -- carried by the accounting product, never set by the terminal
    Adres           TEXT,
    Sehir           TEXT,
    Telefon         TEXT,
    Vdairesi        TEXT,                   -- 15
    Vno             TEXT,                   -- 15
    Kalan           REAL,
    SevkTarihi      TEXT,
    IrsaliyeTarihi  TEXT,
    Not1            TEXT,                   -- 200
    FatNo           REAL,
    Grup            TEXT,                   -- 10
    AltIndirim1     REAL,
    AltIndirim2     REAL,
    AltindirYzd1    REAL,
    AltindirYzd2    REAL,
    Kur             REAL,
    KurTipi         TEXT,                   -- 10
    DovizToplam     REAL,
    Vade            REAL,
    FiyatTipi       TEXT,
    TeslimBolgesi   TEXT,
    NakliyeUnvan    TEXT,                   -- 100
    NakliyeUcret    REAL,
    SevkTuru        TEXT,
    VadeGun         REAL,
    OzelAcik1       TEXT,
    OzelAcik2       TEXT,
    OzelAcik3       TEXT,
    OzelAcik4       TEXT,
    OzelAcik5       TEXT,
    OzelAcik6       TEXT,
    OzelAcik7       TEXT,
    OzelAcik8       TEXT,
    OzelAcik9       TEXT,
    OzelAcik10      TEXT,
    Yazdir          INTEGER,
    Sec             INTEGER,
    Yazi_ile2       TEXT,
    Yazi_ile3       TEXT
);
CREATE INDEX IX_Stokisl_Tur      ON Stokisl (Islem_Turu, Tipi);
CREATE INDEX IX_Stokisl_Tarih    ON Stokisl (Tarih);
CREATE INDEX IX_Stokisl_CariKod  ON Stokisl (CariKod);
-- The clean-up's held reads: a header to discard, and an ownerless one whose filling mark is old
-- or missing. Through these they hold those headers alone, not every open bill.
CREATE INDEX IX_Stokisl_Tipi     ON Stokisl (Tipi);
CREATE INDEX IX_Stokisl_Sahipsiz ON Stokisl (Islem_Turu, CariKod, OzelAcik10);

-- Document lines. The server's table has no key the terminal names; the
-- terminal updates single lines (hourly lines) by this identity.
CREATE TABLE StokKal (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    FisNo           INTEGER,                -- the header's Irsaliye_id
    IslemTuru       TEXT,
    Islem           TEXT,
    CariKod         TEXT COLLATE NOCASE,
    CariUnvan       TEXT COLLATE NOCASE,
    Sid             INTEGER,                -- the product's Id
    Skodu           TEXT COLLATE NOCASE,    -- the product's Kod
    Barkod          TEXT,
    Aciklama        TEXT,                   -- name and portion, longer than 200
    Birim           TEXT,                   -- SAAT: priced by the hour, Miktar in minutes
    Miktar          REAL,
    BFiyat          REAL,
    BToplam         REAL,
    Bkdv            REAL,
    BkdvTop         REAL,
    Bisk            REAL,
    Bisk2           REAL,
    Bisk3           REAL,
    Bisk4           REAL,
    BiskTop1        REAL,
    BiskTop2        REAL,
    BiskTop3        REAL,
    BiskTop4        REAL,
    DovizFiyat      REAL,
    DovizTipi       TEXT,
    DovizToplam     REAL,
    Grup            TEXT COLLATE NOCASE,    -- routes the kitchen tickets
    Grup1           TEXT,
    Grup2           TEXT,
    Grup3           TEXT,
    Grup4           TEXT,
    Depo            TEXT,
    Tipi            TEXT,
    Tarih           TEXT,
    Plasiyer        TEXT,
    BelgeNo         TEXT,
    Giren           REAL,
    Cikan           REAL,
    OzelAcik1       TEXT,
    OzelAcik2       TEXT,
    OzelAcik3       TEXT,
    OzelAcik4       TEXT,
    OzelAcik5       TEXT,                   -- kitchen note, 255
    -- quantity already sent to the kitchen; NULL would keep Miktar>Yazdir false
    -- and the line would never print
    Yazdir          REAL NOT NULL DEFAULT 0,
    Carp2           REAL,
    Carp3           REAL
);
CREATE INDEX IX_StokKal_FisNo    ON StokKal (FisNo);
-- The code look-up sums Giren and Cikan over every line of a product: with both in the index it
-- never visits the lines themselves (SQL Server: ON StokKal (Skodu) INCLUDE (Giren, Cikan)).
CREATE INDEX IX_StokKal_Skodu_Stok ON StokKal (Skodu, Giren, Cikan);
CREATE INDEX IX_StokKal_CariKod  ON StokKal (CariKod);

-- Tables of the floor plan. Masa is meant to be unique across halls, but the
-- accounting database does not enforce it and neither does this one.
CREATE TABLE MasaTanim (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Masa            TEXT COLLATE NOCASE,    -- single-byte 50
    Salon           TEXT COLLATE NOCASE,    -- single-byte 50: the hall's SalonAdi
    Durum           INTEGER DEFAULT 0,      -- 0 free, -1 reserved, >0 the open bill
    Poz_X           INTEGER DEFAULT 0,
    Poz_Y           INTEGER DEFAULT 0,
    MasaResmi       TEXT,                   -- 200: file in Images/; empty: Default.bmp
    Garson          TEXT                    -- 200
);
CREATE INDEX IX_MasaTanim_Masa   ON MasaTanim (Masa);
CREATE INDEX IX_MasaTanim_Salon  ON MasaTanim (Salon);
CREATE INDEX IX_MasaTanim_Durum  ON MasaTanim (Durum);

CREATE TABLE SalonTan (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    SalonAdi        TEXT COLLATE NOCASE
);
CREATE INDEX IX_SalonTan_SalonAdi ON SalonTan (SalonAdi);

-- Kitchen print queue.
CREATE TABLE Yazici (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Yazdir          INTEGER,                -- the queued Irsaliye_id; 0 once printed
    Yazici          INTEGER
);
CREATE INDEX IX_Yazici_Yazdir    ON Yazici (Yazdir);
-- A print manager's claim: the documents another one holds under it.
CREATE INDEX IX_Yazici_Yazici    ON Yazici (Yazici);

-- Kitchen printer definitions. GrupAdi: decimal text of a 64-bit mask over
-- the rows of Gruplar in Id order (bit 0 = first group).
CREATE TABLE YaziciTanim (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    YaziciAdi       TEXT,                   -- 100
    DizaynAdi       TEXT,                   -- 100
    GrupAdi         TEXT                    -- 100
);

-- Cash movements.
CREATE TABLE Kasa (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Tarih           TEXT,
    KasaAdi         TEXT,
    CariKod         TEXT COLLATE NOCASE,
    Unvan           TEXT COLLATE NOCASE,
    Islemturu       TEXT,                   -- Muh.Tahsil, Pos Tahsil
    Banka           TEXT,                   -- 40
    CekilenTutar    REAL,
    NakitTutar      REAL,
    AktarilanTutar  REAL,
    Aciklama        TEXT,
    Gelir           REAL,
    Gider           REAL
);
CREATE INDEX IX_Kasa_CariKod     ON Kasa (CariKod);

-- Bank movements.
CREATE TABLE BankIslem (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    KasaIslemNo     INTEGER,                -- the Kasa row of the same card payment
    Tarih           TEXT,
    CariKod         TEXT COLLATE NOCASE,
    CariUnvan       TEXT COLLATE NOCASE,
    HesapNo         TEXT,                   -- 30
    HesapAdi        TEXT,                   -- 40
    IslemTuru       TEXT,
    Aciklama        TEXT,
    Giren           REAL,
    D               TEXT,                   -- 1
    Tip             TEXT
);
CREATE INDEX IX_BankIslem_CariKod ON BankIslem (CariKod);

-- Customer-account movements.
CREATE TABLE CariIslem (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Tarih           TEXT,
    IslemTuru       TEXT,                   -- single-byte 20: Borç, ...
    Borc            REAL,
    Alacak          REAL,                   -- NULL on a bill's debit
    Durum           TEXT,                   -- single-byte 10: B, A
    Fislemno        REAL,
    Kislemno        REAL,
    Bislemno        REAL,
    Cislemno        REAL,
    Sislemno        REAL,
    BelgeNo         TEXT,                   -- 20
    BelgeTuru       TEXT,                   -- 100
    BelgeSira       TEXT,                   -- 10
    CariKod         TEXT COLLATE NOCASE,    -- 50
    Unvan           TEXT COLLATE NOCASE,    -- 200
    VCariKod        TEXT COLLATE NOCASE,    -- 40
    VUnvan          TEXT COLLATE NOCASE,    -- 100
    Aciklama        TEXT,                   -- 100
    IslemKodu       TEXT,                   -- 10
    Odeme           REAL,
    Nakit           REAL,
    Visa            REAL,
    MailOrder       REAL,
    Vade            TEXT,
    Yazdir          TEXT,                   -- 5
    Yazi_ile        TEXT,                   -- 255
    Bag1            TEXT,
    Bag2            TEXT,
    Plasiyer        TEXT,
    BKomOran        REAL,
    BKomTutar       REAL
);
CREATE INDEX IX_CariIslem_CariKod  ON CariIslem (CariKod, Borc, Alacak);
CREATE INDEX IX_CariIslem_VCariKod ON CariIslem (VCariKod);

-- Waiters. Parola is the login PIN; compared exactly.
CREATE TABLE Plasiyerler (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Kod             TEXT COLLATE NOCASE,    -- 20
    Satici          TEXT,                   -- 200
    Depo            TEXT,                   -- 20
    Oran            REAL,
    Parola          TEXT                    -- 20
);
CREATE INDEX IX_Plasiyerler_Parola ON Plasiyerler (Parola);

-- Product groups: menu pages and kitchen routing keys (StokKart.OzelKod).
CREATE TABLE Gruplar (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Grup            TEXT COLLATE NOCASE     -- 50
);

-- Products. Kod..Kod5 are all matched by the code entry.
CREATE TABLE StokKart (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Kod             TEXT COLLATE NOCASE,    -- 50
    Kod2            TEXT COLLATE NOCASE,    -- 100
    Kod3            TEXT COLLATE NOCASE,
    Kod4            TEXT COLLATE NOCASE,
    Kod5            TEXT COLLATE NOCASE,
    Barkod          TEXT,                   -- 40
    Aciklama        TEXT COLLATE NOCASE,    -- 200
    Birim           TEXT,                   -- 10
    Birim2          TEXT,
    Birim3          TEXT,
    Carp2           REAL,
    Carp3           REAL,
    Kdv             REAL,                   -- VAT rate, percent
    KdvKod          INTEGER,
    Onay            TEXT,                   -- 5
    OzelKod         TEXT COLLATE NOCASE,    -- 50: the group
    OzelKod2        TEXT,
    OzelKod3        TEXT,
    OzelKod4        TEXT,
    OzelKod5        TEXT,
    OzelAcik1       TEXT,                   -- 100
    OzelAcik2       TEXT,
    OzelAcik3       TEXT,
    OzelAcik4       TEXT,
    OzelAcik5       TEXT,
    Fiyat1          REAL,                   -- the sale price, VAT included
    Fiyat2          REAL,
    Fiyat3          REAL,
    SIsk1           REAL,
    SIsk2           REAL,
    SIsk3           REAL,
    SIsk4           REAL,
    Isk1            REAL,
    Isk2            REAL,
    Isk3            REAL,
    Isk4            REAL,
    Min             REAL,
    Max             REAL,
    Rafyeri         TEXT,                   -- 100
    Giren           REAL,
    Cikan           REAL,
    Miktar          REAL,
    KayitNo         REAL,
    IslemTipi       TEXT,                   -- 10
    Islemli         INTEGER,
    Marj            REAL,
    OrtaFiyat1      REAL,
    OrtaFiyat3      REAL,
    BarkodTipi      TEXT,                   -- 10
    IslemTarihi     TEXT,
    Resim           BLOB,                   -- JPEG
    Nots            TEXT
);
CREATE INDEX IX_StokKart_Kod     ON StokKart (Kod);
CREATE INDEX IX_StokKart_Kod2    ON StokKart (Kod2);
CREATE INDEX IX_StokKart_Kod3    ON StokKart (Kod3);
CREATE INDEX IX_StokKart_Kod4    ON StokKart (Kod4);
CREATE INDEX IX_StokKart_Kod5    ON StokKart (Kod5);
CREATE INDEX IX_StokKart_OzelKod ON StokKart (OzelKod);

-- Portion prices.
CREATE TABLE StokFiyat (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    StokKod         TEXT COLLATE NOCASE,    -- 40: the product's Kod
    Aciklama        TEXT,                   -- portion name
    Vade            REAL,
    Fiyat           REAL
);
CREATE INDEX IX_StokFiyat_StokKod ON StokFiyat (StokKod);

-- Banks; Pos=1 marks a card terminal's bank.
CREATE TABLE Banka (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Banka_Kodu      REAL,
    Banka           TEXT,                   -- 40
    Sube            TEXT,                   -- 30
    Hesap           TEXT,                   -- 30
    HesapTipi       TEXT,                   -- 5
    Telefon         TEXT,
    Adres           TEXT,                   -- 40
    Adres2          TEXT,                   -- 40
    Sehir           TEXT,                   -- 10
    Ilgili          TEXT,
    Kullanici       TEXT,                   -- 10
    Pos             INTEGER,
    IslemKom        REAL,
    EftKom          REAL,
    PosOrani        REAL,
    AktarmaGunu     REAL,
    PosOnay         REAL,
    SanalPos        INTEGER,
    SanalCariId     INTEGER,
    SanalCariKod    TEXT,                   -- single-byte 50
    SanalUnvan      TEXT                    -- single-byte 250
);

-- Customers. Borc and Alacak are totals kept on the record.
CREATE TABLE CariKart (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    Kod             TEXT COLLATE NOCASE,    -- 50, compared and ordered as text
    Unvan           TEXT COLLATE NOCASE,    -- 200
    Yetkili         TEXT,                   -- 100
    Adres           TEXT,
    Telefon         TEXT COLLATE NOCASE,    -- 20
    Fax             TEXT,                   -- 20
    Gsm             TEXT COLLATE NOCASE,    -- 20
    Mail            TEXT,                   -- 100
    Vdairesi        TEXT,                   -- 20
    Vno             TEXT,                   -- 15
    FiyatTipi       TEXT,                   -- 10
    Risk            REAL,
    Sehir           TEXT,                   -- 20
    Isk             REAL,
    IskTutar        REAL,
    Plasiyer        TEXT,                   -- 20
    Grup            TEXT,                   -- 20
    Nots            TEXT,
    DovizTipi       TEXT,                   -- 10
    Borc            REAL DEFAULT 0,
    Alacak          REAL DEFAULT 0,
    VadeTarihi      TEXT,
    VadeGunu        REAL,
    Resim           BLOB
);
CREATE INDEX IX_CariKart_Kod     ON CariKart (Kod);
CREATE INDEX IX_CariKart_Unvan   ON CariKart (Unvan);
CREATE INDEX IX_CariKart_Telefon ON CariKart (Telefon);
CREATE INDEX IX_CariKart_Gsm     ON CariKart (Gsm);

-- Customer groups (the card's "Grup" list).
CREATE TABLE CGrupTan (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    CariGrup        TEXT                    -- 20
);

-- SMS queue, emptied by the outside SMS program.
CREATE TABLE TBLKisiler (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    GSM             TEXT,                   -- 11
    ADSOYAD         TEXT,                   -- 100
    YETKILI         TEXT,                   -- 100
    DOGTAR          TEXT,
    EVLTAR          TEXT,
    BAKIYE          NUMERIC,                -- decimal(19,4)
    KANGRUBU        TEXT,                   -- 10
    OZEL1           TEXT,
    OZEL2           TEXT,
    OZEL3           TEXT,
    OZEL4           TEXT,
    OZEL5           TEXT
);

-- Accounting tables the terminal touches only when a customer's title
-- changes; only the columns it names.
CREATE TABLE Fatura (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    CariKod         TEXT COLLATE NOCASE,
    Unvan           TEXT
);
CREATE TABLE Kalems (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    CariKod         TEXT COLLATE NOCASE,
    CariUnvan       TEXT
);
CREATE TABLE Siparis (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    CariKod         TEXT COLLATE NOCASE,
    Unvan           TEXT
);
CREATE TABLE SipKal (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    CariKod         TEXT COLLATE NOCASE,
    CariUnvan       TEXT
);
CREATE TABLE CekSenet (
    Id              INTEGER PRIMARY KEY AUTOINCREMENT,
    CariKod         TEXT COLLATE NOCASE,
    CariUnvan       TEXT
);
