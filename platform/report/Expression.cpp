/*
 * Parses and evaluates the report expression language and the text templates that embed it. Parser
 * turns text into a tree of shared, const Nodes by recursive descent, bounding both nesting and
 * tree depth. Each parse or evaluation error is an EvalFailure thrown inside, which
 * Expression::parse and evaluate turn into an error text. Evaluator walks the tree against an
 * EvalScope, which supplies variables, fields and the rows an aggregate runs over. TextTemplate
 * splits "[expr:format]" parts from literal text, and formatValue and truthOf hold the display and
 * truth rules both rely on.
 */
#include "platform/report/Expression.h"

#include "platform/db/Field.h"
#include "platform/ui/Formatter.h"
#include "platform/ui/Parse.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace platform::report {

namespace {

// Raised inside evaluation only; evaluate() turns it into an error text.
struct EvalFailure {
    QString message;
};

enum class Op {
    Number, Text, Null, Bool, Name, Call, Neg, Not,
    Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or,
};

bool isNumber(const QVariant& v)
{
    return parse::isWholeNumber(v) || parse::isFloatingNumber(v);
}

bool isNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Gives a number where one is meant: null and blank text give 0, true gives 1 and false 0. Text is
// first read as a dotted number ("1.5"), then through parse::tryFloat. Anything else gives no
// value, which num turns into an error.
std::optional<double> numberOf(const QVariant& v)
{
    if (isNull(v))
        return 0.0;
    if (isNumber(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        bool ok = false;
        const double d = s.toDouble(&ok); // a dotted number, as SQL text gives it
        if (ok)
            return d;
        if (const auto t = parse::tryFloat(s))
            return *t;
    }
    return std::nullopt;
}

double num(const QVariant& v, const char* what)
{
    if (const auto d = numberOf(v))
        return *d;
    throw EvalFailure{QStringLiteral("%1 sayı değil: %2").arg(QLatin1String(what), v.toString())};
}

// A whole number within [min, max]; what lies outside takes the nearer end.
int whole(const QVariant& v, const char* what, int min, int max)
{
    // Truncates toward zero before clamping: 2.9 gives 2, and 20 against a maximum of 15 gives 15.
    const double d = std::trunc(num(v, what));
    if (std::isnan(d))
        throw EvalFailure{QStringLiteral("%1 sayı değil").arg(QLatin1String(what))};
    return d <= min ? min : d >= max ? max : int(d);
}

// Null shows as empty text; other values show as formatValue gives them with no format.
QString textOf(const QVariant& v)
{
    if (isNull(v))
        return QString();
    return formatValue(v, QString());
}

bool isDateTime(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDateTime || id == QMetaType::QDate;
}

double roundHalfAway(double v, int decimals)
{
    const double f = std::pow(10.0, decimals);
    // Through the shortest decimal form, so 2.675 (stored just below) rounds as written.
    const double scaled = QString::number(v * f, 'g', 15).toDouble();
    // Traced for 2.675 at 2 decimals: 267.4999… reads back as 267.5, which rounds to 268, giving
    // 2.68. Negative decimals round to tens and beyond.
    return std::round(scaled) / f;
}

} // namespace

// Nodes are held const once built, so memo alone can change during evaluation, where a scope may
// note a name's lookup.
struct Expression::Node {
    Op op = Op::Null;
    int depth = 1;       // levels of the tree from here down
    mutable int memo = -1; // Name: the scope's note of what it is
    QString aggregate;   // the first aggregate in the tree from here down, "" when none
    QVariant value;      // literals
    QString qualifier;   // Name: the dataset, "" when unqualified
    QString name;        // Name, Call
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodeP = std::shared_ptr<const Expression::Node>;

bool isAggregate(const QString& function)
{
    return function == u"SUM" || function == u"COUNT" || function == u"AVG" || function == u"MIN"
        || function == u"MAX";
}

// Recursive descent, from lowest precedence to highest: OR, AND, NOT, a single comparison, + and
// -, * and /, unary signs, then primaries. So "a = 1 AND b" groups as (a = 1) AND b, and "1 + 2 *
// 3" as 1 + (2 * 3).
class Parser {
public:
    explicit Parser(const QString& s) : s_(s) {}

