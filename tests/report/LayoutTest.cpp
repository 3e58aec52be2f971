// Laying designs out with their data: where texts land, page breaks with repeated headers and
// footers, master and detail with their sums, growing and shrinking texts, labels, one row per
// page, and a roll page as long as its content.
#include "ReportFixture.h"

#include "platform/report/Expression.h"

#include <algorithm>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include "platform/os/RegularFile.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"

using namespace reporttest;

namespace {

// The rows are "Ürün 1" to "Ürün n" with Miktar 1 to n, so Miktar sums to n(n + 1) / 2: 78 for 12
// rows and 465 for 30.
DataTable lines(int n)
{
    DataTable t = table({QStringLiteral("Ad"), QStringLiteral("Miktar")}, {});
    for (int i = 1; i <= n; ++i)
        t.rows.push_back({QStringLiteral("Ürün %1").arg(i), double(i)});
    return t;
}

} // namespace

TEST(LayoutTest, BillOnARollIsOnePageAsLongAsItsContent)
{
    Design d = design({
        band(BandKind::Title, 10, {text(0, 0, 74, 5, QStringLiteral("[H.Unvan]"))}),
        band(BandKind::Master, 5, {text(0, 0, 50, 5, QStringLiteral("[L.Ad]")),
                                   text(50, 0, 24, 5, QStringLiteral("[L.Miktar:0.00]"))}, QStringLiteral("L")),
        band(BandKind::Summary, 8, {text(0, 2, 74, 5, QStringLiteral("Toplam [H.Toplam:#,##0.00]"))}),
    });
    // The expected figures read this as width 80 and height 0, with a left margin of 3, a top of 2
    // and a bottom of 4. The page height comes out as 2 + 10 + 3 × 5 + 8 + 4 = 39 mm.
    d.page = PageSetup{80, 0, 3, 2, 3, 4};
    const auto header = table({QStringLiteral("Unvan"), QStringLiteral("Toplam")}, {{QStringLiteral("Masa 5"), 1234.5}});
    const PreparedReport r = layoutReport(d, input({named(QStringLiteral("H"), header), named(QStringLiteral("L"), lines(3))}));

    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_DOUBLE_EQ(r.pages[0].size.width(), 80);
    EXPECT_DOUBLE_EQ(r.pages[0].size.height(), 2 + 10 + 3 * 5 + 8 + 4);
    // Each entry is text@x,y in mm. The rows sit 5 mm apart from 12, and the summary band starts
    // at 27, so its text, set 2 mm down, lands at 29.
    EXPECT_EQ(placed(r, 0), (QStringList{"Masa 5@3,2", "Ürün 1@3,12", "1,00@53,12", "Ürün 2@3,17",
                                         "2,00@53,17", "Ürün 3@3,22", "3,00@53,22", "Toplam 1.234,50@3,29"}));
    EXPECT_TRUE(r.diagnostics.isEmpty()) << r.diagnostics.join(u'\n').toStdString();
}

TEST(LayoutTest, RowsFlowOverPagesWithHeadersAndFooters)
{
    Band columnHead = band(BandKind::MasterHeader, 5, {text(0, 0, 80, 5, QStringLiteral("Ürün"))});
    // repeatOnEveryPage makes the column head print again on every page after the first.
    columnHead.repeatOnEveryPage = true;
    const Design d = design({
        band(BandKind::PageHeader, 10, {text(0, 0, 80, 5, QStringLiteral("Liste [Page]/[TotalPages]"))}),
        band(BandKind::Title, 10, {text(0, 0, 80, 5, QStringLiteral("[Title]"))}),
        columnHead,
        band(BandKind::Master, 10, {text(0, 0, 80, 5, QStringLiteral("[Line]. [Ad]"))}, QStringLiteral("L")),
        band(BandKind::Summary, 10, {text(0, 0, 80, 5, QStringLiteral("Adet [COUNT(L)], toplam [SUM(Miktar)]"))}),
        band(BandKind::PageFooter, 10, {text(0, 0, 80, 5, QStringLiteral("alt"))}),
    });
    const PreparedReport r = layoutReport(d, input({named(QStringLiteral("L"), lines(12))}));

    // Rows start at 35 mm on page one and at 25 on later pages, after the page header and the
    // repeated column head. A 10 mm row fits only if it ends by 80, where the footer starts. So
    // page one holds 4 rows, page two 5, and page three the last 3 with the summary; 1 + … + 12 is
    // 78.
    ASSERT_EQ(r.pages.size(), 3);
    EXPECT_EQ(placed(r, 0), (QStringList{"Liste 1/3@10,10", "Deneme@10,20", "Ürün@10,30", "1. Ürün 1@10,35",
                                         "2. Ürün 2@10,45", "3. Ürün 3@10,55", "4. Ürün 4@10,65", "alt@10,80"}));
    EXPECT_EQ(placed(r, 1), (QStringList{"Liste 2/3@10,10", "Ürün@10,20", "5. Ürün 5@10,25", "6. Ürün 6@10,35",
                                         "7. Ürün 7@10,45", "8. Ürün 8@10,55", "9. Ürün 9@10,65", "alt@10,80"}));
    EXPECT_EQ(placed(r, 2), (QStringList{"Liste 3/3@10,10", "Ürün@10,20", "10. Ürün 10@10,25", "11. Ürün 11@10,35",
                                         "12. Ürün 12@10,45", "Adet 12, toplam 78@10,55", "alt@10,80"}));
    // Headers and footers printed again are marked, so exports can leave them out.
    int repeated = 0;
    // On page two the page header, the column head and the page footer are repeats, which gives 3.
    for (const PreparedItem& it : r.pages[1].items)
        repeated += it.repeated;
    EXPECT_EQ(repeated, 3);
}

