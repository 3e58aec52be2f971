/*
 * Reads and writes report designs as JSON. readDesign parses the text, checks the format name and
 * version, then walks the page and bands through Reader, whose helpers read each key within its
 * bounds. The first bad value stops the read with an error naming where it lies ("bant 2, nesne
 * 3"), while unknown keys only add warnings. readDesignFile checks the file before any read.
 * writeDesign builds the text by hand with Emitter so keys keep a fixed order, and objectEntries
 * leaves out values equal to a fresh ReportObject's.
 */
#include "platform/report/Design.h"

#include "platform/report/JsonFields.h"

#include "platform/os/EngineFiles.h"
#include "platform/os/RegularFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <utility>
#include <vector>

namespace platform::report {

namespace {

using json::Names;
using json::colourText;
using json::alignNames;
using json::valignNames;
using json::penNames;
using json::scaleNames;

// The value a design's "format" key must hold; readDesign refuses any other, and writeDesign
// always writes it.
const QString FormatName = QStringLiteral("kelvora-report");
// The highest version readDesign accepts, and the one writeDesign stamps.
constexpr int FormatVersion = 1;

// The JSON names of each kind, used both to read "type" and to write it.
const Names<BandKind> bandNames{{{BandKind::Title, "title"}, {BandKind::PageHeader, "pageHeader"},
    {BandKind::MasterHeader, "masterHeader"}, {BandKind::Master, "master"},
    {BandKind::MasterFooter, "masterFooter"}, {BandKind::DetailHeader, "detailHeader"},
    {BandKind::Detail, "detail"}, {BandKind::DetailFooter, "detailFooter"},
    {BandKind::Summary, "summary"}, {BandKind::PageFooter, "pageFooter"}}};
const Names<ObjectKind> objectNames{{{ObjectKind::Text, "text"}, {ObjectKind::Line, "line"},
    {ObjectKind::Shape, "shape"}, {ObjectKind::Picture, "picture"},
    {ObjectKind::Barcode, "barcode"}, {ObjectKind::CheckBox, "checkbox"}}};
const Names<ShapeKind> shapeNames{{{ShapeKind::Rectangle, "rectangle"},
    {ShapeKind::RoundedRectangle, "roundedRectangle"}, {ShapeKind::Ellipse, "ellipse"}}};

// ---- reading

struct Reader : json::Reader {
    // Reads one object of a band. The location text starts as the band plus the object's 1-based
    // position, and becomes the band plus the object's name once a name is read, so later errors
    // point at the name. The && chain stops at the first key that fails, whose text the Reader
    // keeps; bounded values such as padding (0 to 100) and radius (0 to 1000) fail outside their
    // range.
    bool object(const QJsonObject& o, ReportObject& r, const QString& bandWhere, int index)
    {
        QString where = QStringLiteral("%1, nesne %2").arg(bandWhere).arg(index + 1);
        if (!named(o, "type", r.kind, objectNames, where))
            return false;
        if (!o.contains(QLatin1String("type")))
            return fail(where, QStringLiteral("\"type\" eksik"));
        if (!text(o, "name", r.name, where))
            return false;
        if (!r.name.isEmpty())
            where = QStringLiteral("%1, %2").arg(bandWhere, r.name);
        // Keys outside this list are only warned about, so the object still loads.
        unknownKeys(o, where, {"type", "name", "x", "y", "w", "h", "text", "font", "color", "fill",
            "align", "valign", "wrap", "stretch", "shrinkIfEmpty", "padding", "frame", "penWidth",
            "penStyle", "penColor", "shape", "radius", "stretchWithBand", "file", "field", "scale",
            "symbology", "data", "showText", "value", "cross"});
        return number(o, "x", r.x, where) && number(o, "y", r.y, where)
            && number(o, "w", r.w, where) && number(o, "h", r.h, where)
            && text(o, "text", r.text, where) && font(o, r.font, where)
            && colour(o, "color", r.color, where) && colour(o, "fill", r.fill, where)
            && named(o, "align", r.align, alignNames, where)
            && named(o, "valign", r.valign, valignNames, where)
            && boolean(o, "wrap", r.wrap, where) && boolean(o, "stretch", r.stretch, where)
            && boolean(o, "shrinkIfEmpty", r.shrinkIfEmpty, where)
            && number(o, "padding", r.padding, where, 0, 100) && text(o, "frame", r.frame, where)
            && number(o, "penWidth", r.penWidth, where, 0, 100)
            && named(o, "penStyle", r.penStyle, penNames, where)
            && colour(o, "penColor", r.penColor, where)
            && named(o, "shape", r.shape, shapeNames, where)
            && number(o, "radius", r.radius, where, 0, 1000)
            && boolean(o, "stretchWithBand", r.stretchWithBand, where)
            && text(o, "file", r.file, where) && text(o, "field", r.field, where)
            && named(o, "scale", r.scale, scaleNames, where)
            && text(o, "symbology", r.symbology, where) && text(o, "data", r.data, where)
            && boolean(o, "showText", r.showText, where) && text(o, "value", r.value, where)
            && boolean(o, "cross", r.cross, where);
    }