    // The whole text must be consumed: "1 2" parses 1, then fails on the leftover "2".
    NodeP parseAll()
    {
        NodeP n = parseOr();
        skip();
        if (pos_ < s_.size())
            fail(QStringLiteral("beklenmeyen '%1'").arg(s_.mid(pos_, 10)));
        return n;
    }

    QString error;

private:
    [[noreturn]] void fail(const QString& m) { throw EvalFailure{m}; }

    // Nesting is bounded, so that no text can exhaust the stack of the parser; the tree's
    // depth too, whatever makes it deep (a long chain of "+" as much as brackets), so that
    // neither its evaluation nor its release can.
    static constexpr int MaxDepth = 200;
    static constexpr int MaxTreeDepth = 256;
    // Only parseOr, parseNot and parseUnary take a Deeper, which covers every path by which the
    // descent recurses: brackets, call arguments, NOT and signs. The destructor undoes the count
    // even when fail throws.
    struct Deeper {
        explicit Deeper(Parser& p)
            : p_(p)
        {
            if (++p_.depth_ > MaxDepth)
                p_.fail(QStringLiteral("ifade çok iç içe"));
        }
        ~Deeper() { --p_.depth_; }
        Parser& p_;
    };

    void skip()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }
    bool peek(QChar c)
    {
        skip();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    bool take(const QString& tok)
    {
        skip();
        if (s_.mid(pos_, tok.size()) != tok)
            return false;
        pos_ += tok.size();
        return true;
    }
    // Matches a keyword in any case, but never as the start of a longer name: in "ORDER" the "OR"
    // is not taken, because a letter follows it.
    bool takeWord(const char* word)
    {
        skip();
        const QString w = QString::fromLatin1(word);
        if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const int end = pos_ + w.size();
        if (end < s_.size() && (s_[end].isLetterOrNumber() || s_[end] == u'_'))
            return false;
        pos_ = end;
        return true;
    }

    NodeP make(Op op, std::vector<NodeP> args = {})
    {
        auto n = std::make_shared<Expression::Node>();
        n->op = op;
        n->args = std::move(args);
        return grown(std::move(n));
    }
    // A node whose arguments are all in: its depth, refused past the bound.
    NodeP grown(std::shared_ptr<Expression::Node> n)
    {
        // A node's depth is one more than its deepest argument's, and its aggregate is the first
        // found among its arguments. A chain grows one level per operator, so 256 "+" signs exceed
        // MaxTreeDepth even without brackets.
        for (const NodeP& a : n->args) {
            n->depth = std::max(n->depth, a->depth + 1);
            if (n->aggregate.isEmpty())
                n->aggregate = a->aggregate;
        }
        if (n->depth > MaxTreeDepth)
            fail(QStringLiteral("ifade çok uzun ya da çok iç içe"));
        return n;
    }

    NodeP parseOr()
    {
        const Deeper deeper(*this);
        NodeP l = parseAnd();
        // OR and AND build left-leaning trees: "a OR b OR c" becomes (a OR b) OR c.
        while (takeWord("OR"))
            l = make(Op::Or, {l, parseAnd()});
        return l;
    }
    NodeP parseAnd()
    {
        NodeP l = parseNot();
        while (takeWord("AND"))
            l = make(Op::And, {l, parseNot()});
        return l;
    }
    NodeP parseNot()
    {
        const Deeper deeper(*this);
        const int at = pos_;
        // When NOT has nothing to negate, the position goes back and the word is read as a name:
        // in "Not = 1" or "Not AND x" it is a field.
        if (takeWord("NOT")) {
            // "NOT" with nothing to negate is a name (a field called "Not").
            skip();
            if (pos_ < s_.size() && !QStringLiteral(")],+*/=<>").contains(s_[pos_])
                && !peekWord("AND") && !peekWord("OR"))
                return make(Op::Not, {parseNot()});
            pos_ = at;
        }
        return parseCmp();
    }
    bool peekWord(const char* word)
    {
        const int at = pos_;
        const bool found = takeWord(word);
        pos_ = at;
        return found;
    }
    NodeP parseCmp()
    {
        NodeP l = parseAdd();
        // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
        // Only one comparison is taken: in "a < b < c" the second "<" is left over, and parseAll
        // fails on it.
        static const std::pair<const char*, Op> ops[] = {{"<>", Op::Ne}, {"<=", Op::Le},
            {">=", Op::Ge}, {"=", Op::Eq}, {"<", Op::Lt}, {">", Op::Gt}};
        for (const auto& [tok, op] : ops)
            if (take(QString::fromLatin1(tok)))
                return make(op, {l, parseAdd()});
        return l;
    }
    NodeP parseAdd()
    {
        NodeP l = parseMul();
        for (;;) {
            if (take(QStringLiteral("+")))
                l = make(Op::Add, {l, parseMul()});
            else if (take(QStringLiteral("-")))
                l = make(Op::Sub, {l, parseMul()});
            else
                return l;
        }
    }
    NodeP parseMul()
    {
        NodeP l = parseUnary();
        for (;;) {
            if (take(QStringLiteral("*")))
                l = make(Op::Mul, {l, parseUnary()});
            else if (take(QStringLiteral("/")))
                l = make(Op::Div, {l, parseUnary()});
            else
                return l;
        }
    }
    NodeP parseUnary()
    {
        const Deeper deeper(*this);
        // A leading "-" negates and a leading "+" is dropped; either may repeat, so "--1" is 1.
        if (take(QStringLiteral("-")))
            return make(Op::Neg, {parseUnary()});
        if (take(QStringLiteral("+")))
            return parseUnary();
        return parsePrimary();
    }

    QString identifier()
    {
        skip();
        // A double-quoted name may hold any character except a double quote, so "Unit Price" is
        // one name. An unquoted name is made of letters, digits and underscores; an empty one is
        // an error naming the character found there.
        if (pos_ < s_.size() && s_[pos_] == u'"') {
            const int end = s_.indexOf(u'"', pos_ + 1);
            if (end < 0)
                fail(QStringLiteral("kapanmayan ad"));
            QString id = s_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end + 1;
            return id;
        }
        const int start = pos_;
        while (pos_ < s_.size() && (s_[pos_].isLetterOrNumber() || s_[pos_] == u'_'))
            ++pos_;
        if (pos_ == start)
            fail(pos_ < s_.size() ? QStringLiteral("beklenmeyen '%1'").arg(s_[pos_])
                                  : QStringLiteral("ifade eksik"));
        return s_.mid(start, pos_ - start);
    }

    NodeP parsePrimary()
    {
        skip();
        if (pos_ >= s_.size())
            fail(QStringLiteral("ifade eksik"));
        const QChar c = s_[pos_];
        if (c == u'(') {
            ++pos_;
            NodeP n = parseOr();
            if (!take(QStringLiteral(")")))
                fail(QStringLiteral("')' eksik"));
            return n;
        }
        // Single-quoted text, in which a doubled quote stands for one: 'it''s' gives it's.
        if (c == u'\'') {
            QString text;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size())
                    fail(QStringLiteral("kapanmayan metin"));
                if (s_[pos_] == u'\'') {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\'') {
                        text += u'\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += s_[pos_++];
            }
            auto n = std::make_shared<Expression::Node>();
            n->op = Op::Text;
            n->value = text;
            return n;
        }
        // A number starts with a digit, or with a dot followed by a digit. Digits and dots are
        // gathered and must read as a single number, so "1.2.3" is an error; a sign comes from
        // unary minus.
        if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
            const int start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == u'.'))
                ++pos_;
            bool ok = false;
            const double d = s_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("hatalı sayı '%1'").arg(s_.mid(start, pos_ - start)));
            auto n = std::make_shared<Expression::Node>();
            n->op = Op::Number;
            n->value = d;
            return n;
        }
        // NULL, TRUE and FALSE are taken as keywords in any case before names, so a field with one
        // of these names is reached only in double quotes.
        if (takeWord("NULL"))
            return make(Op::Null);
        for (const bool b : {true, false}) {
            if (takeWord(b ? "TRUE" : "FALSE")) {
                auto n = std::make_shared<Expression::Node>();
                n->op = Op::Bool;
                n->value = b;
                return n;
            }
        }
        const QString first = identifier();
        if (peek(u'(')) {
            ++pos_;
            auto n = std::make_shared<Expression::Node>();
            n->op = Op::Call;
            // Upper-casing the name makes calls match in any case: sum(x) is SUM.
            n->name = first.toUpper();
            if (!take(QStringLiteral(")"))) {
                do
                    n->args.push_back(parseOr());
                while (take(QStringLiteral(",")));
                if (!take(QStringLiteral(")")))
                    fail(QStringLiteral("')' eksik"));
            }
            // An argument's aggregate is the first one anywhere beneath it, carried up by grown,
            // so SUM(1 + COUNT(x)) is refused as well as SUM(COUNT(x)).
            if (isAggregate(n->name)) {
                // Each level would run the rows again for every row of the one around it.
                for (const NodeP& a : n->args)
                    if (!a->aggregate.isEmpty())
                        fail(QStringLiteral("%1 içinde %2 kullanılamaz").arg(n->name, a->aggregate));
                n->aggregate = n->name;
            }
            return grown(std::move(n));
        }
        auto n = std::make_shared<Expression::Node>();
        n->op = Op::Name;
        // "Orders.Total" names the field Total of the dataset Orders; either part may be
        // double-quoted.
        if (peek(u'.')) {
            ++pos_;
            n->qualifier = first;
            n->name = identifier();
        } else {
            n->name = first;
        }
        return n;
    }

    const QString& s_;
    int pos_ = 0;
    int depth_ = 0;
};

