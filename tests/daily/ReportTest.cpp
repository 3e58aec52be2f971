// The two reports as the user gets them: the shipped designs in the preview, and the CSV and
// JPEG files the preview writes.
#include "DailyFixture.h"

#include "kelvora/backoffice/GunlukHesap.h"
#include "kelvora/backoffice/GunlukRap.h"
#include "platform/report/ReportPreview.h"

#include <QFile>
#include <QImage>
#include <QToolButton>

namespace daily {
namespace {

namespace report = platform::report;

// Fixture for the report tests: it puts the two shipped designs in the test folder and adds
// helpers that find the open preview, drive a dialog into one, and save the preview's CSV through
// its own button.
class DailyReport : public DailyTest {
protected:
    void SetUp() override
    {
        DailyTest::SetUp();
        // Copies HesapRap.frf and SatisRap.frf from the source tree's demo folder into this test's
        // folder before each test; QFile::copy does not overwrite a file already there, and its
        // result is not checked.
        for (const char* f : {"HesapRap.frf", "SatisRap.frf"})
            QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/demo/") + QLatin1String(f), t.dir() + u'/' + QLatin1String(f));
    }

    static QList<report::ReportPreview*> previews()
    {
        QList<report::ReportPreview*> out;
        // Only visible ReportPreview top-level widgets count, so a preview that was closed or
        // hidden is not taken for the one just opened.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::ReportPreview*>(w); p && p->isVisible())
                out << p;
        return out;
    }