TEST(LayoutTest, MasterWithDetailsAndTheirSums)
{
    const Design d = design({
        band(BandKind::Master, 5, {text(0, 0, 80, 5, QStringLiteral("Fiş [M.No]"))}, QStringLiteral("M")),
        band(BandKind::Detail, 5, {text(5, 0, 75, 5, QStringLiteral("[K.Ad] [K.Tutar:0.00]"))}, QStringLiteral("K")),
        band(BandKind::DetailFooter, 5, {text(5, 0, 75, 5, QStringLiteral("Ara [SUM(K.Tutar):0.00]"))}),
        band(BandKind::Summary, 5, {text(0, 0, 80, 5, QStringLiteral("[COUNT(M)] fiş, [SUM(M.Toplam):0.00]"))}),
    }, 300);
    ReportInput in = input({named(QStringLiteral("M"), table({QStringLiteral("No"), QStringLiteral("Toplam")},
                                                             {{1, 15.0}, {2, 0.0}, {3, 7.5}}))});
    // Detail tables are given one per master row, in the master's order, under master M.
    ReportInput::Table k;
    k.name = QStringLiteral("K");
    k.master = QStringLiteral("M");
    const QStringList f{QStringLiteral("Ad"), QStringLiteral("Tutar")};
    // The second document has no line left after a group filter: it still prints.
    k.perMasterRow = {table(f, {{QStringLiteral("Çay"), 10.0}, {QStringLiteral("Su"), 5.0}}), table(f, {}),
                      table(f, {{QStringLiteral("Tost"), 7.5}})};
    in.tables << k;
    const PreparedReport r = layoutReport(d, in);

    // The empty second table still prints its master line and a footer sum of 0,00. The summary
    // counts 3 masters and sums Toplam as 15 + 0 + 7.5 = 22.5.
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_EQ(r.texts(0), (QStringList{"Fiş 1", "Çay 10,00", "Su 5,00", "Ara 15,00", "Fiş 2", "Ara 0,00",
                                       "Fiş 3", "Tost 7,50", "Ara 7,50", "3 fiş, 22,50"}));
}

