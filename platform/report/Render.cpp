/*
 * Draws prepared pages item by item onto any QPainter at a scale of device pixels per millimetre,
 * and builds images, CSV and JPEG files from the same pages. paintPage walks a page's items in
 * order: it fills the background, hands each kind to its draw helper, then draws the frame on top.
 * TextState carries the clip, font and pen from one text to the next so they are set only when
 * they change; leaveText must run before anything that is not a plain text. csv and jpeg take a
 * page count and a function that returns page i, so a PreparedReport and Pages share one path.
 */
#include "platform/report/Render.h"

#include "platform/report/Layout.h"
#include "platform/report/Pages.h"

#include <QFileInfo>
#include <QFont>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace platform::report {

namespace {

// All four values are multiplied by k, so position and size scale together: (10, 20, 30, 5) mm at
// k = 4 gives (40, 80, 120, 20) px.
QRectF scaled(const QRectF& r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

// An invalid colour falls back to black. The width is at least one device pixel, so a 0.1 mm line
// at k = 3 (0.3 px) still shows. Flat caps end a line at its end points instead of half a width
// past them.
QPen pen(const PreparedItem& it, double k)
{
    QPen p(it.penColor.isValid() ? it.penColor : QColor(Qt::black));
    p.setWidthF(qMax(1.0, it.penWidth * k));
    p.setStyle(it.penStyle);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// The frame is a string of side letters matched without regard to case; each of L, T, R and B
// draws that side and other letters are ignored, so "lb" draws the left and bottom edges.
void drawFrame(QPainter& p, const PreparedItem& it, double k)
{
    if (it.frame.isEmpty())
        return;
    const QRectF r = scaled(it.rect, k);
    p.setPen(pen(it, k));
    const QString f = it.frame.toUpper();
    if (f.contains(u'L'))
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.contains(u'T'))
        p.drawLine(r.topLeft(), r.topRight());
    if (f.contains(u'R'))
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.contains(u'B'))
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// The font of a text as the painter takes it, made once.
const QFont& painterFont(const FontSpec& f)
{
    // Static cache keyed by every FontSpec field used here: reportFont runs once per distinct
    // combination. The returned reference stays valid because std::map nodes never move on
    // insertion.
    static std::map<std::tuple<QString, double, bool, bool, bool>, QFont> fonts;
    const auto key = std::make_tuple(f.family, f.size, f.bold, f.italic, f.underline);
    auto it = fonts.find(key);
    if (it == fonts.end())
        it = fonts.emplace(key, reportFont(f)).first;
    return it->second;
}

// What the painter holds from one text to the next, so that it is set only when it changes.
// A painter with a clip of its own (a part of a canvas) has every text saved and restored.
struct TextState {
    // Recorded once: when the painter already clips, each text intersects its rectangle with that
    // clip under save/restore instead of replacing it.
    explicit TextState(QPainter& p) : outerClip(p.hasClipping()) {}
    bool outerClip;
    // True while a text's clip set by replacement is still on the painter and must be turned off
    // by leaveText.
    bool clipped = false;
    // Points at the FontSpec last given to the painter (inside a page item); null means the
    // painter's font is unknown.
    const FontSpec* font = nullptr;
    QColor color;
    bool penSet = false;
    // Before anything else is drawn: no text's clip, and the pen and font as they may change.
    void leaveText(QPainter& p)
    {
        // Other drawing may change the pen and font, so both are forgotten and the next text sets
        // them again.
        if (clipped)
            p.setClipping(false);
        clipped = false;
        penSet = false;
        font = nullptr;
    }
};

void drawText(QPainter& p, const PreparedItem& it, double k, TextState& st)
{
    const QRectF r = it.rect;
    // A line height of zero or less falls back to the one computed from the font.
    const double lh = it.lineHeight > 0 ? it.lineHeight : lineHeightMm(it.font);
    const double content = it.lines.size() * lh;
    // Lines are stacked lh apart from top. Middle ignores padding: rect top 10, height 20, two 5
    // mm lines give top = 10 + (20 - 10) / 2 = 15.
    double top = r.top() + it.padding;
    if (it.valign == VAlign::Middle)
        top = r.top() + (r.height() - content) / 2;
    else if (it.valign == VAlign::Bottom)
        top = r.bottom() - it.padding - content;
    Qt::Alignment h = it.align & Qt::AlignHorizontal_Mask;
    // Every line is drawn on its own, so justify and a missing horizontal flag both become left.
    if (h == Qt::AlignJustify || h == 0)
        h = Qt::AlignLeft;
    // Restore will undo the font and pen, so the state forgets them; without an outer clip the
    // clip is replaced and left for the next text.
    if (st.outerClip) {
        p.save();
        p.setClipRect(scaled(r, k), Qt::IntersectClip);
        st.font = nullptr;
        st.penSet = false;
    } else {
        p.setClipRect(scaled(r, k));
        st.clipped = true;
    }
    // Compared by value, so consecutive texts with equal fonts skip setFont.
    if (!st.font || !(*st.font == it.font)) {
        p.setFont(painterFont(it.font));
        st.font = &it.font;
    }
    const QColor color = it.color.isValid() ? it.color : QColor(Qt::black);
    if (!st.penSet || st.color != color) {
        p.setPen(color);
        st.color = color;
        st.penSet = true;
    }
    for (int i = 0; i < it.lines.size(); ++i) {
        // Each line gets its own box lh high and is centred vertically in it; TextDontClip lets
        // glyphs overrun the box, bounded only by the item's clip.
        const QRectF line(r.left() + it.padding, top + i * lh, r.width() - 2 * it.padding, lh);
        p.drawText(scaled(line, k), int(h | Qt::AlignVCenter) | Qt::TextDontClip, it.lines[i]);
    }
    if (st.outerClip) {
        // The restore also undid font and pen, so they must be set again for the next text.
        p.restore();
        st.font = nullptr;
        st.penSet = false;
    }
}

void drawPicture(QPainter& p, const PreparedItem& it, double k)
{
    if (it.image.isNull())
        return;
    const QRectF r = scaled(it.rect, k);
    QRectF target = r;
    // Fit keeps the aspect ratio and centres the picture; any scale other than Fit and None fills
    // the whole rectangle.
    if (it.scale == PictureScale::Fit) {
        const QSizeF s = QSizeF(it.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s);
    } else if (it.scale == PictureScale::None) {
        // At the picture's own resolution (96 dpi when it names none).
        const double dpmX = it.image.dotsPerMeterX() > 0 ? it.image.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = it.image.dotsPerMeterY() > 0 ? it.image.dotsPerMeterY() : 96 / 0.0254;
        // Pixels / dots per metre gives metres; × 1000 gives mm, × k device pixels. 960 px at 96
        // dpi (≈ 3779.5 dots/m) is 254 mm.
        target = QRectF(r.topLeft(), QSizeF(it.image.width() / dpmX * 1000 * k,
                                            it.image.height() / dpmY * 1000 * k));
    }
    p.save();
    // The clip cuts a picture drawn at its own size at the item's edges.
    p.setClipRect(r, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, it.image);
    p.restore();
}

void drawBarcode(QPainter& p, const PreparedItem& it, double k)
{
    const QRectF r = it.rect;
    double textH = 0;
    if (!it.barText.isEmpty())
        textH = qMin(r.height() * 0.35, lineHeightMm(it.font));
    const QRectF bars(r.left(), r.top(), r.width(), r.height() - textH);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(it.color.isValid() ? it.color : QColor(Qt::black));
    for (const QRectF& b : it.bars) {
        // Whole device pixels, so that bars of one width stay equal on coarse printers.
        const double l = std::round((bars.left() + b.left() * bars.width()) * k);
        const double rgt = std::round((bars.left() + b.right() * bars.width()) * k);
        const double t = (bars.top() + b.top() * bars.height()) * k;
        const double btm = (bars.top() + b.bottom() * bars.height()) * k;
        // Rounding may give equal edges; a bar is kept at least one pixel wide.
        p.drawRect(QRectF(l, t, qMax(1.0, rgt - l), btm - t));
    }
    if (textH > 0) {
        p.setFont(reportFont(it.font));
        p.setPen(it.color.isValid() ? it.color : QColor(Qt::black));
        p.drawText(scaled(QRectF(r.left(), r.bottom() - textH, r.width(), textH), k),
                   Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, it.barText);
    }
    p.restore();
}

void drawCheckBox(QPainter& p, const PreparedItem& it, double k)
{
    const QRectF r = it.rect;
    const double side = qMin(r.width(), r.height());
    // The box is a square of the shorter side, centred in the item.
    const QRectF box(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    const QRectF b = scaled(box, k);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(it, k));
    p.drawRect(b);
    if (it.checked) {
        QPen mark = pen(it, k);
        // The mark's stroke is 12 % of the side, and it is inset by 20 % of the box on each side.
        mark.setWidthF(qMax(1.0, side * k * 0.12));
        mark.setCapStyle(Qt::RoundCap);
        p.setPen(mark);
        const double m = b.width() * 0.2;
        const QRectF in = b.adjusted(m, m, -m, -m);
        if (it.cross) {
            p.drawLine(in.topLeft(), in.bottomRight());
            p.drawLine(in.bottomLeft(), in.topRight());
        } else {
            QPainterPath tick;
            tick.moveTo(in.left(), in.center().y());
            // The tick runs from the middle of the left edge down to 40 % along the bottom, then
            // up to the top-right corner.
            tick.lineTo(in.left() + in.width() * 0.4, in.bottom());
            tick.lineTo(in.right(), in.top());
            p.drawPath(tick);
        }
    }
    p.restore();
}

QString csvCell(const QString& s)
{
    // Quoted when it holds ";", '"', CR or LF, or starts or ends with whitespace; inner quotes are
    // doubled, so a"b becomes "a""b".
    const bool quote = s.contains(u';') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r')
        || (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace()));
    if (!quote)
        return s;
    QString q = s;
    q.replace(u'"', QLatin1String("\"\""));
    return u'"' + q + u'"';
}

} // namespace

