// Texts with [expression:format] parts: arithmetic on fields (NULL as 0), joining, functions,
// formats, and "#HATA" where an expression fails.
#include "ReportFixture.h"

#include "platform/report/Expression.h"

using namespace reporttest;

namespace {

// One dataset "D" with one row, and a few variables.
class OneRow : public EvalScope {
public:
    // The single row holds Miktar 3, a NULL Yazdir, Aciklama Çay, Fiyat 1234.5, a date, an empty
    // Not, Onay true, and Tutar. 12.35f holds about 12.3500004, so Tutar is about 1235.0000381,
    // which the #,##0.00 case must print as 1.235,00.
    DataTable d = table({QStringLiteral("Miktar"), QStringLiteral("Yazdir"), QStringLiteral("Aciklama"),
                         QStringLiteral("Fiyat"), QStringLiteral("Tarih"), QStringLiteral("Not"),
                         QStringLiteral("Onay"), QStringLiteral("Tutar")},
                        {{3.0, QVariant(), QStringLiteral("Çay"), 1234.5,
                          QDateTime(QDate(2024, 1, 15), QTime(0, 0)), QString(), true,
                          double(12.35f) * 100}});
    // Bos is a variable holding NULL, and it prints as nothing.
    QVariantMap vars{{QStringLiteral("Kasa"), QStringLiteral("Kasa 1")}, {QStringLiteral("Bos"), QVariant()}};

    // ds is empty for an unqualified name and otherwise must be "D". Each failure sets error and
    // returns nullopt, and that message is what reaches the failures list.
    std::optional<QVariant> field(const QString& ds, const QString& name, QString& error) override
    {
        if (!ds.isEmpty() && ds != u"D") {
            error = QStringLiteral("veri kümesi yok");
            return std::nullopt;
        }
        const int f = d.fieldIndex(name);
        if (f < 0) {
            error = QStringLiteral("alan yok: ") + name;
            return std::nullopt;
        }
        return d.value(0, f);
    }
    // Names are matched without regard to case, by a linear scan of the map.
    std::optional<QVariant> variable(const QString& name) override
    {
        for (auto it = vars.begin(); it != vars.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return std::nullopt;
    }
    // An unqualified name resolves to "D" when the row has such a field; otherwise the result is
    // empty.
    QString datasetOf(const QString&, const QString& name) override
    {
        return d.fieldIndex(name) >= 0 ? QStringLiteral("D") : QString();
    }
    bool isDataset(const QString& name) override { return name == u"D"; }
    // perRow runs exactly once, so an aggregate over this scope sees the single row.
    bool forEachRow(const QString&, const std::function<void()>& perRow, QString&) override
    {
        perRow();
        return true;
    }
};

struct Case {
    const char* text;
    const char* expected;
};

} // namespace

TEST(ExpressionTest, TextsAsPrinted)
{
    // Decimals print with a comma and thousands with a dot. NULL Yazdir counts as 0, so Miktar -
    // Yazdir is 3 and (3 + 1) / 2 is 2. In [NOT Onay] NOT is the operator, while [Not] is the
    // empty field. 2.675 is stored just under itself in binary, yet ROUND gives 2,68, and
    // ROUND(-2.5) gives -3. UPPER and LOWER follow the Turkish dotted and dotless i. Dividing by
    // NULL, subtracting from text, and unknown names or functions print #HATA.
    const Case cases[] = {
        // fields, qualified or not; NULL counts as 0 in arithmetic
        {"[D.Miktar - D.Yazdir]", "3"},
        {"[Miktar*2 + 1]", "7"},
        {"[(Miktar + 1) / 2]", "2"},
        {"[-Miktar]", "-3"},
        {"Adet: [Miktar:0] [Aciklama]", "Adet: 3 Çay"},
        // text joined with +, numbers in it as shown
        {"[Aciklama + ' x' + Miktar]", "Çay x3"},
        {"[D.Not + 'boş']", "boş"},
        {"[Not]x [NOT Onay]", "x False"},
        // comparisons, logic, IF
        {"[IF(Miktar > Yazdir, 'yeni', 'eski')]", "yeni"},
        {"[IF(Miktar = 3 AND NOT Onay = FALSE, 'evet', 'hayır')]", "evet"},
        {"[IF(Aciklama = 'Çay' OR 1 = 0, 1, 0)]", "1"},
        {"[IF(Yazdir <> 0, 'x', 'sıfır')]", "sıfır"},
        // functions
        {"[ISNULL(Yazdir, 5)]", "5"},
        {"[ROUND(2.675, 2)]", "2,68"},
        {"[ROUND(-2.5)]", "-3"},
        {"[ABS(-4)]", "4"},
        {"[UPPER('istanbul ılık')]", "İSTANBUL ILIK"},
        {"[LOWER('IŞIK')]", "ışık"},
        {"[LEFT(Aciklama, 1)][RIGHT('abc', 2)][LEN('dört')]", "Çbc4"},
        {"[TRIM('  a  ')]", "a"},
        {"[FORMAT(Fiyat, '#,##0.00')]", "1.234,50"},
        // formats after the first colon outside quotes
        {"[Fiyat:#,##0.00]", "1.234,50"},
        {"[Fiyat:#,##0.00 TL]", "1.234,50 TL"},
        {"[-5:#,##0.00 TL;-#,##0.00 TL]", "-5,00 TL"},
        {"[0:#,##0.00;-#,##0.00;Sıfır]", "Sıfır"},
        {"[42:000000]", "000042"},
        {"[1.5:#,##0.##] [2:#,##0.##]", "1,5 2"},
        {"[Tutar:#,##0.00]", "1.235,00"},
        {"[Tarih:dd.MM.yyyy HH:mm]", "15.01.2024 00:00"},
        {"[Tarih]", "15.01.2024"},
        {"['a:b']", "a:b"},
        {"[Onay:Evet;Hayır]", "Evet"},
        // variables and brackets
        {"[Kasa] [Bos]!", "Kasa 1 !"},
        {"[[köşeli]] [Miktar]", "[köşeli] 3"},
        // failures print #HATA and never throw
        {"[Yok]", "#HATA"},
        {"[D.Yok + 1]", "#HATA"},
        {"[X.Miktar]", "#HATA"},
        {"[Miktar / Yazdir]", "#HATA"},
        {"[Aciklama - 1]", "#HATA"},
        {"[Miktar +]", "#HATA"},
        {"[BILINMEZ(1)]", "#HATA"},
        {"[IF(1, 2)]", "#HATA"},
        {"Açık [Miktar", "Açık #HATA"},
        {"a [Yok] b [Miktar]", "a #HATA b 3"},
    };
    // One scope serves every case, and each text is parsed and rendered on its own.
    OneRow scope;
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        QStringList failures;
        const QString got = TextTemplate::parse(t).render(scope, &failures);
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.text;
        // The failures list is filled exactly when the output holds ErrorText, so each failure is
        // both printed and reported.
        EXPECT_EQ(got.contains(ErrorText), !failures.isEmpty()) << c.text;
    }
}

