// The embedded schema and the demo data, checked where a fault would hurt:
// statements that name a missing column, reused document numbers, NULL rules
// the clean-ups rely on, and demo rows that would show a broken restaurant.
#include "support/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

using testsupport::loadSchema;
using testsupport::runSqlScript;
using testsupport::splitSqlScript;

namespace {

// Fixture: each test gets its own in-memory SQLite database with the schema loaded. Subclasses
// decide through withDemo whether the demo rows are loaded on top.
class SchemaDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh UUID as the connection name keeps each test's connection apart in Qt's
        // process-wide connection list, so a later test never picks up an earlier one's
        // connection.
        name_ = QUuid::createUuid().toString();
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        // ":memory:" gives every test an empty database that disappears on close, so rows inserted
        // by one test never reach another.
        db_.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db_.open());
        // withDemo is virtual and is called here, not in the constructor, so DemoDb's override is
        // the one that runs. ASSERT_NO_THROW stops the test at once if loading the schema or demo
        // script throws.
        ASSERT_NO_THROW(loadSchema(db_, withDemo()));
    }
    void TearDown() override
    {
        // db_ is reset to an empty handle before removeDatabase, because Qt warns and keeps the
        // connection alive while any QSqlDatabase copy still refers to it.
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    // Defaults to false, so plain SchemaDb tests start with the schema's tables and no demo rows.
    virtual bool withDemo() const { return false; }

    // Prepares and runs one statement, binding values by position in list order; named
    // placeholders take positions too. A failed ASSERT here returns only from this helper, so the
    // calling test goes on but is marked failed.
    void exec(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q(db_);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        for (const QVariant& v : binds)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }
    // Returns the first column of the first row. On a prepare error, an exec error or an empty
    // result it records a non-fatal failure and returns an invalid QVariant, which reads as 0, an
    // empty string or null, so callers keep running.
    QVariant scalar(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q(db_);
        if (!q.prepare(sql)) {
            ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
            return {};
        }
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next()) {
            ADD_FAILURE() << "no row: " << q.lastError().text().toStdString() << "\n" << sql.toStdString();
            return {};
        }
        return q.value(0);
    }
    // last_insert_rowid is kept per connection, so it must go through db_ and follow directly the
    // insert it reports on.
    qint64 lastId()
    {
        return scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    QString name_;
    QSqlDatabase db_;
};

// Same setup as SchemaDb, but with the demo rows loaded, for tests that check the shipped data
// rather than the bare schema.
class DemoDb : public SchemaDb {
protected:
    bool withDemo() const override { return true; }
};

QString demoPath(const QString& rel)
{
    // KELVORA_SOURCE_DIR is a string-literal macro pasted in front of "/demo"; rel may include
    // subfolders such as "Images/".
    return QDir(QStringLiteral(KELVORA_SOURCE_DIR "/demo")).filePath(rel);
}

// Key=value pairs of one section of a demo settings file, in file order.
QList<QPair<QString, QString>> iniSection(const QString& file, const QString& section)
{
    QList<QPair<QString, QString>> out;
    const QStringList lines = testsupport::readSourceFile(demoPath(file)).split(u'\n');
    // in turns true on a header matching section, compared without regard to case, and false on
    // any other header. Lines before the first header and in other sections are skipped, and a
    // section header repeated later is read again.
    bool in = false;
    // Each line is trimmed first, so indented keys and headers still match. The value keeps
    // everything after the first '=', so "a=b=c" yields key "a" and value "b=c"; lines without '='
    // are dropped.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'['))
            in = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
        else if (in && line.contains(u'='))
            out.append({line.section(u'=', 0, 0).trimmed(), line.section(u'=', 1).trimmed()});
    }
    return out;
}

// Accepts exactly 13 ASCII digits whose last digit is the check digit. Weights 1 and 3 alternate
// over the first twelve digits: 8694521000018 gives 8+18+9+12+5+6+1+0+0+0+0+3=62, and
// (10-62%10)%10=8 matches the last digit. The outer %10 turns a sum ending in 0 into check digit 0
// rather than 10.
bool validEan13(const QString& code)
{
    if (code.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        // QChar::isDigit also accepts decimal digits of other scripts; the bound on the code point
        // keeps only '0' to '9'.
        if (!code[i].isDigit() || code[i].unicode() > '9')
            return false;
        const int d = code[i].unicode() - '0';
        // Position 12 adds nothing to the sum because it is the check digit compared at the end.
        sum += i == 12 ? 0 : d * (i % 2 ? 3 : 1);
    }
    return (10 - sum % 10) % 10 == code[12].unicode() - '0';
}

} // namespace

// The split must ignore ';' inside single-quoted strings (including '' escapes), double-quoted and
// bracketed names, and line and block comments. Pieces come back trimmed, a leading comment stays
// with its statement, empty and comment-only pieces are dropped, and an empty script yields no
// statements.
TEST(SqlScript, SplitsOnlyAtStatementEnds)
{
    struct Case { const char* script; QStringList want; };
    const Case cases[] = {
        {"SELECT 1; SELECT 2", {"SELECT 1", "SELECT 2"}},
        {"INSERT INTO t VALUES ('a;b');", {"INSERT INTO t VALUES ('a;b')"}},
        {"INSERT INTO t VALUES ('it''s; ok'); SELECT 1;", {"INSERT INTO t VALUES ('it''s; ok')", "SELECT 1"}},
        {"SELECT \"a;b\" FROM [x;y];", {"SELECT \"a;b\" FROM [x;y]"}},
        {"-- note; with a semicolon\nSELECT 1;", {"-- note; with a semicolon\nSELECT 1"}},
        {"SELECT /* a; b */ 1;", {"SELECT /* a; b */ 1"}},
        {"SELECT 1;\n-- trailing comment only\n;  ;\n", {"SELECT 1"}},
        {"SELECT 'Çıkış';", {"SELECT 'Çıkış'"}},
        {"", {}},
    };
    // fromUtf8 is needed because the literals are UTF-8 bytes; the non-ASCII case checks that
    // splitting keeps those characters intact.
    for (const auto& c : cases)
        EXPECT_EQ(splitSqlScript(QString::fromUtf8(c.script)), c.want) << c.script;
}