    // Reads one band. "type" is required; the other keys are bounded (height 0 to 10000, columns 1
    // to 50). The location text then names the band by its own name, or else by its kind's JSON
    // name ("bant master"). A band without "objects" is empty; otherwise each entry must be an
    // object, and the first one that fails ends the band.
    bool band(const QJsonObject& o, Band& b, int index)
    {
        QString where = QStringLiteral("bant %1").arg(index + 1);
        if (!o.contains(QLatin1String("type")))
            return fail(where, QStringLiteral("\"type\" eksik"));
        if (!named(o, "type", b.kind, bandNames, where) || !text(o, "name", b.name, where))
            return false;
        where = QStringLiteral("bant %1").arg(b.name.isEmpty() ? bandNames.name(b.kind) : b.name);
        unknownKeys(o, where, {"type", "name", "height", "dataset", "repeatOnEveryPage",
            "onFirstPage", "newPageAfter", "columns", "columnGap", "objects"});
        if (!(number(o, "height", b.height, where, 0, 10000) && text(o, "dataset", b.dataset, where)
                && boolean(o, "repeatOnEveryPage", b.repeatOnEveryPage, where)
                && boolean(o, "onFirstPage", b.onFirstPage, where)
                && boolean(o, "newPageAfter", b.newPageAfter, where)
                && integer(o, "columns", b.columns, where, 1, 50)
                && number(o, "columnGap", b.columnGap, where, 0, 1000)))
            return false;
        const QJsonValue objs = o.value(QLatin1String("objects"));
        if (objs.isUndefined())
            return true;
        if (!objs.isArray())
            return fail(where, QStringLiteral("\"objects\" dizi olmalı"));
        const QJsonArray a = objs.toArray();
        for (int i = 0; i < a.size(); ++i) {
            if (!a[i].isObject())
                return fail(where, QStringLiteral("nesne %1 bir nesne değil").arg(i + 1));
            ReportObject r;
            if (!object(a[i].toObject(), r, where, i))
                return false;
            b.objects << r;
        }
        return true;
    }
};

// Line and column of a byte offset, for parse errors.
QString position(const QByteArray& json, int offset)
{
    // Counts characters rather than bytes for the column, since UTF-8 continuation bytes
    // (10xxxxxx) are skipped: in "çay", the offset of 'a' is byte 2 yet column 2.
    int line = 1, col = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            col = 1;
        } else if ((json[i] & 0xC0) != 0x80) {
            ++col;
        }
    }
    return QStringLiteral("satır %1, sütun %2").arg(line).arg(col);
}

// ---- writing: keys in a fixed order

class Emitter {
public:
    using Entry = std::pair<QString, QJsonValue>;

    // Writes one JSON value. Doubles are rounded to 0.01 first: 1.006 becomes 1.01. Whole results
    // below 1e15 are written as integers, so 10.0 becomes "10"; other doubles are written with 12
    // significant digits.
    static QString scalar(const QJsonValue& v)
    {
        if (v.isDouble()) {
            const double d = std::round(v.toDouble() * 100) / 100;
            return d == std::trunc(d) && std::fabs(d) < 1e15 ? QString::number(qint64(d))
                                                             : QString::number(d, 'g', 12);
        }
        // Any other value is put in a one-element array and serialized compactly. Cutting off the
        // first and last characters leaves the value with JSON's own quoting and escapes.
        const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(a.mid(1, a.size() - 2));
    }

