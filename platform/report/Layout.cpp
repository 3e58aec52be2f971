#include "platform/report/Layout.h"

#include "platform/db/Field.h"
#include "platform/os/PathResolver.h"
#include "platform/report/Barcode.h"
#include "platform/report/Expression.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <map>

namespace platform::report {

namespace {

// Text is measured once, at a fine resolution and without hinting, so that its breaks hold
// on every device it is drawn on.
constexpr double ReferenceDpi = 1200;
constexpr double Eps = 1e-6;

const QFontMetricsF& metrics(const FontSpec& f)
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(ReferenceDpi / 0.0254));
        img.setDotsPerMeterY(qRound(ReferenceDpi / 0.0254));
        return img;
    }();
    static std::map<std::tuple<QString, double, bool, bool, bool>, QFontMetricsF> cache;
    const auto key = std::make_tuple(f.family, f.size, f.bold, f.italic, f.underline);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, QFontMetricsF(reportFont(f), &device)).first;
    return it->second;
}

double toMm(double px)
{
    return px * 25.4 / ReferenceDpi;
}

void breakParagraph(const QString& para, const QFontMetricsF& fm, double widthPx, QStringList& out)
{
    if (para.isEmpty() || fm.horizontalAdvance(para) <= widthPx) {
        out << para;
        return;
    }
    QString line;
    int i = 0;
    const int n = para.size();
    while (i < n) {
        // The next word with the blanks before it.
        int j = i;
        while (j < n && para[j] == u' ')
            ++j;
        while (j < n && para[j] != u' ')
            ++j;
        const QString word = para.mid(i, j - i);
        if (fm.horizontalAdvance(line + word) <= widthPx || line.isEmpty()) {
            if (fm.horizontalAdvance(word.trimmed()) > widthPx && line.isEmpty()) {
                // A word wider than the line: broken where it must be.
                QString piece;
                for (const QChar c : word.trimmed()) {
                    if (!piece.isEmpty() && fm.horizontalAdvance(piece + c) > widthPx) {
                        out << piece;
                        piece.clear();
                    }
                    piece += c;
                }
                line = piece;
            } else {
                line += word;
            }
            i = j;
            continue;
        }
        out << line;
        line.clear();
        // The blanks at a break are dropped.
        while (i < n && para[i] == u' ')
            ++i;
    }
    if (!line.isEmpty())
        out << line;
}

const QRegularExpression& isoDate()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$)"));
    return re;
}

struct Compiled {
    TextTemplate text;   // text, barcode data
    TextTemplate value;  // check box, picture field
};

struct Instance {
    double height = 0;
    QVector<PreparedItem> items; // x from the printable area's left, y from the band's top
};

class Layouter : public EvalScope {
public:
    Layouter(const Design& d, const ReportInput& in, int totalPages)
        : d_(d), in_(in), totalPages_(totalPages)
    {
        compiled_.resize(d.bands.size());
        for (int b = 0; b < d.bands.size(); ++b) {
            for (const ReportObject& o : d.bands[b].objects) {
                Compiled c;
                if (o.kind == ObjectKind::Text)
                    c.text = TextTemplate::parse(o.text);
                else if (o.kind == ObjectKind::Barcode)
                    c.text = TextTemplate::parse(o.data);
                else if (o.kind == ObjectKind::CheckBox)
                    c.value = TextTemplate::parse(u'[' + o.value + u']');
                else if (o.kind == ObjectKind::Picture && !o.field.isEmpty())
                    c.value = TextTemplate::parse(u'[' + o.field + u']');
                compiled_[b] << c;
            }
        }
    }

    bool usesTotalPages() const
    {
        for (const auto& band : compiled_)
            for (const Compiled& c : band)
                if (c.text.uses(QStringLiteral("TotalPages")) || c.value.uses(QStringLiteral("TotalPages")))
                    return true;
        return false;
    }