// The first statement succeeds and the second names a missing table. The thrown message must quote
// the failing statement, so a broken line in a script can be found from the error alone.
TEST(SqlScript, FailureNamesTheStatement)
{
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        try {
            runSqlScript(db, QStringLiteral("CREATE TABLE a (x); INSERT INTO nope VALUES (1);"));
            // Reached only if runSqlScript returned normally. An exception of another type would
            // escape the catch and gtest would report it as a failure.
            FAIL() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("INSERT INTO nope"), std::string::npos) << e.what();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Every statement the terminal runs, in its SQLite form: preparing it fails on
// a table or column the schema lacks.
TEST_F(SchemaDb, StatementsOfTheTerminalCompile)
{
    // Each statement is only prepared, never run, so no rows or bound values are needed. SQLite
    // resolves every table and column name while preparing, and both named and positional
    // placeholders are accepted.
    const char* statements[] = {
        // start-up lists
        "Select * From Plasiyerler Order By Id",
        "SELECT * FROM SalonTan",
        "SELECT * FROM MasaTanim ",
        "SELECT * From Gruplar",
        "SELECT * FROM YaziciTanim",
        "Select * From Banka Where Pos=1 Order By Id",
        // every column the datasets carry
        "SELECT Irsaliye_id,Islem_Turu,Tipi,CariKod,Unvan,Tarih,SaticiKodu,Depo,Kdv_Onay,AraToplam,Indirim,Kdv,"
        "Matrah,Toplam,Alinan,Cislemno,BelgeNo,Fatura_No,Aciklama,Yazi_ile,Adres,Sehir,Telefon,Vdairesi,Vno,"
        "Kalan,SevkTarihi,IrsaliyeTarihi,Not1,FatNo,Grup,AltIndirim1,AltIndirim2,AltindirYzd1,AltindirYzd2,Kur,"
        "KurTipi,DovizToplam,Vade,FiyatTipi,TeslimBolgesi,NakliyeUnvan,NakliyeUcret,SevkTuru,VadeGun,OzelAcik1,"
        "OzelAcik2,OzelAcik3,OzelAcik4,OzelAcik5,OzelAcik6,OzelAcik7,OzelAcik8,OzelAcik9,OzelAcik10,Yazdir,Sec,"
        "Yazi_ile2,Yazi_ile3 FROM Stokisl",
        "SELECT Id,Kod,Kod2,Kod3,Kod4,Kod5,Barkod,Aciklama,Birim,Birim2,Birim3,Carp2,Carp3,Kdv,KdvKod,Onay,OzelKod,"
        "OzelKod2,OzelKod3,OzelKod4,OzelKod5,OzelAcik1,OzelAcik2,OzelAcik3,OzelAcik4,OzelAcik5,Fiyat1,Fiyat2,Fiyat3,"
        "SIsk1,SIsk2,SIsk3,SIsk4,Isk1,Isk2,Isk3,Isk4,Min,Max,Rafyeri,Giren,Cikan,Miktar,KayitNo,IslemTipi,Islemli,"
        "Marj,OrtaFiyat1,OrtaFiyat3,BarkodTipi,IslemTarihi,Resim,Nots FROM StokKart",
        "SELECT Id,Banka_Kodu,Banka,Sube,Hesap,HesapTipi,Telefon,Adres,Adres2,Sehir,Ilgili,Kullanici,Pos,IslemKom,"
        "EftKom,PosOrani,AktarmaGunu,PosOnay,SanalPos,SanalCariId,SanalCariKod,SanalUnvan FROM Banka",
        "SELECT Id,Kod,Unvan,Yetkili,Adres,Telefon,Fax,Gsm,Mail,Vdairesi,Vno,FiyatTipi,Risk,Sehir,Isk,IskTutar,"
        "Plasiyer,Grup,Nots,DovizTipi,Borc,Alacak,VadeTarihi,VadeGunu,Resim FROM CariKart",
        "SELECT Id,Tarih,IslemTuru,Borc,Alacak,Durum,Fislemno,Kislemno,Bislemno,Cislemno,Sislemno,BelgeNo,BelgeTuru,"
        "BelgeSira,CariKod,Unvan,VCariKod,VUnvan,Aciklama,IslemKodu,Odeme,Nakit,Visa,MailOrder,Vade,Yazdir,Yazi_ile,"
        "Bag1,Bag2,Plasiyer,BKomOran,BKomTutar FROM CariIslem",
        "SELECT Id,Masa,Salon,Durum,Poz_X,Poz_Y,MasaResmi,Garson FROM MasaTanim",
        "SELECT Id,StokKod,Aciklama,Vade,Fiyat FROM StokFiyat Where StokKod=:pKod",
        "SELECT Id,YaziciAdi,DizaynAdi,GrupAdi FROM YaziciTanim",
        "SELECT Id,CariGrup FROM CGrupTan",
        "SELECT ID,GSM,ADSOYAD,YETKILI,DOGTAR,EVLTAR,BAKIYE,KANGRUBU,OZEL1,OZEL2,OZEL3,OZEL4,OZEL5 FROM TBLKisiler ",
        // floor plan, timer, table operations
        "Select * From MasaTanim Where Salon=:pSalon Order By Id",
        "Select Sum(Durum) As Sonuc From MasaTanim Where Salon=:pSalon",
        "Select count(1) As Say From MasaTanim Where Durum>0",
        "UPDATE  MasaTanim Set Durum=:pDurum Where Masa=:pMasa AND Salon=:pSalon     ",
        "UPDATE Stokisl Set CariKod=RTRIM(:pMasaId),Unvan=RTRIM(:pMasaAdi) Where Irsaliye_id=:pId ",
        "UPDATE StokKal Set FisNo=:pIrs Where FisNo=:pId ",
        // new bill, order window
        "INSERT INTO Stokisl (Tarih,Tipi,Islem_Turu,Kdv_Onay,SaticiKodu,Depo) VALUES (?,?,?,?,?,?)",
        "UPDATE Stokisl SET CariKod=?,Unvan=?,SaticiKodu=?,Tarih=?,AraToplam=?,Toplam=?,Kdv=? WHERE Irsaliye_id=?",
        "DELETE FROM Stokisl Where  Islem_Turu='Adisyon' AND CariKod IS NULL AND Unvan IS NULL ",
        "SELECT count(Irsaliye_id) Id FROM Stokisl Where Irsaliye_id=:pId",
        "select StokKart.Id,StokKart.Kod,StokKart.Kod2,StokKart.Kod3,StokKart.Kod4,StokKart.Kod5,StokKart.Barkod,"
        "StokKart.Aciklama,StokKart.Birim,StokKart.Kdv,StokKart.OzelKod,StokKart.BarkodTipi,StokKart.Onay,"
        "StokKart.Birim2,StokKart.Birim3,StokKart.Carp2,StokKart.Carp3,StokKart.KdvKod,StokKart.Fiyat1,"
        "StokKart.Fiyat2,StokKart.Fiyat3, Sum(IFNULL(StokKal.Giren,0)) As Giren,Sum(IFNULL(StokKal.Cikan,0)) As Cikan,"
        "(Sum(IFNULL(StokKal.Giren,0))-Sum(IFNULL(StokKal.Cikan,0))) As Miktar  From StokKart  Left Join StokKal "
        "On StokKart.Kod=StokKal.Skodu Where Kod=:c OR Kod2=:c OR Kod3=:c OR Kod4=:c OR Kod5=:c "
        "Group By StokKart.Id,StokKart.Kod,StokKart.Kod2,StokKart.Kod3,StokKart.Kod4,StokKart.Kod5,StokKart.Barkod,"
        "StokKart.Aciklama,StokKart.Birim,StokKart.Kdv,StokKart.OzelKod,StokKart.BarkodTipi,StokKart.Onay,"
        "StokKart.Birim2,StokKart.Birim3,StokKart.Carp2,StokKart.Carp3,StokKart.KdvKod,StokKart.Fiyat1,"
        "StokKart.Fiyat1,StokKart.Fiyat2,StokKart.Fiyat3 ORDER BY Kod LIMIT 1",
        "Insert INTO StokKal (FisNo,IslemTuru,CariKod,CariUnvan,Sid,Skodu,Barkod,Aciklama,Birim,Miktar,Bkdv,Bisk,Bisk2,"
        "Bisk3,Bisk4,BiskTop1,BiskTop2,BiskTop3,BiskTop4,BkdvTop,BFiyat,BToplam,DovizFiyat,DovizTipi,DovizToplam,Grup,"
        "Grup1,Grup2,Grup3,Grup4,Depo,Tipi,Tarih,Islem,Plasiyer,Carp2,Carp3,BelgeNo,Giren,Cikan,OzelAcik1,OzelAcik2,"
        "OzelAcik3,OzelAcik4,OzelAcik5,Yazdir) Values(:pFisNo,'Çıkış',RTRIM(:pCariKod),RTRIM(:pCariUnvan),:pSId,"
        "RTRIM(:pSKodu),RTRIM(:pBarkod),RTRIM(:pAciklama),RTRIM(:pBirim),:pMiktar,:pBkdv,:pBisk,:pBisk2,:pBisk3,"
        ":pBisk4,:pBiskTop1,:pBiskTop2,:pBiskTop3,:pBiskTop4,:pBkdvTop,:pBFiyat,:pBToplam,:pDovizFiyat,"
        "RTRIM(:pDovizTipi),:pDovizToplam,RTRIM(:pGrup),RTRIM(:pGrup1),RTRIM(:pGrup2),RTRIM(:pGrup3),RTRIM(:pGrup4),"
        "RTRIM(:pDepo),RTRIM(:pTipi),:pTarih,RTRIM(:pIslem),RTRIM(:pPlasiyer),:pCarp2,:pCarp3,RTRIM(:pBelgeNo),'0',"
        ":pGirCik,RTRIM(:pOzelAcik1),RTRIM(:pOzelAcik2),RTRIM(:pOzelAcik3),RTRIM(:pOzelAcik4),RTRIM(:pOzelAcik5),"
        ":pYazdir)",
        "INSERT INTO Yazici (Yazdir,Yazici)VALUES (:pYazdir,:pYazici)",
        // bill window, split
        "UPDATE StokKal SET Miktar=?, BToplam=?, BkdvTop=? WHERE Id=?",
        "UPDATE Stokisl SET CariKod=?,Unvan=?,AraToplam=?,Indirim=?,Kdv=?,Toplam=?,BelgeNo=? WHERE Irsaliye_id=?",
        "INSERT INTO StokKal (FisNo,IslemTuru,CariKod,CariUnvan,Sid,Skodu,Aciklama,Birim,Miktar,Bkdv,BkdvTop,BFiyat,"
        "BToplam,Grup,Tarih,Islem,BelgeNo,Plasiyer,Giren,Cikan,Yazdir)VALUES (:pFisNo,RTRIM(:pIslem),RTRIM(:pCariKod),"
        "RTRIM(:pUnvan),:pSid,RTRIM(:pSKodu),RTRIM(:pAcik),RTRIM(:pBirim),:pMik,:pBkdv,:pKdvTop,:pFiyat,:pToplam,"
        "RTRIM(:pGrup),:pTarih,RTRIM(:pIsl),RTRIM(:pBelgeNo),RTRIM(:pPlasiyer),:pGiren,:pCikan,:pYazdir)",
        "INSERT INTO Stokisl (Cislemno,Fatura_No,Islem_Turu,CariKod,Unvan,Tarih,BelgeNo,AraToplam,Matrah,Kdv,Toplam,"
        "Indirim,Aciklama,Yazi_ile,SaticiKodu,Kdv_Onay,Tipi)VALUES (:pCislem,:pFatNo,:pIslem,RTRIM(:pCariKod),"
        "RTRIM(:pUnvan),:pTarih,RTRIM(:pBelgeNo),:pAraTop,:pMatrah,:pKdv,:pToplam,:pIndirim,:pAciklama,:pYazi,"
        "RTRIM(:pSatKod),:pKdvOnay,'Açık')",
        // spooler
        "Select * From Yazici Where Yazdir>0 Order By Id",
        "SELECT * FROM StokKal Where FisNo=:pId AND Miktar>Yazdir AND Grup IN (?,?) ",
        "UPDATE StokKal Set Yazdir=Miktar Where FisNo=:pId",
        "DELETE FROM Yazici Where Yazdir=0",
        // payment
        "INSERT INTO Kasa (Tarih,KasaAdi,CariKod,Unvan,Islemturu,Banka,CekilenTutar,NakitTutar,AktarilanTutar,Aciklama,"
        "Gelir,Gider) VALUES(:pTar,:pKasa,RTRIM(:pCKod),RTRIM(:pUnv),:pIslem,:pBanka,:pCekilen,:pNakit,:pAktar,:pAcik,"
        ":pGir,:pCik);",
        "INSERT INTO BankIslem (KasaIslemNo,Tarih,CariKod,CariUnvan,HesapNo,HesapAdi,IslemTuru,Aciklama,Giren,D,Tip) "
        "VALUES(:pKasaNo,:pTar,RTRIM(:pCKod),RTRIM(:pUnv),:pHesNo,:pHesAdi,:pIslem,:pAcik,:pGir,'+','PT');",
        "INSERT INTO CariIslem (Kislemno,Tarih,CariKod,Unvan,IslemTuru,Aciklama,Borc,Durum) VALUES(:pKasaNo,:pTar,"
        "RTRIM(:pCKod),RTRIM(:pUnv),RTRIM(:pIslem),RTRIM(:pAcik),:pGir,RTRIM(:pDur));",
        "UPDATE Stokisl Set Islem_Turu='Perakende',Tipi='PP',Alinan=:pAlinan Where Irsaliye_id=:pId ",
        "UPDATE Stokisl Set Islem_Turu='Perakende',Tipi='PC',CariKod=RTRIM(:pCKod),Unvan=RTRIM(:pUnv),Cislemno=:pSID "
        "Where Irsaliye_id=:pId ",
        // customers
        "Select CariKart.Kod,CariKart.Unvan,CariKart.Vdairesi,CariKart.Vno,CariKart.Plasiyer,CariKart.Grup,"
        "CariKart.Sehir,CariKart.Telefon,CariKart.Gsm,Sum(IFNULL(CariIslem.Borc,0)) As Borc,"
        "Sum(IFNULL(CariIslem.Alacak,0)) As Alacak,(Sum(IFNULL(CariIslem.Borc,0))-Sum(IFNULL(CariIslem.Alacak,0))) "
        "As Bakiye  From CariKart  Left Join CariIslem On CariKart.Kod=CariIslem.CariKod Where CariKart.Unvan Like ? "
        "ESCAPE '\\' Group By CariKart.Kod,CariKart.Unvan,CariKart.Vdairesi,CariKart.Vno,CariKart.Plasiyer,"
        "CariKart.Grup,CariKart.Sehir,CariKart.Telefon,CariKart.Gsm",
        "DELETE FROM CariKart WHERE (Kod='' OR Unvan='') OR (Kod IS NULL OR Unvan IS NULL )  ",
        "Select SUM(Borc) TBorc,SUM(Alacak) TAlacak From CariIslem Where CariKod=?",
        "UPDATE CariIslem SET Unvan=? Where CariKod=?",
        "UPDATE CariIslem SET VUnvan=? Where VCariKod=?",
        "UPDATE Kasa SET Unvan=? Where CariKod=?",
        "UPDATE BankIslem SET CariUnvan=? Where CariKod=?",
        "UPDATE Fatura SET Unvan=? Where CariKod=?",
        "UPDATE Kalems SET CariUnvan=? Where CariKod=?",
        "UPDATE Siparis SET Unvan=? Where CariKod=?",
        "UPDATE SipKal SET CariUnvan=? Where CariKod=?",
        "UPDATE Stokisl SET Unvan=? Where CariKod=?",
        "UPDATE StokKal SET CariUnvan=? Where CariKod=?",
        "UPDATE CekSenet SET CariUnvan=? Where CariKod=?",
        "INSERT INTO TBLKisiler (GSM, ADSOYAD, YETKILI, BAKIYE) VALUES (?,?,?,?)",
        // reports
        "select SUM(Toplam-IFNULL(Alinan,0)) AS NakitToplam  from Stokisl Where Tarih>=:pTarih1 AND Tarih<=:pTarih2 "
        "AND Islem_Turu='Perakende' AND Tipi IN ('P','PP')  ",
        "select SUM(Indirim) AS IndToplam from Stokisl Where Tarih>=:pTarih1 AND Tarih<=:pTarih2 AND "
        "Islem_Turu='Perakende' AND Tipi IN ('P','PP') AND  SaticiKodu Like ? ESCAPE '\\'",
        "SELECT * From StokKal Where FisNo=:pFisNo AND Grup=?",
    };
    // A failing statement is reported with SQLite's error text and the loop goes on, so one run
    // lists every mismatch at once.
    for (const char* s : statements) {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.prepare(QString::fromUtf8(s))) << q.lastError().text().toStdString() << "\n" << s;
    }
}

