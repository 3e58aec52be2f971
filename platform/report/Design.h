#pragma once
// A report design: the page, the printer it prints on, and bands of objects laid out in
// millimetres. Stored as JSON under the names the programs use ("Adisyon.frf").
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform::report {

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

enum class BandKind {
    Title,        // once, on the first page, below the page header
    PageHeader,   // top of every page
    MasterHeader, // before the first master row
    Master,       // once per row of its dataset (once when it has none)
    MasterFooter, // after the last master row
    DetailHeader, // before the detail rows of each master row
    Detail,       // once per detail row of the current master row
    DetailFooter, // after the detail rows of each master row
    Summary,      // once, at the end
    PageFooter,   // bottom of every page; on a roll page, right after the content
};

enum class ObjectKind { Text, Line, Shape, Picture, Barcode, CheckBox };
enum class ShapeKind { Rectangle, RoundedRectangle, Ellipse };
enum class PictureScale { Fit, Stretch, None };
enum class VAlign { Top, Middle, Bottom };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    // Millimetres from the band's top-left corner. A line runs from (x, y) to (x + w, y + h).
    double x = 0, y = 0, w = 20, h = 5;

    // Text: literal text with [expression] and [expression:format] parts.
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    QColor fill;                  // invalid: transparent
    Qt::Alignment align = Qt::AlignLeft;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    bool stretch = false;         // grows with its text; what lies below moves down
    bool shrinkIfEmpty = false;   // takes no room when its text is empty
    double padding = 0.5;
    QString frame;                // sides drawn: any of "LTRB"

    // Line, shape, frames.
    double penWidth = 0.3;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor penColor = Qt::black;
    ShapeKind shape = ShapeKind::Rectangle;
    double radius = 2;
    bool stretchWithBand = false; // follows the band's height when it grows

    // Picture: from a file (relative to the working folder) or from a field holding image bytes.
    QString file;
    QString field;                // expression naming the field
    PictureScale scale = PictureScale::Fit;

    // Bar code: symbology name ("code128", "ean13", ...) and its data as a text template.
    QString symbology = QStringLiteral("code128");
    QString data;
    bool showText = true;

    // Check box: an expression taken as true or false.
    QString value;
    bool cross = false;           // a cross instead of a tick

    bool operator==(const ReportObject&) const = default;
};

struct Band {
    BandKind kind = BandKind::Master;
    QString name;
    double height = 10;
    QString dataset;              // Master, Detail: the dataset whose rows it prints
    bool repeatOnEveryPage = false; // MasterHeader, DetailHeader: again at the top of a new page
    bool onFirstPage = true;      // PageHeader, PageFooter
    bool newPageAfter = false;    // Master: one row per page (cards)
    int columns = 1;              // Master: rows side by side (labels)
    double columnGap = 0;
    QVector<ReportObject> objects;
    bool operator==(const Band&) const = default;
};

struct PageSetup {
    double width = 210;
    double height = 297;          // 0: a roll, one page as long as its content
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    bool operator==(const PageSetup&) const = default;
    bool isRoll() const { return height <= 0; }
};

// Why a page cannot be printed on ("" when it can): margins that leave nothing between them.
QString pageSetupError(const PageSetup& page);

struct Design {
    QString name;
    PageSetup page;
    QString printer;              // a queue name; "" for the terminal's default printer
    int copies = 1;
    QVector<Band> bands;          // in the order they were made; layout order comes from the kind
    bool operator==(const Design&) const = default;

    bool isEmpty() const { return bands.isEmpty(); }
    const Band* band(BandKind kind) const;
};

// The outcome of reading a design file's content.
struct DesignRead {
    bool ok = false;
    Design design;
    QString error;                // why it was refused, with line and column where known
    QStringList warnings;         // unknown keys, values out of range (the design still loads)
};

DesignRead readDesign(const QByteArray& json);
// Stable output: keys in a fixed order, lengths rounded to 0.01 mm, so designs diff well.
QByteArray writeDesign(const Design& design);

QString bandKindName(BandKind kind);
QString objectKindName(ObjectKind kind);

} // namespace platform::report
