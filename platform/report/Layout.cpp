/*
 * Lays out a report design as pages. Each printing of a band is built into an instance of
 * positioned items, and later objects are shifted where texts grow or shrink. Instances are then
 * stacked down the page between page headers and footers, with master rows (optionally in columns)
 * and each master row's detail rows. A Run advances in small pieces (the start, one master row,
 * one detail row, the end), so that step() can stop at a deadline and resume later, and it hands
 * finished pages to a sink. Texts that print the page count are either recorded with their scope
 * and patched after the last page, or, when the count can change sizes, the whole layout runs
 * twice, first into a counting sink. Expressions evaluate against the Run as an EvalScope, which
 * resolves variables and dataset fields through the current master and detail rows.
 */
#include "platform/report/Layout.h"

#include "platform/db/Field.h"
#include "platform/os/Clock.h"
#include "platform/os/RegularFile.h"
#include "platform/os/PathResolver.h"
#include "platform/report/Barcode.h"
#include "platform/report/Expression.h"
#include "platform/report/Pages.h"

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
// Tolerance in millimetres for fit and overlap tests, so that rounding does not push a band that
// exactly fills the page onto the next one, or part two rectangles that touch.
constexpr double Eps = 1e-6;

// Metrics of one font at the reference resolution, plus a memo of whole-text widths measured with
// them.
struct Measure {
    QFontMetricsF fm;
    // Widths of whole texts, which repeat a great deal in a report (names, units, amounts).
    QHash<QString, qreal> widths;

    qreal width(const QString& s)
    {
        auto it = widths.constFind(s);
        if (it != widths.constEnd())
            return *it;
        // The memo is dropped whole once it passes 50000 texts, which bounds its memory; later
        // texts are simply measured again.
        if (widths.size() > 50000)
            widths.clear();
        const qreal w = fm.horizontalAdvance(s);
        widths.insert(s, w);
        return w;
    }
};

// One Measure per distinct font, made on first use and kept for the rest of the process. The
// reference returned stays valid because std::map nodes do not move when others are inserted.
Measure& measure(const FontSpec& f)
{
    // A 1×1 image serves only as a paint device that carries the reference resolution: 1200 dots
    // per inch is 1200 / 0.0254, about 47244 dots per metre.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(ReferenceDpi / 0.0254));
        img.setDotsPerMeterY(qRound(ReferenceDpi / 0.0254));
        return img;
    }();
    // The key holds every FontSpec field that reportFont reads, so two specs that differ only in
    // underline get separate metrics.
    static std::map<std::tuple<QString, double, bool, bool, bool>, Measure> cache;
    const auto key = std::make_tuple(f.family, f.size, f.bold, f.italic, f.underline);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, Measure{QFontMetricsF(reportFont(f), &device), {}}).first;
    return it->second;
}

// Reference pixels to millimetres, since 1200 px span 25.4 mm. For example, 600 px gives 12.7 mm.
double toMm(double px)
{
    return px * 25.4 / ReferenceDpi;
}

// How many characters of text from `from` on fit in widthPx, one at least, never half of a
// surrogate pair. A start is no narrower than a shorter one, so the length is searched: from a
// guess (the line before) outwards by doubling steps, then halving in. A word of any length
// costs a few measures of a line for each of its lines.
int fittingStart(const QFontMetricsF& fm, const QString& text, int from, double widthPx, int guess)
{
    // rest is the count of characters from `from` to the end. The fits test treats k ≤ 1 as
    // fitting, so a line can hold one character even when that character alone is too wide.
    const int rest = text.size() - from;
    const auto fits = [&](int k) { return k <= 1 || fm.horizontalAdvance(text.mid(from, k)) <= widthPx; };
    // Invariant from here on: fit fits and over does not, with over = rest + 1 meaning "past the
    // end". Example with guess 10 and rest 30, where 14 characters fit and 15 do not: 10 fits,
    // then 11 and 13 fit, 17 does not, so over = 17. The halving then tries 15 (over) and 14 (fit)
    // and returns 14.
    int fit = qBound(1, guess, rest); // fits
    int over = rest + 1;              // does not fit
    int step = 1;
    if (fits(fit)) {
        while (fit + step <= rest && fits(fit + step)) {
            fit += step;
            step *= 2;
        }
        over = qMin(fit + step, rest + 1);
    } else {
        over = fit;
        while (over - step > 1 && !fits(over - step)) {
            over -= step;
            step *= 2;
        }
        fit = qMax(1, over - step);
    }
    // Binary search between the last length that fits and the first that does not.
    while (over - fit > 1) {
        const int k = fit + (over - fit) / 2;
        (fits(k) ? fit : over) = k;
    }
    // If the cut would split a surrogate pair, it moves one character back. When only one
    // character fits, it moves forward instead, so that the pair stays together and progress is
    // still made.
    if (fit < rest && text[from + fit].isLowSurrogate() && text[from + fit - 1].isHighSurrogate())
        fit += fit > 1 ? -1 : 1;
    return fit;
}

// Greedy filling of one paragraph: words, each taken with the blanks before it, are added while
// the line stays within widthPx, and each full line is appended to out. An empty paragraph, or one
// that fits whole, becomes a single line as it is.
void breakParagraph(const QString& para, Measure& m, double widthPx, QStringList& out)
{
    if (para.isEmpty() || m.width(para) <= widthPx) {
        out << para;
        return;
    }
    const QFontMetricsF& fm = m.fm;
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
        // An empty line takes any next word, even one that is too wide, so every pass of the loop
        // makes progress.
        if (fm.horizontalAdvance(line + word) <= widthPx || line.isEmpty()) {
            const QString bare = word.trimmed();
            // Only a word that alone is wider than the line is split. Its last piece becomes the
            // current line, so the words after it can still join that piece.
            if (line.isEmpty() && fm.horizontalAdvance(bare) > widthPx) {
                // A word wider than the line: broken where it must be.
                int from = 0;
                // First guess for fittingStart: the width divided by the average character width,
                // with the divisor kept at 1 or more.
                int k = int(widthPx / qMax(1.0, fm.averageCharWidth()));
                for (;;) {
                    k = fittingStart(fm, bare, from, widthPx, k);
                    if (from + k >= bare.size()) {
                        line = bare.mid(from);
                        break;
                    }
                    out << bare.mid(from, k);
                    from += k;
                }
            } else {
                line += word;
            }
            i = j;
            continue;
        }
        // The word did not fit on a line already holding text. The line is emitted and i is not
        // advanced, so the same word is tried again on an empty line, without its leading blanks.
        out << line;
        line.clear();
        // The blanks at a break are dropped.
        while (i < n && para[i] == u' ')
            ++i;
    }
    if (!line.isEmpty())
        out << line;
}