    PreparedReport run()
    {
        out_.title = in_.title;
        if (d_.bands.isEmpty())
            return out_;
        const PageSetup& p = d_.page;
        width_ = p.width - p.marginLeft - p.marginRight;
        master_ = bandIndex(BandKind::Master);
        detail_ = bandIndex(BandKind::Detail);

        const Band* masterBand = master_ >= 0 ? &d_.bands[master_] : nullptr;
        int masterRows = 1;
        if (masterBand && !masterBand->dataset.isEmpty()) {
            masterTable_ = in_.table(masterBand->dataset);
            if (!masterTable_)
                diag(QStringLiteral("%1: veri kümesi \"%2\" verilmedi").arg(bandLabel(*masterBand),
                                                                              masterBand->dataset));
            masterRows = masterTable_ ? rowsOf(*masterTable_).rowCount() : 0;
            if (masterRows == 0 && !in_.printIfEmpty)
                return out_;
        }
        if (masterBand && !masterBand->dataset.isEmpty() && detail_ >= 0) {
            const Band& db = d_.bands[detail_];
            detailTable_ = db.dataset.isEmpty() ? nullptr : in_.table(db.dataset);
            if (!db.dataset.isEmpty() && !detailTable_)
                diag(QStringLiteral("%1: veri kümesi \"%2\" verilmedi").arg(bandLabel(db), db.dataset));
        }

        startPage();
        emitKind(BandKind::Title);
        if (masterBand) {
            emitKind(BandKind::MasterHeader);
            inMaster_ = true;
            const bool iterated = !masterBand->dataset.isEmpty();
            const int columns = qMax(1, masterBand->columns);
            int column = 0;
            double rowTop = 0, rowHeight = 0;
            for (int r = 0; r < masterRows; ++r) {
                masterRow_ = iterated ? r : -1;
                line_ = r + 1;
                if (columns > 1) {
                    const double cellWidth = (width_ - masterBand->columnGap * (columns - 1)) / columns;
                    Instance inst = build(*masterBand, master_);
                    if (column == 0) {
                        if (!fits(inst.height) && pageHasContent_) {
                            finishPage();
                            startPage();
                            inst = build(*masterBand, master_);
                        }
                        rowTop = y_;
                        rowHeight = 0;
                    }
                    place(inst, rowTop, column * (cellWidth + masterBand->columnGap));
                    rowHeight = qMax(rowHeight, inst.height);
                    if (++column == columns) {
                        column = 0;
                        y_ = rowTop + rowHeight;
                    }
                } else {
                    emitBand(*masterBand, master_);
                    details();
                }
                if (masterBand->newPageAfter && r + 1 < masterRows) {
                    if (column > 0) {
                        column = 0;
                        y_ = rowTop + rowHeight;
                    }
                    finishPage();
                    startPage();
                }
            }
            if (column > 0)
                y_ = rowTop + rowHeight;
            inMaster_ = false;
            masterRow_ = masterRows > 0 && iterated ? masterRows - 1 : -1;
            emitKind(BandKind::MasterFooter);
        }
        emitKind(BandKind::Summary);
        finishPage();
        return out_;
    }

    // ---- EvalScope