// A freed number must not come back: a table's Durum may still name it.
TEST_F(SchemaDb, IdentitiesAreNeverReused)
{
    // One insert per table, filling only a column the test can supply; every other column takes
    // its default.
    const char* tables[][2] = {
        {"Stokisl", "INSERT INTO Stokisl (Islem_Turu) VALUES ('Adisyon')"},
        {"StokKal", "INSERT INTO StokKal (FisNo) VALUES (1)"},
        {"MasaTanim", "INSERT INTO MasaTanim (Masa) VALUES ('M')"},
        {"SalonTan", "INSERT INTO SalonTan (SalonAdi) VALUES ('S')"},
        {"Yazici", "INSERT INTO Yazici (Yazdir, Yazici) VALUES (1, 1)"},
        {"YaziciTanim", "INSERT INTO YaziciTanim (YaziciAdi) VALUES ('Y')"},
        {"Kasa", "INSERT INTO Kasa (Gelir) VALUES (1)"},
        {"BankIslem", "INSERT INTO BankIslem (Giren) VALUES (1)"},
        {"CariIslem", "INSERT INTO CariIslem (Borc) VALUES (1)"},
        {"Plasiyerler", "INSERT INTO Plasiyerler (Kod) VALUES ('1')"},
        {"Gruplar", "INSERT INTO Gruplar (Grup) VALUES ('G')"},
        {"StokKart", "INSERT INTO StokKart (Kod) VALUES ('K')"},
        {"StokFiyat", "INSERT INTO StokFiyat (StokKod) VALUES ('K')"},
        {"Banka", "INSERT INTO Banka (Banka) VALUES ('B')"},
        {"CariKart", "INSERT INTO CariKart (Kod) VALUES ('1')"},
        {"CGrupTan", "INSERT INTO CGrupTan (CariGrup) VALUES ('G')"},
        {"TBLKisiler", "INSERT INTO TBLKisiler (GSM) VALUES ('1')"},
    };
    for (const auto& t : tables) {
        const QString table = QString::fromUtf8(t[0]);
        // The key column is looked up rather than assumed, because the tables name it differently
        // (Irsaliye_id, Id, ID).
        const QString key = scalar(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk=1"), {table}).toString();
        // Two inserts followed by deleting the second test the case where reuse happens. With ids
        // 1 and 2, deleting 2 lets a plain rowid table hand out 2 again, while an AUTOINCREMENT
        // key gives 3.
        exec(QString::fromUtf8(t[1]));
        exec(QString::fromUtf8(t[1]));
        const qint64 second = lastId();
        // SQLite cannot bind table or column names, so they are pasted in with arg. Both come from
        // the fixed list and from the schema itself.
        exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, key), {second});
        exec(QString::fromUtf8(t[1]));
        // lastId now reports the third insert, which must be above the deleted number, not equal
        // to it.
        EXPECT_GT(lastId(), second) << t[0];
    }
}