class Evaluator {
public:
    explicit Evaluator(EvalScope& scope) : scope_(scope) {}

    QVariant eval(const Expression::Node& n)
    {
        switch (n.op) {
        case Op::Number:
        case Op::Text:
        case Op::Bool:
            return n.value;
        case Op::Null:
            return QVariant();
        case Op::Name:
            return name(n);
        case Op::Call:
            return call(n);
        case Op::Neg:
            return -num(eval(*n.args[0]), "işaret");
        case Op::Not:
            return !truthOf(eval(*n.args[0]));
        case Op::And:
            // && and || stop early, so the right side is not evaluated when the left one decides:
            // "FALSE AND 1/0" gives false, with no division error.
            return truthOf(eval(*n.args[0])) && truthOf(eval(*n.args[1]));
        case Op::Or:
            return truthOf(eval(*n.args[0])) || truthOf(eval(*n.args[1]));
        // Text on either side, or a date, makes + join texts: 'A' + 'B' gives "AB" and 'A' + NULL
        // gives "A". Otherwise both sides must be numbers, with NULL counted as 0.
        case Op::Add: {
            const QVariant a = eval(*n.args[0]), b = eval(*n.args[1]);
            const bool textA = a.metaType().id() == QMetaType::QString;
            const bool textB = b.metaType().id() == QMetaType::QString;
            if (textA || textB || isDateTime(a) || isDateTime(b))
                return textOf(a) + textOf(b);
            return num(a, "toplama") + num(b, "toplama");
        }
        case Op::Sub:
            return num(eval(*n.args[0]), "çıkarma") - num(eval(*n.args[1]), "çıkarma");
        case Op::Mul:
            return num(eval(*n.args[0]), "çarpma") * num(eval(*n.args[1]), "çarpma");
        case Op::Div: {
            const double a = num(eval(*n.args[0]), "bölme");
            const double b = num(eval(*n.args[1]), "bölme");
            if (b == 0)
                throw EvalFailure{QStringLiteral("sıfıra bölme")};
            return a / b;
        }
        default:
            return compare(n);
        }
    }

private:
    QVariant compare(const Expression::Node& n)
    {
        const int c = compareValues(eval(*n.args[0]), eval(*n.args[1]));
        switch (n.op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Le: return c <= 0;
        case Op::Gt: return c > 0;
        default: return c >= 0;
        }
    }