    // Writes entries as an object, each value through scalar except nested objects, which flat
    // writes on one line. oneLine joins the entries with ", " inside braces; otherwise each entry
    // goes on its own line, indented by indent + 2, and the closing brace sits at indent.
    static QString object(const std::vector<Entry>& entries, int indent, bool oneLine)
    {
        if (entries.empty())
            return QStringLiteral("{}");
        const QString pad(indent + 2, u' ');
        QStringList items;
        for (const auto& [k, v] : entries)
            items << scalar(QJsonValue(k)) + QStringLiteral(": ")
                    + (v.isObject() ? flat(v.toObject()) : scalar(v));
        if (oneLine)
            return u'{' + items.join(QStringLiteral(", ")) + u'}';
        return QStringLiteral("{\n") + pad + items.join(QStringLiteral(",\n") + pad) + u'\n'
            + QString(indent, u' ') + u'}';
    }

    // Nested small objects (fonts) on one line, keys in insertion order kept by the caller.
    static QString flat(const QJsonObject& o)
    {
        std::vector<Entry> e;
        // Only these keys are written, in this order, whatever else the object holds.
        for (const char* k : {"family", "size", "bold", "italic", "underline"})
            if (o.contains(QLatin1String(k)))
                e.emplace_back(QString::fromLatin1(k), o.value(QLatin1String(k)));
        return object(e, 0, true);
    }
};

// Lists an object's keys in a fixed order. type, x, y, w and h are always written. The rest are
// written only for the kinds that use them and, mostly, only when they differ from the default
// object d, so a text object with the default font and colours comes out as type, position, size
// and text.
std::vector<Emitter::Entry> objectEntries(const ReportObject& r)
{
    const ReportObject d;
    std::vector<Emitter::Entry> e;
    auto put = [&](const char* k, const QJsonValue& v) { e.emplace_back(QString::fromLatin1(k), v); };
    put("type", objectNames.name(r.kind));
    if (!r.name.isEmpty())
        put("name", r.name);
    put("x", r.x);
    put("y", r.y);
    put("w", r.w);
    put("h", r.h);
    const bool text = r.kind == ObjectKind::Text;
    if (text)
        put("text", r.text);
    if (text && r.font != d.font)
        put("font", json::fontObject(r.font));
    if (r.color != d.color)
        put("color", colourText(r.color));
    if (r.fill != d.fill)
        put("fill", colourText(r.fill));
    if (r.align != d.align)
        put("align", alignNames.name(r.align));
    if (r.valign != d.valign)
        put("valign", valignNames.name(r.valign));
    if (text) {
        if (r.wrap != d.wrap)
            put("wrap", r.wrap);
        if (r.stretch)
            put("stretch", true);
        if (r.shrinkIfEmpty)
            put("shrinkIfEmpty", true);
        if (r.padding != d.padding)
            put("padding", r.padding);
    }
    if (!r.frame.isEmpty())
        put("frame", r.frame);
    if (r.penWidth != d.penWidth)
        put("penWidth", r.penWidth);
    if (r.penStyle != d.penStyle)
        put("penStyle", penNames.name(r.penStyle));
    if (r.penColor != d.penColor)
        put("penColor", colourText(r.penColor));
    // A shape always writes its shape name, a barcode its symbology and data, and a check box its
    // value, even at their defaults.
    if (r.kind == ObjectKind::Shape) {
        put("shape", shapeNames.name(r.shape));
        if (r.radius != d.radius)
            put("radius", r.radius);
    }
    if (r.stretchWithBand)
        put("stretchWithBand", true);
    if (r.kind == ObjectKind::Picture) {
        if (!r.file.isEmpty())
            put("file", r.file);
        if (!r.field.isEmpty())
            put("field", r.field);
        if (r.scale != d.scale)
            put("scale", scaleNames.name(r.scale));
    }
    if (r.kind == ObjectKind::Barcode) {
        put("symbology", r.symbology);
        put("data", r.data);
        if (r.showText != d.showText)
            put("showText", r.showText);
    }
    if (r.kind == ObjectKind::CheckBox) {
        put("value", r.value);
        if (r.cross)
            put("cross", true);
    }
    return e;
}

} // namespace

// Refuses margins that leave no room: on a page 80 wide, left and right margins of 40 each add up
// to 80, which fails. A roll (height 0 or less) has no height to check.
QString pageSetupError(const PageSetup& page)
{
    if (page.marginLeft + page.marginRight >= page.width)
        return QStringLiteral("Kenar boşlukları sayfadan geniş olamaz");
    if (!page.isRoll() && page.marginTop + page.marginBottom >= page.height)
        return QStringLiteral("Kenar boşlukları sayfadan uzun olamaz");
    return QString();
}