TEST_F(SchemaDb, NewRowsGetTheValuesTheCleanUpsRelyOn)
{
    // A header saved without owner stays NULL, so the order window's clean-up finds it.
    exec(QStringLiteral("INSERT INTO Stokisl (Tarih,Tipi,Islem_Turu,Kdv_Onay) VALUES (?,?,?,?)"),
         {QStringLiteral("2024-05-01T00:00:00.000"), QStringLiteral("Acik"), QStringLiteral("Adisyon"), 1});
    // The checks below address this row by its key, so the key is captured before any other
    // insert.
    const qint64 doc = lastId();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CariKod FROM Stokisl WHERE Irsaliye_id=?"), {doc}).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Unvan FROM Stokisl WHERE Irsaliye_id=?"), {doc}).isNull());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Alinan FROM Stokisl WHERE Irsaliye_id=?"), {doc}).isNull());
    // This is the same clean-up statement listed above. With only this row in the table, a count
    // of 0 afterwards proves it matched.
    exec(QStringLiteral("DELETE FROM Stokisl Where  Islem_Turu='Adisyon' AND CariKod IS NULL AND Unvan IS NULL "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Stokisl")).toInt(), 0);

    // A table added in the grid is free, not NULL.
    exec(QStringLiteral("INSERT INTO MasaTanim (Masa, Salon) VALUES ('Yeni', 'Salon')"));
    // Durum must read back as an integer 0, not NULL and not the text "0".
    EXPECT_EQ(scalar(QStringLiteral("SELECT Durum FROM MasaTanim WHERE Masa='Yeni'")), QVariant(0));
    EXPECT_EQ(scalar(QStringLiteral("Select count(1) As Bos From MasaTanim Where Durum=0")).toInt(), 1);

    // A line inserted without a sent quantity is unsent, so the spooler prints it.
    exec(QStringLiteral("INSERT INTO StokKal (FisNo, Miktar, Grup) VALUES (7, 2, 'Tatlılar')"));
    EXPECT_GT(lastId(), 0);
    // 7 fills :pId and the group fills ?, in that order. If Yazdir defaulted to NULL,
    // Miktar>Yazdir would be NULL and the line would not be counted, so the count of 1 needs a
    // numeric Yazdir default below 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM StokKal WHERE FisNo=:pId AND Miktar>Yazdir AND Grup IN (?)"),
                     {7, QStringLiteral("Tatlılar")}).toInt(), 1);

    exec(QStringLiteral("INSERT INTO CariKart (Kod, Unvan) VALUES ('1', 'A')"));
    // Borc and Alacak are not given in the insert, so the difference comes entirely from their
    // defaults.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Borc - Alacak FROM CariKart WHERE Kod='1'")).toDouble(), 0.0);
}