TEST(LayoutTest, GrowingTextPushesDownAndAnEmptyNoteTakesNoRoom)
{
    // stretch lets the name grow with its wrapped lines, and shrinkIfEmpty lets the note drop out
    // when empty. "below" starts at 9, right under the note's 5 + 4.
    ReportObject name = text(0, 0, 20, 5, QStringLiteral("[Ad]"));
    name.stretch = true;
    ReportObject note = text(0, 5, 80, 4, QStringLiteral("[Not]"));
    note.shrinkIfEmpty = true;
    const ReportObject below = text(0, 9, 80, 4, QStringLiteral("--"));
    const Design d = design({band(BandKind::Master, 14, {name, note, below}, QStringLiteral("L"))}, 300);
    const QString longName = QStringLiteral("Izgara köfte pilav salata ayran ve tatlı");
    const PreparedReport r = layoutReport(d, input({named(QStringLiteral("L"),
        table({QStringLiteral("Ad"), QStringLiteral("Not")},
              {{longName, QStringLiteral("az pişmiş")}, {QStringLiteral("Çay"), QString()}}))}));

    const PreparedItem* first = find(r, longName);
    ASSERT_NE(first, nullptr);
    const double lh = lineHeightMm(name.font);
    ASSERT_GT(first->lines.size(), 1) << "the name should need several lines";
    // The growth is the wrapped height beyond the 5 mm designed. The band starts at 10 mm, so the
    // note moves from 10 + 5 to 10 + 5 + grown.
    const double grown = first->lines.size() * lh - 5;
    EXPECT_NEAR(first->rect.height(), 5 + grown, 1e-6);
    const PreparedItem* firstNote = find(r, QStringLiteral("az pişmiş"));
    ASSERT_NE(firstNote, nullptr);
    EXPECT_NEAR(firstNote->rect.top(), 10 + 5 + grown, 1e-6);

    // Second row: starts where the grown first row ends; its empty note is gone and what lay
    // below it moves up.
    const double second = 10 + 14 + grown;
    const PreparedItem* tea = find(r, QStringLiteral("Çay"));
    ASSERT_NE(tea, nullptr);
    EXPECT_NEAR(tea->rect.top(), second, 1e-6);
    QVector<const PreparedItem*> dashes;
    for (const PreparedItem& it : r.pages[0].items)
        if (it.text == u"--")
            dashes << &it;
    ASSERT_EQ(dashes.size(), 2);
    // The empty 4 mm note is gone, so the dashes sit at 9 - 4 = 5 mm into the second band instead
    // of 9.
    EXPECT_NEAR(dashes[1]->rect.top(), second + 5, 1e-6);
    // No empty text item is left behind for the dropped note.
    int empties = 0;
    for (const PreparedItem& it : r.pages[0].items)
        empties += it.kind == PreparedItem::Kind::Text && it.text.isEmpty();
    EXPECT_EQ(empties, 0);
}

