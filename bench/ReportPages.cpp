// The report engine alone on a month of daily sales ("SatisRap.frf" over 12,300 documents and
// 123,000 lines held in memory): laying it out, and drawing one of its pages next to bare
// QPainter drawing the same texts at the same places.
#include "BenchTerminal.h"

#include "platform/report/Design.h"
#include "platform/report/Layout.h"
#include "platform/report/Pages.h"
#include "platform/report/PreparedFile.h"
#include "platform/report/Render.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>
#include <QRandomGenerator>

#include <memory>

namespace report = platform::report;

namespace {

constexpr int Documents = 12300;

report::Design salesDesign()
{
    // KELVORA_SOURCE_DIR is pasted in front of the literal, so the design is read from the source
    // tree. A failed read ends the run.
    const report::DesignRead read = report::readDesignFile(QStringLiteral(KELVORA_SOURCE_DIR "/demo/SatisRap.frf"));
    if (!read.ok)
        qFatal("%s", qPrintable(read.error));
    return read.design;
}

// The month as the sales dialog gives it: every column of the documents and of their lines.
report::ReportInput month()
{
    QStringList docFields{"Irsaliye_id", "Islem_Turu", "Tipi", "CariKod", "Unvan", "Tarih", "SaticiKodu", "Depo",
                          "Kdv_Onay", "AraToplam", "Indirim", "Kdv", "Toplam", "Alinan"};
    QStringList lineFields{"Id", "FisNo", "IslemTuru", "Islem", "CariKod", "CariUnvan", "Sid", "Skodu", "Aciklama",
                           "Birim", "Miktar", "BFiyat", "BToplam", "Bkdv", "BkdvTop", "Grup", "Tarih", "Plasiyer",
                           "Giren", "Cikan", "Yazdir"};
    // Both lists are padded with Ek0, Ek1 and so on, up to 60 document columns and 49 line
    // columns. Each padding starts again at Ek0.
    for (int i = 0; docFields.size() < 60; ++i)
        docFields << QStringLiteral("Ek%1").arg(i);
    for (int i = 0; lineFields.size() < 49; ++i)
        lineFields << QStringLiteral("Ek%1").arg(i);
    report::ReportInput in;
    in.now = QDateTime(QDate(2024, 6, 30), QTime(23, 0));
    in.title = QStringLiteral("Dunmar Perakende Satış Fişi");
    in.printIfEmpty = false;
    in.variables = {{QStringLiteral("DateFrom"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
                    {QStringLiteral("DateTo"), QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59))},
                    {QStringLiteral("Kind"), QString()}, {QStringLiteral("Group"), QString()},
                    {QStringLiteral("Waiter"), QString()}};
    // The document table is the master. The lines table names frSatisRap as its master and holds
    // one DataTable per master row in perMasterRow, appended in step with docs.rows so index d
    // matches on both sides.
    report::ReportInput::Table docs{QStringLiteral("frSatisRap"), {docFields, {}}, {}, {}};
    report::ReportInput::Table lines{QStringLiteral("frSatisDet"), {}, QStringLiteral("frSatisRap"), {}};
    // A fixed seed gives the same month on every run.
    QRandomGenerator rnd(42);
    static const char* groups[] = {"Çorbalar", "Izgara", "Pide", "Salata", "Tatlı", "Sıcak İçecek"};
    for (int d = 0; d < Documents; ++d) {
        // 410 documents per day: d = 409 falls on June 1, d = 410 on June 2, and the last, d =
        // 12299, gives 12299 / 410 = 29, which is June 30.
        const QString day = QDate(2024, 6, 1 + d / 410).toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
        report::DataTable docLines{lineFields, {}};
        // bounded(11) yields 0 to 10, so a document has 5 to 15 lines. That averages 10, about
        // 123,000 lines in all.
        const int n = 5 + rnd.bounded(11);
        double total = 0;
        for (int l = 0; l < n; ++l) {
            const int product = rnd.bounded(200);
            // Quantity is 1 to 3 and the price runs from 10 to 107.5. For example, product 41
            // gives 41 % 40 = 1 and a price of 12.5.
            const double qty = 1 + rnd.bounded(3), price = 10 + product % 40 * 2.5;
            total += qty * price;
            // Each row is sized to the field list. Columns not set below stay null QVariants.
            QVector<QVariant> row(lineFields.size());
            row[0] = d * 10 + l;
            row[1] = d + 1;
            row[2] = QStringLiteral("Çıkış");
            row[3] = QStringLiteral("Adisyon");
            row[7] = QStringLiteral("U%1").arg(product + 1, 3, 10, QLatin1Char('0'));
            row[8] = QStringLiteral("Ürün %1").arg(product + 1);
            row[9] = QStringLiteral("ADET");
            row[10] = qty;
            row[11] = price;
            row[12] = qty * price;
            row[15] = QString::fromUtf8(groups[product % 6]);
            row[16] = day;
            docLines.rows << row;
        }
        QVector<QVariant> doc(docFields.size());
        doc[0] = d + 1;
        doc[1] = QStringLiteral("Perakende");
        // Every third document (d % 3 == 0) is "PP"; the rest are "P".
        doc[2] = d % 3 ? QStringLiteral("P") : QStringLiteral("PP");
        doc[4] = QStringLiteral("Masa %1").arg(d % 40 + 1);
        doc[5] = day;
        doc[6] = QString::number(1 + d % 10);
        doc[12] = total;
        docs.rows.rows << doc;
        lines.perMasterRow << docLines;
    }
    in.tables << docs << lines;
    return in;
}

struct Month {
    // The members are initialised in declaration order, so the design is read before the month is
    // built.
    report::Design design = salesDesign();
    report::ReportInput input = month();
};

Month& data()
{
    // This is built on first use and shared by both benchmarks. BM_LayoutSalesMonth calls it
    // before its loop, so building the data is never timed.
    static Month m;
    return m;
}

void BM_LayoutSalesMonth(benchmark::State& state)
{
    Month& m = data();
    std::shared_ptr<report::Pages> pages;
    for (auto _ : state) {
        // Each round lays out into a fresh Pages.
        pages = std::make_shared<report::Pages>();
        report::LayoutJob job(m.design, m.input, pages);
        job.step(std::numeric_limits<qint64>::max());
    }
    // What the preview's "Kaydet" would write of it.
    QTemporaryDir dir;
    QString error;
    // The counters describe the layout of the last round. The file size is reported only if the
    // write succeeds.
    if (report::writePreparedFile(*pages, dir.filePath(QStringLiteral("ay.rpr")), error))
        state.counters["saved_file_mb"] = double(QFileInfo(dir.filePath(QStringLiteral("ay.rpr"))).size()) / 1048576;
    state.counters["pages"] = pages->count();
    state.counters["items"] = double(pages->itemCount());
    state.counters["bytes_per_item"] = double(pages->encodedBytes()) / double(pages->itemCount());
    state.counters["kept_in_memory_mb"] = double(pages->memoryBytes()) / 1048576;
}
// A single iteration is used, since one round lays out the whole month.
BENCHMARK(BM_LayoutSalesMonth)->Unit(benchmark::kMillisecond)->Iterations(1);

// One full page of lines, drawn at 150 dpi: taken from the compact pages and drawn through the
// renderer, and as bare QPainter calls.
const report::Pages& fewPages()
{
    // The input is copied and cut to its first 40 documents and their 40 line tables, together, so
    // master and detail stay aligned. The layout runs once for the process.
    static const std::shared_ptr<report::Pages> pages = [] {
        Month& m = data();
        report::ReportInput in = m.input;
        in.tables[0].rows.rows.resize(40);
        in.tables[1].perMasterRow.resize(40);
        auto out = std::make_shared<report::Pages>();
        report::LayoutJob(m.design, in, out).step(std::numeric_limits<qint64>::max());
        return out;
    }();
    return *pages;
}

const report::PreparedPage& fullPage()
{
    // A static copy of page(1). The bare drawing reads its items, while the renderer fetches the
    // page anew on each draw.
    static const report::PreparedPage page = fewPages().page(1);
    return page;
}

QImage canvas(const report::PreparedPage& page, double dpi)
{
    // Millimetres are turned into pixels. For example, 210 mm at 150 dpi is 1240.16, rounded up to
    // 1241. The dots-per-metre value is 150 / 0.0254 ≈ 5906, so logicalDpiX reads back as 150.
    QImage img(qCeil(page.size.width() * dpi / 25.4), qCeil(page.size.height() * dpi / 25.4), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    return img;
}

// Bare QPainter: each text in its font at its rectangle, nothing else.
std::function<void()> bareDraw(const report::PreparedPage& page, QImage& img)
{
    // k is pixels per millimetre taken from the image, the same scale paintPage is given as 150 /
    // 25.4.
    const double k = img.logicalDpiX() / 25.4;
    struct Text {
        QRectF rect;
        QFont font;
        int flags;
        QString text;
    };
    // The texts are held through a shared_ptr so the returned lambda owns them. img is captured by
    // reference, so the image must outlive the lambda, as it does in BM_DrawPage.
    auto texts = std::make_shared<std::vector<Text>>();
    // Only text items are kept, each with vertical centring added to its own alignment. Every
    // other kind of item is not drawn.
    for (const report::PreparedItem& it : page.items)
        if (it.kind == report::PreparedItem::Kind::Text)
            texts->push_back({QRectF(it.rect.x() * k, it.rect.y() * k, it.rect.width() * k, it.rect.height() * k),
                              report::reportFont(it.font), int(it.align | Qt::AlignVCenter), it.text});
    return [texts, &img] {
        QPainter p(&img);
        for (const Text& t : *texts) {
            p.setFont(t.font);
            p.drawText(t.rect, t.flags, t.text);
        }
    };
}

// The vector is taken by value because nth_element reorders it. With 300 samples the median is
// element 150.
double medianMs(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void BM_DrawPage(benchmark::State& state)
{
    const report::PreparedPage& page = fullPage();
    QImage img = canvas(page, 150);
    const auto draw = [&] {
        QPainter p(&img);
        // The page is fetched from the compact pages on every draw, so decoding it counts as part
        // of the renderer's time.
        report::paintPage(p, fewPages().page(1), 150 / 25.4);
    };
    const auto bareOnce = bareDraw(page, img);
    // One of each in turn, the median of each: the machine's slow moments fall on both alike.
    std::vector<double> bareMs, mineMs;
    for (int i = 0; i < 300; ++i) {
        // meanNs(1, ...) times a single call.
        bareMs.push_back(bench::meanNs(1, bareOnce) / 1e6);
        mineMs.push_back(bench::meanNs(1, draw) / 1e6);
    }
    const double bare = medianMs(bareMs);
    const double mine = medianMs(mineMs);
    // The framework's own timing covers only the renderer. The reported counters come from the
    // interleaved medians above.
    for (auto _ : state)
        draw();
    state.counters["items"] = page.items.size();
    state.counters["page_ms"] = mine;
    state.counters["bare_qpainter_ms"] = bare;
    state.counters["ratio"] = mine / bare;
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runMain(argc, argv);
}