    std::optional<QVariant> variable(const QString& name) override
    {
        for (auto it = in_.variables.begin(); it != in_.variables.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        if (is("Page"))
            return int(out_.pages.size());
        if (is("TotalPages"))
            return totalPages_ > 0 ? totalPages_ : int(out_.pages.size());
        if (is("Line"))
            return line_;
        if (is("Now"))
            return in_.now;
        if (is("Date"))
            return in_.now.date();
        if (is("Time"))
            return in_.now.time();
        if (is("Title"))
            return in_.title;
        return std::nullopt;
    }

    std::optional<QVariant> field(const QString& dataset, const QString& name, QString& error) override
    {
        const ReportInput::Table* t = resolve(dataset, name, error);
        if (!t)
            return std::nullopt;
        const DataTable& rows = rowsOf(*t);
        const int f = fieldsOf(*t).fieldIndex(name);
        QVariant v = rows.value(currentRow(*t), f);
        if (v.metaType().id() == QMetaType::QString && isoDate().match(v.toString()).hasMatch())
            v = Field::toDateTime(v);
        return v;
    }

    QString datasetOf(const QString& dataset, const QString& name) override
    {
        QString error;
        const ReportInput::Table* t = resolve(dataset, name, error);
        return t ? t->name : QString();
    }

    bool isDataset(const QString& name) override { return in_.table(name) != nullptr; }

    bool forEachRow(const QString& dataset, const std::function<void()>& perRow, QString& error) override
    {
        const ReportInput::Table* t = in_.table(dataset);
        if (!t) {
            error = QStringLiteral("veri kümesi \"%1\" yok").arg(dataset);
            return false;
        }
        const int n = rowsOf(*t).rowCount();
        const auto saved = overrides_.value(t, -2);
        for (int i = 0; i < n; ++i) {
            overrides_[t] = i;
            perRow();
        }
        if (saved == -2)
            overrides_.remove(t);
        else
            overrides_[t] = saved;
        return true;
    }

private:
    int bandIndex(BandKind kind) const
    {
        for (int i = 0; i < d_.bands.size(); ++i)
            if (d_.bands[i].kind == kind)
                return i;
        return -1;
    }

    QString bandLabel(const Band& b) const { return b.name.isEmpty() ? bandKindName(b.kind) : b.name; }

    void diag(const QString& s)
    {
        if (!out_.diagnostics.contains(s))
            out_.diagnostics << s;
    }

    const DataTable& rowsOf(const ReportInput::Table& t) const
    {
        if (t.master.isEmpty())
            return t.rows;
        static const DataTable none;
        const ReportInput::Table* m = in_.table(t.master);
        const int r = m ? currentRow(*m) : -1;
        return r >= 0 && r < t.perMasterRow.size() ? t.perMasterRow[r] : none;
    }

    // The field names of a dataset: a detail's come from any of its row sets.
    const DataTable& fieldsOf(const ReportInput::Table& t) const
    {
        if (t.master.isEmpty())
            return t.rows;
        const DataTable& cur = rowsOf(t);
        if (!cur.fields.isEmpty())
            return cur;
        for (const DataTable& d : t.perMasterRow)
            if (!d.fields.isEmpty())
                return d;
        return t.rows;
    }

    int currentRow(const ReportInput::Table& t) const
    {
        const auto o = overrides_.constFind(&t);
        if (o != overrides_.constEnd())
            return *o;
        if (&t == masterTable_)
            return qMax(0, masterRow_);
        if (&t == detailTable_)
            return qMax(0, detailRow_);
        return 0;
    }

    const ReportInput::Table* resolve(const QString& dataset, const QString& name, QString& error) const
    {
        if (!dataset.isEmpty()) {
            const ReportInput::Table* t = in_.table(dataset);
            if (!t) {
                error = QStringLiteral("veri kümesi \"%1\" yok").arg(dataset);
                return nullptr;
            }
            if (fieldsOf(*t).fieldIndex(name) < 0) {
                error = QStringLiteral("\"%1\" alanı \"%2\" içinde yok").arg(name, dataset);
                return nullptr;
            }
            return t;
        }
        // Unqualified: the band's own dataset first, then the master's, then any.
        QVector<const ReportInput::Table*> order;
        if (band_ && !band_->dataset.isEmpty())
            order << in_.table(band_->dataset);
        order << detailTable_ << masterTable_;
        for (const ReportInput::Table& t : in_.tables)
            order << &t;
        for (const ReportInput::Table* t : order)
            if (t && fieldsOf(*t).fieldIndex(name) >= 0)
                return t;
        error = QStringLiteral("bilinmeyen ad \"%1\"").arg(name);
        return nullptr;
    }

    // ---- pages

    bool fits(double height) const
    {
        return d_.page.isRoll() || y_ + height <= bottom_ + Eps;
    }

    void startPage()
    {
        const PageSetup& p = d_.page;
        PreparedPage page;
        page.size = QSizeF(p.width, p.isRoll() ? 0 : p.height);
        out_.pages << page;
        y_ = p.marginTop;
        pageHasContent_ = false;
        const Band* footer = d_.band(BandKind::PageFooter);
        bottom_ = p.isRoll() ? std::numeric_limits<double>::max()
                             : p.height - p.marginBottom - (footer ? footer->height : 0);
        const bool later = out_.pages.size() > 1;
        if (const int h = bandIndex(BandKind::PageHeader); h >= 0 && (later || d_.bands[h].onFirstPage))
            emitBand(d_.bands[h], h, later);
        if (later && inMaster_) {
            if (const int mh = bandIndex(BandKind::MasterHeader); mh >= 0 && d_.bands[mh].repeatOnEveryPage)
                emitBand(d_.bands[mh], mh, true);
            if (inDetail_)
                if (const int dh = bandIndex(BandKind::DetailHeader); dh >= 0 && d_.bands[dh].repeatOnEveryPage)
                    emitBand(d_.bands[dh], dh, true);
        }
        pageHasContent_ = false;
    }

    void finishPage()
    {
        const PageSetup& p = d_.page;
        const bool later = out_.pages.size() > 1;
        if (const int f = bandIndex(BandKind::PageFooter); f >= 0 && (later || d_.bands[f].onFirstPage)) {
            band_ = &d_.bands[f];
            Instance inst = build(d_.bands[f], f);
            const double top = p.isRoll() ? y_ : p.height - p.marginBottom - inst.height;
            place(inst, top, 0, later);
            y_ = top + inst.height;
        }
        if (p.isRoll())
            out_.pages.last().size.setHeight(y_ + p.marginBottom);
    }

    void emitKind(BandKind kind)
    {
        if (const int i = bandIndex(kind); i >= 0)
            emitBand(d_.bands[i], i);
    }

    void emitBand(const Band& b, int index, bool repeated = false)
    {
        Instance inst = build(b, index);
        if (!fits(inst.height) && pageHasContent_) {
            finishPage();
            startPage();
            inst = build(b, index);
        }
        if (!fits(inst.height))
            diag(QStringLiteral("%1: bant sayfaya sığmıyor, kesildi").arg(bandLabel(b)));
        place(inst, y_, 0, repeated);
        y_ += inst.height;
        if (b.kind != BandKind::PageHeader && !repeated)
            pageHasContent_ = true;
    }

    void details()
    {
        if (detail_ < 0 || !detailTable_)
            return;
        const int rows = rowsOf(*detailTable_).rowCount();
        const int savedLine = line_;
        detailRow_ = -1;
        emitKind(BandKind::DetailHeader);
        inDetail_ = true;
        for (int k = 0; k < rows; ++k) {
            detailRow_ = k;
            line_ = k + 1;
            emitBand(d_.bands[detail_], detail_);
        }
        inDetail_ = false;
        detailRow_ = rows > 0 ? rows - 1 : -1;
        emitKind(BandKind::DetailFooter);
        detailRow_ = -1;
        line_ = savedLine;
    }

    void place(Instance& inst, double top, double left, bool repeated = false)
    {
        const double x0 = d_.page.marginLeft + left;
        ++bandInstance_;
        PreparedPage& page = out_.pages.last();
        for (PreparedItem it : std::as_const(inst.items)) {
            it.rect.translate(x0, top);
            if (it.kind == PreparedItem::Kind::Line)
                it.line.translate(x0, top);
            it.bandInstance = bandInstance_;
            it.repeated = repeated;
            page.items << it;
        }
    }

    // ---- one printing of a band

    Instance build(const Band& b, int index)
    {
        band_ = &b;
        Instance inst;
        const QString label = bandLabel(b);
        struct Placed {
            PreparedItem item;
            double top, height, delta = 0;
            bool followsBand = false;
        };
        QVector<Placed> placed;
        placed.reserve(b.objects.size());
        for (int i = 0; i < b.objects.size(); ++i) {
            const ReportObject& o = b.objects[i];
            const Compiled& c = compiled_[index][i];
            PreparedItem it = itemOf(o);
            it.band = label;
            it.object = o.name;
            double delta = 0;
            auto failed = [&](const QStringList& why) {
                for (const QString& w : why)
                    diag(QStringLiteral("%1, %2: %3").arg(label, o.name.isEmpty() ? objectKindName(o.kind) : o.name, w));
            };
            switch (o.kind) {
            case ObjectKind::Text: {
                QStringList why;
                it.text = c.text.render(*this, &why);
                failed(why);
                it.lines = breakText(it.text, o.font, o.w - 2 * o.padding, o.wrap);
                if (o.shrinkIfEmpty && it.text.isEmpty()) {
                    delta = -o.h;
                } else if (o.stretch) {
                    const double need = it.lines.size() * it.lineHeight + 2 * o.padding;
                    delta = qMax(0.0, need - o.h);
                }
                break;
            }
            case ObjectKind::Line:
                it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
                break;
            case ObjectKind::Shape:
                break;
            case ObjectKind::Picture: {
                if (!o.field.isEmpty()) {
                    QString error;
                    const auto v = c.value.value(*this, error);
                    if (!v)
                        failed({error});
                    else if (v->metaType().id() == QMetaType::QByteArray)
                        it.image = QImage::fromData(v->toByteArray());
                    else if (!v->toString().isEmpty())
                        it.image = picture(v->toString(), label, o);
                } else if (!o.file.isEmpty()) {
                    it.image = picture(o.file, label, o);
                }
                break;
            }
            case ObjectKind::Barcode: {
                QStringList why;
                const QString data = c.text.render(*this, &why);
                failed(why);
                const BarcodeSymbol sym = why.isEmpty() ? encodeBarcode(o.symbology, data) : BarcodeSymbol{};
                if (!sym.ok) {
                    if (why.isEmpty())
                        failed({sym.error});
                    errorText(it, o);
                    break;
                }
                it.text = data;
                it.bars = sym.bars;
                it.barText = o.showText ? sym.text : QString();
                break;
            }
            case ObjectKind::CheckBox: {
                QString error;
                const auto v = c.value.value(*this, error);
                if (!v) {
                    failed({error});
                    errorText(it, o);
                    break;
                }
                it.checked = truthOf(*v);
                it.text = it.checked ? QStringLiteral("X") : QString();
                break;
            }
            }
            placed.push_back({it, o.y, o.h, delta, o.stretchWithBand});
        }

        // What grows pushes down what lies below it; what shrinks pulls it up, but never into
        // anything above it in the same columns.
        QVector<int> order(placed.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return placed[a].top < placed[b].top; });
        QVector<double> shift(placed.size(), 0);
        auto newBottomOf = [&](int i) {
            return placed[i].top + shift[i] + placed[i].height + placed[i].delta;
        };
        auto across = [&](int i, int j) {
            const QRectF& a = placed[i].item.rect;
            const QRectF& b = placed[j].item.rect;
            return a.left() <= b.right() + Eps && b.left() <= a.right() + Eps;
        };
        double designBottom = 0, newBottom = 0;
        for (int oi = 0; oi < order.size(); ++oi) {
            const int j = order[oi];
            double down = 0, up = 0, floor = -std::numeric_limits<double>::max();
            for (int pi = 0; pi < oi; ++pi) {
                const int i = order[pi];
                if (placed[i].top + placed[i].height > placed[j].top + Eps)
                    continue; // beside it, not above it
                const double v = shift[i] + placed[i].delta;
                down = qMax(down, v);
                up = qMin(up, v);
                if (across(i, j))
                    floor = qMax(floor, newBottomOf(i) - placed[j].top);
            }
            shift[j] = down > 0 ? down : qMax(up, floor);
            designBottom = qMax(designBottom, placed[j].top + placed[j].height);
            newBottom = qMax(newBottom, newBottomOf(j));
        }
        inst.height = placed.isEmpty() ? b.height : qMax(0.0, newBottom + (b.height - designBottom));
        const double grown = inst.height - b.height;
        for (int i = 0; i < placed.size(); ++i) {
            PreparedItem& it = placed[i].item;
            if (placed[i].delta != 0 && placed[i].delta <= -placed[i].height)
                continue; // collapsed
            if (it.kind == PreparedItem::Kind::Line) {
                it.line.translate(0, shift[i]);
                if (placed[i].followsBand && grown > 0)
                    it.line.setP2(it.line.p2() + QPointF(0, grown));
                it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
            } else {
                it.rect.translate(0, shift[i]);
                it.rect.setHeight(it.rect.height() + placed[i].delta
                                  + (placed[i].followsBand && grown > 0 ? grown : 0));
            }
            inst.items << it;
        }
        return inst;
    }