TEST(LayoutTest, LabelsSideBySideAndCardsOnePerPage)
{
    Band labels = band(BandKind::Master, 20, {text(0, 0, 30, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L"));
    // Two columns put labels at x 10 and 50, left to right, then move down one 20 mm band per
    // pair, so five labels leave the last pair half full.
    labels.columns = 2;
    PreparedReport r = layoutReport(design({labels}), input({named(QStringLiteral("L"), lines(5))}));
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_EQ(placed(r, 0), (QStringList{"Ürün 1@10,10", "Ürün 2@50,10", "Ürün 3@10,30", "Ürün 4@50,30",
                                         "Ürün 5@10,50"}));

    Band card = band(BandKind::Master, 20, {text(0, 0, 30, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L"));
    // newPageAfter ends the page after each row, so three rows give three pages, and each page has
    // its own footer with its number.
    card.newPageAfter = true;
    r = layoutReport(design({card, band(BandKind::PageFooter, 5, {text(0, 0, 30, 5, QStringLiteral("s.[Page]"))})}),
                     input({named(QStringLiteral("L"), lines(3))}));
    ASSERT_EQ(r.pages.size(), 3);
    EXPECT_EQ(placed(r, 2), (QStringList{"Ürün 3@10,10", "s.3@10,85"}));
}

TEST(LayoutTest, NoRowsGivesNoPageOnlyWhenAsked)
{
    const Design d = design({band(BandKind::Title, 10, {text(0, 0, 80, 5, QStringLiteral("Başlık"))}),
                             band(BandKind::Master, 5, {text(0, 0, 80, 5, QStringLiteral("[Ad]"))}, QStringLiteral("L"))});
    ReportInput in = input({named(QStringLiteral("L"), lines(0))});
    EXPECT_EQ(layoutReport(d, in).texts(0), QStringList{QStringLiteral("Başlık")});
    in.printIfEmpty = false;
    // printIfEmpty is true in the first call, where the title prints with no rows; with false, no
    // page is made at all.
    EXPECT_TRUE(layoutReport(d, in).pages.isEmpty());
    EXPECT_TRUE(layoutReport(Design(), input()).pages.isEmpty()) << "an empty design prints nothing";
}

TEST(LayoutTest, PicturesFromAFieldOrAFileAndWhatIsMissing)
{
    // The picture goes in as PNG bytes in the row's Resim field.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");

    ReportObject fromField;
    fromField.kind = ObjectKind::Picture;
    fromField.field = QStringLiteral("C.Resim");
    ReportObject fromFile;
    fromFile.kind = ObjectKind::Picture;
    // The backslashed path names a file that does not exist. That object gets a null image and one
    // diagnostic naming the file, while the field's picture still decodes to 8 × 4.
    fromFile.file = QStringLiteral("Images\\yok.png");
    const PreparedReport r = layoutReport(design({band(BandKind::Master, 20, {fromField, fromFile}, QStringLiteral("C"))}),
        input({named(QStringLiteral("C"), table({QStringLiteral("Resim")}, {{png}}))}));

    ASSERT_EQ(r.pages.size(), 1);
    ASSERT_EQ(r.pages[0].items.size(), 2);
    EXPECT_EQ(r.pages[0].items[0].image.size(), QSize(8, 4));
    EXPECT_TRUE(r.pages[0].items[1].image.isNull());
    ASSERT_EQ(r.diagnostics.size(), 1);
    EXPECT_TRUE(r.diagnostics[0].contains(QStringLiteral("yok.png")));
}

// A design's picture file is read only when it is a file of a picture's size: anything else
// under its name is named in the diagnostics and the rest of the report prints.
TEST(LayoutTest, APictureThatIsNoFileNeitherBlocksNorExhaustsTheLayout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const test::NotAFileCase& c : test::NotAFileCases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("resim%1.png").arg(++n));
        // makeNotAFile puts the case's kind of entry under the picture's path, given a size one
        // byte over MaxPictureBytes. The watchdog, named for the case, bounds how long the layout
        // may run.
        ASSERT_TRUE(test::makeNotAFile(c.kind, path, platform::MaxPictureBytes + 1));
        ReportObject pic;
        pic.kind = ObjectKind::Picture;
        pic.file = path;
        test::Watchdog dog(std::string("laying out a picture: ") + c.name, 10000);
        const PreparedReport r = layoutReport(design({band(BandKind::Title, 20, {pic, text(0, 10, 40, 5, QStringLiteral("Son"))})}),
                                              input({}));
        // The text beside the picture still prints, and the picture adds exactly one diagnostic.
        ASSERT_EQ(r.pages.size(), 1);
        EXPECT_EQ(r.texts(0), QStringList{QStringLiteral("Son")});
        ASSERT_EQ(r.diagnostics.size(), 1);
        EXPECT_TRUE(r.diagnostics[0].contains(QStringLiteral("resim açılamadı"))) << r.diagnostics[0].toStdString();
    }
}

TEST(LayoutTest, FailedExpressionsShowHataAndAreListed)
{
    ReportObject box;
    box.kind = ObjectKind::CheckBox;
    // A check box whose value names a missing field prints ErrorText too. Together with the text's
    // division by zero that makes two diagnostics, one per failing object; only the failing
    // bracket of the text becomes #HATA.
    box.value = QStringLiteral("L.Yok");
    const PreparedReport r = layoutReport(
        design({band(BandKind::Master, 10, {text(0, 0, 40, 5, QStringLiteral("[L.Ad] [L.Miktar / 0]")), box},
                     QStringLiteral("L"))}),
        input({named(QStringLiteral("L"), lines(1))}));
    EXPECT_EQ(r.texts(0), (QStringList{QStringLiteral("Ürün 1 #HATA"), QStringLiteral("#HATA")}));
    EXPECT_EQ(r.diagnostics.size(), 2);
}

// An aggregate inside an aggregate would run every row again for each row at each level: on a
// print manager six levels over one bill would hold the kitchen tickets for minutes.
TEST(LayoutTest, AnAggregateInsideAnAggregatePrintsHataAtOnce)
{
    QString nested = QStringLiteral("L.Miktar");
    for (int i = 0; i < 6; ++i)
        nested = QStringLiteral("SUM(%1)").arg(nested);
    const Design d = design({
        band(BandKind::Master, 1, {text(0, 0, 40, 1, QStringLiteral("[L.Ad]"))}, QStringLiteral("L")),
        band(BandKind::Summary, 10, {text(0, 0, 80, 5, u'[' + nested + u']'),
                                     text(0, 5, 80, 5, QStringLiteral("[SUM(L.Miktar)] [COUNT(L) * 2]"))}),
    });
    // The watchdog bounds a run that hangs, while the 300 ms limit catches one that is merely
    // slow.
    QElapsedTimer clock;
    clock.start();
    PreparedReport r;
    {
        test::Watchdog dog("laying out nested aggregates", 20000);
        r = layoutReport(d, input({named(QStringLiteral("L"), lines(30))}));
    }
    EXPECT_LT(clock.elapsed(), 300);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(r.texts(0).contains(ErrorText));
    // The plain aggregates still print: 1 + … + 30 = 465 and COUNT(L) × 2 = 60. The one diagnostic
    // names the nesting as SUM in SUM.
    EXPECT_TRUE(r.texts(0).contains(QStringLiteral("465 60")));
    ASSERT_EQ(r.diagnostics.size(), 1);
    EXPECT_TRUE(r.diagnostics[0].contains(QStringLiteral("SUM içinde SUM kullanılamaz"))) << r.diagnostics[0].toStdString();
}

namespace {

// The width of a text as the layout measures it (mm).
double widthMm(const QString& s, const FontSpec& font)
{
    // A 1 × 1 image at 1200 dots per inch (1200 / 0.0254 dots per metre) makes the metrics come
    // out in 1200ths of an inch. Multiplying by 25.4 / 1200 turns them into millimetres.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(1200 / 0.0254));
    device.setDotsPerMeterY(qRound(1200 / 0.0254));
    return QFontMetricsF(reportFont(font), &device).horizontalAdvance(s) * 25.4 / 1200;
}

// Lines as a reader breaks them by hand: words while they fit, a word wider than the line a
// character at a time.
QStringList byHand(const QString& text, const FontSpec& font, double width)
{
    QStringList out;
    QString line;
    // SkipEmptyParts folds runs of blanks, so no line starts with an empty word.
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (widthMm(joined, font) <= width) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            out << line;
        line = word;
        // A word that fits alone starts the next line; one that does not is cut a character at a
        // time.
        if (widthMm(word, font) <= width)
            continue;
        line.clear();
        for (const QChar c : word) {
            // The first character always goes on a line even when it is wider than the width, so
            // no line is ever empty.
            if (!line.isEmpty() && widthMm(line + c, font) > width) {
                out << line;
                line.clear();
            }
            line += c;
        }
    }
    if (!line.isEmpty())
        out << line;
    return out;
}

} // namespace

// A text without blanks is broken where the width ends, however long it is, and in no time; the
// lines of ordinary texts stay where they were.
TEST(LayoutTest, ALongWordIsBrokenAtTheWidthQuickly)
{
    const FontSpec font;
    const struct {
        const char* text;
        double width;
    } ordinary[] = {
        {"Izgara köfte pilav salata ayran ve tatlı", 20},
        {"Kaşarlı tost az pişmiş, yanında çay", 12},
        {"ŞİŞKEBABIPORSİYONLUKÇİFTLAVAŞLI ve ayran", 15},
        {"1234567890123456789012345678901234567890", 9.5},
        {"a bb ccc dddd eeeee ffffff ggggggg hhhhhhhh", 4},
        {"i", 0.2},
    };
    // breakText must give the same lines as byHand for each text and width, including widths too
    // narrow for some words or letters.
    for (const auto& c : ordinary) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(breakText(t, font, c.width, true), byHand(t, font, c.width)) << c.text;
    }

    // Nor is a character beyond the first plane cut in two, even where it is wider than the line.
    const QString faces = QString::fromUtf8("😀✓😀😀").repeated(100);
    // At 1 mm the faces overflow the line, yet each surrogate pair must stay whole and the lines
    // must join back into the text.
    const QStringList faceLines = breakText(faces, font, 1, true);
    EXPECT_EQ(faceLines.join(QString()), faces);
    EXPECT_TRUE(std::none_of(faceLines.begin(), faceLines.end(), [](const QString& line) {
        return line.back().isHighSurrogate() || line.front().isLowSurrogate();
    }));

    // One word of 100,000 characters in a note that grows with its text.
    QString word;
    // Eleven letters in turn, Turkish and ASCII, make a single 100,000-character word with no
    // blank.
    for (int i = 0; i < 100000; ++i)
        word += QChar(u"ağıştöçüIŞ0"[i % 11]);
    ReportObject note = text(0, 0, 270, 5, QStringLiteral("[Not]"));
    note.stretch = true;
    Design wide = design({band(BandKind::Master, 5, {note}, QStringLiteral("L"))}, 0);
    // The page width is 297 so the 270 mm text fits on the page.
    wide.page.width = 297;
    QElapsedTimer clock;
    clock.start();
    PreparedReport r;
    {
        test::Watchdog dog("breaking a long word", 30000);
        r = layoutReport(wide, input({named(QStringLiteral("L"), table({QStringLiteral("Not")}, {{word}}))}));
    }
    // The watchdog bounds a hang, and the 500 ms limit catches a break that is merely slow.
    EXPECT_LT(clock.elapsed(), 500);
    const PreparedItem* it = find(r, word);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->lines.join(QString()), word);
    ASSERT_GT(it->lines.size(), 300);
    // Each line must fit in 270 mm, and each line but the last must be full: adding the next
    // line's first character would pass 270. With 100,000 characters this takes more than 300
    // lines.
    for (int i = 0; i < it->lines.size(); ++i) {
        const QString& line = it->lines[i];
        ASSERT_LE(widthMm(line, font), 270 + 1e-9) << i;
        // A full line: one more character would not have fitted.
        if (i + 1 < it->lines.size())
            ASSERT_GT(widthMm(line + it->lines[i + 1][0], font), 270) << i;
    }
}
