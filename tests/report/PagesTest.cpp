// Prepared pages kept compact: every item comes back as it was laid out, a long report keeps only
// an index in memory, a layout done a piece at a time gives its pages as it goes and fills the
// page count in at the end, and a report copies only the columns its design reads.
#include "ReportFixture.h"

#include "support/FakeOs.h"

#include "platform/report/Pages.h"

using namespace reporttest;

namespace {

// Everything an item carries, as text, to compare items whole.
QString describe(const PreparedItem& it)
{
    QStringList bars;
    for (const QRectF& b : it.bars)
        bars << QStringLiteral("%1,%2,%3,%4").arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height());
    return QStringList{QString::number(int(it.kind)),
                       QStringLiteral("%1,%2,%3,%4").arg(it.rect.x(), 0, 'g', 17).arg(it.rect.y(), 0, 'g', 17)
                           .arg(it.rect.width(), 0, 'g', 17).arg(it.rect.height(), 0, 'g', 17),
                       QStringLiteral("%1,%2,%3,%4").arg(it.line.x1()).arg(it.line.y1()).arg(it.line.x2()).arg(it.line.y2()),
                       it.text, it.lines.join(u'|'), QString::number(it.lineHeight, 'g', 17), it.font.family,
                       QString::number(it.font.size), QString::number(it.font.bold), QString::number(it.font.italic),
                       QString::number(it.font.underline), it.color.name(QColor::HexArgb),
                       QString::number(it.color.isValid()), it.fill.name(QColor::HexArgb), QString::number(it.fill.isValid()),
                       QString::number(int(it.align)), QString::number(int(it.valign)), QString::number(it.padding),
                       it.frame, QString::number(it.penWidth), QString::number(int(it.penStyle)),
                       it.penColor.name(QColor::HexArgb), QString::number(it.radius),
                       QString::number(it.image.cacheKey() != 0 ? qHash(QByteArray(reinterpret_cast<const char*>(it.image.constBits()), it.image.sizeInBytes())) : 0),
                       QString::number(int(it.scale)), bars.join(u' '), it.barText, QString::number(it.checked),
                       QString::number(it.cross), it.band, it.object, QString::number(it.bandInstance),
                       QString::number(it.repeated)}
        .join(u'~');
}

QStringList describe(const PreparedPage& page)
{
    QStringList out{QStringLiteral("%1x%2").arg(page.size.width()).arg(page.size.height())};
    for (const PreparedItem& it : page.items)
        out << describe(it);
    return out;
}

// A list with every kind of object: texts that wrap and grow, a note that may be empty, a bar
// code, a check box, a picture from a field, a frame, a line and a filled shape.
Design everyKind()
{
    ReportObject name = text(0, 0, 25, 5, QStringLiteral("[Ad]"));
    name.stretch = true;
    name.frame = QStringLiteral("LB");
    ReportObject note = text(0, 5, 60, 4, QStringLiteral("[Not]"));
    note.shrinkIfEmpty = true;
    note.font.italic = true;
    ReportObject amount = text(30, 0, 20, 5, QStringLiteral("[Tutar:#,##0.00]"));
    amount.align = Qt::AlignRight;
    amount.fill = QColor(QStringLiteral("#eeeeee"));
    const ReportObject code = barcode(52, 0, 20, 8, QStringLiteral("[Kod]"));
    ReportObject box = checkBox(74, 0, 4, QStringLiteral("Onay"));
    box.cross = true;
    ReportObject photo = pictureOf(QStringLiteral("Resim"));
    photo.x = 74;
    photo.y = 5;
    photo.w = photo.h = 5;
    ReportObject rule;
    rule.kind = ObjectKind::Line;
    rule.y = 10;
    rule.w = 80;
    rule.h = 0;
    rule.penStyle = Qt::DashLine;
    ReportObject shape;
    shape.kind = ObjectKind::Shape;
    shape.shape = ShapeKind::RoundedRectangle;
    shape.fill = Qt::yellow;
    shape.w = 10;
    shape.h = 3;
    Band head = band(BandKind::MasterHeader, 5, {text(0, 0, 80, 5, QStringLiteral("Ürün listesi"))});
    head.repeatOnEveryPage = true;
    return design({band(BandKind::PageHeader, 6, {text(0, 0, 80, 5, QStringLiteral("Sayfa [Page] / [TotalPages]")), shape}),
                   head,
                   band(BandKind::Master, 11, {name, note, amount, code, box, photo, rule}, QStringLiteral("L"))});
}

