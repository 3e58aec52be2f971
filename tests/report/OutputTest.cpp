// What leaves the engine: CSV bytes, JPEG pages, saved pages, and the renderer's millimetres on
// a device.
#include "ReportFixture.h"

#include "platform/report/Pages.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace reporttest;

namespace {

// Builds a two-band design: a page header holding one text, and a master band bound to dataset "L"
// whose objects are deliberately listed out of left-to-right order, plus a horizontal line near
// the band's bottom that carries no value.
Design listDesign()
{
    ReportObject box;
    box.kind = ObjectKind::CheckBox;
    box.x = 60;
    box.w = box.h = 4;
    box.value = QStringLiteral("Onay");
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.x = 66;
    code.w = 14;
    code.h = 10;
    code.data = QStringLiteral("[Kod]");
    ReportObject rule;
    rule.kind = ObjectKind::Line;
    rule.y = 29;
    rule.w = 80;
    rule.h = 0;
    // The master band's objects are listed as amount, line, name, check box, bar code, yet the
    // expected CSV reads name, amount, check box, code, so fields are written by x position and
    // the line adds no field.
    return design({
        band(BandKind::PageHeader, 10, {text(0, 0, 80, 5, QStringLiteral("Rapor"))}),
        band(BandKind::Master, 30, {text(40, 0, 18, 5, QStringLiteral("[Tutar:#,##0.00]")), rule,
                                    text(0, 0, 38, 10, QStringLiteral("[Ad]")), box, code},
             QStringLiteral("L")),
    });
}

// The second row holds a semicolon and double quotes, and the third a leading space and a newline,
// so the CSV test exercises quoting.
DataTable listRows()
{
    return table({QStringLiteral("Ad"), QStringLiteral("Tutar"), QStringLiteral("Onay"), QStringLiteral("Kod")},
                 {{QStringLiteral("Çay"), 1234.5, true, QStringLiteral("A1")},
                  {QStringLiteral("Su; \"soğuk\""), 5.0, false, QStringLiteral("B2")},
                  {QStringLiteral(" iki\nsatır"), 0.0, true, QStringLiteral("C3")}});
}

// A page of a size with one black box on it.
PreparedPage blackBox(QSizeF size, QRectF mm)
{
    // A pen width of 0 leaves only the black fill, so pixel checks see the rectangle's exact area.
    PreparedPage page;
    page.size = size;
    PreparedItem box;
    box.kind = PreparedItem::Kind::Rectangle;
    box.rect = mm;
    box.fill = Qt::black;
    box.penWidth = 0;
    page.items << box;
    return page;
}

} // namespace

TEST(OutputTest, CsvHoldsOneRecordPerBandPrintingAsShown)
{
    const PreparedReport r = layoutReport(listDesign(), input({named(QStringLiteral("L"), listRows())}));
    ASSERT_EQ(r.pages.size(), 2);
    // A BOM, CRLF record ends, dot thousands and comma decimals, "X" for a true check box and
    // empty for false, and quoting with doubled quotes for fields holding a separator, quote or
    // newline. "Rapor" appears once although the report has two pages.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + "Rapor\r\n"
        + QStringLiteral("Çay;1.234,50;X;A1\r\n").toUtf8()
        + QStringLiteral("\"Su; \"\"soğuk\"\"\";5,00;;B2\r\n").toUtf8()
        + QStringLiteral("\" iki\nsatır\";0,00;X;C3\r\n").toUtf8();
    EXPECT_EQ(toCsv(r), expected);
}

