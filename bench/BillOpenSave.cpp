// Opening and saving a bill of 200 lines (30 priced by the hour), and booking a card payment,
// next to the bare SQL each needs, run straight on the connection:
//   open: header, lines, 30 line updates in a transaction;
//   save: header update, the lines read to compare, delete, one card look-up per product,
//         200 inserts, in a transaction;
//   card payment: the document's update, the cash row, the bank row, the table, in a transaction.
#include "BenchTerminal.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/data/Bill.h"
#include "kelvora/data/Payment.h"
#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Kelvo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"

#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Number of lines on the seeded bill: rows() inserts exactly this many StokKal rows for FisNo 10,
// and the bare save reinserts the same count. SetItemsProcessed therefore reports lines per
// second.
constexpr int Lines = 200;
// The first 30 lines get Birim 'SAAT' and products 1 to 5, whose StokKart rows also carry 'SAAT'.
// These are the lines the bare open collects and updates one by one.
constexpr int Hourly = 30;
// Cards K1 to K40 are inserted. Lines that are not hourly cycle through products 6 to 40, and the
// bare save looks up each of the 40 codes once per round.
constexpr int Products = 40;
// Irsaliye_id of the single Stokisl header that rows() writes, and FisNo of all its lines; every
// bill benchmark here opens or saves this one document.
constexpr qint64 Bill = 10;
// Passed to openBill as the present moment, one hour past midnight after the lines' day. A line
// stamped 23:00 is therefore 120 minutes old, and one stamped 23:29 is 91 minutes old.
const QDateTime Now(QDate(2024, 3, 2), QTime(1, 0));

// Builds the seed script: one table row, one Plasiyerler row with Kod G1 (the Plasiyer of every
// line), and one Banka row with Pos=1 for qBankKart1 to select. It then adds the open header, the
// 40 cards and the 200 lines.
QString rows()
{
    QString sql = QStringLiteral(
        "INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M1', 'Salon', 10);\n"
        "INSERT INTO Plasiyerler (Kod, Satici) VALUES ('G1', 'Ayşe');\n"
        "INSERT INTO Banka (Banka, Hesap, Pos) VALUES ('Akbank', 'TR-001', 1);\n"
        "INSERT INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, CariKod, Unvan, Tarih) VALUES (10, 'Adisyon', 'Acik', '1', 'M1', '2024-03-01T00:00:00.000');\n");
    // Products 1 to 5 get unit SAAT and the rest ADET. Fiyat1 is 5 + p, so K1 costs 6 and K40
    // costs 45.
    for (int p = 1; p <= Products; ++p)
        sql += QStringLiteral("INSERT INTO StokKart (Kod, Aciklama, Birim, Kdv, Fiyat1, OzelKod) VALUES ('K%1', 'Ürün %1', '%2', 8, %3, 'Grup');\n")
                   .arg(p)
                   .arg(p <= 5 ? QStringLiteral("SAAT") : QStringLiteral("ADET"))
                   .arg(5 + p);
    for (int i = 0; i < Lines; ++i) {
        const bool hourly = i < Hourly;
        const int product = hourly ? 1 + i % 5 : 6 + i % (Products - 5);
        // Sid, Skodu, Barkod and Aciklama all reuse the product number. Miktar is 2, so BToplam is
        // twice the price; product 36 gives 41 and 82. Hourly lines get the time 23:MM with i
        // padded to two digits; the rest get 20:00.
        sql += QStringLiteral("INSERT INTO StokKal (FisNo, IslemTuru, Islem, CariKod, CariUnvan, Sid, Skodu, Barkod, Aciklama, Birim, Miktar, BFiyat, BToplam, Bkdv, BkdvTop,"
                              " DovizTipi, Grup, Depo, Tipi, Tarih, Plasiyer, Giren, Cikan, OzelAcik1, OzelAcik5, Yazdir) VALUES"
                              " (10, 'Çıkış', 'Adisyon', '1', 'M1', %1, 'K%1', '869%1', 'Ürün %1', '%2', 2, %3, %4, 8, 0.5, 'TL', 'Grup', 'Merkez Depo', 'Mamul',"
                              " '2024-03-01T%5:00.000', 'G1', 0, 2, '', 'not', 2);\n")
                   .arg(product)
                   .arg(hourly ? QStringLiteral("SAAT") : QStringLiteral("ADET"))
                   .arg(5 + product)
                   .arg(2 * (5 + product))
                   .arg(hourly ? QStringLiteral("23:%1").arg(i, 2, 10, QLatin1Char('0')) : QStringLiteral("20:00"));
    }
    return sql;
}