    // Compares two dates or date-times by time. Values compare numerically when both sides are
    // numbers, nulls or booleans, or when one is a number and the other converts to one; otherwise
    // they compare as texts. So 10 against '9' compares 10 with 9, while '10' against '9' compares
    // texts, and "10" sorts first.
    static int compareValues(const QVariant& a, const QVariant& b)
    {
        int c = 0;
        const auto na = numberOf(a), nb = numberOf(b);
        const bool numeric = (isNumber(a) || isNull(a) || a.metaType().id() == QMetaType::Bool)
            && (isNumber(b) || isNull(b) || b.metaType().id() == QMetaType::Bool);
        if (isDateTime(a) && isDateTime(b)) {
            const QDateTime x = Field::toDateTime(a), y = Field::toDateTime(b);
            c = x < y ? -1 : (y < x ? 1 : 0);
        } else if ((numeric || (isNumber(a) && nb) || (isNumber(b) && na)) && na && nb) {
            c = *na < *nb ? -1 : (*nb < *na ? 1 : 0);
        } else {
            c = QString::compare(textOf(a), textOf(b));
        }
        return c;
    }

    QVariant name(const Expression::Node& n)
    {
        QString error;
        if (auto v = scope_.value(n.qualifier, n.name, n.memo, error))
            return std::move(*v);
        throw EvalFailure{error};
    }