// Statements compare integer columns with quoted numbers and bind numbers as
// text; codes and names match regardless of ASCII case, as on the server.
TEST_F(SchemaDb, ComparisonsBehaveAsOnTheServer)
{
    // Durum 12 and FisNo 12 let one quoted literal test both integer columns. The codes and names
    // are stored in one letter case and searched in another below.
    exec(QStringLiteral("INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('Masa 1', 'Salon', 12)"));
    exec(QStringLiteral("INSERT INTO StokKal (FisNo, Skodu) VALUES (12, 'C001')"));
    exec(QStringLiteral("INSERT INTO StokKart (Kod, Kod2) VALUES ('C001', '8694521000018')"));
    exec(QStringLiteral("INSERT INTO CariKart (Kod, Unvan, Telefon) VALUES ('1001', 'Ali Vural', '02163301122')"));

    struct Case { const char* sql; QVariantList binds; int want; };
    // '12' against FisNo and Durum needs integer affinity on those columns. 'MASA 1', 'salon' and
    // 'c001' need case-insensitive collation on Masa, Salon and Kod; the Kod2 value cannot match
    // 'c001', so that case finds its row through Kod. 'ali%' finds 'Ali Vural' because SQLite's
    // LIKE ignores ASCII case. The join yields one row because exactly one StokKal line carries
    // C001.
    const Case cases[] = {
        {"SELECT count(*) FROM StokKal WHERE FisNo='12'", {}, 1},
        {"SELECT count(*) FROM StokKal WHERE FisNo=?", {QStringLiteral("12")}, 1},
        {"SELECT count(*) FROM MasaTanim WHERE Durum=?", {QStringLiteral("12")}, 1},
        {"SELECT count(*) FROM MasaTanim WHERE Masa=? AND Salon=?", {QStringLiteral("MASA 1"), QStringLiteral("salon")}, 1},
        {"SELECT count(*) FROM StokKart WHERE Kod=? OR Kod2=?", {QStringLiteral("c001"), QStringLiteral("c001")}, 1},
        {"SELECT count(*) FROM CariKart WHERE Unvan LIKE ?", {QStringLiteral("ali%")}, 1},
        {"SELECT count(*) FROM CariKart WHERE Telefon LIKE ?", {QStringLiteral("%3301%")}, 1},
        {"SELECT count(*) FROM StokKart LEFT JOIN StokKal ON StokKart.Kod=StokKal.Skodu WHERE Kod='C001'", {}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalar(QString::fromUtf8(c.sql), c.binds).toInt(), c.want) << c.sql;
}

// These are lower bounds, not exact counts, so demo rows may be added without touching the test.
// Exactly two Banka rows must have Pos=1.
TEST_F(DemoDb, EveryListTheTerminalReadsHasRows)
{
    struct Case { const char* table; int atLeast; };
    const Case cases[] = {
        {"SalonTan", 3}, {"MasaTanim", 20}, {"Plasiyerler", 3}, {"Gruplar", 6}, {"StokKart", 35},
        {"StokFiyat", 2}, {"YaziciTanim", 2}, {"CariKart", 10}, {"CGrupTan", 1},
    };
    for (const auto& c : cases)
        EXPECT_GE(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(c.table))).toInt(), c.atLeast)
            << c.table;
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Banka WHERE Pos=1")).toInt(), 2);
    // At most fifteen halls have a tab.
    EXPECT_LE(scalar(QStringLiteral("SELECT count(*) FROM SalonTan")).toInt(), 15);
    // No open documents and nothing queued.
    for (const char* t : {"Stokisl", "StokKal", "Yazici", "Kasa", "BankIslem", "TBLKisiler"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(t))).toInt(), 0) << t;
    // For a NULL Durum, "Durum NOT IN (0, -1)" is NULL rather than true, so NULLs need their own
    // IS NULL test.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM MasaTanim WHERE Durum NOT IN (0, -1) OR Durum IS NULL")).toInt(), 0);
}