TEST(ExpressionTest, SyntaxErrorsAreFoundBeforePrinting)
{
    // parse finds the unclosed bracket before any row is read. A dotted name, and a sum with plain
    // text beside it, raise no error.
    EXPECT_TRUE(TextTemplate::parse(QStringLiteral("[Miktar * (2]")).errors().size() == 1);
    EXPECT_TRUE(TextTemplate::parse(QStringLiteral("[a.b] [1+2] düz")).errors().isEmpty());
    EXPECT_FALSE(Expression::parse(QStringLiteral("'kapanmayan")).ok());
    // An aggregate inside another, however deep, is refused; side by side they are fine.
    EXPECT_EQ(Expression::parse(QStringLiteral("SUM(L.Miktar * COUNT(L))")).error(),
              QStringLiteral("SUM içinde COUNT kullanılamaz"));
    EXPECT_EQ(Expression::parse(QStringLiteral("max(ABS(1 + IF(1, min(L.Fiyat), 0)))")).error(),
              QStringLiteral("MAX içinde MIN kullanılamaz"));
    // Aggregates side by side, even several of them, parse.
    EXPECT_TRUE(Expression::parse(QStringLiteral("IF(COUNT(L) > 0, SUM(L.Miktar) / COUNT(L), 0)")).ok());
}

