/*
 * Stores laid-out pages compactly: each page becomes a byte block with its own string table, and
 * styles, band/object origins and images are kept once each in tables shared by every page. Blocks
 * are appended to one memory buffer until the budget is passed, and from then on to a temporary
 * file, with an index giving each page's offset, size and paper size. page() decodes a block back
 * into a PreparedPage, rebuilding each item from its style and origin and then applying any
 * patches recorded for that page. Decoding depends on reading fields in exactly the order append()
 * writes them.
 */
#include "platform/report/Pages.h"

#include <QTemporaryFile>

#include <cstring>
#include <stdexcept>

namespace platform::report {

// What an item shares with others of its kind: everything but its place and its content.
struct Pages::Style {
    PreparedItem::Kind kind = PreparedItem::Kind::Text;
    FontSpec font;
    QRgb color = 0, fill = 0, penColor = 0;
    bool hasColor = true, hasFill = false, hasPenColor = true;
    int align = 0;
    VAlign valign = VAlign::Top;
    double padding = 0, lineHeight = 0, penWidth = 0, radius = 0;
    QString frame;
    Qt::PenStyle penStyle = Qt::SolidLine;
    PictureScale scale = PictureScale::Fit;
    bool cross = false;
    bool operator==(const Style&) const = default;
};

size_t Pages::StyleHash::operator()(const Style& s) const
{
    // Fields left out of the hash only make collisions more likely; operator== then tells the
    // styles apart, so equal styles still share one id.
    size_t h = qHash(s.font.family) ^ (qHash(s.font.size) << 1) ^ (size_t(s.color) << 3) ^ (size_t(s.fill) << 7)
        ^ (size_t(s.align) << 11) ^ qHash(s.lineHeight) ^ qHash(s.frame) ^ (size_t(s.kind) << 17)
        ^ (size_t(s.font.bold) << 21) ^ (size_t(s.font.italic) << 22) ^ qHash(s.penWidth) ^ qHash(s.padding);
    return h;
}

namespace {

// Item flags.
enum : quint8 {
    // With OneLine, the item's lines are exactly its text, so no separate string is stored.
    OneLine = 0x01,  // lines: the text itself
    // With Lines, all lines are stored as one string joined by '\n' and split again on reading.
    Lines = 0x02,    // lines: their own string, joined by '\n'
    Repeated = 0x04,
    Checked = 0x08,
    HasImage = 0x10,
    HasBars = 0x20,
};

// Stands for a null QString, so a null text or bar text reads back null rather than empty;
// HasBars, for example, depends on barText being null.
constexpr quint32 NoString = 0xFFFFFFFF;

// Appends raw values to a buffer that grows by halves.
class Writer {
public:
    // used_ counts the bytes written, which can be fewer than the buffer's size; the destructor
    // trims the buffer, so its contents are complete only once the Writer is gone.
    explicit Writer(QByteArray& out) : out_(out), used_(out.size()) {}
    ~Writer() { out_.resize(used_); }
    template <class T>
    void put(T v)
    {
        raw(&v, sizeof v);
    }
    void put(const QString& s)
    {
        put(quint32(s.size()));
        // A string is written as its count of UTF-16 units followed by the units in machine byte
        // order, which is the layout Reader::string expects.
        raw(s.constData(), s.size() * qsizetype(sizeof(QChar)));
    }

private:
    void raw(const void* p, qsizetype n)
    {
        if (used_ + n > out_.size())
            out_.resize(qMax(used_ + n, out_.size() + out_.size() / 2 + 256));
        std::memcpy(out_.data() + used_, p, size_t(n));
        used_ += n;
    }
    QByteArray& out_;
    qsizetype used_;
};

class Reader {
public:
    explicit Reader(const QByteArray& in) : p_(in.constData()), end_(in.constData() + in.size()) {}
    template <class T>
    T get()
    {
        T v;
        need(sizeof v);
        std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    QString string()
    {
        const quint32 n = get<quint32>();
        need(qsizetype(n) * qsizetype(sizeof(QChar)));
        QString s(reinterpret_cast<const QChar*>(p_), qsizetype(n));
        p_ += qsizetype(n) * qsizetype(sizeof(QChar));
        return s;
    }

private:
    void need(qsizetype n) const
    {
        // A block shorter than its own counts require throws instead of reading past its end.
        if (end_ - p_ < n)
            throw std::runtime_error("prepared page cut short");
    }
    const char* p_;
    const char* end_;
};

// The strings of one page, each once.
class Strings {
public:
    quint32 id(const QString& s)
    {
        // Null strings are not put in the table; an empty but non-null string gets an id like any
        // other.
        if (s.isNull())
            return NoString;
        auto it = ids_.constFind(s);
        if (it != ids_.constEnd())
            return *it;
        // Ids follow first use, so an id is the string's position in list().
        const quint32 id = quint32(list_.size());
        list_ << s;
        ids_.insert(s, id);
        return id;
    }
    const QStringList& list() const { return list_; }

private:
    QHash<QString, quint32> ids_;
    QStringList list_;
};

} // namespace

// The budget in bytes of encoded pages kept in memory before all of them move to a temporary file.
Pages::Pages(qint64 memoryBytes)
    : memoryLimit_(memoryBytes)
{
}

Pages::~Pages() = default;

std::shared_ptr<Pages> Pages::from(const PreparedReport& report)
{
    // Uses the constructor's default budget and appends the report's pages in order.
    auto pages = std::make_shared<Pages>();
    pages->title = report.title;
    pages->diagnostics = report.diagnostics;
    for (const PreparedPage& p : report.pages)
        pages->append(p);
    return pages;
}

// What tells two items' styles apart at a glance: the strings by where they are held, which
// items made from one object share. A match is still compared in full.
quint64 Pages::quickStyleKey(const PreparedItem& it)
{
    // Doubles are mixed by their bit patterns, and the family and frame strings by the address of
    // their data, so items copied from one object, which share that data, hash alike without
    // reading the text.
    const auto mix = [](quint64 h, quint64 v) { return (h ^ v) * 0x100000001b3ULL; };
    quint64 h = 0xcbf29ce484222325ULL;
    double d[] = {it.font.size, it.padding, it.lineHeight, it.penWidth, it.radius};
    for (double x : d) {
        quint64 bits;
        std::memcpy(&bits, &x, sizeof bits);
        h = mix(h, bits);
    }
    h = mix(h, quintptr(it.font.family.constData()));
    h = mix(h, quintptr(it.frame.constData()));
    h = mix(h, it.color.rgba() ^ (quint64(it.fill.rgba()) << 32));
    h = mix(h, it.penColor.rgba() ^ (quint64(it.color.isValid()) << 33) ^ (quint64(it.fill.isValid()) << 34)
                   ^ (quint64(it.penColor.isValid()) << 35));
    h = mix(h, quint64(it.kind) | quint64(it.align) << 8 | quint64(it.valign) << 24 | quint64(it.penStyle) << 28
                   | quint64(it.scale) << 36 | quint64(it.cross) << 40 | quint64(it.font.bold) << 41
                   | quint64(it.font.italic) << 42 | quint64(it.font.underline) << 43);
    return h;
}

bool Pages::sameStyle(const Style& s, const PreparedItem& it)
{
    return s.kind == it.kind && s.font == it.font && s.color == it.color.rgba() && s.hasColor == it.color.isValid()
        && s.fill == it.fill.rgba() && s.hasFill == it.fill.isValid() && s.penColor == it.penColor.rgba()
        && s.hasPenColor == it.penColor.isValid() && s.align == int(it.align) && s.valign == it.valign
        && s.padding == it.padding && s.lineHeight == it.lineHeight && s.penWidth == it.penWidth
        && s.radius == it.radius && s.frame == it.frame && s.penStyle == it.penStyle && s.scale == it.scale
        && s.cross == it.cross;
}

quint32 Pages::styleOf(const PreparedItem& it)
{
    // The quick key is tried first; a hit still goes through sameStyle, since equal addresses or a
    // hash collision do not prove the styles equal. On a miss, insert replaces any older id under
    // that key.
    const quint64 quick = quickStyleKey(it);
    if (const auto hit = quickStyles_.constFind(quick); hit != quickStyles_.constEnd() && sameStyle(styles_[*hit], it))
        return *hit;
    const quint32 id = fullStyleOf(it);
    quickStyles_.insert(quick, id);
    return id;
}

quint32 Pages::fullStyleOf(const PreparedItem& it)
{
    // Builds the full style and looks it up by value, so strings with equal text held at different
    // addresses still end up with one id.
    Style s;
    s.kind = it.kind;
    s.font = it.font;
    s.color = it.color.rgba();
    s.hasColor = it.color.isValid();
    s.fill = it.fill.rgba();
    s.hasFill = it.fill.isValid();
    s.penColor = it.penColor.rgba();
    s.hasPenColor = it.penColor.isValid();
    s.align = int(it.align);
    s.valign = it.valign;
    s.padding = it.padding;
    s.lineHeight = it.lineHeight;
    s.penWidth = it.penWidth;
    s.radius = it.radius;
    s.frame = it.frame;
    s.penStyle = it.penStyle;
    s.scale = it.scale;
    s.cross = it.cross;
    const auto found = styleIds_.find(s);
    if (found != styleIds_.end())
        return found->second;
    // A style id is its index in styles_, which only grows, so ids already written into pages stay
    // valid.
    const quint32 id = quint32(styles_.size());
    styles_ << s;
    styleIds_.emplace(s, id);
    return id;
}

quint32 Pages::originOf(const PreparedItem& it)
{
    // The quick key uses the addresses of the band and object strings' data; a hit is only
    // accepted when both strings are equal by value.
    const auto quick = std::make_pair(quintptr(it.band.constData()), quintptr(it.object.constData()));
    if (const auto hit = quickOrigins_.constFind(quick);
        hit != quickOrigins_.constEnd() && origins_[*hit].first == it.band && origins_[*hit].second == it.object)
        return *hit;
    // The NUL separator keeps band "ab" with object "c" apart from band "a" with object "bc".
    const QString key = it.band + QChar(0) + it.object;
    const auto remember = [&](quint32 id) {
        quickOrigins_.insert(quick, id);
        return id;
    };
    auto found = originIds_.constFind(key);
    if (found != originIds_.constEnd())
        return remember(*found);
    const quint32 id = quint32(origins_.size());
    origins_.push_back({it.band, it.object});
    originIds_.insert(key, id);
    return remember(id);
}

quint32 Pages::imageOf(const QImage& image)
{
    // Images with the same cacheKey are stored once. All images stay in memory even after the
    // pages have moved to a file.
    auto found = imageIds_.constFind(image.cacheKey());
    if (found != imageIds_.constEnd())
        return *found;
    const quint32 id = quint32(images_.size());
    images_ << image;
    imageIds_.insert(image.cacheKey(), id);
    return id;
}

void Pages::append(const PreparedPage& page)
{
    Strings strings;
    QByteArray items;
    // Items are encoded into their own buffer first because the page's string table is complete
    // only after every item has been seen.
    items.reserve(page.items.size() * 56);
    {
    // The inner scope destroys the Writer, which trims items to the bytes actually written before
    // they are appended to out.
    Writer w(items);
    for (const PreparedItem& it : page.items) {
        quint8 flags = 0;
        quint32 lines = NoString;
        if (it.lines.size() == 1 && it.lines.front() == it.text)
            flags |= OneLine;
        else if (!it.lines.isEmpty()) {
            flags |= Lines;
            lines = strings.id(it.lines.join(u'\n'));
        }
        if (it.repeated)
            flags |= Repeated;
        if (it.checked)
            flags |= Checked;
        if (!it.image.isNull())
            flags |= HasImage;
        if (!it.bars.isEmpty() || !it.barText.isNull())
            flags |= HasBars;
        // The fixed part of each record is kind, flags, two zero bytes, style id, origin id, four
        // doubles for the rect, text id and band instance: 52 bytes. The optional parts follow in
        // flag order, and page() reads them in the same order.
        w.put(quint8(it.kind));
        w.put(flags);
        w.put(quint16(0));
        w.put(styleOf(it));
        w.put(originOf(it));
        w.put(it.rect.x());
        w.put(it.rect.y());
        w.put(it.rect.width());
        w.put(it.rect.height());
        w.put(strings.id(it.text));
        w.put(qint32(it.bandInstance));
        if (flags & Lines)
            w.put(lines);
        if (it.kind == PreparedItem::Kind::Line) {
            w.put(it.line.x1());
            w.put(it.line.y1());
            w.put(it.line.x2());
            w.put(it.line.y2());
        }
        if (flags & HasImage)
            w.put(imageOf(it.image));
        if (flags & HasBars) {
            w.put(strings.id(it.barText));
            w.put(quint32(it.bars.size()));
            for (const QRectF& b : it.bars) {
                w.put(b.x());
                w.put(b.y());
                w.put(b.width());
                w.put(b.height());
            }
        }
    }
    }
    QByteArray out;
    {
        Writer head(out);
        // The block's header is the string count, the strings and the item count, followed by the
        // item records.
        head.put(quint32(strings.list().size()));
        for (const QString& s : strings.list())
            head.put(s);
        head.put(quint32(page.items.size()));
    }
    out += items;

    Entry e{0, qint32(out.size()), page.size};
    // Only the first page past the budget moves the pages: the file starts with the bytes that
    // were in memory, so earlier offsets still hold. For example, with 900 KB in memory and a 1 MB
    // budget, a 200 KB page triggers the move. If the file cannot be opened or written, it is
    // dropped and the pages stay in memory.
    if (!file_ && memory_.size() + out.size() > memoryLimit_) {
        // Past the budget every page goes to a file; without one they stay in memory.
        auto file = std::make_unique<QTemporaryFile>();
        if (file->open() && file->write(memory_) == memory_.size()) {
            file_ = std::move(file);
            memory_ = QByteArray();
        }
    }
    if (file_) {
        // Once there is a file, each block goes at its end; a failed write throws, because the
        // index entry for that page would otherwise point at nothing.
        e.offset = file_->size();
        if (!file_->seek(e.offset) || file_->write(out) != out.size())
            throw std::runtime_error("prepared pages could not be written to a temporary file");
    } else {
        e.offset = memory_.size();
        memory_ += out;
    }
    index_ << e;
    // Running totals of encoded bytes and items over every page appended.
    encoded_ += out.size();
    items_ += page.items.size();
}

void Pages::patch(int page, int item, const QString& text, const QStringList& lines)
{
    // Patches are kept apart from the encoded block and applied each time the page is read;
    // several patches to one item apply in the order recorded, so the last one wins.
    patches_[page].push_back({item, text, lines});
}

QSizeF Pages::pageSize(int page) const
{
    // Returns an invalid size for a page outside the index.
    return page >= 0 && page < index_.size() ? index_[page].mm : QSizeF();
}

QByteArray Pages::bytes(int page) const
{
    const Entry& e = index_[page];
    if (!file_)
        return memory_.mid(e.offset, e.size);
    QByteArray out;
    // A short read throws rather than returning a truncated block, which Reader would reject
    // anyway.
    if (!file_->seek(e.offset) || (out = file_->read(e.size)).size() != e.size)
        throw std::runtime_error("prepared page could not be read from its temporary file");
    return out;
}

PreparedPage Pages::page(int page) const
{
    PreparedPage out;
    // A page outside the index reads as an empty page with an invalid size.
    if (page < 0 || page >= index_.size())
        return out;
    out.size = index_[page].mm;
    const QByteArray data = bytes(page);
    Reader r(data);
    const quint32 nStrings = r.get<quint32>();
    QStringList strings;
    strings.reserve(nStrings);
    for (quint32 i = 0; i < nStrings; ++i)
        strings << r.string();
    const auto str = [&](quint32 id) { return id == NoString ? QString() : strings.value(int(id)); };
    const quint32 n = r.get<quint32>();
    out.items.resize(n);
    for (quint32 i = 0; i < n; ++i) {
        PreparedItem& it = out.items[i];
        it.kind = PreparedItem::Kind(r.get<quint8>());
        const quint8 flags = r.get<quint8>();
        // Skips the two zero bytes that append writes after the flags.
        r.get<quint16>();
        const Style& s = styles_[r.get<quint32>()];
        const auto& origin = origins_[r.get<quint32>()];
        const double x = r.get<double>(), y = r.get<double>(), w = r.get<double>(), h = r.get<double>();
        it.rect = QRectF(x, y, w, h);
        it.text = str(r.get<quint32>());
        it.bandInstance = r.get<qint32>();
        if (flags & Lines)
            it.lines = str(r.get<quint32>()).split(u'\n');
        else if (flags & OneLine)
            it.lines = QStringList{it.text};
        if (it.kind == PreparedItem::Kind::Line) {
            const double x1 = r.get<double>(), y1 = r.get<double>(), x2 = r.get<double>(), y2 = r.get<double>();
            it.line = QLineF(x1, y1, x2, y2);
        }
        if (flags & HasImage)
            it.image = images_.value(int(r.get<quint32>()));
        if (flags & HasBars) {
            it.barText = str(r.get<quint32>());
            const quint32 bars = r.get<quint32>();
            it.bars.reserve(bars);
            for (quint32 b = 0; b < bars; ++b) {
                const double bx = r.get<double>(), by = r.get<double>(), bw = r.get<double>(), bh = r.get<double>();
                it.bars << QRectF(bx, by, bw, bh);
            }
        }
        it.repeated = flags & Repeated;
        it.checked = flags & Checked;
        it.font = s.font;
        it.color = s.hasColor ? QColor::fromRgba(s.color) : QColor();
        it.fill = s.hasFill ? QColor::fromRgba(s.fill) : QColor();
        it.penColor = s.hasPenColor ? QColor::fromRgba(s.penColor) : QColor();
        it.align = Qt::Alignment(s.align);
        it.valign = s.valign;
        it.padding = s.padding;
        it.lineHeight = s.lineHeight;
        it.penWidth = s.penWidth;
        it.radius = s.radius;
        it.frame = s.frame;
        it.penStyle = s.penStyle;
        it.scale = s.scale;
        it.cross = s.cross;
        it.band = origin.first;
        it.object = origin.second;
    }
    // Patches go in last so they override the stored text and lines; a patch naming an item
    // outside the page is ignored.
    if (const auto p = patches_.constFind(page); p != patches_.constEnd())
        for (const Patch& x : *p)
            if (x.item >= 0 && x.item < out.items.size()) {
                out.items[x.item].text = x.text;
                out.items[x.item].lines = x.lines;
            }
    return out;
}

QStringList Pages::texts(int page) const
{
    PreparedReport one;
    // Wraps the one decoded page in a report so that PreparedReport::texts can read it.
    one.pages << this->page(page);
    return one.texts(0);
}

PreparedReport Pages::toPrepared() const
{
    PreparedReport out;
    out.title = title;
    out.diagnostics = diagnostics;
    // Decodes every page, so the whole report is held in memory at once.
    out.pages.reserve(count());
    for (int p = 0; p < count(); ++p)
        out.pages << page(p);
    return out;
}

qint64 Pages::memoryBytes() const
{
    // Counts the in-memory blocks, the index and the images; pages stored in the file count
    // nothing here.
    qint64 n = memory_.capacity() + index_.capacity() * qint64(sizeof(Entry));
    for (const QImage& img : images_)
        n += img.sizeInBytes();
    return n;
}

} // namespace platform::report
