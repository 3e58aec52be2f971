/*
 * Saves laid-out reports in a line-based JSON format and reads them back. writePrepared and
 * writePreparedFile emit a head line with the format name, version, title, diagnostics and page
 * count, then one compact line per page, built by headLine and pageLine from itemObject. readPages
 * parses the head, then either the one version-1 document or one line per page, checks each page
 * through Reader and passes it to a callback. readPrepared gathers those pages into a
 * PreparedReport, while readPagesFile first checks the path and appends each page to a Pages as it
 * is read.
 */
#include "platform/report/PreparedFile.h"

#include "platform/report/JsonFields.h"
#include "platform/report/Pages.h"
#include "platform/os/EngineFiles.h"
#include "platform/os/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>

#include <functional>
#include <limits>

namespace platform::report {

namespace {

using json::Names;

// The reader refuses any head whose "format" value differs from this exact string.
const QString FormatName = QStringLiteral("kelvora-pages");
// A roll page is as long as its content, and its items stand as far down: any finite length
// is read, so that what the preview saved it opens again.
constexpr double AnyLength = std::numeric_limits<double>::max();
// Version 2: a first line with the title, the diagnostics and the page count, then one line a
// page, so that a file of any length is read a page at a time. Version 1 held all in one.
constexpr int FormatVersion = 2;

// The same table serves both ways: name() when writing, and Reader's named() when mapping a name
// back to a Kind.
const Names<PreparedItem::Kind> kindNames{{{PreparedItem::Kind::Text, "text"},
    {PreparedItem::Kind::Line, "line"}, {PreparedItem::Kind::Rectangle, "rectangle"},
    {PreparedItem::Kind::RoundedRectangle, "roundedRectangle"},
    {PreparedItem::Kind::Ellipse, "ellipse"}, {PreparedItem::Kind::Picture, "picture"},
    {PreparedItem::Kind::Barcode, "barcode"}, {PreparedItem::Kind::CheckBox, "checkbox"}}};

QJsonArray numbers(std::initializer_list<double> values)
{
    QJsonArray a;
    for (double v : values)
        a << v;
    return a;
}

QJsonArray rectArray(const QRectF& r)
{
    return numbers({r.x(), r.y(), r.width(), r.height()});
}

// Every field that equals its value in a default-constructed PreparedItem is left out, which keeps
// a page line short; Reader::item fills a PreparedItem that starts from those same defaults. Only
// "kind", "rect" and "bandInstance" are always written.
QJsonObject itemObject(const PreparedItem& it)
{
    const PreparedItem d;
    QJsonObject o;
    o.insert(QStringLiteral("kind"), kindNames.name(it.kind));
    o.insert(QStringLiteral("rect"), rectArray(it.rect));
    // Only Line items get "line"; the reader accepts it on any kind when present.
    if (it.kind == PreparedItem::Kind::Line)
        o.insert(QStringLiteral("line"), numbers({it.line.x1(), it.line.y1(), it.line.x2(), it.line.y2()}));
    if (!it.text.isEmpty())
        o.insert(QStringLiteral("text"), it.text);
    if (!it.lines.isEmpty())
        o.insert(QStringLiteral("lines"), QJsonArray::fromStringList(it.lines));
    if (it.lineHeight != d.lineHeight)
        o.insert(QStringLiteral("lineHeight"), it.lineHeight);
    if (it.font != d.font)
        o.insert(QStringLiteral("font"), json::fontObject(it.font));
    if (it.color != d.color)
        o.insert(QStringLiteral("color"), json::colourText(it.color));
    if (it.fill != d.fill)
        o.insert(QStringLiteral("fill"), json::colourText(it.fill));
    if (it.align != d.align)
        o.insert(QStringLiteral("align"), json::alignNames.name(it.align));
    if (it.valign != d.valign)
        o.insert(QStringLiteral("valign"), json::valignNames.name(it.valign));
    if (it.padding != d.padding)
        o.insert(QStringLiteral("padding"), it.padding);
    if (!it.frame.isEmpty())
        o.insert(QStringLiteral("frame"), it.frame);
    if (it.penWidth != d.penWidth)
        o.insert(QStringLiteral("penWidth"), it.penWidth);
    if (it.penStyle != d.penStyle)
        o.insert(QStringLiteral("penStyle"), json::penNames.name(it.penStyle));
    if (it.penColor != d.penColor)
        o.insert(QStringLiteral("penColor"), json::colourText(it.penColor));
    if (it.radius != d.radius)
        o.insert(QStringLiteral("radius"), it.radius);
    // A picture is stored as PNG, base64-encoded into a JSON string; Reader::item decodes it the
    // same way and fails the page if the decoded image is null.
    if (!it.image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        it.image.save(&buffer, "PNG");
        o.insert(QStringLiteral("image"), QString::fromLatin1(png.toBase64()));
    }
    if (it.scale != d.scale)
        o.insert(QStringLiteral("scale"), json::scaleNames.name(it.scale));
    if (!it.bars.isEmpty()) {
        QJsonArray bars;
        for (const QRectF& b : it.bars)
            bars << rectArray(b);
        o.insert(QStringLiteral("bars"), bars);
    }
    if (!it.barText.isEmpty())
        o.insert(QStringLiteral("barText"), it.barText);
    if (it.checked)
        o.insert(QStringLiteral("checked"), true);
    if (it.cross)
        o.insert(QStringLiteral("cross"), true);
    if (!it.band.isEmpty())
        o.insert(QStringLiteral("band"), it.band);
    if (!it.object.isEmpty())
        o.insert(QStringLiteral("object"), it.object);
    o.insert(QStringLiteral("bandInstance"), it.bandInstance);
    if (it.repeated)
        o.insert(QStringLiteral("repeated"), true);
    return o;
}

// Extends json::Reader with the array checks this format needs; each check records its message
// through fail() and returns false, so callers chain the checks with && and stop at the first
// error.
struct Reader : json::Reader {
    // Four numbers of an array, within [min, max].
    bool quad(const QJsonValue& v, double (&out)[4], const QString& where, const char* key,
              double min = -AnyLength, double max = AnyLength)
    {
        // toArray() yields an empty array for a non-array value, so the isArray test is what tells
        // a missing value from a wrong one.
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 4)
            return fail(where, QStringLiteral("\"%1\" dört sayı olmalı").arg(QLatin1String(key)));
        for (int i = 0; i < 4; ++i) {
            // The NaN default makes a non-number fail the finiteness test even before isDouble is
            // consulted. For example, a rect of [10, 20, 50, 5] passes and becomes QRectF(10, 20,
            // 50, 5).
            const double d = a[i].toDouble(std::numeric_limits<double>::quiet_NaN());
            if (!a[i].isDouble() || !std::isfinite(d) || d < min || d > max)
                return fail(where, QStringLiteral("\"%1\" dört sayı olmalı").arg(QLatin1String(key)));
            out[i] = d;
        }
        return true;
    }