// Splits text into paragraphs at CR LF, CR or LF, and wraps each one at the width converted to
// reference pixels; without wrap, the paragraphs alone are returned. A width of zero or less
// breaks every word into single characters, with a surrogate pair kept whole.
QStringList breakWith(const QString& text, Measure& m, double widthMm, bool wrap)
{
    if (text.isEmpty())
        return {};
    if (!text.contains(u'\n') && !text.contains(u'\r')) {
        if (!wrap)
            return {text};
        QStringList out;
        // For example, 50 mm is 50 × 1200 / 25.4, about 2362 reference pixels.
        breakParagraph(text, m, qMax(0.0, widthMm) * ReferenceDpi / 25.4, out);
        return out;
    }
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    const QStringList paras = t.split(u'\n');
    if (!wrap)
        return paras;
    const double widthPx = qMax(0.0, widthMm) * ReferenceDpi / 25.4;
    QStringList out;
    for (const QString& p : paras)
        breakParagraph(p, m, widthPx, out);
    return out;
}

// Dates held as text ("2024-03-01T00:00:00.000") read as dates.
bool looksLikeIsoDate(const QString& s)
{
    if (s.size() < 10 || s.size() > 30 || s[4] != u'-' || s[7] != u'-')
        return false;
    static const QRegularExpression re(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}([T ]\d{2}:\d{2}(:\d{2}(\.\d+)?)?)?$)"));
    return re.match(s).hasMatch();
}

// Where the pages go: kept whole (small reports, tests), kept compact, or only counted.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void add(PreparedPage&& page) = 0;
    virtual void patch(int page, int item, const QString& text, const QStringList& lines) = 0;
    virtual void finish(const PreparedReport& head) = 0; // title and diagnostics
    virtual int count() const = 0;
};

// Keeps every page whole in the caller's PreparedReport; patch writes straight into the stored
// item.
class WholeSink : public Sink {
public:
    explicit WholeSink(PreparedReport& out) : out_(out) {}
    void add(PreparedPage&& page) override { out_.pages << std::move(page); }
    void patch(int page, int item, const QString& text, const QStringList& lines) override
    {
        PreparedItem& it = out_.pages[page].items[item];
        it.text = text;
        it.lines = lines;
    }
    void finish(const PreparedReport& head) override
    {
        out_.title = head.title;
        out_.diagnostics = head.diagnostics;
    }
    int count() const override { return out_.pages.size(); }

private:
    PreparedReport& out_;
};

// Forwards pages and patches to a Pages store, which keeps their own representation.
class CompactSink : public Sink {
public:
    explicit CompactSink(Pages& out) : out_(out) {}
    void add(PreparedPage&& page) override { out_.append(page); }
    void patch(int page, int item, const QString& text, const QStringList& lines) override
    {
        out_.patch(page, item, text, lines);
    }
    void finish(const PreparedReport& head) override
    {
        out_.title = head.title;
        out_.diagnostics = head.diagnostics;
    }
    int count() const override { return out_.count(); }

private:
    Pages& out_;
};

// Only counts pages, for the first pass that finds the page count. Patches and the head are
// ignored.
class CountSink : public Sink {
public:
    void add(PreparedPage&&) override { ++n_; }
    void patch(int, int, const QString&, const QStringList&) override {}
    void finish(const PreparedReport&) override {}
    int count() const override { return n_; }

private:
    int n_ = 0;
};

// What an object prints, parsed: the text of a text or the data of a bar code, and the value of
// a check box or of a picture's field.
void parseTemplates(const ReportObject& o, TextTemplate& text, TextTemplate& value)
{
    if (o.kind == ObjectKind::Text)
        text = TextTemplate::parse(o.text);
    else if (o.kind == ObjectKind::Barcode)
        text = TextTemplate::parse(o.data);
    else if (o.kind == ObjectKind::CheckBox)
        value = TextTemplate::parse(u'[' + o.value + u']');
    else if (o.kind == ObjectKind::Picture && !o.field.isEmpty())
        value = TextTemplate::parse(u'[' + o.field + u']');
}

// Per design object, made once in the constructor and indexed as compiled_[band][object]. A late
// text is not rendered in build(). Instead, its scope is kept for finishAll().
struct Compiled {
    TextTemplate text;   // text, barcode data
    TextTemplate value;  // check box, picture field
    bool late = false;   // a text that prints the page count: filled in after the last page
    // Set for a page-count text that names a dataset field, or any name that is not a variable.
    // Such a late text keeps the detail rows it saw, so that it reads them again later.
    bool readsData = false;
    PreparedItem base;   // the object as an item, before its content
    Measure* measure = nullptr;
};

// Where an item was evaluated, to evaluate it again once the page count is known.
struct Scope {
    int band = -1, object = -1;
    int masterRow = -1, detailRow = -1, line = 0, page = 0;
    bool inMaster = false, inDetail = false;
    int detailFor = -1;
    std::shared_ptr<const DataTable> detail; // the detail rows it may read
};

struct Instance {
    double height = 0;
    QVector<PreparedItem> items; // x from the printable area's left, y from the band's top
    // pair.first is the index in items. It is remapped if empty texts are dropped, and place()
    // turns it into an index on the page.
    QVector<std::pair<int, Scope>> late; // items to fill in later, by their index in items
};

// A dataset as the layout reads it.
struct Table {
    QString name;
    const DataTable* rows = nullptr;          // all rows; a detail: none
    const Table* master = nullptr;            // a detail: its master
    const QVector<DataTable>* perMasterRow = nullptr;
    std::function<std::optional<DataTable>(int)> fetch;
    // A detail read as needed: the rows of one master row, and field names seen.
    std::shared_ptr<const DataTable> cached;
    // -2 means nothing is cached; it differs from every master row, including the -1 that
    // detailRows answers without the cache.
    int cachedFor = -2;
    // The first non-empty field list that fetch returned, used for names while the current master
    // row has no rows.
    DataTable knownFields;
    // Columns by name, for the field names at indexOf.
    const QString* indexOf = nullptr;
    QHash<QString, int> columns;
};