void paintPage(QPainter& p, const PreparedPage& page, double k)
{
    // A null part turns off culling, so every item is drawn.
    paintPage(p, page, k, QRectF());
}

void paintPage(QPainter& p, const PreparedPage& page, double k, const QRectF& part)
{
    TextState st(p);
    for (const PreparedItem& it : page.items) {
        // A pen's width reaches beyond a line's or frame's rectangle.
        if (!part.isNull()
            && !it.rect.adjusted(-it.penWidth - 1, -it.penWidth - 1, it.penWidth + 1, it.penWidth + 1).intersects(part))
            continue;
        // Only a plain text without fill or frame keeps the previous text's clip, font and pen.
        if (it.kind != PreparedItem::Kind::Text || it.fill.isValid() || !it.frame.isEmpty())
            st.leaveText(p);
        // Shapes use the fill as their brush below; for other kinds it is painted under the
        // content here.
        if (it.fill.isValid() && it.kind != PreparedItem::Kind::Line
            && it.kind != PreparedItem::Kind::Rectangle && it.kind != PreparedItem::Kind::RoundedRectangle
            && it.kind != PreparedItem::Kind::Ellipse)
            p.fillRect(scaled(it.rect, k), it.fill);
        switch (it.kind) {
        case PreparedItem::Kind::Text:
            drawText(p, it, k, st);
            break;
        case PreparedItem::Kind::Line:
            p.setPen(pen(it, k));
            p.drawLine(QLineF(it.line.p1() * k, it.line.p2() * k));
            break;
        case PreparedItem::Kind::Rectangle:
        case PreparedItem::Kind::RoundedRectangle:
        case PreparedItem::Kind::Ellipse: {
            p.save();
            // Plain rectangles are drawn without antialiasing, rounded rectangles and ellipses
            // with it.
            p.setRenderHint(QPainter::Antialiasing, it.kind != PreparedItem::Kind::Rectangle);
            // A pen width of zero or less draws no outline.
            p.setPen(it.penWidth > 0 ? pen(it, k) : QPen(Qt::NoPen));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            const QRectF r = scaled(it.rect, k);
            if (it.kind == PreparedItem::Kind::Ellipse)
                p.drawEllipse(r);
            else if (it.kind == PreparedItem::Kind::RoundedRectangle)
                p.drawRoundedRect(r, it.radius * k, it.radius * k);
            else
                p.drawRect(r);
            p.restore();
            break;
        }
        case PreparedItem::Kind::Picture:
            drawPicture(p, it, k);
            break;
        case PreparedItem::Kind::Barcode:
            drawBarcode(p, it, k);
            break;
        case PreparedItem::Kind::CheckBox:
            drawCheckBox(p, it, k);
            break;
        }
        // The frame is drawn after the content so it lies on top; lines and check boxes get none.
        if (it.kind != PreparedItem::Kind::Line && it.kind != PreparedItem::Kind::CheckBox && !it.frame.isEmpty()) {
            st.leaveText(p);
            drawFrame(p, it, k);
        }
    }
    // No text clip is left on the caller's painter.
    st.leaveText(p);
}

