-- Demo rows: a small restaurant with three halls, a menu of six groups, three
-- waiters, two card banks, ten customers and two kitchen printers. No open
-- documents: every table is free except one reserved on the terrace.
-- Loaded after sqlite/schema.sql by scripts/demo and by the schema tests.
--
-- Waiter PINs: 1111 (Ahmet), 2222 (Ayşe), 3333 (Mehmet).
-- Table buttons are 94x81 px; positions keep them on a 140x130 grid.

INSERT INTO SalonTan (Id, SalonAdi) VALUES
    (1, 'Salon'),
    (2, 'Teras'),
    (3, 'Bahçe');

INSERT INTO MasaTanim (Id, Masa, Salon, Durum, Poz_X, Poz_Y, MasaResmi) VALUES
    ( 1, 'Masa 1', 'Salon', 0, 40, 40, 'Masa2.bmp'),
    ( 2, 'Masa 2', 'Salon', 0, 180, 40, 'Masa2.bmp'),
    ( 3, 'Masa 3', 'Salon', 0, 320, 40, 'Masa2.bmp'),
    ( 4, 'Masa 4', 'Salon', 0, 460, 40, 'Masa2.bmp'),
    ( 5, 'Masa 5', 'Salon', 0, 600, 40, ''),
    ( 6, 'Masa 6', 'Salon', 0, 740, 40, ''),
    ( 7, 'Masa 7', 'Salon', 0, 40, 170, ''),
    ( 8, 'Masa 8', 'Salon', 0, 180, 170, ''),
    ( 9, 'Masa 9', 'Salon', 0, 320, 170, ''),
    (10, 'Masa 10', 'Salon', 0, 460, 170, ''),
    (11, 'Masa 11', 'Salon', 0, 600, 170, ''),
    (12, 'Masa 12', 'Salon', 0, 740, 170, ''),
    (13, 'Teras 1', 'Teras', 0, 40, 40, 'Masa4.bmp'),
    (14, 'Teras 2', 'Teras', 0, 180, 40, 'Masa4.bmp'),
    (15, 'Teras 3', 'Teras', -1, 320, 40, 'Masa4.bmp'),
    (16, 'Teras 4', 'Teras', 0, 460, 40, 'Masa4.bmp'),
    (17, 'Teras 5', 'Teras', 0, 40, 170, 'Masa4.bmp'),
    (18, 'Teras 6', 'Teras', 0, 180, 170, 'Masa4.bmp'),
    (19, 'Teras 7', 'Teras', 0, 320, 170, 'Masa4.bmp'),
    (20, 'Teras 8', 'Teras', 0, 460, 170, 'Masa4.bmp'),
    (21, 'Bahçe 1', 'Bahçe', 0, 40, 40, ''),
    (22, 'Bahçe 2', 'Bahçe', 0, 180, 40, ''),
    (23, 'Bahçe 3', 'Bahçe', 0, 320, 40, ''),
    (24, 'Bilardo 1', 'Bahçe', 0, 40, 170, 'Bilardo.bmp'),
    (25, 'Bilardo 2', 'Bahçe', 0, 180, 170, 'Bilardo.bmp');

INSERT INTO Plasiyerler (Id, Kod, Satici, Depo, Oran, Parola) VALUES
    (1, '1', 'Ahmet Yılmaz', 'Merkez Depo', 0, '1111'),
    (2, '2', 'Ayşe Demir',   'Merkez Depo', 0, '2222'),
    (3, '3', 'Mehmet Kaya',  'Merkez Depo', 0, '3333');

-- The order of these rows fixes the bits of YaziciTanim.GrupAdi.
INSERT INTO Gruplar (Id, Grup) VALUES
    (1, 'Çorbalar'),
    (2, 'Ana Yemekler'),
    (3, 'Tatlılar'),
    (4, 'Sıcak İçecekler'),
    (5, 'Soğuk İçecekler'),
    (6, 'Oyun');