    void errorText(PreparedItem& it, const ReportObject& o)
    {
        it.kind = PreparedItem::Kind::Text;
        it.text = ErrorText;
        it.font = o.font;
        it.lineHeight = lineHeightMm(o.font);
        it.lines = {ErrorText};
        it.padding = 0.5;
        it.frame = QStringLiteral("LTRB");
        it.penWidth = 0.2;
    }

    QImage picture(const QString& file, const QString& label, const ReportObject& o)
    {
        const QString path = PathResolver::resolve(file);
        auto it = pictures_.constFind(path);
        if (it == pictures_.constEnd()) {
            QImage img(path);
            if (img.isNull())
                diag(QStringLiteral("%1, %2: resim açılamadı: %3")
                         .arg(label, o.name.isEmpty() ? objectKindName(o.kind) : o.name, file));
            it = pictures_.insert(path, img);
        }
        return *it;
    }

    const Design& d_;
    const ReportInput& in_;
    PreparedReport out_;
    QVector<QVector<Compiled>> compiled_;
    QHash<QString, QImage> pictures_;
    int totalPages_ = 0;

    double width_ = 0;
    double y_ = 0;
    double bottom_ = 0;
    bool pageHasContent_ = false;
    int bandInstance_ = 0;

    int master_ = -1, detail_ = -1;
    const ReportInput::Table* masterTable_ = nullptr;
    const ReportInput::Table* detailTable_ = nullptr;
    int masterRow_ = -1, detailRow_ = -1, line_ = 0;
    bool inMaster_ = false, inDetail_ = false;
    const Band* band_ = nullptr;
    QHash<const ReportInput::Table*, int> overrides_;
};

} // namespace

