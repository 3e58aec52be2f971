// The designs the demo ships: each loads, lays out without a failed expression, and shows what
// the kitchen and the guest need to read.
#include "support/FakeOs.h"
#include "support/FakeReportPrinter.h"
#include "support/QtPrinters.h"
#include "support/TestDb.h"

#include "platform/report/Report.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace report = platform::report;

namespace {

// One header row for bill 42; the designs show it zero-padded as 000042. The date has no time of
// day, so times on the ticket come from the clock set in the test.
report::DataTable header()
{
    return {{"Irsaliye_id", "Unvan", "SaticiKodu", "Tarih", "AraToplam", "Indirim", "Kdv", "Toplam"},
            {{42, QStringLiteral("Masa 5"), QStringLiteral("2"), QStringLiteral("2024-03-01T00:00:00"), 132.0, 5.0,
              10.39, 127.0}}};
}

// Three lines with Yazdir of 1, NULL and 0. The bar ticket prints Miktar minus Yazdir: 3 - 1 = 2
// soups, and 2 teas, with NULL counted as nothing sent. The kitchen ticket counts all three lines
// as "3 kalem".
report::DataTable lines()
{
    return {{"Aciklama", "Miktar", "Yazdir", "Birim", "BToplam", "OzelAcik5", "Grup", "BkdvTop"},
            {{QStringLiteral("Mercimek Çorbası"), 3.0, 1.0, QStringLiteral("PORSİYON"), 270.0,
              QStringLiteral("az pişmiş, limonlu"), QStringLiteral("Çorbalar"), 20.0},
             {QStringLiteral("Çay"), 2.0, QVariant(), QStringLiteral("BARDAK"), 10.0, QString(),
              QStringLiteral("Sıcak İçecekler"), 0.74},
             {QStringLiteral("Bilardo"), 90.0, 0.0, QStringLiteral("SAAT"), 90.0, QString(),
              QStringLiteral("Oyun"), 13.73}}};
}

} // namespace

TEST(DemoDesigns, LoadAndShowWhatMatters)
{
    const struct {
        const char* file;
        const char* printer;
        QStringList shows;
    } cases[] = {
        {"Adisyon.frf", "Kasa",
         {"ADİSYON", "Masa 5", "Fiş No: 000042", "Mercimek Çorbası", "270,00", "90 dk", "İndirim", "5,00",
          "127,00 ₺", "01.03.2024 14:30"}},
        {"Mutfak1.frf", "Mutfak", {"MUTFAK", "Masa 5", "Fiş No: 000042", "Saat 14:30", "2", "Mercimek Çorbası",
                                   "az pişmiş, limonlu", "Çay", "3 kalem"}},
        {"Bar1.frf", "Bar", {"BAR - Masa 5", "No 000042", "2 x Mercimek Çorbası", "az pişmiş, limonlu", "2 x Çay"}},
    };
    // No schema: the designs read only the datasets set below.
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    // A fixed clock, so the printed time reads 14:30 on 1 March 2024.
    test::FakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(14, 30)));
    test::FakeReportPrinter printers({QStringLiteral("Kasa"), QStringLiteral("Mutfak"), QStringLiteral("Bar")},
                                     QStringLiteral("Kasa"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/") + QLatin1String(c.file), QLatin1String(c.file));
        report::Report r;
        ASSERT_TRUE(r.LoadFromFile(QString::fromLatin1(c.file))) << r.loadError().toStdString();
        EXPECT_TRUE(r.designWarnings().isEmpty()) << r.designWarnings().join(u'\n').toStdString();
        // The printer named inside each design must match the one expected for the case.
        EXPECT_EQ(r.printerName(), QString::fromLatin1(c.printer));
        r.setDataset(QStringLiteral("frDBDataSet1"), header());
        r.setDataset(QStringLiteral("frDBDataSet2"), lines());
        r.setVariable(QStringLiteral("YaziciAdi"), QString::fromLatin1(c.printer));
        ASSERT_TRUE(r.PrepareReport());
        EXPECT_TRUE(r.prepared().diagnostics.isEmpty()) << r.prepared().diagnostics.join(u'\n').toStdString();
        // A receipt is expected to lay out on a single roll page.
        ASSERT_EQ(r.prepared().pages.size(), 1) << "a receipt is one roll page";
        const QStringList texts = r.prepared().texts(0);

        for (const QString& s : c.shows)
            EXPECT_TRUE(texts.contains(s)) << s.toStdString() << " not in " << texts.join(u'|').toStdString();
    }
}

// The order window writes a bill's header without its VAT (NULL on a new bill, the old figure
// after lines changed): the bill prints the VAT its lines carry.
TEST(DemoDesigns, TheBillPrintsTheVatOfItsLines)
{
    test::TestDb dir(QString(), test::TestDb::Schema::None);
    test::FakeReportPrinter printers({QStringLiteral("Kasa")}, QStringLiteral("Kasa"));
    QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/Adisyon.frf"), QStringLiteral("Adisyon.frf"));
    report::Report r;
    ASSERT_TRUE(r.LoadFromFile(QStringLiteral("Adisyon.frf")));
    // Whatever the header stores, the caption is followed by 34,47, the sum of the lines' BkdvTop:
    // 20 + 0.74 + 13.73.
    for (const QVariant& stored : {QVariant(), QVariant(0.0), QVariant(10.39)}) {
        report::DataTable h = header();
        h.rows[0][h.fieldIndex(QStringLiteral("Kdv"))] = stored;
        r.setDataset(QStringLiteral("frDBDataSet1"), h);
        r.setDataset(QStringLiteral("frDBDataSet2"), lines());
        ASSERT_TRUE(r.PrepareReport());
        const QStringList texts = r.prepared().texts(0);
        // The figure is the text that comes right after the KDV caption.
        const int caption = texts.indexOf(QStringLiteral("KDV"));
        ASSERT_GE(caption, 0);
        EXPECT_EQ(texts.value(caption + 1), QStringLiteral("34,47")) << stored.toString().toStdString();
    }
}