DataTable everyKindRows(int n)
{
    const QByteArray png = pngOf(QSize(4, 3), Qt::red);
    DataTable t = table({QStringLiteral("Ad"), QStringLiteral("Not"), QStringLiteral("Tutar"), QStringLiteral("Kod"),
                         QStringLiteral("Onay"), QStringLiteral("Resim")},
                        {});
    for (int i = 1; i <= n; ++i)
        t.rows.push_back({i % 3 ? QStringLiteral("Ürün %1").arg(i) : QStringLiteral("Izgara köfte pilav salata %1").arg(i),
                          i % 2 ? QStringLiteral("not %1").arg(i) : QString(), i * 12.5,
                          QStringLiteral("K%1").arg(i), i % 2 == 0, i % 4 ? QVariant() : QVariant(png)});
    return t;
}

} // namespace

TEST(PagesTest, EveryItemComesBackAsItWasLaidOut)
{
    const PreparedReport r = layoutReport(everyKind(), input({named(QStringLiteral("L"), everyKindRows(40))}));
    ASSERT_GT(r.pages.size(), 3);
    ASSERT_TRUE(r.diagnostics.isEmpty()) << r.diagnostics.join(u'\n').toStdString();
    // In memory, and past a budget small enough that every page goes to the file.
    for (const qint64 budget : {Pages::DefaultMemoryBytes, qint64(1000)}) {
        Pages pages(budget);
        for (const PreparedPage& p : r.pages)
            pages.append(p);
        ASSERT_EQ(pages.count(), r.pages.size());
        for (int p = 0; p < r.pages.size(); ++p) {
            EXPECT_EQ(describe(pages.page(p)), describe(r.pages[p])) << "page " << p << ", budget " << budget;
            EXPECT_EQ(pages.pageSize(p), r.pages[p].size);
            EXPECT_EQ(pages.texts(p), r.texts(p));
        }
        if (budget < 10000)
            EXPECT_LT(pages.memoryBytes(), 10000);
    }
    // A text known only at the end takes its place on the page it stands on.
    Pages pages;
    for (const PreparedPage& p : r.pages)
        pages.append(p);
    pages.patch(1, 0, QStringLiteral("Sayfa 2 / 9"), {QStringLiteral("Sayfa 2"), QStringLiteral("/ 9")});
    EXPECT_EQ(pages.page(1).items[0].text, QStringLiteral("Sayfa 2 / 9"));
    EXPECT_EQ(pages.page(1).items[0].lines, (QStringList{QStringLiteral("Sayfa 2"), QStringLiteral("/ 9")}));
    EXPECT_EQ(pages.page(0).items[0].text, r.pages[0].items[0].text);
}

TEST(PagesTest, ALongReportKeepsOnlyAnIndexInMemory)
{
    const Design d = design({band(BandKind::Master, 5, {text(0, 0, 30, 5, QStringLiteral("[Ad]")),
                                                         text(30, 0, 20, 5, QStringLiteral("[Tutar:#,##0.00]")),
                                                         text(50, 0, 30, 5, QStringLiteral("[Kod]"))},
                                  QStringLiteral("L"))}, 297);
    DataTable rows = table({QStringLiteral("Ad"), QStringLiteral("Tutar"), QStringLiteral("Kod")}, {});
    for (int i = 0; i < 30000; ++i)
        rows.rows.push_back({QStringLiteral("Ürün %1").arg(i % 300), i * 0.25, QStringLiteral("KOD-%1").arg(i)});
    auto pages = std::make_shared<Pages>();
    LayoutJob job(d, input({named(QStringLiteral("L"), rows)}), pages);
    ASSERT_TRUE(job.step(std::numeric_limits<qint64>::max()));
    ASSERT_TRUE(job.done() && !job.failed());
    EXPECT_EQ(pages->count(), 30000 / 55 + 1);
    // A few dozen bytes a text, its characters with it; past the budget all of it in a file.
    EXPECT_LT(double(pages->encodedBytes()) / double(pages->itemCount()), 80);
    EXPECT_GT(pages->encodedBytes(), Pages::DefaultMemoryBytes);
    EXPECT_LT(pages->memoryBytes(), 256 * 1024);
    EXPECT_EQ(pages->texts(pages->count() - 1).last(), QStringLiteral("KOD-29999"));
    EXPECT_EQ(pages->texts(100).first(), QStringLiteral("Ürün 100"));
}