TEST(ExpressionTest, DeepOrHugeTextsFailPlainly)
{
    // 400 nines make about 10^400, past the largest double near 1.8 × 10^308, so that case expects
    // ErrorText.
    const QString huge = QString(400, u'9');
    // 100,000 brackets, minus signs or NOTs nest that deep, and each such text must come back as
    // ErrorText. Fiyat multiplied 120 times is about 1234.5^120, roughly 10^371, again past the
    // double range. Under ROUND, 1.25 keeps its two places and 1250 rounds to 0. LEFT with a huge
    // count gives the whole text, and RIGHT with a negative count gives nothing.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {u'[' + QString(100000, u'(') + u'1' + QString(100000, u')') + u']', ErrorText},
        {u'[' + QString(100000, u'-') + QStringLiteral("1]"), ErrorText},
        {u'[' + QStringLiteral("NOT ").repeated(50000) + QStringLiteral("1]"), ErrorText},
        {QStringLiteral("[((((1))))+(-(-2))]"), QStringLiteral("3")},
        {u'[' + huge + QStringLiteral(":#,##0.00]"), ErrorText},
        {u'[' + QStringLiteral("Fiyat*").repeated(120) + QStringLiteral("1]"), ErrorText},
        {QStringLiteral("[ROUND(1.25, 99999999999)] [ROUND(1250, -99999999999)]"), QStringLiteral("1,25 0")},
        {QStringLiteral("[LEFT('abc', 99999999999)][RIGHT('abc', -99999999999)]"), QStringLiteral("abc")},
    };
    OneRow scope;
    // Only the first 40 characters of a text go into a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(TextTemplate::parse(c.text).render(scope), c.expected) << c.text.left(40).toStdString();
}

TEST(ExpressionTest, LongChainsAndDeepMixesFailPlainly)
{
    // A chain of one operator builds a tree as deep as it is long, brackets or none.
    const auto chain = [](const QString& term, const QString& op, int terms) {
        // The chain is built as "[term op term op … term]" with terms operands in all.
        QString s = u'[' + term;
        for (int i = 1; i < terms; ++i)
            s += op + term;
        return s + u']';
    };
    const auto nested = [](const QString& open, const QString& inner, const QString& close, int levels) {
        return u'[' + open.repeated(levels) + inner + close.repeated(levels) + u']';
    };
    QString mix = QStringLiteral("[1");
    const QStringList ops{QStringLiteral("+"), QStringLiteral("*"), QStringLiteral("-"), QStringLiteral("/")};
    // The operator cycles through the four, and every third term is an ABS call instead of -1, so
    // precedence and unary minus vary along all 30,000 terms.
    for (int i = 1; i < 30000; ++i)
        mix += ops[i % 4] + (i % 3 ? QStringLiteral("-1") : QStringLiteral("ABS((-(1))+1)"));
    mix += u']';
    // Every 30,000-long chain or nesting is expected to fail. 200 ones add up to 200, and 100
    // terms of Miktar*1 summed give 100 × 3 = 300.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {chain(QStringLiteral("1"), QStringLiteral("+"), 30000), ErrorText},
        {chain(QStringLiteral("1"), QStringLiteral("+"), 100000), ErrorText},
        {chain(QStringLiteral("Miktar"), QStringLiteral(" - "), 30000), ErrorText},
        {chain(QStringLiteral("2"), QStringLiteral("/"), 30000), ErrorText},
        {chain(QStringLiteral("Onay"), QStringLiteral(" AND "), 30000), ErrorText},
        {chain(QStringLiteral("Onay"), QStringLiteral(" OR "), 30000), ErrorText},
        {chain(QStringLiteral("'a'"), QStringLiteral("+"), 30000), ErrorText},
        {mix, ErrorText},
        {nested(QStringLiteral("ABS("), QStringLiteral("1"), QStringLiteral(")"), 30000), ErrorText},
        {nested(QStringLiteral("(1+"), QStringLiteral("1"), QStringLiteral(")"), 30000), ErrorText},
        {nested(QStringLiteral("IF(1,"), QStringLiteral("1"), QStringLiteral(",0)"), 30000), ErrorText},
        {nested(QStringLiteral("-(1*"), QStringLiteral("1"), QStringLiteral(")"), 30000), ErrorText},
        // Chains as long as a design really writes still print.
        {chain(QStringLiteral("1"), QStringLiteral("+"), 200), QStringLiteral("200")},
        {chain(QStringLiteral("Miktar"), QStringLiteral("*1+"), 100), QStringLiteral("300")},
    };
    OneRow scope;
    for (const auto& c : cases) {
        QStringList failures;
        EXPECT_EQ(TextTemplate::parse(c.text).render(scope, &failures), c.expected) << c.text.left(40).toStdString();
        // A failing text gives one failure, not one for each level of its depth.
        if (c.expected == ErrorText)
            EXPECT_EQ(failures.size(), 1) << c.text.left(40).toStdString();
    }
    // mid(1).chopped(1) strips the brackets, so the bare expression's own error is checked; it
    // must contain "çok uzun".
    EXPECT_TRUE(Expression::parse(chain(QStringLiteral("1"), QStringLiteral("+"), 30000).mid(1).chopped(1))
                    .error().contains(QStringLiteral("çok uzun")));
}