TEST_F(DemoDb, TablesAreUniqueAndLaidOutWithoutOverlap)
{
    // Each table button is 94 by 81 pixels and must lie wholly inside a 1000 by 600 tab. QRect's
    // right edge is x+width-1, so Poz_X 906 gives a right edge of 999 and fits, while 907 does
    // not. Two tables placed exactly 94 apart touch without intersecting.
    const QSize button(94, 81);
    const QRect tab(0, 0, 1000, 600);
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Masa, Salon, Poz_X, Poz_Y, MasaResmi FROM MasaTanim ORDER BY Id")));
    QSet<QString> names;
    // byHall keeps the rectangles seen so far for each Salon, so each new table is checked for
    // overlap only against earlier tables of the same hall.
    QHash<QString, QList<QPair<QString, QRect>>> byHall;
    while (q.next()) {
        const QString masa = q.value(0).toString();
        const QString salon = q.value(1).toString();
        const QRect r(QPoint(q.value(2).toInt(), q.value(3).toInt()), button);
        // Names are compared lowercased and must be unique across every hall, not only within one.
        EXPECT_FALSE(names.contains(masa.toLower())) << "twice: " << masa.toStdString();
        names.insert(masa.toLower());
        EXPECT_TRUE(tab.contains(r)) << masa.toStdString();
        // Salon must match exactly one SalonTan row; zero means an unknown hall, and two means a
        // duplicated hall name.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM SalonTan WHERE SalonAdi=?"), {salon}).toInt(), 1)
            << masa.toStdString() << " in unknown hall " << salon.toStdString();
        for (const auto& [other, rect] : byHall[salon])
            EXPECT_FALSE(rect.intersects(r)) << masa.toStdString() << " overlaps " << other.toStdString();
        byHall[salon].append({masa, r});

        const QString pic = q.value(4).toString();
        // An empty MasaResmi falls back to Default.bmp. Either way the picture must load from
        // demo/Images and fit inside the button in both width and height.
        const QImage img(demoPath(QStringLiteral("Images/") + (pic.isEmpty() ? QStringLiteral("Default.bmp") : pic)));
        EXPECT_FALSE(img.isNull()) << masa.toStdString() << ": " << pic.toStdString();
        EXPECT_TRUE(img.width() <= button.width() && img.height() <= button.height()) << pic.toStdString();
    }
}