    // A missing key leaves out unchanged and succeeds; a present key must be an array made only of
    // strings.
    bool strings(const QJsonObject& o, const char* key, QStringList& out, const QString& where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return fail(where, QStringLiteral("\"%1\" metin dizisi olmalı").arg(QLatin1String(key)));
        for (const QJsonValue& s : v.toArray()) {
            if (!s.isString())
                return fail(where, QStringLiteral("\"%1\" metin dizisi olmalı").arg(QLatin1String(key)));
            out << s.toString();
        }
        return true;
    }

    bool item(const QJsonObject& o, PreparedItem& it, const QString& where)
    {
        double q[4];
        // The presence of "kind" is checked here, because without this test an absent kind would
        // fall back to the default, a Text item.
        if (!o.contains(QLatin1String("kind")))
            return fail(where, QStringLiteral("\"kind\" eksik"));
        if (!named(o, "kind", it.kind, kindNames, where) || !quad(o.value(QLatin1String("rect")), q, where, "rect"))
            return false;
        it.rect = QRectF(q[0], q[1], q[2], q[3]);
        if (o.contains(QLatin1String("line"))) {
            if (!quad(o.value(QLatin1String("line")), q, where, "line"))
                return false;
            it.line = QLineF(q[0], q[1], q[2], q[3]);
        }
        QString image;
        if (!(text(o, "text", it.text, where) && strings(o, "lines", it.lines, where)
                && number(o, "lineHeight", it.lineHeight, where, 0, 1000) && font(o, it.font, where)
                && colour(o, "color", it.color, where) && colour(o, "fill", it.fill, where)
                && named(o, "align", it.align, json::alignNames, where)
                && named(o, "valign", it.valign, json::valignNames, where)
                && number(o, "padding", it.padding, where, 0, 100) && text(o, "frame", it.frame, where)
                && number(o, "penWidth", it.penWidth, where, 0, 100)
                && named(o, "penStyle", it.penStyle, json::penNames, where)
                && colour(o, "penColor", it.penColor, where) && number(o, "radius", it.radius, where, 0, 1000)
                && text(o, "image", image, where) && named(o, "scale", it.scale, json::scaleNames, where)
                && text(o, "barText", it.barText, where) && boolean(o, "checked", it.checked, where)
                && boolean(o, "cross", it.cross, where) && text(o, "band", it.band, where)
                && text(o, "object", it.object, where)
                && integer(o, "bandInstance", it.bandInstance, where, 0, std::numeric_limits<int>::max())
                && boolean(o, "repeated", it.repeated, where)))
            return false;
        // An empty "image" string means the item has no picture, which matches the writer leaving
        // the key out for a null image.
        if (!image.isEmpty()) {
            it.image = QImage::fromData(QByteArray::fromBase64(image.toLatin1()), "PNG");
            if (it.image.isNull())
                return fail(where, QStringLiteral("resim okunamadı"));
        }
        const QJsonValue bars = o.value(QLatin1String("bars"));
        if (!bars.isUndefined()) {
            if (!bars.isArray())
                return fail(where, QStringLiteral("\"bars\" dizi olmalı"));
            for (const QJsonValue& b : bars.toArray()) {
                // Bars are fractions of the symbol area, so each of their four numbers must lie
                // between 0 and 1.
                if (!quad(b, q, where, "bars", 0, 1))
                    return false;
                it.bars << QRectF(q[0], q[1], q[2], q[3]);
            }
        }
        return true;
    }