INSERT INTO StokKart (Id, Kod, Kod2, Barkod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, BarkodTipi, Nots) VALUES
    ( 1, 'C001', '8694521000018', '8694521000018', 'Mercimek Çorbası', 'PORSİYON', 10, 90.00, 'Çorbalar', 'EAN13', 'Limon ve kıtır ekmek ile.'),
    ( 2, 'C002', '8694521000025', '8694521000025', 'Ezogelin Çorbası', 'PORSİYON', 10, 90.00, 'Çorbalar', 'EAN13', NULL),
    ( 3, 'C003', '8694521000032', '8694521000032', 'Yayla Çorbası', 'PORSİYON', 10, 90.00, 'Çorbalar', 'EAN13', NULL),
    ( 4, 'C004', '8694521000049', '8694521000049', 'İşkembe Çorbası', 'PORSİYON', 10, 150.00, 'Çorbalar', 'EAN13', 'Sarımsaklı sirke ayrı servis edilir.'),
    ( 5, 'C005', '8694521000056', '8694521000056', 'Tavuk Suyu Çorba', 'PORSİYON', 10, 100.00, 'Çorbalar', 'EAN13', NULL),
    ( 6, 'Y001', '8694521000063', '8694521000063', 'Adana Kebap', 'PORSİYON', 10, 320.00, 'Ana Yemekler', 'EAN13', 'Acılı; közlenmiş domates, biber ve lavaş ile.'),
    ( 7, 'Y002', '8694521000070', '8694521000070', 'Urfa Kebap', 'PORSİYON', 10, 320.00, 'Ana Yemekler', 'EAN13', 'Acısız; közlenmiş domates, biber ve lavaş ile.'),
    ( 8, 'Y003', '8694521000087', '8694521000087', 'İskender Kebap', 'PORSİYON', 10, 380.00, 'Ana Yemekler', 'EAN13', 'Tereyağı ve yoğurt ile.'),
    ( 9, 'Y004', '8694521000094', '8694521000094', 'Tavuk Şiş', 'PORSİYON', 10, 260.00, 'Ana Yemekler', 'EAN13', NULL),
    (10, 'Y005', '8694521000100', '8694521000100', 'Izgara Köfte', 'PORSİYON', 10, 280.00, 'Ana Yemekler', 'EAN13', NULL),
    (11, 'Y006', '8694521000117', '8694521000117', 'Karışık Izgara', 'PORSİYON', 10, 520.00, 'Ana Yemekler', 'EAN13', 'Adana, köfte, tavuk şiş ve pirzola.'),
    (12, 'Y007', '8694521000124', '8694521000124', 'Kuzu Pirzola', 'PORSİYON', 10, 480.00, 'Ana Yemekler', 'EAN13', NULL),
    (13, 'Y008', '8694521000131', '8694521000131', 'Lahmacun', 'ADET', 10, 90.00, 'Ana Yemekler', 'EAN13', NULL),
    (14, 'Y009', '8694521000148', '8694521000148', 'Kaşarlı Pide', 'ADET', 10, 200.00, 'Ana Yemekler', 'EAN13', NULL),
    (15, 'Y010', '8694521000155', '8694521000155', 'Kıymalı Pide', 'ADET', 10, 220.00, 'Ana Yemekler', 'EAN13', NULL),
    (16, 'Y011', '8694521000162', '8694521000162', 'Mantı', 'PORSİYON', 10, 220.00, 'Ana Yemekler', 'EAN13', NULL),
    (17, 'Y012', '8694521000179', '8694521000179', 'Patlıcan Kebabı', 'PORSİYON', 10, 340.00, 'Ana Yemekler', 'EAN13', NULL),
    (18, '2700101', NULL, NULL, 'Levrek (Kg)', 'KG', 10, 900.00, 'Ana Yemekler', NULL, 'Tartılarak satılır.'),
    (19, 'T001', '8694521000193', '8694521000193', 'Künefe', 'PORSİYON', 10, 180.00, 'Tatlılar', 'EAN13', 'Sıcak servis edilir.'),
    (20, 'T002', '8694521000209', '8694521000209', 'Fıstıklı Baklava', 'PORSİYON', 10, 200.00, 'Tatlılar', 'EAN13', NULL),
    (21, 'T003', '8694521000216', '8694521000216', 'Fırın Sütlaç', 'PORSİYON', 10, 110.00, 'Tatlılar', 'EAN13', NULL),
    (22, 'T004', '8694521000223', '8694521000223', 'Kazandibi', 'PORSİYON', 10, 110.00, 'Tatlılar', 'EAN13', NULL),
    (23, 'T005', '8694521000230', '8694521000230', 'Kabak Tatlısı', 'PORSİYON', 10, 120.00, 'Tatlılar', 'EAN13', NULL),
    (24, 'T006', '8694521000247', '8694521000247', 'Dondurma (3 Top)', 'PORSİYON', 10, 90.00, 'Tatlılar', 'EAN13', NULL),
    (25, 'S001', '8694521000254', '8694521000254', 'Çay', 'BARDAK', 10, 20.00, 'Sıcak İçecekler', 'EAN13', NULL),
    (26, 'S002', '8694521000261', '8694521000261', 'Fincan Çay', 'ADET', 10, 35.00, 'Sıcak İçecekler', 'EAN13', NULL),
    (27, 'S003', '8694521000278', '8694521000278', 'Türk Kahvesi', 'ADET', 10, 60.00, 'Sıcak İçecekler', 'EAN13', NULL),
    (28, 'S004', '8694521000285', '8694521000285', 'Nescafe', 'ADET', 10, 60.00, 'Sıcak İçecekler', 'EAN13', NULL),
    (29, 'S005', '8694521000292', '8694521000292', 'Salep', 'ADET', 10, 80.00, 'Sıcak İçecekler', 'EAN13', NULL),
    (30, 'S006', '8694521000308', '8694521000308', 'Ihlamur', 'ADET', 10, 45.00, 'Sıcak İçecekler', 'EAN13', NULL),
    (31, 'I001', '8694521000315', '8694521000315', 'Ayran', 'ADET', 10, 35.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (32, 'I002', '8694521000322', '8694521000322', 'Kola', 'ADET', 10, 50.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (33, 'I003', '8694521000339', '8694521000339', 'Gazoz', 'ADET', 10, 45.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (34, 'I004', '8694521000346', '8694521000346', 'Maden Suyu', 'ADET', 10, 30.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (35, 'I005', '8694521000353', '8694521000353', 'Su (0,5 L)', 'ADET', 10, 15.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (36, 'I006', '8694521000360', '8694521000360', 'Şalgam', 'ADET', 10, 40.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (37, 'I007', '8694521000377', '8694521000377', 'Ev Yapımı Limonata', 'ADET', 10, 60.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (38, 'I008', '8694521000384', '8694521000384', 'Taze Portakal Suyu', 'ADET', 10, 90.00, 'Soğuk İçecekler', 'EAN13', NULL),
    (39, 'O001', NULL, NULL, 'Bilardo Masası', 'SAAT', 20, 200.00, 'Oyun', NULL, 'Süre masanın açıldığı andan itibaren dakika ile hesaplanır.'),
    (40, 'O002', NULL, NULL, 'Okey Takımı', 'ADET', 20, 50.00, 'Oyun', NULL, NULL);

INSERT INTO StokFiyat (StokKod, Aciklama, Vade, Fiyat) VALUES
    ('Y001', 'Yarım', 0, 200.00),
    ('Y001', 'Buçuk', 0, 460.00),
    ('Y002', 'Yarım', 0, 200.00),
    ('Y002', 'Buçuk', 0, 460.00),
    ('Y003', 'Yarım', 0, 240.00),
    ('Y003', 'Buçuk', 0, 540.00),
    ('T002', 'Duble', 0, 380.00),
    ('S001', 'Duble', 0, 35.00),
    ('S003', 'Duble', 0, 90.00);

-- Kitchen printers: Mutfak takes soups, mains and desserts (bits 0-2 = 7),
-- Bar the hot and cold drinks (bits 3-4 = 24); games print nowhere.
INSERT INTO YaziciTanim (Id, YaziciAdi, DizaynAdi, GrupAdi) VALUES
    (1, 'Mutfak', 'Mutfak1.frf', '7'),
    (2, 'Bar',    'Bar1.frf',    '24');

INSERT INTO Banka (Id, Banka_Kodu, Banka, Sube, Hesap, HesapTipi, Telefon, Sehir, Pos, PosOrani, SanalPos) VALUES
    (1, 10, 'Ziraat Bankası', 'Kadıköy',  'TR410001000123456789012345', 'TL', '02163450000', 'İstanbul', 1, 1.5, 0),
    (2, 62, 'Garanti BBVA',   'Moda',     'TR620006200987654321098765', 'TL', '02163460000', 'İstanbul', 1, 1.8, 0),
    (3, 64, 'İş Bankası',     'Bostancı', 'TR640006400111122223333444', 'TL', '02163470000', 'İstanbul', 0, 0, 0);

INSERT INTO CGrupTan (Id, CariGrup) VALUES
    (1, 'Müdavim'),
    (2, 'Firma'),
    (3, 'Paket');

INSERT INTO CariKart (Id, Kod, Unvan, Yetkili, Adres, Telefon, Gsm, Mail, Sehir, Grup, DovizTipi, Borc, Alacak) VALUES
    ( 1, '1001', 'Ali Vural',                   'Ali Vural',     'Caferağa Mah. Moda Cad. No:12 D:3 Kadıköy',     '02163301122', '05321112233', 'ali.vural@example.com',   'İstanbul', 'Müdavim', 'TL', 450, 200),
    ( 2, '1002', 'Zeynep Arslan',               'Zeynep Arslan', 'Osmanağa Mah. Söğütlüçeşme Cad. No:40 Kadıköy', '02163302233', '05332223344', NULL,                      'İstanbul', 'Müdavim', 'TL', 0, 0),
    ( 3, '1003', 'Deniz Lojistik Ltd. Şti.',    'Burak Çelik',   'Kozyatağı Mah. Değirmen Sok. No:8 Kadıköy',     '02163303344', '05423334455', 'muhasebe@example.com',    'İstanbul', 'Firma',   'TL', 0, 0),
    ( 4, '1004', 'Elif Şahin',                  'Elif Şahin',    'Fenerbahçe Mah. Fener Kalamış Cad. No:77 Kadıköy', '02163304455', '05054445566', NULL,                   'İstanbul', 'Paket',   'TL', 0, 0),
    ( 5, '1005', 'Mustafa Öztürk',              'Mustafa Öztürk','Rasimpaşa Mah. Rıhtım Cad. No:5 Kadıköy',       '02163305566', '05365556677', NULL,                      'İstanbul', 'Paket',   'TL', 0, 0),
    ( 6, '1006', 'Çiçek Yapı Malzemeleri A.Ş.', 'Hakan Çiçek',   'Acıbadem Mah. Tekin Sok. No:21 Üsküdar',        '02163306677', '05446667788', 'info@example.com',        'İstanbul', 'Firma',   'TL', 0, 0),
    ( 7, '1007', 'Gül Aydın',                   'Gül Aydın',     'Suadiye Mah. Bağdat Cad. No:410 Kadıköy',       '02163307788', '05307778899', NULL,                      'İstanbul', 'Müdavim', 'TL', 0, 0),
    ( 8, '1008', 'Emre Koç',                    'Emre Koç',      'Göztepe Mah. Tütüncü Mehmet Efendi Cad. No:9',  '02163308899', '05418889900', NULL,                      'İstanbul', 'Paket',   'TL', 0, 0),
    ( 9, '1009', 'Selin Yıldız',                'Selin Yıldız',  'Erenköy Mah. Ethem Efendi Cad. No:33 Kadıköy',  '02163309900', '05559990011', NULL,                      'İstanbul', 'Paket',   'TL', 0, 0),
    (10, '1010', 'Kadıköy Spor Kulübü Derneği', 'Murat Güneş',   'Hasanpaşa Mah. Kurbağalıdere Sok. No:2 Kadıköy','02163310011', '05320001122', NULL,                      'İstanbul', 'Firma',   'TL', 0, 0);

-- Ali Vural's running account, matching the totals on his card.
INSERT INTO CariIslem (Tarih, IslemTuru, Borc, Alacak, Durum, Kislemno, CariKod, Unvan, Aciklama) VALUES
    ('2024-03-02T00:00:00.000', 'Borç',    450, NULL, 'B', 0, '1001', 'Ali Vural', 'Açılış bakiyesi'),
    ('2024-03-09T00:00:00.000', 'Tahsilat', NULL, 200, 'A', 0, '1001', 'Ali Vural', 'Nakit tahsilat');