TEST(PagesTest, PagesComeOutAsTheyAreLaidOutAndThePageCountAtTheEnd)
{
    test::FakeClock clock;
    ReportObject grows = text(0, 0, 80, 5, QStringLiteral("[Ad] ([Line] / [TotalPages])"));
    const Band footer = band(BandKind::PageFooter, 5, {text(0, 0, 80, 5, QStringLiteral("Sayfa [Page] / [TotalPages]"))});
    DataTable rows = table({QStringLiteral("Ad")}, {});
    for (int i = 1; i <= 30; ++i)
        rows.rows.push_back({QStringLiteral("Satır %1").arg(i)});
    // Ten rows a page: pages are out before the last row is laid out, their count empty till then.
    auto pages = std::make_shared<Pages>();
    LayoutJob job(design({band(BandKind::Master, 7, {text(0, 0, 80, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L")),
                          footer}),
                  input({named(QStringLiteral("L"), rows)}), pages);
    QVector<int> seen;
    while (!job.step(clock.monotonicMs())) // one piece a step: the clock stands still
        seen << job.pagesSoFar();
    EXPECT_EQ(seen.count(0) + seen.count(1) + seen.count(2) + seen.count(3), seen.size());
    EXPECT_TRUE(seen.contains(1) && seen.contains(2));
    ASSERT_EQ(pages->count(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(pages->texts(p).last(), QStringLiteral("Sayfa %1 / 3").arg(p + 1));

    // A count that changes how tall a text grows is counted first, then laid out.
    grows.stretch = true;
    const PreparedReport r = layoutReport(design({band(BandKind::Master, 7, {grows}, QStringLiteral("L")), footer}),
                                          input({named(QStringLiteral("L"), rows)}));
    ASSERT_EQ(r.pages.size(), 3);
    EXPECT_EQ(r.texts(2).last(), QStringLiteral("Sayfa 3 / 3"));
    EXPECT_EQ(r.texts(2).at(r.texts(2).size() - 2), QStringLiteral("Satır 30 (30 / 3)"));
}

TEST(PagesTest, OnlyTheColumnsADesignReadsAreCopied)
{
    const ReportObject photo = pictureOf(QStringLiteral("K.Resim"));
    const ReportObject box = checkBox(0, 0, 4, QStringLiteral("onay = 1"));
    const Design d = design({band(BandKind::Master, 5, {text(0, 0, 40, 5, QStringLiteral("[M.No:000000] [Unvan]")), photo,
                                                         box},
                                  QStringLiteral("M")),
                             band(BandKind::Summary, 5, {text(0, 0, 40, 5, QStringLiteral("[COUNT(M)] [SUM(K.Tutar)] [Page]"))})});
    const UsedNames used = usedNames(d);
    const struct {
        const char* dataset;
        const char* field;
        bool read;
    } cases[] = {
        {"M", "No", true},     {"m", "NO", true},    {"K", "No", false},    {"M", "Unvan", true},
        {"K", "Unvan", true},  {"K", "Resim", true}, {"M", "Resim", false}, {"M", "Onay", true},
        {"K", "Tutar", true},  {"M", "Tutar", false}, {"M", "Aciklama", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(used.reads(QLatin1String(c.dataset), QLatin1String(c.field)), c.read) << c.dataset << "." << c.field;

    const DataTable all = table({QStringLiteral("No"), QStringLiteral("Tarih"), QStringLiteral("Unvan"), QStringLiteral("Ek")},
                                {{1, QStringLiteral("2024-03-01"), QStringLiteral("Masa 1"), QStringLiteral("x")},
                                 {2, QStringLiteral("2024-03-02"), QStringLiteral("Masa 2"), QStringLiteral("y")}});
    const DataTable kept = onlyUsed(all, QStringLiteral("M"), used);
    EXPECT_EQ(kept.fields, (QStringList{QStringLiteral("No"), QStringLiteral("Unvan")}));
    EXPECT_EQ(kept.rows, (QVector<QVector<QVariant>>{{1, QStringLiteral("Masa 1")}, {2, QStringLiteral("Masa 2")}}));
    // What it prints is the same from the columns kept as from all of them.
    const ReportInput whole = input({named(QStringLiteral("M"), all)});
    const ReportInput pruned = input({named(QStringLiteral("M"), kept)});
    const Design list = design({band(BandKind::Master, 5, {text(0, 0, 80, 5, QStringLiteral("[No] [Unvan]"))}, QStringLiteral("M"))});
    EXPECT_EQ(layoutReport(list, pruned).texts(0), layoutReport(list, whole).texts(0));
}