TEST(OutputTest, JpegPagesAreNamedByNumberAndDrawTheirItems)
{
    QTemporaryDir dir;
    PreparedReport r = layoutReport(listDesign(), input({named(QStringLiteral("L"), listRows())}));
    QString error;
    QStringList files;
    // With more than one page, the base name gets a two-digit page number before the extension, as
    // in Liste_01.jpg and Liste_02.jpg.
    ASSERT_TRUE(writeJpeg(r, dir.filePath(QStringLiteral("Liste.jpg")), error, &files)) << error.toStdString();
    EXPECT_EQ(files, (QStringList{dir.filePath(QStringLiteral("Liste_01.jpg")), dir.filePath(QStringLiteral("Liste_02.jpg"))}));

    r.pages.resize(1);
    files.clear();
    // A single page keeps the plain name, and a name without an extension gets ".jpg" added.
    ASSERT_TRUE(writeJpeg(r, dir.filePath(QStringLiteral("Tek")), error, &files));
    ASSERT_EQ(files, QStringList{dir.filePath(QStringLiteral("Tek.jpg"))});
    const QImage img(files[0], "JPEG");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(591, 591)); // 100 mm at 150 dpi

    // Ink where the first row's name stands, none in the left margin.
    const PreparedItem* tea = find(r, QStringLiteral("Çay"));
    ASSERT_NE(tea, nullptr);
    // Pixels per millimetre at 150 dpi, about 5.906, so 100 mm gives 590.55, rounded up to the 591
    // checked above.
    const double k = 150 / 25.4;
    auto dark = [&](QRectF mm) {
        int n = 0;
        // Converts the millimetre rectangle to pixels and clips it to the image, so a rectangle
        // partly off the page is still counted safely.
        const QRect px = QRectF(mm.topLeft() * k, mm.size() * k).toRect().intersected(img.rect());
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(dark(tea->rect), 20);
    // The leftmost 9 mm strip over the full height must hold no ink at all.
    EXPECT_EQ(dark(QRectF(0, 0, 9, 100)), 0);

    // An empty report and a path inside folders that do not exist both fail, and the failure fills
    // in the error text.
    EXPECT_FALSE(writeJpeg(PreparedReport(), dir.filePath(QStringLiteral("Bos.jpg")), error));
    EXPECT_FALSE(writeJpeg(r, dir.filePath(QStringLiteral("yok/olmayan/Tek.jpg")), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(OutputTest, ImagesAtAnyResolutionPutItemsAtTheirMillimetres)
{
    const PreparedPage page = blackBox(QSizeF(50, 30), QRectF(10, 5, 20, 10));
    for (const double dpi : {72.0, 203.0, 600.0}) {
        const QImage img = renderPage(page, dpi);
        const double k = dpi / 25.4;
        // Width is the page width times dots per millimetre, rounded up: at 72 dpi, 50 × 2.835 =
        // 141.7 gives 142.
        EXPECT_EQ(img.width(), qCeil(50 * k)) << dpi;
        auto at = [&](double x, double y) { return qGray(img.pixel(int(x * k), int(y * k))); };
        // The box spans 10–30 mm across and 5–15 mm down. These two points sit 1 mm inside
        // opposite corners, and the three below sit 1 mm outside its left, right and bottom edges.
        EXPECT_LT(at(11, 6), 64) << dpi;
        EXPECT_LT(at(29, 14), 64) << dpi;
        EXPECT_GT(at(9, 6), 192) << dpi;
        EXPECT_GT(at(31, 6), 192) << dpi;
        EXPECT_GT(at(20, 16), 192) << dpi;
    }
}

TEST(OutputTest, AHugePageIsDrawnSmallerInsteadOfExhaustingMemory)
{
    // At 150 dpi this page would be about 29528 pixels square, so the renderer must scale it down
    // to stay within MaxImagePixels.
    const QImage img = renderPage(blackBox(QSizeF(5000, 5000), QRectF(4000, 4000, 1000, 1000)), 150);
    ASSERT_FALSE(img.isNull());
    EXPECT_LE(double(img.width()) * img.height(), MaxImagePixels);
    // Scaling keeps the aspect ratio, and the box filling the last fifth keeps the 90% point dark
    // and the centre light.
    EXPECT_EQ(img.width(), img.height());
    EXPECT_LT(qGray(img.pixel(img.width() * 9 / 10, img.height() * 9 / 10)), 64);
    EXPECT_GT(qGray(img.pixel(img.width() / 2, img.height() / 2)), 192);
}

TEST(OutputTest, SavedPagesReadBackAndDrawAlike)
{
    PreparedReport r = layoutReport(listDesign(), input({named(QStringLiteral("L"), listRows())}));
    // A picture item and a diagnostic are added so image data and warnings also go through the
    // save and read round trip.
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    PreparedItem picture;
    picture.kind = PreparedItem::Kind::Picture;
    picture.rect = QRectF(70, 80, 10, 5);
    picture.image = logo;
    r.pages[0].items << picture;
    r.diagnostics << QStringLiteral("bir uyarı");

    const QByteArray once = writePrepared(r);
    const PreparedRead back = readPrepared(once);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.report.title, r.title);
    EXPECT_EQ(back.report.diagnostics, r.diagnostics);
    // Writing the read-back report gives the same bytes, so the saved form is stable, not merely
    // readable.
    EXPECT_EQ(writePrepared(back.report), once);
    EXPECT_EQ(toCsv(back.report), toCsv(r));
    ASSERT_EQ(back.report.pages.size(), r.pages.size());
    for (int p = 0; p < r.pages.size(); ++p)
        EXPECT_EQ(renderPage(back.report.pages[p], 100), renderPage(r.pages[p], 100)) << p;
}

TEST(OutputTest, AFileThatHoldsNoSavedPagesIsRefusedWithItsReason)
{
    // A valid format and version prefix, so each case built on it fails only on the one field it
    // breaks.
    const QByteArray head = "{\"format\": \"kelvora-pages\", \"version\": 1, ";
    const struct {
        QByteArray content;
        const char* why;
    } cases[] = {
        {"kırık {", "kaydedilmiş bir rapor değil"},
        {"{\"format\": \"kelvora-report\", \"version\": 1, \"bands\": []}", "kaydedilmiş bir rapor değil"},
        {"{\"format\": \"kelvora-pages\", \"version\": 9, \"pages\": []}", "sürümü 9"},
        {head + "\"title\": 1, \"pages\": []}", "\"title\" metin"},
        {head + "\"pages\": {}}", "\"pages\" dizisi eksik"},
        {head + "\"pages\": [{\"width\": 80, \"items\": []}]}", "sayfa 1: genişlik ya da yükseklik eksik"},
        {head + "\"pages\": [{\"width\": 1e300, \"height\": 0, \"items\": []}]}", "\"width\" 1 ile"},
        {head + "\"pages\": [{\"width\": 80, \"height\": 0, \"items\": [{\"rect\": [0, 0, 1, 1]}]}]}", "\"kind\" eksik"},
        {head + "\"pages\": [{\"width\": 80, \"height\": 0, \"items\": [{\"kind\": \"ses\", \"rect\": [0, 0, 1, 1]}]}]}",
         "tanınmıyor: ses"},
        {head + "\"pages\": [{\"width\": 80, \"height\": 0, \"items\": [{\"kind\": \"text\", \"rect\": [0, 0, 1]}]}]}",
         "öğe 1: \"rect\" dört sayı"},
        {head + "\"pages\": [{\"width\": 80, \"height\": 0, \"items\": [{\"kind\": \"barcode\", \"rect\": [0, 0, 1, 1], "
                "\"bars\": [[0, 0, 5, 1]]}]}]}",
         "\"bars\" dört sayı"},
        {head + "\"pages\": [{\"width\": 80, \"height\": 0, \"items\": [{\"kind\": \"picture\", \"rect\": [0, 0, 1, 1], "
                "\"image\": \"AAAA\"}]}]}",
         "resim okunamadı"},
    };
    for (const auto& c : cases) {
        const PreparedRead read = readPrepared(c.content);
        EXPECT_FALSE(read.ok) << c.content.toStdString();
        // The error only has to contain the fragment, so the cases check the reason without
        // pinning its full wording.
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.why))) << read.error.toStdString();
    }
}