const ReportInput::Table* ReportInput::table(const QString& name) const
{
    for (const Table& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

PreparedItem itemOf(const ReportObject& o)
{
    PreparedItem it;
    it.rect = QRectF(o.x, o.y, o.w, o.h);
    it.color = o.color;
    it.fill = o.fill;
    it.penWidth = o.penWidth;
    it.penStyle = o.penStyle;
    it.penColor = o.penColor;
    it.frame = o.frame;
    switch (o.kind) {
    case ObjectKind::Text:
        it.kind = PreparedItem::Kind::Text;
        it.font = o.font;
        it.align = o.align;
        it.valign = o.valign;
        it.padding = o.padding;
        it.lineHeight = lineHeightMm(o.font);
        break;
    case ObjectKind::Line:
        it.kind = PreparedItem::Kind::Line;
        it.line = QLineF(o.x, o.y, o.x + o.w, o.y + o.h);
        break;
    case ObjectKind::Shape:
        it.kind = o.shape == ShapeKind::Ellipse ? PreparedItem::Kind::Ellipse
            : o.shape == ShapeKind::RoundedRectangle ? PreparedItem::Kind::RoundedRectangle
                                                     : PreparedItem::Kind::Rectangle;
        it.radius = o.radius;
        break;
    case ObjectKind::Picture:
        it.kind = PreparedItem::Kind::Picture;
        it.scale = o.scale;
        break;
    case ObjectKind::Barcode:
        it.kind = PreparedItem::Kind::Barcode;
        it.font = o.font;
        break;
    case ObjectKind::CheckBox:
        it.kind = PreparedItem::Kind::CheckBox;
        it.cross = o.cross;
        break;
    }
    return it;
}

QFont reportFont(const FontSpec& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QStringList breakText(const QString& text, const FontSpec& font, double widthMm, bool wrap)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    const QStringList paras = t.split(u'\n');
    if (!wrap)
        return paras;
    const QFontMetricsF& fm = metrics(font);
    const double widthPx = qMax(0.0, widthMm) * ReferenceDpi / 25.4;
    QStringList out;
    for (const QString& p : paras)
        breakParagraph(p, fm, widthPx, out);
    return out;
}

double lineHeightMm(const FontSpec& font)
{
    return toMm(metrics(font).lineSpacing());
}

PreparedReport layoutReport(const Design& design, const ReportInput& input)
{
    Layouter first(design, input, 0);
    PreparedReport out = first.run();
    if (first.usesTotalPages() && out.pages.size() > 1) {
        Layouter second(design, input, int(out.pages.size()));
        out = second.run();
    }
    return out;
}

} // namespace platform::report