    // Location texts use one-based page and item numbers, so the first item of the third page is
    // reported as page 3, item 1.
    bool page(const QJsonObject& o, PreparedPage& page, int index)
    {
        const QString where = QStringLiteral("sayfa %1").arg(index + 1);
        double w = 0, h = 0;
        if (!o.contains(QLatin1String("width")) || !o.contains(QLatin1String("height")))
            return fail(where, QStringLiteral("genişlik ya da yükseklik eksik"));
        // The width must be from 1 to 100000 mm, while the height may be 0 or any finite length,
        // so that roll pages read back.
        if (!number(o, "width", w, where, 1, 100000) || !number(o, "height", h, where, 0, AnyLength))
            return false;
        page.size = QSizeF(w, h);
        const QJsonValue items = o.value(QLatin1String("items"));
        if (!items.isArray())
            return fail(where, QStringLiteral("\"items\" dizisi eksik"));
        const QJsonArray a = items.toArray();
        for (int i = 0; i < a.size(); ++i) {
            PreparedItem it;
            if (!a[i].isObject())
                return fail(where, QStringLiteral("öğe %1 bir nesne değil").arg(i + 1));
            if (!item(a[i].toObject(), it, QStringLiteral("%1, öğe %2").arg(where).arg(i + 1)))
                return false;
            page.items << it;
        }
        return true;
    }
};

} // namespace