    void arity(const Expression::Node& n, size_t min, size_t max)
    {
        if (n.args.size() < min || n.args.size() > max)
            throw EvalFailure{QStringLiteral("%1: bağımsız değişken sayısı yanlış").arg(n.name)};
    }

    // The dataset an aggregate runs over: the first field that its argument reads.
    QString datasetOf(const Expression::Node& n)
    {
        // An unqualified name that is a variable belongs to no dataset and is passed over. The
        // search goes through the arguments depth first, so in SUM(Rate * Lines.Qty), with Rate a
        // variable, the dataset comes from Lines.Qty.
        if (n.op == Op::Name) {
            if (n.qualifier.isEmpty() && scope_.variable(n.name))
                return QString();
            return scope_.datasetOf(n.qualifier, n.name);
        }
        for (const auto& a : n.args) {
            const QString d = datasetOf(*a);
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }

    // Takes exactly one argument. COUNT of a bare dataset name counts that dataset's rows; any
    // other argument takes its dataset from datasetOf. forEachRow runs the lambda once per row and
    // reports a failure through its result and error.
    QVariant aggregate(const Expression::Node& n)
    {
        arity(n, 1, 1);
        const Expression::Node& arg = *n.args[0];
        QString dataset;
        if (n.name == u"COUNT" && arg.op == Op::Name && arg.qualifier.isEmpty()
            && scope_.isDataset(arg.name))
            dataset = arg.name;
        else
            dataset = datasetOf(arg);
        if (dataset.isEmpty())
            throw EvalFailure{QStringLiteral("%1: veri kümesi bulunamadı").arg(n.name)};
        double sum = 0;
        int count = 0;
        std::optional<QVariant> best;
        const bool counting = n.name == u"COUNT";
        QString error;
        const bool ran = scope_.forEachRow(dataset, [&] {
            ++count;
            if (counting)
                return;
            const QVariant v = eval(arg);
            // SUM and AVG read each row's value as a number, so a NULL adds 0 yet still counts
            // toward AVG's divisor: the values 4, NULL and 2 average to 2.
            if (n.name == u"SUM" || n.name == u"AVG") {
                sum += num(v, "toplam");
            } else if (!isNull(v)) {
                const int c = best ? compareValues(v, *best) : 0;
                if (!best || (n.name == u"MIN" ? c < 0 : c > 0))
                    best = v;
            }
        }, error);
        if (!ran)
            throw EvalFailure{error};
        // With no rows, COUNT and SUM give 0, while AVG, MIN and MAX give NULL.
        if (counting)
            return count;
        if (n.name == u"SUM")
            return sum;
        if (n.name == u"AVG")
            return count ? QVariant(sum / count) : QVariant();
        return best ? *best : QVariant();
    }

    QVariant call(const Expression::Node& n)
    {
        const QString& f = n.name;
        if (isAggregate(f))
            return aggregate(n);
        // IF and ISNULL are handled before any argument is evaluated, so only the branch taken
        // runs: IF(Qty = 0, 0, Total / Qty) never divides by zero. Every other function evaluates
        // all its arguments first, so an error in any of them fails the call.
        if (f == u"IF") {
            arity(n, 3, 3);
            return truthOf(eval(*n.args[0])) ? eval(*n.args[1]) : eval(*n.args[2]);
        }
        if (f == u"ISNULL") {
            arity(n, 2, 2);
            const QVariant v = eval(*n.args[0]);
            return isNull(v) ? eval(*n.args[1]) : v;
        }
        std::vector<QVariant> a;
        for (const auto& x : n.args)
            a.push_back(eval(*x));
        // UPPER and LOWER follow Turkish casing, where i pairs with İ and ı with I: UPPER('i')
        // gives "İ".
        static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        if (f == u"ROUND") {
            arity(n, 1, 2);
            // Decimals are clamped to -15..15; ROUND(1234, -2) gives 1200.
            const int d = a.size() > 1 ? whole(a[1], "basamak", -15, 15) : 0;
            return roundHalfAway(num(a[0], "yuvarlama"), d);
        }
        if (f == u"ABS") {
            arity(n, 1, 1);
            return std::fabs(num(a[0], "mutlak değer"));
        }
        if (f == u"INT") {
            arity(n, 1, 1);
            return std::trunc(num(a[0], "tam kısım"));
        }
        if (f == u"TRIM") {
            arity(n, 1, 1);
            return textOf(a[0]).trimmed();
        }
        if (f == u"UPPER") {
            arity(n, 1, 1);
            return turkish.toUpper(textOf(a[0]));
        }
        if (f == u"LOWER") {
            arity(n, 1, 1);
            return turkish.toLower(textOf(a[0]));
        }
        if (f == u"LEFT" || f == u"RIGHT") {
            arity(n, 2, 2);
            const QString s = textOf(a[0]);
            const int k = whole(a[1], "uzunluk", 0, std::numeric_limits<int>::max());
            return f == u"LEFT" ? s.left(k) : s.right(k);
        }
        if (f == u"LEN") {
            arity(n, 1, 1);
            return textOf(a[0]).size();
        }
        if (f == u"FORMAT") {
            arity(n, 2, 2);
            return formatValue(a[0], textOf(a[1]));
        }
        if (f == u"STR") {
            arity(n, 1, 1);
            return textOf(a[0]);
        }
        throw EvalFailure{QStringLiteral("bilinmeyen işlev %1").arg(f)};
    }

    EvalScope& scope_;
};

// True when an unqualified name anywhere in the tree matches, ignoring case; a qualified name such
// as Orders.Total never matches.
bool nodeUses(const Expression::Node& n, const QString& name)
{
    if (n.op == Op::Name && n.qualifier.isEmpty() && n.name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& a : n.args)
        if (nodeUses(*a, name))
            return true;
    return false;
}

void nodeNames(const Expression::Node& n, QVector<QPair<QString, QString>>& out)
{
    if (n.op == Op::Name)
        out.push_back({n.qualifier, n.name});
    for (const auto& a : n.args)
        nodeNames(*a, out);
}

} // namespace