// One shared empty table, so that rowsOf and detailRows can return a reference to "no rows".
const DataTable& noRows()
{
    static const DataTable none;
    return none;
}

} // namespace

// The state of one layout, driven piece by piece by step(). It also answers the names in
// expressions, reading the rows, page and line it is at.
class LayoutJob::Run : public EvalScope {
public:
    // Compiles every object once and decides how the page count will be filled in. Late texts are
    // patched afterwards. If any object that prints the count could change size, the run starts in
    // counting mode: late is cleared everywhere and pages go to count_, with the real sink saved
    // in real_.
    Run(const Design& d, ReportInput in, Sink* sink, std::unique_ptr<Sink> owned = {})
        : d_(d)
        , in_(std::move(in))
        , owned_(std::move(owned))
        , sink_(sink ? sink : owned_.get())
    {
        compiled_.resize(d_.bands.size());
        bool lateOnly = true;
        for (int b = 0; b < d_.bands.size(); ++b) {
            for (const ReportObject& o : d_.bands[b].objects) {
                Compiled c;
                parseTemplates(o, c.text, c.value);
                // TotalPages may be used by any text, bar code, check box or picture field. Only
                // plain texts can wait, so one count in a bar code or a stretching text forces the
                // counting pass.
                const bool total = c.text.uses(QStringLiteral("TotalPages")) || c.value.uses(QStringLiteral("TotalPages"));
                if (total) {
                    usesTotal_ = true;
                    // Only a text whose height does not follow its content can wait for the count.
                    c.late = o.kind == ObjectKind::Text && !o.stretch && !o.shrinkIfEmpty;
                    lateOnly = lateOnly && c.late;
                    QVector<QPair<QString, QString>> names;
                    c.text.collectNames(names);
                    for (const auto& [ds, name] : names)
                        c.readsData = c.readsData || !ds.isEmpty() || variableCode(name) == NoVariable;
                }
                c.base = itemOf(o);
                c.base.band = bandLabel(d_.bands[b]);
                c.base.object = o.name;
                if (o.kind == ObjectKind::Text)
                    c.measure = &measure(o.font);
                compiled_[b] << c;
            }
        }
        // A count that changes where things go needs a first pass to count the pages.
        counting_ = usesTotal_ && !lateOnly;
        if (counting_) {
            for (auto& band : compiled_)
                for (Compiled& c : band)
                    c.late = false;
            real_ = sink_;
            sink_ = &count_;
        }
    }

    bool done() const { return phase_ == Phase::Done; }
    bool failed() const { return failed_; }
    // While counting, the pages exist only in count_, so none are reported yet.
    int pagesSoFar() const { return counting_ ? 0 : sink_->count(); }

    // Lays out until the deadline; true when over.
    bool step(qint64 deadlineMs)
    {
        const Clock& clock = Clock::instance();
        while (phase_ != Phase::Done) {
            advance();
            if (failed_) {
                phase_ = Phase::Done;
                break;
            }
            if (clock.monotonicMs() >= deadlineMs)
                break;
        }
        return phase_ == Phase::Done;
    }

    // ---- EvalScope

    std::optional<QVariant> variable(const QString& name) override
    {
        if (scope_) {
            if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
                return totalPages_;
            if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
                return scope_->page;
        }
        switch (variableCode(name)) {
        case NoVariable: return std::nullopt;
        case PageVar: return pageNo_;
        // When no count is known (during the counting pass, or in a one-page report), TotalPages
        // reads as the current page number. For example, on page 3 of the counting pass it gives
        // 3.
        case TotalPagesVar: return totalPages_ > 0 ? totalPages_ : pageNo_;
        case LineVar: return line_;
        case NowVar: return in_.now;
        case DateVar: return in_.now.date();
        case TimeVar: return in_.now.time();
        case TitleVar: return in_.title;
        default: return callerValues_[variableCode(name)];
        }
    }

    // Expressions read names through value(), which keeps what each name was found to be.
    std::optional<QVariant> field(const QString& dataset, const QString& name, QString& error) override
    {
        const Table* t = resolve(dataset, name, error);
        if (!t)
            return std::nullopt;
        return valueAt(*t, columnOf(*t, name));
    }

    // The value of a column in a dataset's current row; dates held as text read as dates.
    QVariant valueAt(const Table& t, int f)
    {
        const DataTable& rows = rowsOf(t);
        QVariant v = rows.value(currentRow(t), f);
        if (v.metaType().id() == QMetaType::QString) {
            const QString s = v.toString();
            if (s.size() >= 10 && s[4] == u'-') {
                auto it = dates_.constFind(s);
                if (it == dates_.constEnd()) {
                    if (dates_.size() > 10000)
                        dates_.clear();
                    it = dates_.insert(s, looksLikeIsoDate(s) ? QVariant(Field::toDateTime(v)) : v);
                }
                v = *it;
            }
        }
        return v;
    }

    // A name's value through what its place in an expression was found to be: a variable,
    // or a field of a dataset.
    std::optional<QVariant> value(const QString& dataset, const QString& name, int& memo, QString& error) override
    {
        if (memo < 0 || memo >= bindings_.size() || bindings_[memo].run != generation_) {
            Binding b;
            b.run = generation_;
            b.variable = dataset.isEmpty() ? variableCode(name) : NoVariable;
            memo = bindings_.size();
            bindings_ << b;
        }
        Binding& b = bindings_[memo];
        if (b.variable != NoVariable || scope_)
            if (auto v = variable(name); v || b.variable != NoVariable)
                return v;
        if (!b.table || (b.column = columnOf(*b.table, name)) < 0) {
            b.table = resolve(dataset, name, error);
            if (!b.table)
                return std::nullopt;
            b.column = columnOf(*b.table, name);
        }
        return valueAt(*b.table, b.column);
    }

    QString datasetOf(const QString& dataset, const QString& name) override
    {
        QString error;
        const Table* t = resolve(dataset, name, error);
        return t ? t->name : QString();
    }