namespace {

// Compact JSON escapes newlines inside strings, so the head stays on one line even when the title
// or a diagnostic contains a line break.
QByteArray headLine(const QString& title, const QStringList& diagnostics, int pages)
{
    const QJsonObject root{{QStringLiteral("format"), FormatName},
                           {QStringLiteral("version"), FormatVersion},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("diagnostics"), QJsonArray::fromStringList(diagnostics)},
                           {QStringLiteral("pages"), pages}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray pageLine(const PreparedPage& p)
{
    QJsonArray items;
    for (const PreparedItem& it : p.items)
        items << itemObject(it);
    const QJsonObject page{{QStringLiteral("width"), p.size.width()},
                           {QStringLiteral("height"), p.size.height()},
                           {QStringLiteral("items"), items}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact) + '\n';
}

// Reads saved pages from a device, handing each page on as it is read.
bool readPages(QIODevice& in, QString& title, QStringList& diagnostics,
               const std::function<void(PreparedPage&&)>& take, QString& error)
{
    // A version-2 head is always a single compact line, so the first readLine holds all of it.
    QByteArray first = in.readLine();
    QJsonParseError pe;
    QJsonDocument doc = QJsonDocument::fromJson(first, &pe);
    // A first line that does not parse on its own is taken as a version-1 document spread over
    // several lines, and the rest of the device is read into it.
    if (pe.error != QJsonParseError::NoError) {
        // One document over several lines.
        first += in.readAll();
        doc = QJsonDocument::fromJson(first, &pe);
    }
    const QJsonObject root = doc.object();
    if (pe.error != QJsonParseError::NoError || !doc.isObject()
        || root.value(QLatin1String("format")).toString() != FormatName) {
        error = QStringLiteral("Bu dosya kaydedilmiş bir rapor değil");
        return false;
    }
    // A missing or non-integer version reads as 0 and is rejected, as is any version newer than
    // FormatVersion.
    const int version = root.value(QLatin1String("version")).toInt(0);
    if (version < 1 || version > FormatVersion) {
        error = QStringLiteral("Rapor dosyasının sürümü %1 okunamıyor").arg(version);
        return false;
    }
    Reader r;
    bool ok = r.text(root, "title", title, QString()) && r.strings(root, "diagnostics", diagnostics, QString());
    const QJsonValue pages = root.value(QLatin1String("pages"));
    // In version 1 "pages" is an array of page objects. A failed check stops the loop, so pages
    // before the bad one have already been handed to take.
    if (ok && version == 1) {
        if (!pages.isArray())
            ok = r.fail(QString(), QStringLiteral("\"pages\" dizisi eksik"));
        const QJsonArray a = pages.toArray();
        for (int i = 0; ok && i < a.size(); ++i) {
            PreparedPage page;
            ok = a[i].isObject() ? r.page(a[i].toObject(), page, i)
                                 : r.fail(QString(), QStringLiteral("sayfa %1 bir nesne değil").arg(i + 1));
            if (ok)
                take(std::move(page));
        }
    } else if (ok) {
        // In version 2 "pages" is a count; each page then comes from its own line. When there are
        // fewer lines than the count, readLine returns nothing, the parse fails, and the page is
        // reported as unreadable.
        int count = 0;
        ok = r.integer(root, "pages", count, QString(), 0, std::numeric_limits<int>::max());
        for (int i = 0; ok && i < count; ++i) {
            const QJsonDocument line = QJsonDocument::fromJson(in.readLine(), &pe);
            PreparedPage page;
            ok = pe.error == QJsonParseError::NoError && line.isObject()
                ? r.page(line.object(), page, i)
                : r.fail(QString(), QStringLiteral("sayfa %1 okunamadı").arg(i + 1));
            if (ok)
                take(std::move(page));
        }
    }
    if (!ok) {
        error = QStringLiteral("Rapor dosyası hatalı: %1").arg(r.error);
        return false;
    }
    return true;
}

} // namespace

// Builds the whole file in memory with no size limit; the output matches writePreparedFile's for
// the same pages.
QByteArray writePrepared(const PreparedReport& report)
{
    QByteArray out = headLine(report.title, report.diagnostics, report.pages.size());
    for (const PreparedPage& p : report.pages)
        out += pageLine(p);
    return out;
}

// Each page is encoded only when it is written, so a Pages held in a temporary file is never
// decoded all at once.
bool writePreparedFile(const Pages& pages, const QString& path, QString& error, qint64 maxBytes)
{
    QSaveFile f(path);
    qint64 written = 0;
    // The running total is raised before writing, so the chunk that would cross maxBytes is never
    // written, and the false result ends the loop.
    auto put = [&](const QByteArray& bytes) {
        written += bytes.size();
        return written <= maxBytes && f.write(bytes) == bytes.size();
    };
    bool ok = f.open(QIODevice::WriteOnly) && put(headLine(pages.title, pages.diagnostics, pages.count()));
    for (int p = 0; ok && p < pages.count(); ++p)
        ok = put(pageLine(pages.page(p)));
    // QSaveFile discards its temporary file on cancelWriting, so an existing file at path stays as
    // it was. For a maxBytes of 10485760 the message states 10 MB.
    if (written > maxBytes) {
        // A file that could not be opened again is not written.
        f.cancelWriting();
        error = QStringLiteral("Rapor kaydedilemedi: %1 MB'tan büyük bir dosya açılamaz")
                    .arg(maxBytes / (1024 * 1024));
        return false;
    }
    // commit() is what replaces the target file, so a failed write or commit leaves no partial
    // file at path.
    if (!ok || !f.commit()) {
        error = QStringLiteral("%1 yazılamadı: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// out.report is set only on success; on failure out.ok stays unset and out.error holds the
// message.
PreparedRead readPrepared(const QByteArray& content)
{
    PreparedRead out;
    QBuffer in;
    in.setData(content);
    in.open(QIODevice::ReadOnly);
    PreparedReport report;
    if (!readPages(in, report.title, report.diagnostics, [&](PreparedPage&& p) { report.pages << std::move(p); },
                   out.error))
        return out;
    out.ok = true;
    out.report = std::move(report);
    return out;
}

PagesRead readPagesFile(const QString& path)
{
    PagesRead out;
    // Streamed, so looked at first: a FIFO would hold the open, /dev/zero the read, for ever.
    const RegularFileRead look = checkRegularFile(path, MaxPreparedFileBytes);
    // A path refused as an engine file gets its own message from EngineFiles; every other refusal
    // gets the generic "not a saved report" text.
    if (look.status == RegularFileRead::Status::EngineFile) {
        out.error = EngineFiles::refusal(path);
        return out;
    }
    if (look.refused()) {
        out.error = QStringLiteral("Bu dosya kaydedilmiş bir rapor değil");
        return out;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("açılamadı: %1").arg(f.errorString());
        return out;
    }
    // Appending page by page lets Pages move its encoded pages to a temporary file once they pass
    // its memory limit, so a long file is never held in full.
    auto pages = std::make_shared<Pages>();
    if (!readPages(f, pages->title, pages->diagnostics, [&](PreparedPage&& p) { pages->append(p); }, out.error))
        return out;
    out.ok = true;
    out.pages = std::move(pages);
    return out;
}

} // namespace platform::report