// Shared by every benchmark in the file so the seeding and form creation happen once per process.
// main resets it before benchmark::Shutdown, while the QApplication still exists.
std::unique_ptr<test::TestTerminal> terminal;

void openTerminal()
{
    // Later calls return at once. Whichever benchmark runs first pays for the setup, and it does
    // so before its timed loop starts.
    if (terminal)
        return;
    terminal = std::make_unique<test::TestTerminal>(rows());
    // Forms are created before Menu1, GarsonTan1 or AdisyonForm1 are touched below. The terminal's
    // connection is then opened on the test database.
    terminal->createForms();
    Menu1->ADOConnection1.open(terminal->testDb().connectionText());
    // qGarson1 is opened on Plasiyerler in Id order, and qBankKart1 on the Banka rows with Pos=1,
    // which here is the single seeded bank row.
    GarsonTan1->qGarson1.setSql(QStringLiteral("Select * From Plasiyerler Order By Id"));
    GarsonTan1->qGarson1.open();
    Menu1->qBankKart1.setSql(QStringLiteral("Select * From Banka Where Pos=1 Order By Id"));
    Menu1->qBankKart1.open();
}

// Header fields repeat what rows() wrote for document 10. seen is carried over from the opened
// bill, while its lines go to saveBill as a separate argument.
kelvora::data::BillSave saveOf(const kelvora::data::OpenedBill& b)
{
    kelvora::data::BillSave s;
    s.docNo = Bill;
    s.cariKod = QStringLiteral("1");
    s.unvan = QStringLiteral("M1");
    s.tarih = QDate(2024, 3, 1);
    s.seen = b.seen;
    return s;
}

void BM_OpenAndSaveBill(benchmark::State& state)
{
    openTerminal();
    platform::Database& db = Menu1->ADOConnection1;
    // Each round opens the bill afresh, so every save starts from the rows the previous save left
    // behind.
    for (auto _ : state) {
        const kelvora::data::OpenedBill b = kelvora::data::openBill(Menu1->qStokFis, Menu1->qStokKal, Bill, Now);
        // Anything but Saved marks the run with an error; the library ends the loop at its next
        // check instead of timing a failed save.
        if (kelvora::data::saveBill(db, saveOf(b), b.lines) != kelvora::data::SaveResult::Saved)
            state.SkipWithError("not saved");
    }
    // 200 items per iteration, so the rate shown is lines per second.
    state.SetItemsProcessed(state.iterations() * Lines);
}

// The same through the bill window: the grid and boxes filled and shown, "Kaydet" pressed.
void BM_OpenAndSaveBillWindow(benchmark::State& state)
{
    openTerminal();
    for (auto _ : state) {
        // A failed open marks the run. RzToolButton1Click is then pressed on the same window,
        // which stays open between rounds and is hidden only after the loop.
        if (!AdisyonForm1->openBill(Bill))
            state.SkipWithError("not opened");
        AdisyonForm1->RzToolButton1Click();
    }
    AdisyonForm1->hide();
    state.SetItemsProcessed(state.iterations() * Lines);
}

// Runs with the values bound; every column of every row read, as a dataset reads them.
void exec(QSqlQuery& q, const QVariantList& values)
{
    // Values bind by position 0..n-1, so each initializer list must follow the order of the ?
    // marks. One prepared query can then be rerun with new values.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    q.exec();
    // The column count is taken once from the result record. Reading every value of every row puts
    // the cost of filling each field into the timing.
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
}