// Returns the first band of the kind, or nullptr when there is none. The pointer points into bands
// and lasts only while bands is unchanged.
const Band* Design::band(BandKind kind) const
{
    for (const Band& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

QString bandKindName(BandKind kind)
{
    return bandNames.name(kind);
}

QString objectKindName(ObjectKind kind)
{
    return objectNames.name(kind);
}

DesignRead readDesign(const QByteArray& json)
{
    DesignRead out;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // pe.offset is a byte offset into json, which position turns into a line and a column.
    if (pe.error != QJsonParseError::NoError) {
        out.error = QStringLiteral("Dizayn dosyası okunamadı (%1): %2")
                        .arg(position(json, pe.offset), pe.errorString());
        return out;
    }
    const QJsonObject root = doc.object();
    // A root that is not an object, or whose "format" is missing or different, is refused as no
    // design.
    if (!doc.isObject() || root.value(QLatin1String("format")).toString() != FormatName) {
        out.error = QStringLiteral("Bu dosya bir rapor dizaynı değil");
        return out;
    }
    // A missing or non-numeric version reads as 0 and is refused, like any version outside 1 to
    // FormatVersion.
    const int version = root.value(QLatin1String("version")).toInt(0);
    if (version < 1 || version > FormatVersion) {
        out.error = QStringLiteral("Dizayn sürümü %1 okunamıyor").arg(version);
        return out;
    }
    Reader r;
    Design d;
    r.unknownKeys(root, QStringLiteral("dizayn"),
                  {"format", "version", "name", "printer", "copies", "page", "bands"});
    // name, printer and copies may be absent; copies must lie in 1 to 99. ok carries each step's
    // result, so each later step runs only once the earlier ones have passed, and warnings are
    // copied out only on success.
    bool ok = r.text(root, "name", d.name, QString()) && r.text(root, "printer", d.printer, QString())
        && r.integer(root, "copies", d.copies, QString(), 1, 99);
    // "page" may be absent, which keeps PageSetup's defaults; a height of 0 is allowed and marks a
    // roll. The margins are checked against the size only after all six numbers are read.
    const QJsonValue page = root.value(QLatin1String("page"));
    if (ok && !page.isUndefined()) {
        if (!page.isObject()) {
            ok = r.fail(QString(), QStringLiteral("\"page\" nesne olmalı"));
        } else {
            const QJsonObject p = page.toObject();
            const QString w = QStringLiteral("sayfa");
            r.unknownKeys(p, w, {"width", "height", "marginLeft", "marginTop", "marginRight",
                                 "marginBottom"});
            ok = r.number(p, "width", d.page.width, w, 10, 5000)
                && r.number(p, "height", d.page.height, w, 0, 5000)
                && r.number(p, "marginLeft", d.page.marginLeft, w, 0, 1000)
                && r.number(p, "marginTop", d.page.marginTop, w, 0, 1000)
                && r.number(p, "marginRight", d.page.marginRight, w, 0, 1000)
                && r.number(p, "marginBottom", d.page.marginBottom, w, 0, 1000);
            if (const QString why = pageSetupError(d.page); ok && !why.isEmpty())
                ok = r.fail(w, why);
        }
    }
    // "bands" must be an array, though it may be empty. The loop keeps good bands in file order
    // and stops at the first band that fails.
    const QJsonValue bands = root.value(QLatin1String("bands"));
    if (ok && !bands.isArray())
        ok = r.fail(QString(), QStringLiteral("\"bands\" dizisi eksik"));
    if (ok) {
        const QJsonArray a = bands.toArray();
        for (int i = 0; ok && i < a.size(); ++i) {
            Band b;
            ok = a[i].isObject() ? r.band(a[i].toObject(), b, i)
                                 : r.fail(QString(), QStringLiteral("bant %1 bir nesne değil").arg(i + 1));
            if (ok)
                d.bands << b;
        }
    }
    if (!ok) {
        out.error = QStringLiteral("Dizayn dosyası hatalı: %1").arg(r.error);
        return out;
    }
    out.ok = true;
    out.design = std::move(d);
    out.warnings = r.warnings;
    return out;
}

// Reads through readRegularFile, which refuses a FIFO, a device, an oversized file or a database's
// own file before any bytes are read; the content then goes to readDesign.
DesignRead readDesignFile(const QString& path)
{
    DesignRead out;
    // A printer definition or a setting names the file: a FIFO there would hold the terminal.
    const RegularFileRead f = readRegularFile(path, MaxDesignFileBytes);
    switch (f.status) {
    case RegularFileRead::Status::Ok:
        return readDesign(f.bytes);
    case RegularFileRead::Status::EngineFile:
        out.error = EngineFiles::refusal(path);
        break;
    case RegularFileRead::Status::TooLarge:
        // The size in the message is whole megabytes from QFileInfo, rounded down: a file of 40.5
        // MB reads as 40.
        out.error = QStringLiteral("Bu dosya bir rapor dizaynı değil (%1 MB)").arg(QFileInfo(path).size() / (1024 * 1024));
        break;
    // Missing, NotAFile and Unreadable all land here, with the reader's own reason.
    default:
        out.error = QStringLiteral("açılamadı: %1").arg(f.reason);
        break;
    }
    return out;
}

// Writes the root scalars first, then the page on one line, then each band with its objects one
// per line. name and printer are always written, even when empty.
QByteArray writeDesign(const Design& design)
{
    const Band defaultBand;
    const PageSetup p = design.page;
    std::vector<Emitter::Entry> root;
    auto put = [&](const char* k, const QJsonValue& v) { root.emplace_back(QString::fromLatin1(k), v); };
    put("format", FormatName);
    put("version", FormatVersion);
    put("name", design.name);
    put("printer", design.printer);
    put("copies", design.copies);

    QString out = QStringLiteral("{\n");
    for (const auto& [k, v] : root)
        out += QStringLiteral("  %1: %2,\n").arg(Emitter::scalar(k), Emitter::scalar(v));
    out += QStringLiteral("  \"page\": ")
        + Emitter::object({{QStringLiteral("width"), p.width}, {QStringLiteral("height"), p.height},
                              {QStringLiteral("marginLeft"), p.marginLeft},
                              {QStringLiteral("marginTop"), p.marginTop},
                              {QStringLiteral("marginRight"), p.marginRight},
                              {QStringLiteral("marginBottom"), p.marginBottom}},
                          0, true)
        + QStringLiteral(",\n  \"bands\": [");
    for (int i = 0; i < design.bands.size(); ++i) {
        const Band& b = design.bands[i];
        // A comma comes before every band after the first, so the array never ends on a comma.
        QString band = QStringLiteral("%1\n    {\n      \"type\": %2").arg(i ? QStringLiteral(",") : QString(),
            Emitter::scalar(bandKindName(b.kind)));
        auto add = [&](const char* k, const QJsonValue& v) {
            band += QStringLiteral(",\n      \"%1\": %2").arg(QLatin1String(k), Emitter::scalar(v));
        };
        if (!b.name.isEmpty())
            add("name", b.name);
        // height is always written. The other band keys appear only when they differ from a
        // default Band: onFirstPage only when false, since it defaults to true.
        add("height", b.height);
        if (!b.dataset.isEmpty())
            add("dataset", b.dataset);
        if (b.repeatOnEveryPage)
            add("repeatOnEveryPage", true);
        if (!b.onFirstPage)
            add("onFirstPage", false);
        if (b.newPageAfter)
            add("newPageAfter", true);
        if (b.columns != defaultBand.columns)
            add("columns", b.columns);
        if (b.columnGap != defaultBand.columnGap)
            add("columnGap", b.columnGap);
        band += QStringLiteral(",\n      \"objects\": [");
        for (int j = 0; j < b.objects.size(); ++j)
            band += (j ? QStringLiteral(",\n        ") : QStringLiteral("\n        "))
                + Emitter::object(objectEntries(b.objects[j]), 8, true);
        // An empty objects array closes on the same line as its "["; an empty bands array does the
        // same below.
        band += b.objects.isEmpty() ? QStringLiteral("]\n    }") : QStringLiteral("\n      ]\n    }");
        out += band;
    }
    out += design.bands.isEmpty() ? QStringLiteral("]\n}\n") : QStringLiteral("\n  ]\n}\n");
    return out.toUtf8();
}

} // namespace platform::report