    bool isDataset(const QString& name) override { return table(name) != nullptr; }

    // Runs perRow once per row of the dataset by pinning its current row through overrides_. The
    // previous pin (-2 for none) is put back afterwards, so a loop nested over the same dataset
    // leaves the outer one where it was. For a detail, the rows are those of the current master
    // row.
    bool forEachRow(const QString& dataset, const std::function<void()>& perRow, QString& error) override
    {
        const Table* t = table(dataset);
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
    enum class Phase { Start, Rows, Details, End, Done };
    enum : int { NoVariable = -1, PageVar = -2, TotalPagesVar = -3, LineVar = -4, NowVar = -5, DateVar = -6,
                 TimeVar = -7, TitleVar = -8 };

    // What a name is as a variable: a caller's (its index), a built-in one, or none.
    int variableCode(const QString& name)
    {
        if (const auto it = variableCodes_.constFind(name); it != variableCodes_.constEnd())
            return *it;
        int code = NoVariable;
        int i = 0;
        for (auto it = in_.variables.begin(); it != in_.variables.end(); ++it, ++i)
            if (code == NoVariable && it.key().compare(name, Qt::CaseInsensitive) == 0) {
                code = callerValues_.size();
                callerValues_ << it.value();
            }
        const std::pair<const char*, int> builtIn[] = {{"Page", PageVar}, {"TotalPages", TotalPagesVar},
            {"Line", LineVar}, {"Now", NowVar}, {"Date", DateVar}, {"Time", TimeVar}, {"Title", TitleVar}};
        for (const auto& [n, c] : builtIn)
            if (code == NoVariable && name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                code = c;
        variableCodes_.insert(name, code);
        return code;
    }


    // One piece of the layout: the start, one master row, one detail row, or the end.
    void advance()
    {
        switch (phase_) {
        case Phase::Start:
            begin();
            break;
        case Phase::Rows:
            masterRow();
            break;
        case Phase::Details:
            detailRow();
            break;
        case Phase::End:
            end();
            break;
        case Phase::Done:
            break;
        }
    }

    // Starts a pass, both the first and, after counting, the second. Bindings are invalidated and
    // the tables are rebuilt, which also empties the detail caches. Masters are looked up only
    // after every table is in tables_ (its capacity reserved, so the pointers hold), so a detail
    // may come before its master in the input.
    void begin()
    {
        bindings_.clear();
        ++generation_;
        tables_.clear();
        tables_.reserve(in_.tables.size());
        for (const ReportInput::Table& t : in_.tables) {
            Table x;
            x.name = t.name;
            x.rows = t.master.isEmpty() ? &t.rows : &noRows();
            if (!t.master.isEmpty()) {
                x.perMasterRow = t.fetch ? nullptr : &t.perMasterRow;
                x.fetch = t.fetch;
            }
            tables_.push_back(std::move(x));
        }
        for (int i = 0; i < in_.tables.size(); ++i)
            if (!in_.tables[i].master.isEmpty())
                tables_[i].master = table(in_.tables[i].master);

        pageNo_ = 0;
        bandInstance_ = 0;
        late_.clear();
        head_ = PreparedReport();
        head_.title = in_.title;
        // A design with no bands produces no pages.
        if (d_.bands.isEmpty()) {
            finishAll();
            return;
        }
        const PageSetup& p = d_.page;
        width_ = p.width - p.marginLeft - p.marginRight;
        master_ = bandIndex(BandKind::Master);
        detail_ = bandIndex(BandKind::Detail);
        masterTable_ = detailTable_ = nullptr;
        masterRow_ = detailRow_ = -1;
        line_ = 0;
        inMaster_ = inDetail_ = false;

        const Band* masterBand = master_ >= 0 ? &d_.bands[master_] : nullptr;
        // A master band without a dataset prints once, as a single row with masterRow_ -1.
        masterRows_ = 1;
        if (masterBand && !masterBand->dataset.isEmpty()) {
            masterTable_ = table(masterBand->dataset);
            if (!masterTable_)
                diag(QStringLiteral("%1: veri kümesi \"%2\" verilmedi").arg(bandLabel(*masterBand),
                                                                              masterBand->dataset));
            masterRows_ = masterTable_ ? rowsOf(*masterTable_).rowCount() : 0;
            // With no master rows and printIfEmpty off, the report has no pages at all, not even
            // the title.
            if (masterRows_ == 0 && !in_.printIfEmpty) {
                finishAll();
                return;
            }
        }
        // A detail band is used only under a master band that has a dataset, since its rows are
        // chosen by the master's current row.
        if (masterBand && !masterBand->dataset.isEmpty() && detail_ >= 0) {
            const Band& db = d_.bands[detail_];
            detailTable_ = db.dataset.isEmpty() ? nullptr : table(db.dataset);
            if (!db.dataset.isEmpty() && !detailTable_)
                diag(QStringLiteral("%1: veri kümesi \"%2\" verilmedi").arg(bandLabel(db), db.dataset));
        }

        // First page, title band, master header, then the master rows. Without a master band, the
        // summary follows the title.
        startPage();
        emitKind(BandKind::Title);
        if (masterBand) {
            emitKind(BandKind::MasterHeader);
            inMaster_ = true;
            iterated_ = !masterBand->dataset.isEmpty();
            column_ = 0;
            rowTop_ = rowHeight_ = 0;
            row_ = 0;
            phase_ = Phase::Rows;
        } else {
            phase_ = Phase::End;
        }
    }

    // One master row per call. After the last row, an unfinished row of columns is closed and the
    // master footer prints while the last master row is still current, so it can read that row's
    // values.
    void masterRow()
    {
        const Band& masterBand = d_.bands[master_];
        if (row_ >= masterRows_) {
            if (column_ > 0)
                y_ = rowTop_ + rowHeight_;
            inMaster_ = false;
            masterRow_ = masterRows_ > 0 && iterated_ ? masterRows_ - 1 : -1;
            emitKind(BandKind::MasterFooter);
            phase_ = Phase::End;
            return;
        }
        masterRow_ = iterated_ ? row_ : -1;
        // Line counts from 1 within the master rows.
        line_ = row_ + 1;
        const int columns = qMax(1, masterBand.columns);
        if (columns > 1) {
            // Each column gets an equal share of the printable width less the gaps. For example,
            // width 190, gap 5 and 3 columns give (190 − 10) / 3 = 60, and the third column starts
            // at 2 × 65 = 130. Rows laid out in columns print no detail band.
            const double cellWidth = (width_ - masterBand.columnGap * (columns - 1)) / columns;
            Instance inst = build(masterBand, master_);
            if (column_ == 0) {
                // Only the first cell of a row tests for room. The band is built again on the new
                // page because the page number and repeated headers can change its content.
                if (!fits(inst.height) && pageHasContent_) {
                    finishPage();
                    startPage();
                    inst = build(masterBand, master_);
                }
                rowTop_ = y_;
                rowHeight_ = 0;
            }
            place(inst, rowTop_, column_ * (cellWidth + masterBand.columnGap));
            rowHeight_ = qMax(rowHeight_, inst.height);
            if (++column_ == columns) {
                column_ = 0;
                y_ = rowTop_ + rowHeight_;
            }
            endRow();
            return;
        }
        emitBand(masterBand, master_);
        if (detail_ < 0 || !detailTable_) {
            endRow();
            return;
        }
        // The count of detail rows under the current master row, since rowsOf reads the detail
        // through currentRow(master) = masterRow_.
        detailRows_ = rowsOf(*detailTable_).rowCount();
        // Line restarts at 1 for the detail rows and comes back to the master's value after them.
        savedLine_ = line_;
        detailRow_ = -1;
        emitKind(BandKind::DetailHeader);
        inDetail_ = true;
        k_ = 0;
        phase_ = Phase::Details;
    }

    // One detail row per call. After the last one, the detail footer prints with the last detail
    // row current, and then control returns to the master rows.
    void detailRow()
    {
        if (k_ < detailRows_) {
            detailRow_ = k_;
            line_ = k_ + 1;
            emitBand(d_.bands[detail_], detail_);
            ++k_;
            return;
        }
        inDetail_ = false;
        detailRow_ = detailRows_ > 0 ? detailRows_ - 1 : -1;
        emitKind(BandKind::DetailFooter);
        detailRow_ = -1;
        line_ = savedLine_;
        phase_ = Phase::Rows;
        endRow();
    }

    // After a master row: the next one, on a page of its own where the band asks for it.
    void endRow()
    {
        const Band& masterBand = d_.bands[master_];
        if (masterBand.newPageAfter && row_ + 1 < masterRows_) {
            if (column_ > 0) {
                column_ = 0;
                y_ = rowTop_ + rowHeight_;
            }
            finishPage();
            startPage();
        }
        ++row_;
    }

    void end()
    {
        emitKind(BandKind::Summary);
        finishPage();
        finishAll();
    }

    // At the end of the counting pass, pages go to the real sink, the count is kept, and the
    // layout starts again. A count of one page is stored as 0, so TotalPages falls back to the
    // page number.
    void finishAll()
    {
        if (counting_) {
            // The pages counted: lay them out again, with the count where it is asked for.
            const int pages = sink_->count();
            counting_ = false;
            sink_ = real_;
            totalPages_ = pages > 1 ? pages : 0;
            phase_ = Phase::Start;
            return;
        }
        // Texts that print the page count, now that it is known.
        totalPages_ = sink_->count();
        for (const auto& [page, item, at] : late_) {
            scope_ = &at;
            restore(at);
            const Compiled& c = compiled_[at.band][at.object];
            const ReportObject& o = d_.bands[at.band].objects[at.object];
            QStringList why;
            const QString text = c.text.render(*this, &why);
            for (const QString& w : why)
                diag(QStringLiteral("%1, %2: %3").arg(bandLabel(d_.bands[at.band]),
                                                      o.name.isEmpty() ? objectKindName(o.kind) : o.name, w));
            sink_->patch(page, item, text, breakText(text, o.font, o.w - 2 * o.padding, o.wrap));
        }
        scope_ = nullptr;
        late_.clear();
        sink_->finish(head_);
        phase_ = Phase::Done;
    }

    // Puts back the rows, line and band that a late text saw. Overrides are cleared, and the
    // detail cache is set to the rows kept for that text, so a later master row's fetch does not
    // change what it reads.
    void restore(const Scope& at)
    {
        masterRow_ = at.masterRow;
        detailRow_ = at.detailRow;
        line_ = at.line;
        inMaster_ = at.inMaster;
        inDetail_ = at.inDetail;
        band_ = &d_.bands[at.band];
        overrides_.clear();
        if (detailTable_ && at.detail) {
            auto* t = const_cast<Table*>(detailTable_);
            t->cached = at.detail;
            t->cachedFor = at.detailFor;
        }
    }

    int bandIndex(BandKind kind) const
    {
        for (int i = 0; i < d_.bands.size(); ++i)
            if (d_.bands[i].kind == kind)
                return i;
        return -1;
    }

    QString bandLabel(const Band& b) const { return b.name.isEmpty() ? bandKindName(b.kind) : b.name; }

    // Each diagnostic message is kept once, however often it occurs.
    void diag(const QString& s)
    {
        if (!head_.diagnostics.contains(s))
            head_.diagnostics << s;
    }

    // Case-insensitive; the first table of that name wins.
    const Table* table(const QString& name) const
    {
        for (const Table& t : tables_)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return &t;
        return nullptr;
    }

    // The rows of a detail for one row of its master.
    const DataTable& detailRows(const Table& t, int masterRow)
    {
        if (masterRow < 0)
            return noRows();
        if (t.perMasterRow)
            return masterRow < t.perMasterRow->size() ? (*t.perMasterRow)[masterRow] : noRows();
        if (!t.fetch)
            return noRows();
        auto& x = const_cast<Table&>(t); // the layout's own copy: its cache of rows
        if (x.cachedFor != masterRow) {
            std::optional<DataTable> rows = x.fetch(masterRow);
            if (!rows) {
                failed_ = true;
                rows = DataTable();
            }
            // The first non-empty field list is kept. A later list equal to it is replaced by the
            // kept one, so columnOf, which keys its name index on the list's data address, can
            // find the same list and keep its index across master rows.
            if (x.knownFields.fields.isEmpty() && !rows->fields.isEmpty())
                x.knownFields.fields = rows->fields;
            else if (rows->fields == x.knownFields.fields)
                rows->fields = x.knownFields.fields; // one list, one index of its names
            x.cached = std::make_shared<const DataTable>(std::move(*rows));
            x.cachedFor = masterRow;
        }
        return *x.cached;
    }

    // A dataset with no master has all its rows; a detail has those under its master's current
    // row.
    const DataTable& rowsOf(const Table& t)
    {
        if (!t.master)
            return *t.rows;
        return detailRows(t, currentRow(*t.master));
    }

    // The field names of a dataset: a detail's come from any of its row sets.
    const DataTable& fieldsOf(const Table& t)
    {
        if (!t.master)
            return *t.rows;
        const DataTable& cur = rowsOf(t);
        if (!cur.fields.isEmpty())
            return cur;
        if (t.perMasterRow) {
            for (const DataTable& d : *t.perMasterRow)
                if (!d.fields.isEmpty())
                    return d;
        }
        if (!t.knownFields.fields.isEmpty())
            return t.knownFields;
        return *t.rows;
    }

    // A field's column in a dataset's current field names, looked up once for those names.
    int columnOf(const Table& t, const QString& name)
    {
        const DataTable& names = fieldsOf(t);
        auto& x = const_cast<Table&>(t); // the layout's own copy: its index of names
        if (x.indexOf != names.fields.constData()) {
            x.indexOf = names.fields.constData();
            x.columns.clear();
        }
        if (const auto it = x.columns.constFind(name); it != x.columns.constEnd())
            return *it;
        const int f = names.fieldIndex(name);
        x.columns.insert(name, f);
        return f;
    }

    // A row pinned by forEachRow comes first. Before the first row, or outside the rows (title,
    // headers), the master and detail read row 0, and any other dataset always reads row 0.
    int currentRow(const Table& t) const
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

    // A qualified name needs its dataset to exist and to hold the field; the error text names what
    // is missing. Unqualified names are looked for in the current band's dataset, then the
    // detail's, then the master's, then every dataset in input order.
    const Table* resolve(const QString& dataset, const QString& name, QString& error)
    {
        if (!dataset.isEmpty()) {
            const Table* t = table(dataset);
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
        // Unqualified: the band's own dataset first, then the detail's, the master's, then any.
        const Table* first[] = {band_ && !band_->dataset.isEmpty() ? table(band_->dataset) : nullptr,
                                detailTable_, masterTable_};
        for (const Table* t : first)
            if (t && fieldsOf(*t).fieldIndex(name) >= 0)
                return t;
        for (const Table& t : tables_)
            if (fieldsOf(t).fieldIndex(name) >= 0)
                return &t;
        error = QStringLiteral("bilinmeyen ad \"%1\"").arg(name);
        return nullptr;
    }

    // ---- pages

    bool fits(double height) const
    {
        return d_.page.isRoll() || y_ + height <= bottom_ + Eps;
    }

    // Opens the next page. Room for the page footer is kept at its design height. The page header
    // prints on page 1 only if it asks to. On later pages, the master header and, inside the
    // details, the detail header are repeated if they ask to be, marked as repeated so that they
    // do not count as content.
    void startPage()
    {
        const PageSetup& p = d_.page;
        page_ = PreparedPage();
        page_.size = QSizeF(p.width, p.isRoll() ? 0 : p.height);
        ++pageNo_;
        y_ = p.marginTop;
        pageHasContent_ = false;
        const Band* footer = d_.band(BandKind::PageFooter);
        bottom_ = p.isRoll() ? std::numeric_limits<double>::max()
                             : p.height - p.marginBottom - (footer ? footer->height : 0);
        const bool later = pageNo_ > 1;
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

    // The footer is built at the end of the page and aligned to the bottom margin by its built
    // height, so a footer that grows extends upwards. On a roll it follows the content, and the
    // page's height becomes where the content ends plus the bottom margin.
    void finishPage()
    {
        const PageSetup& p = d_.page;
        const bool later = pageNo_ > 1;
        if (const int f = bandIndex(BandKind::PageFooter); f >= 0 && (later || d_.bands[f].onFirstPage)) {
            band_ = &d_.bands[f];
            Instance inst = build(d_.bands[f], f);
            const double top = p.isRoll() ? y_ : p.height - p.marginBottom - inst.height;
            place(inst, top, 0, later);
            y_ = top + inst.height;
        }
        if (p.isRoll())
            page_.size.setHeight(y_ + p.marginBottom);
        sink_->add(std::move(page_));
        page_ = PreparedPage();
    }

    void emitKind(BandKind kind)
    {
        if (const int i = bandIndex(kind); i >= 0)
            emitBand(d_.bands[i], i);
    }

    // A band that does not fit moves to a new page, unless the page holds only headers; a band
    // moved there would not fit on any page either. A band still too tall is placed anyway, and
    // noted once as cut off.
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

    // Items arrive relative to the printable area and band top and are moved to page coordinates.
    // All items of one placement share a new bandInstance number. Late items are recorded by the
    // index of the page (pageNo_ − 1) and their index among the page's items.
    void place(Instance& inst, double top, double left, bool repeated = false)
    {
        const double x0 = d_.page.marginLeft + left;
        ++bandInstance_;
        const int first = page_.items.size();
        for (PreparedItem& it : inst.items) {
            it.rect.translate(x0, top);
            if (it.kind == PreparedItem::Kind::Line)
                it.line.translate(x0, top);
            it.bandInstance = bandInstance_;
            it.repeated = repeated;
            page_.items << std::move(it);
        }
        for (auto& [index, at] : inst.late)
            late_.push_back({pageNo_ - 1, first + index, std::move(at)});
    }

    // ---- one printing of a band

    Instance build(const Band& b, int index)
    {
        band_ = &b;
        Instance inst;
        const QString label = bandLabel(b);
        struct Placed {
            double top, height, delta = 0;
            bool followsBand = false;
        };
        QVector<Placed> placed;
        placed.reserve(b.objects.size());
        inst.items.reserve(b.objects.size());
        for (int i = 0; i < b.objects.size(); ++i) {
            const ReportObject& o = b.objects[i];
            const Compiled& c = compiled_[index][i];
            inst.items << c.base;
            PreparedItem& it = inst.items.back();
            double delta = 0;
            auto failed = [&](const QStringList& why) {
                for (const QString& w : why)
                    diag(QStringLiteral("%1, %2: %3").arg(label, o.name.isEmpty() ? objectKindName(o.kind) : o.name, w));
            };
            switch (o.kind) {
            case ObjectKind::Text: {
                if (c.late) {
                    // Filled in when the page count is known; nothing here follows its content.
                    Scope at{index, i, masterRow_, detailRow_, line_, pageNo_, inMaster_, inDetail_, -1, {}};
                    if (c.readsData && detailTable_ && detailTable_->cached) {
                        at.detail = detailTable_->cached;
                        at.detailFor = detailTable_->cachedFor;
                    }
                    inst.late.push_back({int(inst.items.size()) - 1, std::move(at)});
                    break;
                }
                QStringList why;
                it.text = c.text.render(*this, &why);
                failed(why);
                // Lines are broken at the object's inner width, its width less the padding on both
                // sides.
                it.lines = it.text.isEmpty() ? QStringList() : breakWith(it.text, *c.measure, o.w - 2 * o.padding, o.wrap);
                if (o.shrinkIfEmpty && it.text.isEmpty()) {
                    delta = -o.h;
                } else if (o.stretch) {
                    // Growth only: 3 lines of 4.2 mm with 1 mm padding need 14.6 mm, so an object
                    // 10 mm high grows by 4.6. A text that needs less keeps its height.
                    const double need = it.lines.size() * it.lineHeight + 2 * o.padding;
                    delta = qMax(0.0, need - o.h);
                }
                break;
            }
            case ObjectKind::Line:
                // The rectangle spans the end points, normalized so that a line drawn up or to the
                // left still has a positive size.
                it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
                break;
            case ObjectKind::Shape:
                break;
            case ObjectKind::Picture: {
                if (!o.field.isEmpty()) {
                    QString error;
                    const auto v = c.value.value(*this, error);
                    // Bytes in the field are decoded as an image; a non-empty string is taken as a
                    // file path, and an empty one leaves the picture blank.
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
                // The data is encoded only if it rendered without errors; in every other case the
                // item becomes a framed error text.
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
            // Objects are reflowed by their design top and height.
            placed.push_back({o.y, o.h, delta, o.stretchWithBand});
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
            const QRectF& a = inst.items[i].rect;
            const QRectF& b = inst.items[j].rect;
            return a.left() <= b.right() + Eps && b.left() <= a.right() + Eps;
        };
        double designBottom = 0, newBottom = 0;
        for (int oi = 0; oi < order.size(); ++oi) {
            const int j = order[oi];
            // Example: A at y 0, h 10, grows by 5, so B at y 12 below it gets down = 5 and moves
            // to 17. If A is instead an empty text that shrinks by 10, B gets up = −10, and floor
            // = 0 − 12 = −12, so B moves to 2. If C at y 0, h 11, overlaps B horizontally, floor
            // becomes 11 − 12 = −1, and B moves only to 11.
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
        // The band keeps its design gap below the lowest object. Example: band 20 mm, lowest
        // design bottom 17, new lowest bottom 22 gives 22 + 3 = 25 mm. A band without objects
        // keeps its design height.
        inst.height = placed.isEmpty() ? b.height : qMax(0.0, newBottom + (b.height - designBottom));
        const double grown = inst.height - b.height;
        bool collapsed = false;
        for (int i = 0; i < placed.size(); ++i) {
            PreparedItem& it = inst.items[i];
            // Only an empty shrink-if-empty text reaches delta = −height. The delta != 0 test
            // keeps zero-height objects, such as horizontal lines, for which 0 ≤ −0 would also
            // hold.
            if (placed[i].delta != 0 && placed[i].delta <= -placed[i].height) {
                collapsed = true;
                continue;
            }
            if (it.kind == PreparedItem::Kind::Line) {
                it.line.translate(0, shift[i]);
                // An object that follows the band grows by as much as the band grew; for a line,
                // its second end point moves down.
                if (placed[i].followsBand && grown > 0)
                    it.line.setP2(it.line.p2() + QPointF(0, grown));
                it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
            } else {
                it.rect.translate(0, shift[i]);
                it.rect.setHeight(it.rect.height() + placed[i].delta
                                  + (placed[i].followsBand && grown > 0 ? grown : 0));
            }
        }
        if (collapsed) {
            // Texts that take no room when empty are left out; late texts never shrink.
            QVector<PreparedItem> kept;
            kept.reserve(inst.items.size());
            QVector<int> newIndex(inst.items.size(), -1);
            for (int i = 0; i < placed.size(); ++i) {
                if (placed[i].delta != 0 && placed[i].delta <= -placed[i].height)
                    continue;
                newIndex[i] = kept.size();
                kept << std::move(inst.items[i]);
            }
            inst.items = std::move(kept);
            for (auto& l : inst.late)
                l.first = newIndex[l.first];
        }
        return inst;
    }

    // Turns an item of any kind into a framed text showing ErrorText in the object's font.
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

    // Pictures are memoized by resolved path, a failed read as a null image, so each file is read
    // at most once per run. Only a regular file up to MaxPictureBytes is read.
    QImage picture(const QString& file, const QString& label, const ReportObject& o)
    {
        const QString path = PathResolver::resolve(file);
        auto it = pictures_.constFind(path);
        if (it == pictures_.constEnd()) {
            // A design names its picture: only a regular file of a picture's size is read (a
            // FIFO there would hold the layout for ever).
            const RegularFileRead read = readRegularFile(path, MaxPictureBytes);
            QImage img;
            if (read.ok())
                img.loadFromData(read.bytes);
            if (img.isNull())
                diag(QStringLiteral("%1, %2: resim açılamadı: %3%4")
                         .arg(label, o.name.isEmpty() ? objectKindName(o.kind) : o.name, file,
                              read.refused() ? QStringLiteral(" (") + read.reason + u')' : QString()));
            it = pictures_.insert(path, img);
        }
        return *it;
    }

    // A late text: the page index, its item index on that page, and the scope to evaluate it in.
    struct Late {
        int page, item;
        Scope at;
    };

    // A copy of the design, so the run does not depend on the caller's object staying alive.
    const Design d_;
    ReportInput in_;
    // Declared before sink_, so the constructor can point sink_ at the owned sink, since members
    // are initialized in declaration order.
    std::unique_ptr<Sink> owned_;
    Sink* sink_;
    // During the counting pass, sink_ points at count_ and real_ at the sink to use afterwards.
    Sink* real_ = nullptr;
    CountSink count_;
    bool counting_ = false;
    bool usesTotal_ = false;
    bool failed_ = false;
    Phase phase_ = Phase::Start;

    QVector<QVector<Compiled>> compiled_;
    QHash<QString, QImage> pictures_;
    std::vector<Table> tables_;
    PreparedReport head_;       // title and diagnostics
    PreparedPage page_;         // the page being laid out
    int pageNo_ = 0;
    int totalPages_ = 0;
    // Filled by place() during the pass and emptied by finishAll() once patched.
    std::vector<Late> late_;
    const Scope* scope_ = nullptr; // filling in a late text

    double width_ = 0;
    double y_ = 0;
    double bottom_ = 0;
    bool pageHasContent_ = false;
    int bandInstance_ = 0;

    int master_ = -1, detail_ = -1;
    const Table* masterTable_ = nullptr;
    const Table* detailTable_ = nullptr;
    // row_ is the next master row to lay out, and column_ the next column within the current row;
    // rowTop_ and rowHeight_ are the top and tallest cell of that row.
    int masterRows_ = 0, row_ = 0, column_ = 0;
    bool iterated_ = false;
    double rowTop_ = 0, rowHeight_ = 0;
    // k_ is the next detail row under the current master row.
    int detailRows_ = 0, k_ = 0, savedLine_ = 0;
    int masterRow_ = -1, detailRow_ = -1, line_ = 0;
    bool inMaster_ = false, inDetail_ = false;
    const Band* band_ = nullptr;
    // Rows pinned by forEachRow, by table; they take precedence in currentRow.
    QHash<const Table*, int> overrides_;
    // What the names of expressions stand for, in this run (generation_ counts the runs).
    struct Binding {
        int run = 0;
        int variable = NoVariable;
        const Table* table = nullptr;
        int column = -1;
    };
    QVector<Binding> bindings_;
    int generation_ = 0;
    QHash<QString, int> variableCodes_;
    QVector<QVariant> callerValues_;
    // Memo of date-like strings: the converted date, or the string itself when it is not a date.
    QHash<QString, QVariant> dates_;
};

// ---------------------------------------------------------------------------------------------

const ReportInput::Table* ReportInput::table(const QString& name) const
{
    for (const Table& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The title is set on the page store at once, so it is there before any page is laid out; the Run
// owns a CompactSink writing into that store.
LayoutJob::LayoutJob(const Design& design, ReportInput input, std::shared_ptr<Pages> pages)
    : pages_(std::move(pages))
{
    pages_->title = input.title;
    run_ = std::make_unique<Run>(design, std::move(input), nullptr, std::make_unique<CompactSink>(*pages_));
}

LayoutJob::~LayoutJob() = default;

bool LayoutJob::step(qint64 deadlineMs) { return run_->step(deadlineMs); }
bool LayoutJob::done() const { return run_->done(); }
bool LayoutJob::failed() const { return run_->failed(); }
int LayoutJob::pagesSoFar() const { return run_->pagesSoFar(); }

// Lays out the whole report in one call, with a deadline that never comes, keeping every page in
// the returned report.
PreparedReport layoutReport(const Design& design, const ReportInput& input)
{
    PreparedReport out;
    WholeSink sink(out);
    LayoutJob::Run run(design, input, &sink);
    run.step(std::numeric_limits<qint64>::max());
    return out;
}

// Names are compared in lower case. A name used without a dataset counts as read from every
// dataset.
bool UsedNames::reads(const QString& dataset, const QString& field) const
{
    const QString f = field.toLower();
    if (unqualified.contains(f))
        return true;
    const auto it = qualified.constFind(dataset.toLower());
    return it != qualified.constEnd() && it->contains(f);
}

// Collects every name that the design's templates read, in lower case: unqualified ones in one
// set, and qualified ones by dataset.
UsedNames usedNames(const Design& design)
{
    UsedNames out;
    QVector<QPair<QString, QString>> names;
    for (const Band& b : design.bands)
        for (const ReportObject& o : b.objects) {
            TextTemplate text, value;
            parseTemplates(o, text, value);
            text.collectNames(names);
            value.collectNames(names);
        }
    for (const auto& [ds, name] : names) {
        if (ds.isEmpty())
            out.unqualified.insert(name.toLower());
        else
            out.qualified[ds.toLower()].insert(name.toLower());
    }
    return out;
}

// Keeps only the columns that the design reads, in their order. For example, fields [id, name,
// price] with only name read give fields [name] and rows [row[1]]. A row shorter than the fields
// gets empty values.
DataTable onlyUsed(const DataTable& table, const QString& dataset, const UsedNames& used)
{
    QVector<int> keep;
    DataTable out;
    for (int f = 0; f < table.fields.size(); ++f)
        if (used.reads(dataset, table.fields[f])) {
            keep << f;
            out.fields << table.fields[f];
        }
    out.rows.reserve(table.rows.size());
    for (const QVector<QVariant>& row : table.rows) {
        QVector<QVariant> r(keep.size());
        for (int i = 0; i < keep.size(); ++i)
            r[i] = keep[i] < row.size() ? row[keep[i]] : QVariant();
        out.rows << r;
    }
    return out;
}

// The parts of an item that do not depend on data: geometry, colours, pen and frame, plus what its
// kind needs. A line runs from (x, y) to (x + w, y + h).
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

// Hinting is off, so widths do not depend on the device, and breaks made at the reference
// resolution hold where the text is drawn.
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

// Breaks text with the cached metrics of its font; an empty text has no lines.
QStringList breakText(const QString& text, const FontSpec& font, double widthMm, bool wrap)
{
    return text.isEmpty() ? QStringList() : breakWith(text, measure(font), widthMm, wrap);
}

// The font's line spacing at the reference resolution, in millimetres.
double lineHeightMm(const FontSpec& font)
{
    return toMm(measure(font).fm.lineSpacing());
}

} // namespace platform::report