void BM_BareOpenAndSave(benchmark::State& state)
{
    openTerminal();
    platform::Database& db = Menu1->ADOConnection1;
    // Lists 46 columns, with literal zeros, NULLs and empty strings for those the bill never sets.
    // That leaves 27 ? marks, which the 27 values of each exec in the save loop fill in order.
    const QString insert = QStringLiteral(
        "INSERT INTO StokKal (FisNo,IslemTuru,CariKod,CariUnvan,Sid,Skodu,Barkod,Aciklama,Birim,Miktar,Bkdv,Bisk,Bisk2,Bisk3,Bisk4,BiskTop1,BiskTop2,BiskTop3,BiskTop4,BkdvTop,BFiyat,BToplam,DovizFiyat,DovizTipi,DovizToplam,Grup,Grup1,Grup2,Grup3,Grup4,Depo,Tipi,Tarih,Islem,Plasiyer,Carp2,Carp3,BelgeNo,Giren,Cikan,OzelAcik1,OzelAcik2,OzelAcik3,OzelAcik4,OzelAcik5,Yazdir)"
        " VALUES (?,'Çıkış',?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0,?,?,?,0,?,0,?,?,?,?,?,?,?,?,'Adisyon',?,NULL,NULL,'',0,?,?,'','','',?,?)");
    for (auto _ : state) {
        // Open.
        db.beginTransaction();
        // The open runs in its own transaction: the header read by id and type, the lines read in
        // Id order, then the hourly updates.
        QSqlQuery header(db.sql());
        header.prepare(QStringLiteral("SELECT * FROM Stokisl Where Irsaliye_id=? AND Islem_Turu=?"));
        exec(header, {Bill, QStringLiteral("Adisyon")});
        QSqlQuery lines(db.sql());
        lines.prepare(QStringLiteral("SELECT * FROM StokKal Where FisNo=? Order By Id"));
        lines.addBindValue(Bill);
        lines.exec();
        // Column positions are looked up once by name, so the SAAT test does not depend on the
        // table's column order.
        const int iBirim = lines.record().indexOf(QStringLiteral("Birim"));
        const int iId = lines.record().indexOf(QStringLiteral("Id"));
        const int columns = lines.record().count();
        // Ids of lines whose Birim is SAAT. With the seeded and the reinserted rows alike, that is
        // the 30 hourly lines.
        QList<qint64> hourly;
        while (lines.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(lines.value(c));
            if (lines.value(iBirim).toString() == QLatin1String("SAAT"))
                hourly << lines.value(iId).toLongLong();
        }
        QSqlQuery up(db.sql());
        up.prepare(QStringLiteral("UPDATE StokKal SET Miktar=?,BToplam=?,BkdvTop=? WHERE Id=?"));
        // One prepared UPDATE, rerun with the same fixed values for each hourly Id before the
        // commit.
        for (qint64 id : hourly)
            exec(up, {61.0, 10.17, 0.75, id});
        db.commit();

        // Save.
        db.beginTransaction();
        QSqlQuery head(db.sql());
        head.prepare(QStringLiteral("UPDATE Stokisl SET CariKod=?,Unvan=?,AraToplam=?,Indirim=?,Kdv=?,Toplam=?,BelgeNo=? Where Irsaliye_id=? AND Islem_Turu=?"));
        // The seven SET values come first and the two WHERE values last, matching the order of the
        // ? marks.
        exec(head, {QStringLiteral("1"), QStringLiteral("M1"), 100.0, 0.0, 7.4, 100.0, QStringLiteral(""), Bill, QStringLiteral("Adisyon")});
        QSqlQuery stored(db.sql());
        stored.prepare(QStringLiteral("SELECT Skodu,Aciklama,Miktar,Birim,Plasiyer,BFiyat,Bkdv,Yazdir,OzelAcik5 FROM StokKal Where FisNo=? Order By Id"));
        // The stored lines are read before they are deleted, standing for the comparison a save
        // makes against what is already there.
        exec(stored, {Bill});
        QSqlQuery del(db.sql());
        del.prepare(QStringLiteral("DELETE FROM StokKal Where FisNo=?"));
        // Every line of the bill is deleted and then reinserted below, so after each round the
        // table again holds exactly 200 lines for document 10.
        exec(del, {Bill});
        QSqlQuery card(db.sql());
        card.prepare(QStringLiteral("SELECT Id,OzelKod FROM StokKart Where Kod=?"));
        // Each card code K1..K40 is looked up once, 40 selects in all, whether or not a line uses
        // that product.
        for (int p = 1; p <= Products; ++p)
            exec(card, {QStringLiteral("K%1").arg(p)});
        QSqlQuery ins(db.sql());
        ins.prepare(insert);
        for (int i = 0; i < Lines; ++i) {
            const bool h = i < Hourly;
            // Same product formula as rows(), so the reinserted lines keep the same mix of 30 SAAT
            // and 170 ADET lines.
            const int product = h ? 1 + i % 5 : 6 + i % (Products - 5);
            exec(ins, {Bill, QStringLiteral("1"), QStringLiteral("M1"), product, QStringLiteral("K%1").arg(product),
                       QStringLiteral("869"), QStringLiteral("Ürün"), h ? QStringLiteral("SAAT") : QStringLiteral("ADET"),
                       2.0, 8.0, 0.5, 5.0 + product, 10.0, QStringLiteral("TL"), QStringLiteral("Grup"), QString(""),
                       QString(""), QString(""), QString(""), QStringLiteral("Merkez Depo"), QStringLiteral("Mamul"),
                       QStringLiteral("2024-03-01T23:00:00.000"), QStringLiteral("G1"), 2.0, QString(""),
                       QStringLiteral("not"), 2.0});
        }
        db.commit();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

// card 70 plus cashPart 30 equals due 100, the Toplam that reopenPaymentDocument writes for
// document 99. The bare version binds the same numbers: Alinan 70, CekilenTutar 70 and NakitTutar
// 30.
kelvora::data::Payment cardPayment()
{
    kelvora::data::Payment p;
    p.mode = kelvora::data::PaymentMode::Card;
    p.docNo = 99;
    p.date = QDate(2024, 3, 2);
    p.due = 100;
    p.cashDesk = QStringLiteral("Kasa 1");
    p.ownerCode = QStringLiteral("1");
    p.ownerTitle = QStringLiteral("M9");
    p.card = 70;
    p.cashPart = 30;
    p.bank = QStringLiteral("Akbank");
    p.account = QStringLiteral("TR-001");
    return p;
}

// A document of its own that each round reopens outside the timing.
void reopenPaymentDocument(platform::Database& db)
{
    QSqlQuery q(db.sql());
    // Writes document 99 as an open 'Adisyon' with Toplam 100 before every round. OR REPLACE lets
    // the statement succeed when a conflicting row from an earlier round is still there, by
    // removing that row first.
    q.exec(QStringLiteral("INSERT OR REPLACE INTO Stokisl (Irsaliye_id, Islem_Turu, Tipi, Toplam, Indirim) VALUES (99, 'Adisyon', 'Acik', 100, 0)"));
    // OR IGNORE creates table 99 only on the first round. The UPDATE then puts its Durum back to
    // 99 on later rounds, after the bare run has set it to 0.
    q.exec(QStringLiteral("INSERT OR IGNORE INTO MasaTanim (Id, Masa, Salon, Durum) VALUES (99, 'M9', 'Salon', 99)"));
    q.exec(QStringLiteral("UPDATE MasaTanim SET Durum=99 WHERE Id=99"));
}

void BM_BookCardPayment(benchmark::State& state)
{
    openTerminal();
    platform::Database& db = Menu1->ADOConnection1;
    const kelvora::data::Payment p = cardPayment();
    for (auto _ : state) {
        // The reset runs with the timer paused, so only the payment itself is measured.
        state.PauseTiming();
        reopenPaymentDocument(db);
        state.ResumeTiming();
        // Any result other than Paid marks the run with an error.
        if (kelvora::data::pay(db, p) != kelvora::data::PayResult::Paid)
            state.SkipWithError("not paid");
    }
}

void BM_BareCardPayment(benchmark::State& state)
{
    openTerminal();
    platform::Database& db = Menu1->ADOConnection1;
    for (auto _ : state) {
        state.PauseTiming();
        reopenPaymentDocument(db);
        state.ResumeTiming();
        db.beginTransaction();
        QSqlQuery shown(db.sql());
        shown.prepare(QStringLiteral("SELECT Toplam,Indirim FROM Stokisl Where Irsaliye_id=? AND Islem_Turu=?"));
        // Reads the document's Toplam and Indirim before paying, inside the same transaction as
        // the writes.
        exec(shown, {99, QStringLiteral("Adisyon")});
        QSqlQuery paid(db.sql());
        paid.prepare(QStringLiteral("UPDATE Stokisl Set Islem_Turu=?,Tipi=?,Alinan=? Where Irsaliye_id=? AND Islem_Turu=?"));
        exec(paid, {QStringLiteral("Perakende"), QStringLiteral("PP"), 70.0, 99, QStringLiteral("Adisyon")});
        QSqlQuery kasa(db.sql());
        kasa.prepare(QStringLiteral("INSERT INTO Kasa (Tarih,KasaAdi,CariKod,Unvan,Islemturu,Banka,CekilenTutar,NakitTutar,AktarilanTutar,Aciklama,Gelir,Gider) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"));
        exec(kasa, {QStringLiteral("2024-03-02T00:00:00.000"), QStringLiteral("Kasa 1"), QStringLiteral("1"), QStringLiteral("M9"),
                    QStringLiteral("Pos Tahsil"), QStringLiteral("Akbank"), 70.0, 30.0, 70.0, QStringLiteral("99 Nolu Adisyon POS Tahsilatı"), 100.0, 70.0});
        // SQLite's last_insert_rowid() is the rowid of the Kasa row just inserted on this
        // connection. It is stored in the bank row's KasaIslemNo.
        QSqlQuery id(db.sql());
        id.exec(QStringLiteral("SELECT last_insert_rowid()"));
        id.next();
        const qint64 kasaNo = id.value(0).toLongLong();
        QSqlQuery bank(db.sql());
        bank.prepare(QStringLiteral("INSERT INTO BankIslem (KasaIslemNo,Tarih,CariKod,CariUnvan,HesapNo,HesapAdi,IslemTuru,Aciklama,Giren,D,Tip) VALUES(?,?,?,?,?,?,?,?,?,?,?)"));
        exec(bank, {kasaNo, QStringLiteral("2024-03-02T00:00:00.000"), QStringLiteral("1"), QStringLiteral("M9"), QStringLiteral("TR-001"),
                    QStringLiteral("Akbank"), QStringLiteral("Pos Tahsil"), QStringLiteral("99 Nolu Adisyon POS Tahsilatı"), 70.0,
                    QStringLiteral("+"), QStringLiteral("PT")});
        QSqlQuery table(db.sql());
        // Matches by Durum, not by Id, so every table whose Durum is 99 is set to 0.
        table.prepare(QStringLiteral("UPDATE MasaTanim SET Durum=? Where Durum=?"));
        exec(table, {0, 99});
        db.commit();
    }
}

// The bill runs report in milliseconds and the payments in microseconds. These function names are
// the keys printRatio looks up in main.
BENCHMARK(BM_OpenAndSaveBill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndSaveBillWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOpenAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookCardPayment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCardPayment)->Unit(benchmark::kMicrosecond);

} // namespace

// Unlike runMain, main passes its own RatioReporter so the three ratios can be printed after all
// runs. A ratio is skipped when a filter left either of its benchmarks unrun.
int main(int argc, char** argv)
{
    // The offscreen platform lets windows be created and shown without a display. It must be set
    // before the QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kelvora::initialiseApplication();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("open and save of 200 lines", "BM_OpenAndSaveBill", "BM_BareOpenAndSave");
    reporter.printRatio("open and save of 200 lines in the window", "BM_OpenAndSaveBillWindow", "BM_BareOpenAndSave");
    reporter.printRatio("card payment", "BM_BookCardPayment", "BM_BareCardPayment");
    // The terminal is freed while app is still alive, before benchmark::Shutdown.
    terminal.reset();
    benchmark::Shutdown();
    return 0;
}