TEST_F(DemoDb, ProductsAreSellable)
{
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT Kod, Kod2, Kod3, Kod4, Kod5, Barkod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, Resim FROM StokKart")));
    QSet<QString> codes;
    int hourly = 0;
    while (q.next()) {
        const QString kod = q.value(0).toString();
        const std::string k = kod.toStdString();
        // Columns 0 to 4 are Kod to Kod5. Every non-empty code of every product goes into one set,
        // compared lowercased, so a code may neither name two products nor appear twice on one.
        for (int i = 0; i < 5; ++i) {
            const QString c = q.value(i).toString();
            if (c.isEmpty())
                continue;
            EXPECT_FALSE(codes.contains(c.toLower())) << "code used twice: " << c.toStdString();
            codes.insert(c.toLower());
        }
        const QString barkod = q.value(5).toString();
        // Barkod may be empty; when set it must be a valid EAN-13.
        if (!barkod.isEmpty())
            EXPECT_TRUE(validEan13(barkod)) << k << " " << barkod.toStdString();
        // Kod2 to Kod5 that look like EAN-13 (13 characters with a leading digit) must pass the
        // check. Kod itself is not tested this way.
        for (int i = 1; i < 5; ++i) {
            const QString c = q.value(i).toString();
            if (c.size() == 13 && c.at(0).isDigit())
                EXPECT_TRUE(validEan13(c)) << k << " " << c.toStdString();
        }
        // Aciklama and Birim must both be non-empty.
        EXPECT_FALSE(q.value(6).toString().isEmpty()) << k;
        EXPECT_FALSE(q.value(7).toString().isEmpty()) << k;
        // Fiyat1 must be positive, and Kdv must lie strictly between 0 and 100.
        EXPECT_GT(q.value(9).toDouble(), 0.0) << k;
        EXPECT_TRUE(q.value(8).toDouble() > 0.0 && q.value(8).toDouble() < 100.0) << k;
        // OzelKod must name exactly one Gruplar row. A NULL OzelKod binds as NULL, matches nothing
        // and counts 0, so it fails.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Gruplar WHERE Grup=?"), {q.value(10)}).toInt(), 1)
            << k << " in unknown group " << q.value(10).toString().toStdString();
        // When Resim is set, it must decode as a JPEG image.
        if (!q.value(11).isNull())
            EXPECT_FALSE(QImage::fromData(q.value(11).toByteArray(), "JPEG").isNull()) << k << " picture";
        // The comparison adds 0 or 1, so hourly counts the products with Birim "SAAT"; exactly one
        // is expected.
        hourly += q.value(7).toString() == QStringLiteral("SAAT");
    }
    EXPECT_EQ(hourly, 1);
    // Every StokFiyat row must point at an existing StokKart code and carry a positive Fiyat.
    EXPECT_EQ(scalar(QStringLiteral(
        "SELECT count(*) FROM StokFiyat WHERE StokKod NOT IN (SELECT Kod FROM StokKart) OR NOT Fiyat > 0")).toInt(), 0);
    // A scale barcode finds its product by the settings' prefix.
    const auto tanimlar = iniSection(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"));
    // If TartiFlag appears more than once in the section, the last value wins.
    QString prefix;
    for (const auto& [k, v] : tanimlar)
        if (k == QStringLiteral("TartiFlag"))
            prefix = v;
    ASSERT_FALSE(prefix.isEmpty());
    // The prefix followed by '%' must match at least one Kod.
    EXPECT_GE(scalar(QStringLiteral("SELECT count(*) FROM StokKart WHERE Kod LIKE ? || '%'"), {prefix}).toInt(), 1);
}

// GrupAdi bit i ticks the i-th row of "SELECT * From Gruplar" (Id order).
TEST_F(DemoDb, PrinterMasksNameExistingGroups)
{
    // groups is read in Id order, so index i lines up with bit i of each mask.
    QStringList groups;
    QSqlQuery g(db_);
    ASSERT_TRUE(g.exec(QStringLiteral("SELECT Grup FROM Gruplar ORDER BY Id")));
    while (g.next())
        groups << g.value(0).toString();

    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT YaziciAdi, DizaynAdi, GrupAdi FROM YaziciTanim ORDER BY Id")));
    QSet<QString> routed;
    while (q.next()) {
        const std::string name = q.value(0).toString().toStdString();
        bool ok = false;
        // GrupAdi holds the mask as decimal text: "5" is binary 101 and ticks the first and third
        // groups. Empty or non-numeric text leaves ok false and stops the test.
        const quint64 mask = q.value(2).toString().toULongLong(&ok);
        ASSERT_TRUE(ok) << name;
        EXPECT_NE(mask, 0u) << name << " prints no group";
        for (int bit = 0; bit < 64; ++bit) {
            if (!(mask >> bit & 1))
                continue;
            // The ASSERT ends the test at the first bit beyond the last group, before groups[bit]
            // would index out of range.
            ASSERT_LT(bit, groups.size()) << name << " ticks a group that does not exist";
            routed.insert(groups[bit]);
        }
        // DizaynAdi must end in ".frf", compared with case.
        EXPECT_TRUE(q.value(1).toString().endsWith(QStringLiteral(".frf"))) << name;
    }
    // Every group but the games reaches a printer.
    for (const QString& grp : groups)
        if (grp != QStringLiteral("Oyun"))
            EXPECT_TRUE(routed.contains(grp)) << grp.toStdString();
}

TEST_F(DemoDb, PeopleCanLogInAndBeCalled)
{
    QSqlQuery q(db_);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Kod, Parola FROM Plasiyerler")));
    QSet<QString> pins;
    // Each Parola must be one to four characters long and differ from every other waiter's.
    while (q.next()) {
        const QString pin = q.value(1).toString();
        EXPECT_TRUE(pin.size() >= 1 && pin.size() <= 4) << pin.toStdString();
        EXPECT_FALSE(pins.contains(pin)) << "two waiters share " << pin.toStdString();
        pins.insert(pin);
    }
    // Each customer is found by either number a call may carry, and only once.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Kod, Telefon, Gsm FROM CariKart")));
    while (q.next()) {
        // Telefon and Gsm must both be non-empty, and each must find exactly one customer. A
        // customer whose Telefon equals its own Gsm still counts once, because the OR matches a
        // single row.
        for (int col : {1, 2}) {
            const QString number = q.value(col).toString();
            EXPECT_FALSE(number.isEmpty()) << q.value(0).toString().toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM CariKart WHERE Telefon=? OR Gsm=?"), {number, number})
                          .toInt(), 1) << number.toStdString();
        }
    }
    // The comparison yields 1 only when Kod has no duplicates. count(DISTINCT Kod) skips NULLs
    // while count(*) does not, so a NULL Kod also fails.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(DISTINCT Kod) = count(*) FROM CariKart")).toInt(), 1);
}