QImage renderPage(const PreparedPage& page, double dpi)
{
    // A page too large for memory at this resolution is drawn at a lower one.
    const double area = qMax(1.0, page.size.width()) * qMax(1.0, page.size.height());
    // k is px per mm, capped so width × height × k² stays within MaxImagePixels. A4 is 62370 mm²:
    // at 1200 dpi k would be 47.2, so it becomes √(64e6 / 62370) ≈ 32.03, about 813.6 dpi.
    const double k = qMin(dpi / 25.4, std::sqrt(MaxImagePixels / area));
    // The image's resolution metadata records the dpi actually used.
    dpi = k * 25.4;
    // Rounded up so a partial pixel at the edge is included, and at least 1 px each way.
    const QSize px(qMax(1, int(std::ceil(page.size.width() * k))), qMax(1, int(std::ceil(page.size.height() * k))));
    QImage img(px, QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, page, k);
    return img;
}

namespace {

// The records of one page.
void csvPage(const PreparedPage& page, QByteArray& out)
{
    // Items of one band printing, in the order they came.
    std::map<int, QVector<const PreparedItem*>> records;
    // Band instances in the order they first appear, since the map is ordered by number.
    QVector<int> order;
    for (const PreparedItem& it : page.items) {
        // Items marked repeated (headers and footers printed again) give no records.
        if (it.repeated)
            continue;
        if (it.kind != PreparedItem::Kind::Text && it.kind != PreparedItem::Kind::Barcode
            && it.kind != PreparedItem::Kind::CheckBox)
            continue;
        auto& r = records[it.bandInstance];
        if (r.isEmpty())
            order << it.bandInstance;
        r << &it;
    }
    for (int key : order) {
        QVector<const PreparedItem*> cells = records[key];
        // Ordered left to right; lefts within 0.01 of each other count as one column and are
        // ordered top to bottom; stable_sort keeps arrival order for exact ties.
        std::stable_sort(cells.begin(), cells.end(), [](const PreparedItem* a, const PreparedItem* b) {
            if (std::abs(a->rect.left() - b->rect.left()) > 0.01)
                return a->rect.left() < b->rect.left();
            return a->rect.top() < b->rect.top();
        });
        QStringList line;
        for (const PreparedItem* c : cells)
            line << csvCell(c->text);
        out += line.join(u';').toUtf8();
        out += "\r\n";
    }
}

QByteArray csv(int pages, const std::function<PreparedPage(int)>& page)
{
    // UTF-8 byte-order mark first.
    QByteArray out("\xEF\xBB\xBF");
    for (int p = 0; p < pages; ++p)
        csvPage(page(p), out);
    return out;
}

bool jpeg(int n, const std::function<PreparedPage(int)>& page, const QString& path, QString& error,
          QStringList* written, int dpi, int quality)
{
    // No pages sets error and writes no file.
    if (n == 0) {
        error = QStringLiteral("Yazılacak sayfa yok");
        return false;
    }
    if (!QImageWriter::supportedImageFormats().contains("jpeg")) {
        error = QStringLiteral("JPEG yazılamıyor: bu sistemde JPEG desteği yok");
        return false;
    }
    const QFileInfo fi(path);
    QString base = fi.path() + u'/' + fi.completeBaseName();
    // A .jpg or .jpeg suffix is dropped from the base; any other path is kept whole, so "out.png"
    // gives "out.png.jpg".
    if (fi.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) != 0
        && fi.suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) != 0)
        base = fi.filePath();
    // The number is zero-padded to the page count's width, at least 2: 5 pages give _01 to _05,
    // 150 pages _001 to _150.
    const int width = QString::number(n).size();
    for (int i = 0; i < n; ++i) {
        const QString name = n == 1 ? base + QStringLiteral(".jpg")
                                    : QStringLiteral("%1_%2.jpg").arg(base).arg(i + 1, qMax(2, width), 10, QLatin1Char('0'));
        QImageWriter w(name, "jpeg");
        w.setQuality(quality);
        // Stops at the first failure; the files already written stay on disk and are listed in
        // written.
        if (!w.write(renderPage(page(i), dpi))) {
            error = QStringLiteral("%1 yazılamadı: %2").arg(name, w.errorString());
            return false;
        }
        if (written)
            *written << name;
    }
    return true;
}

} // namespace

QByteArray toCsv(const PreparedReport& report)
{
    return csv(report.pages.size(), [&](int p) { return report.pages[p]; });
}

QByteArray toCsv(const Pages& pages)
{
    return csv(pages.count(), [&](int p) { return pages.page(p); });
}

bool writeJpeg(const PreparedReport& report, const QString& path, QString& error,
               QStringList* written, int dpi, int quality)
{
    return jpeg(report.pages.size(), [&](int p) { return report.pages[p]; }, path, error, written, dpi, quality);
}

bool writeJpeg(const Pages& pages, const QString& path, QString& error, QStringList* written, int dpi,
               int quality)
{
    return jpeg(pages.count(), [&](int p) { return pages.page(p); }, path, error, written, dpi, quality);
}

} // namespace platform::report