    // The one preview open now.
    report::ReportPreview* preview()
    {
        const auto all = previews();
        // Zero or several previews records a failure, but the first one is still returned (nullptr
        // when none), so each caller asserts on the result before using it.
        EXPECT_EQ(all.size(), 1);
        return all.isEmpty() ? nullptr : all.first();
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so a missing export fails the
        // comparison with the expected bytes instead of crashing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // "Rapor" after typing text into a box; the preview it opens, its design read without warning
    // and laid out without a failed expression.
    report::ReportPreview* rapor(QWidget* dialog, const report::Report& r, const char* box, const QString& text)
    {
        // Order matters: the dialog is shown before the box is typed into, and the preview is
        // looked for only after OK has run the report.
        dialog->show();
        type(child<QComboBox>(dialog, box), text);
        click(dialogButton(dialog, QDialogButtonBox::Ok));
        report::ReportPreview* p = preview();
        if (p) {
            // The design warnings and the layout diagnostics are checked only when a preview
            // opened; with none, the caller's ASSERT_NE reports it.
            EXPECT_TRUE(r.designWarnings().isEmpty()) << r.designWarnings().join('\n').toStdString();
            EXPECT_TRUE(p->report().diagnostics.isEmpty()) << p->report().diagnostics.join('\n').toStdString();
        }
        return p;
    }

    // Writes the preview's CSV through its button, as the user saves it.
    QByteArray exportedCsv(report::ReportPreview* p)
    {
        const QString path = t.dir() + QStringLiteral("/rapor.csv");
        // The test dialogs are told to answer the file pick with this path, and verify() fails if
        // the button never asked for a file.
        dialogs.expectPickFile(path);
        click(p->btnCsv);
        dialogs.verify();
        return fileBytes(path);
    }

    void TearDown() override
    {
        // Every preview still open is closed before the base TearDown, so none is counted by
        // previews() in the next test.
        for (report::ReportPreview* p : previews())
            p->close();
        DailyTest::TearDown();
    }
};

TEST_F(DailyReport, AccountsPreviewShowsTheSixFiguresAndExportsThem)
{
    // cxComboBox2 holds the seller on the accounts dialog; "1" is typed into it.
    report::ReportPreview* p = rapor(GunlukHesap1, GunlukHesap1->frReport1, "cxComboBox2", QStringLiteral("1"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Günlük Hesap");
    EXPECT_EQ(p->report().pages.size(), 1);

    // The export starts with a UTF-8 byte order mark, separates cells with ";", ends rows with
    // CRLF and writes amounts with a decimal comma; each printed band becomes one row.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "GÜNLÜK HESAP;Tarih: 01.03.2024 00:00 - 01.03.2024 23:00;Satıcı: 1\r\n"
        "Nakit;Kredi Kartı;Cari Hesap;İade;Değişim;İndirim\r\n"
        "150,00;70,00;50,00;20,00;0,00;7,50 TL\r\n"
        "Yazdırma: 01.03.2024 23:00;Sayfa 1 / 1\r\n";
    EXPECT_EQ(QString::fromUtf8(exportedCsv(p)), QString::fromUtf8(expected));

    const QString jpeg = t.dir() + QStringLiteral("/hesap.jpg");
    dialogs.expectPickFile(jpeg);
    click(p->btnJpeg);
    dialogs.verify();
    const QImage img(jpeg);
    // A4 is 8.27 × 11.69 inches, and at 150 dpi that gives 1241 × 1754 pixels.
    EXPECT_EQ(img.size(), QSize(1241, 1754)); // A4 at 150 dpi
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DailyReport, SalesPreviewListsEachDocumentWithItsLines)
{
    report::ReportPreview* p = rapor(GunlukSatis1, GunlukSatis1->frReport1, "cxComboBox2", QStringLiteral("1"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), "Dunmar Perakende Satış Fişi");

    // Only documents 000001, 000002 and 000004 appear, because seller "1" is a prefix and also
    // matches "10". Each line row has an empty first cell under its document, and the total is 120
    // + 100 + 50 = 270.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "GÜNLÜK SATIŞLAR;İşlem Türü: Perakende   Stok Grubu: Tümü   Satıcı: 1;01.03.2024 00:00 - 01.03.2024 23:00\r\n"
        "Fiş No;Tarih;İşlem Türü;Ödeme;Masa / Cari;Garson;Toplam\r\n"
        "000001;01.03.2024;Perakende;Nakit;Masa 1;1;120,00\r\n"
        ";Çay;2 ADET;5,00;10,00\r\n"
        ";Köfte;1 ADET;110,00;110,00\r\n"
        "000002;01.03.2024;Perakende;Kart;Masa 2;10;100,00\r\n"
        ";Ayran;1 ADET;100,00;100,00\r\n"
        "000004;01.03.2024;Perakende;Cari;Masa 4;1;50,00\r\n"
        ";Köfte;1 ADET;50,00;50,00\r\n"
        "Belge sayısı: 3;Genel Toplam;270,00\r\n"
        "Yazdırma: 01.03.2024 23:00;Sayfa 1 / 1\r\n";
    EXPECT_EQ(QString::fromUtf8(exportedCsv(p)), QString::fromUtf8(expected));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DailyReport, AGroupLeavesDocumentsWithoutLinesInThePrint)
{
    // cxComboBox3 is the stock group. With "Izgara" every document of the default kind stays in
    // the print, lines or not, while only the Köfte lines of documents 1 and 4 remain.
    report::ReportPreview* p = rapor(GunlukSatis1, GunlukSatis1->frReport1, "cxComboBox3", QStringLiteral("Izgara"));
    ASSERT_NE(p, nullptr);
    const QStringList texts = p->report().texts(0);
    for (const char* doc : {"000001", "000002", "000003", "000004", "000009", "000010", "000011"})
        EXPECT_TRUE(texts.contains(QLatin1String(doc))) << doc;
    EXPECT_EQ(texts.filter(QStringLiteral("Köfte")).size(), 2);
    EXPECT_FALSE(texts.contains(QStringLiteral("Çay")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Ayran")));
}

TEST_F(DailyReport, NoPreviewWhenThereIsNothingToShow)
{
    GunlukSatis1->show();
    // "Yok" matches no kind, so the report finds nothing; the message is expected before OK is
    // clicked.
    type(child<QComboBox>(GunlukSatis1, "cxComboBox1"), QStringLiteral("Yok"));
    dialogs.expectInform(QStringLiteral("Hareket Bulunamadı!"));
    click(dialogButton(GunlukSatis1, QDialogButtonBox::Ok));
    dialogs.verify();
    EXPECT_TRUE(previews().isEmpty());
}

TEST_F(DailyReport, LinesThatCannotBeReadStopTheReportWithOneError)
{
    GunlukSatis1->show();
    // The StokKal table is renamed away behind the open dialog, so reading the lines fails. The
    // test asks for exactly one error and no preview.
    t.testDb().connect()->execScript(QStringLiteral("ALTER TABLE StokKal RENAME TO StokKalEski;"));
    click(dialogButton(GunlukSatis1, QDialogButtonBox::Ok));
    EXPECT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(previews().isEmpty());
}

} // namespace
} // namespace daily