// The settings files point the terminal at the embedded demo database.
TEST(DemoFiles, SettingsNameTheEmbeddedDatabase)
{
    // Reading into a hash means a repeated key keeps its last value.
    QHash<QString, QString> mssql;
    for (const auto& [k, v] : iniSection(QStringLiteral("Dunmar.INI"), QStringLiteral("MSSQL")))
        mssql.insert(k, v);
    const QString server = mssql.value(QStringLiteral("Sunucu"));
    // Sunucu must name the local machine: "." or "(local)", optionally followed by a backslash and
    // more text. "(local)" is matched without regard to case.
    EXPECT_TRUE(server == u'.' || server.startsWith(QStringLiteral(".\\"))
                || server.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0
                || server.startsWith(QStringLiteral("(local)\\"), Qt::CaseInsensitive))
        << server.toStdString();
    EXPECT_FALSE(mssql.value(QStringLiteral("Firma")).isEmpty());
    // Yetkilendirme must match this exact text.
    EXPECT_EQ(mssql.value(QStringLiteral("Yetkilendirme")), QStringLiteral("SQL Server Yetkilendirmesi"));

    QStringList keys;
    for (const auto& [k, v] : iniSection(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar")))
        keys << k;
    // The key names and their order must match exactly, so a missing, extra or reordered key
    // fails.
    EXPECT_EQ(keys, (QStringList{"Kasa", "EkranSure", "Arabirim", "TartiFlag", "Yazdir", "Depo"}));
}