// An unqualified name is looked up first as a variable, then as a field; a qualified one only as a
// field of its dataset. The memo goes unused here.
std::optional<QVariant> EvalScope::value(const QString& dataset, const QString& name, int& memo, QString& error)
{
    Q_UNUSED(memo);
    if (dataset.isEmpty())
        if (auto v = variable(name))
            return v;
    return field(dataset, name, error);
}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

// A parse failure is kept in the Expression rather than thrown, and evaluate reports it on every
// call.
Expression Expression::parse(const QString& text)
{
    Expression e;
    try {
        Parser p(text);
        e.root_ = p.parseAll();
    } catch (const EvalFailure& f) {
        e.error_ = f.message;
    }
    return e;
}

bool Expression::uses(const QString& name) const
{
    return root_ && nodeUses(*root_, name);
}

void Expression::collectNames(QVector<QPair<QString, QString>>& out) const
{
    if (root_)
        nodeNames(*root_, out);
}

std::optional<QVariant> Expression::evaluate(EvalScope& scope, QString& error) const
{
    if (!ok()) {
        error = error_;
        return std::nullopt;
    }
    try {
        Evaluator ev(scope);
        const QVariant v = ev.eval(*root_);
        // An overflow ends as an error rather than a printed infinity: 1e308 * 10 is refused, and
        // so is NaN.
        if (isNumber(v) && !std::isfinite(v.toDouble()))
            throw EvalFailure{QStringLiteral("sayı sınırı aşıldı")};
        return v;
    } catch (const EvalFailure& f) {
        error = f.message;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

TextTemplate TextTemplate::parse(const QString& text)
{
    // Splits text into literal and expression parts, where "[[" and "]]" stand for single
    // brackets. A "[" opens an expression that runs to its closing "]", and the first colon at
    // depth 0 starts the format: "Total: [Sum:0.00] TL" gives the literal "Total: ", the
    // expression Sum with format "0.00", and the literal " TL".
    TextTemplate t;
    QString literal;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == u'[' && i + 1 < n && text[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        if (c == u']' && i + 1 < n && text[i + 1] == u']') {
            literal += u']';
            i += 2;
            continue;
        }
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // An expression up to its closing bracket, outside quotes and nested brackets.
        int depth = 0;
        int j = i + 1;
        QChar quote;
        int colon = -1;
        // Quotes hide brackets and colons, and brackets or parentheses nest, so "['a]b']" does not
        // close at the quoted "]". Only the first colon splits, so "[d:HH:mm]" has the format
        // "HH:mm".
        for (; j < n; ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == u'\'' || d == u'"')
                quote = d;
            else if (d == u'(' || d == u'[')
                ++depth;
            else if (d == u')' || (d == u']' && depth > 0))
                --depth;
            else if (d == u']')
                break;
            else if (d == u':' && depth == 0 && colon < 0)
                colon = j;
        }
        if (!literal.isEmpty()) {
            t.parts_.push_back({literal, {}, {}, false, literal});
            literal.clear();
        }
        Part p;
        p.isExpr = true;
        p.source = text.mid(i, j - i + 1);
        // With no closing bracket, the rest of the text becomes one part whose source runs from
        // the "[" to the end. Parsing "(" always fails, so errors() and render report that part.
        if (j >= n) {
            p.expr = Expression::parse(QStringLiteral("(")); // an unclosed bracket is an error
            p.source = text.mid(i);
            t.parts_.push_back(p);
            break;
        }
        const int exprEnd = colon >= 0 ? colon : j;
        p.expr = Expression::parse(text.mid(i + 1, exprEnd - i - 1));
        if (colon >= 0)
            p.format = text.mid(colon + 1, j - colon - 1);
        t.parts_.push_back(p);
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.parts_.push_back({literal, {}, {}, false, literal});
    return t;
}

QStringList TextTemplate::errors() const
{
    QStringList out;
    for (const Part& p : parts_)
        if (p.isExpr && !p.expr.ok())
            out << QStringLiteral("%1: %2").arg(p.source, p.expr.error());
    return out;
}

bool TextTemplate::isConstant() const
{
    for (const Part& p : parts_)
        if (p.isExpr)
            return false;
    return true;
}

bool TextTemplate::uses(const QString& name) const
{
    for (const Part& p : parts_)
        if (p.isExpr && p.expr.uses(name))
            return true;
    return false;
}

void TextTemplate::collectNames(QVector<QPair<QString, QString>>& out) const
{
    for (const Part& p : parts_)
        if (p.isExpr)
            p.expr.collectNames(out);
}

// Copies literal parts as they are and shows each expression part through formatValue with its
// format. A failing part shows ErrorText in its place and, when failures is given, adds "source:
// error" to it, so the rest of the text still renders.
QString TextTemplate::render(EvalScope& scope, QStringList* failures) const
{
    QString out;
    for (const Part& p : parts_) {
        if (!p.isExpr) {
            out += p.literal;
            continue;
        }
        QString error;
        if (const auto v = p.expr.evaluate(scope, error)) {
            out += formatValue(*v, p.format);
        } else {
            out += ErrorText;
            if (failures)
                *failures << QStringLiteral("%1: %2").arg(p.source, error);
        }
    }
    return out;
}

// A template that is a single bare expression with no format keeps the value's type, so "[Qty]"
// gives a number. Anything else renders as text, and any failing part fails the whole value, with
// all the errors joined by "; ".
std::optional<QVariant> TextTemplate::value(EvalScope& scope, QString& error) const
{
    if (parts_.size() == 1 && parts_[0].isExpr && parts_[0].format.isEmpty())
        return parts_[0].expr.evaluate(scope, error);
    QStringList failures;
    const QString s = render(scope, &failures);
    if (!failures.isEmpty()) {
        error = failures.join(QStringLiteral("; "));
        return std::nullopt;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------

QString formatValue(const QVariant& value, const QString& format)
{
    if (isNull(value))
        return QString();
    if (value.metaType().id() == QMetaType::Bool) {
        // A boolean takes a format of two texts split by ";": with "Yes;No", true shows as "Yes".
        // Without two parts it shows as "True" or "False".
        const QStringList s = format.split(u';');
        if (s.size() >= 2)
            return value.toBool() ? s[0] : s[1];
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (value.metaType().id() == QMetaType::QString && !format.isEmpty()) {
        // Numbers kept as text (SQL text of a computed column) still take a number format.
        const QString s = value.toString().trimmed();
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok && (format.contains(u'0') || format.contains(u'#')))
            return Formatter::number(d, format);
        return value.toString();
    }
    if (value.metaType().id() == QMetaType::Double) {
        // A report shows the same amounts over and over.
        thread_local QHash<std::pair<quint64, QString>, QString> shown;
        const double d = value.toDouble();
        // The key is the double's bit pattern, so values equal as doubles, such as 0.0 and -0.0,
        // keep separate entries. The cache is per thread and is emptied once it passes 20000
        // entries.
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        const auto key = std::make_pair(bits, format);
        if (const auto it = shown.constFind(key); it != shown.constEnd())
            return *it;
        if (shown.size() > 20000)
            shown.clear();
        return *shown.insert(key, Formatter::format(value, format));
    }
    return Formatter::format(value, format);
}

// Null, false, zero, and text that trims to empty, "0" or "false" in any case are false; any other
// text and any other type are true.
bool truthOf(const QVariant& value)
{
    if (isNull(value))
        return false;
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.metaType().id() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        return !(s.isEmpty() || s == u"0" || s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
    }
    return true;
}

} // namespace platform::report