// What "Aç" is given is looked at before it is opened: a FIFO, a device or a folder under a
// report's name is refused at once, never waited on or read without end.
TEST(OutputTest, WhatIsNoSavedReportIsRefusedUnread)
{
    QTemporaryDir dir;
    int n = 0;
    for (const test::NotAFileCase& c : test::NotAFileCases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("rapor%1.rpr").arg(++n));
        // Each kind of non-file is made one byte over MaxPreparedFileBytes, so only the type
        // check, not the size limit, can be what refuses it at once.
        ASSERT_TRUE(test::makeNotAFile(c.kind, path, MaxPreparedFileBytes + 1));
        test::Watchdog dog(std::string("opening a saved report: ") + c.name, 10000);
        const PagesRead read = readPagesFile(path);
        EXPECT_FALSE(read.ok);
        // Every kind gets the same fixed message.
        EXPECT_EQ(read.error, QStringLiteral("Bu dosya kaydedilmiş bir rapor değil"));
    }
}

TEST(OutputTest, NoSavedFileIsWrittenThatCouldNotBeOpenedAgain)
{
    QTemporaryDir dir;
    const auto pages = Pages::from(layoutReport(listDesign(), input({named(QStringLiteral("L"), listRows())})));
    const QString path = dir.filePath(QStringLiteral("rapor.rpr"));
    QString error;
    // With the limit argument of 2000 the write fails, reports why, and leaves no partial file at
    // the path.
    EXPECT_FALSE(writePreparedFile(*pages, path, error, 2000));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Rapor kaydedilemedi"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // Without that limit the same pages are saved, read back, and must export the same CSV.
    ASSERT_TRUE(writePreparedFile(*pages, path, error)) << error.toStdString();
    const PagesRead back = readPagesFile(path);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(toCsv(*back.pages), toCsv(*pages));
}
