// Saving an order of 50 lines through the order window, next to the bare SQL the save needs
// (one transaction: delete the lines, 50 inserts, the header update).
#include "BenchTerminal.h"
#include "support/TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/AppError.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int Lines = 50;

// One table M1, one waiter G1, and two products, K1 and K2, that the order lines refer to.
const QString Rows = QStringLiteral(R"(
INSERT INTO MasaTanim (Masa, Salon, Durum) VALUES ('M1', 'Bahçe', 0);
INSERT INTO Plasiyerler (Kod, Satici) VALUES ('G1', 'Ayşe');
INSERT INTO StokKart (Kod, Barkod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, IslemTipi) VALUES ('K1', '1', 'Köfte', 'PORS', 8, 7.5, 'Izgara', 'Mamul');
INSERT INTO StokKart (Kod, Barkod, Aciklama, Birim, Kdv, Fiyat1, OzelKod, IslemTipi) VALUES ('K2', '2', 'Ayran', 'ADET', 18, 12, 'İçecek', 'Mamul');
)");

std::unique_ptr<test::TestTerminal> terminal;

void openTerminal()
{
    if (terminal)
        return;
    terminal = std::make_unique<test::TestTerminal>(Rows);
    terminal->createForms();
    Menu1->ADOConnection1.open(terminal->testDb().connectionText());
    // Puts G1, the Kod of the seeded Plasiyerler row, into GenelTan1's cxTextEdit2 before any
    // order is saved.
    GenelTan1->findChild<QLineEdit*>(QStringLiteral("cxTextEdit2"))->setText(QStringLiteral("G1"));
}

void BM_SaveOrder50Lines(benchmark::State& state)
{
    openTerminal();
    TSiparisForm1& w = *SiparisForm1;
    // The benchmark runs this function several times; the bill is made once.
    if (w.cxGrid1TableView1->recordCount() != Lines) {
        // If no bill can be opened, the benchmark is marked skipped and returns before its loop.
        if (!w.newTableBill(QStringLiteral("M1"))) {
            state.SkipWithError("no bill");
            return;
        }
        // Lines with an even i use K2 and odd ones K1, each with quantity 2 at 7.5, which makes
        // 15.
        for (int i = 0; i < Lines; ++i)
            w.cxGrid1TableView1->appendLine(QStringLiteral("Satır %1").arg(i), 2, QStringLiteral("ADET"), 7.5, 15,
                                            8, i % 2 ? QStringLiteral("K1") : QStringLiteral("K2"), 1);
    }
    for (auto _ : state) {
        // Each round saves the whole order again, as a second "Kaydet" does.
        w.qStokIslem1.edit();
        w.qStokIslem1.fieldByName(QStringLiteral("Unvan")).setValue(QStringLiteral("M1"));
        w.Kaydet();
    }
    // Items count order lines, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * Lines);
}

void BM_BareSql50Lines(benchmark::State& state)
{
    openTerminal();
    platform::Database& db = Menu1->ADOConnection1;
    // A fixed document id, so every round deletes and rewrites the same 50 lines instead of adding
    // more.
    const qint64 doc = 999999;
    {
        QSqlQuery q(db.sql());
        // The header row is inserted before the loop so that the UPDATE in each round has a row to
        // change.
        q.exec(QStringLiteral("INSERT INTO Stokisl (Irsaliye_id, Islem_Turu) VALUES (999999, 'Adisyon')"));
    }
    const QString insert = QStringLiteral(
        "INSERT INTO StokKal (FisNo,IslemTuru,CariKod,CariUnvan,Sid,Skodu,Barkod,Aciklama,Birim,Miktar,Bkdv,Bisk,Bisk2,Bisk3,Bisk4,BiskTop1,BiskTop2,BiskTop3,BiskTop4,BkdvTop,BFiyat,BToplam,DovizFiyat,DovizTipi,DovizToplam,Grup,Grup1,Grup2,Grup3,Grup4,Depo,Tipi,Tarih,Islem,Plasiyer,Carp2,Carp3,BelgeNo,Giren,Cikan,OzelAcik1,OzelAcik2,OzelAcik3,OzelAcik4,OzelAcik5,Yazdir) "
        "VALUES (?,'Çıkış',?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0,?,?,?,0,'TL',0,?,?,?,?,?,?,?,?,?,?,NULL,NULL,?,'0',?,?,'','','',?,?)");
    for (auto _ : state) {
        db.beginTransaction();
        // The delete, the inserts and the update run in one transaction per round, as the save
        // does.
        QSqlQuery del(db.sql());
        del.prepare(QStringLiteral("DELETE FROM StokKal WHERE FisNo=?"));
        del.addBindValue(doc);
        del.exec();
        QSqlQuery ins(db.sql());
        // The insert is prepared once per round and re-bound for each of the 50 lines.
        ins.prepare(insert);
        for (int i = 0; i < Lines; ++i) {
            const QVariant values[] = {doc, QStringLiteral("1"), QStringLiteral("M1"), 1, QStringLiteral("K1"),
                                       QStringLiteral("1"), QStringLiteral("Satır"), QStringLiteral("ADET"), 2.0, 8.0,
                                       1.11, 7.5, 15.0, QStringLiteral("Izgara"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                                       QStringLiteral(""), QStringLiteral("Merkez Depo"), QStringLiteral("Mamul"),
                                       QStringLiteral("2024-03-01T12:00:00.000"), QStringLiteral("Adisyon"),
                                       QStringLiteral("G1"), QStringLiteral(""), 2.0, QStringLiteral(""), QStringLiteral(""), 0.0};
            for (int v = 0; v < int(std::size(values)); ++v)
                ins.bindValue(v, values[v]);
            if (!ins.exec())
                state.SkipWithError("insert failed");
        }
        QSqlQuery up(db.sql());
        up.prepare(QStringLiteral("UPDATE Stokisl SET AraToplam=?, Toplam=? WHERE Irsaliye_id=?"));
        // 750 is 50 lines times 15.
        up.addBindValue(750.0);
        up.addBindValue(750.0);
        up.addBindValue(doc);
        up.exec();
        db.commit();
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}

BENCHMARK(BM_SaveOrder50Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSql50Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QApplication is built, so the variable must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The reporter's times are looked up by benchmark name. Either one is missing if a filter left
    // that benchmark out.
    const auto save = reporter.times.find("BM_SaveOrder50Lines");
    const auto bare = reporter.times.find("BM_BareSql50Lines");
    // The ratio is printed only when both times exist and the bare time is above zero.
    if (save != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("save of %d lines / bare SQL: %.2f\n", Lines, save->second / bare->second);
    // The terminal is destroyed while app still exists and before the benchmark library shuts
    // down.
    terminal.reset();
    benchmark::Shutdown();
    return 0;
}
