#pragma once
// Expressions in report texts: "[frDBDataSet2.Miktar - frDBDataSet2.Yazdir:#,##0.##]".
// Arithmetic, comparisons, AND/OR/NOT, text joined with "+", fields (qualified by their
// dataset or not), variables, functions and aggregates. NULL counts as 0 in arithmetic and as
// "" in text. A failure never throws: the text shows "#HATA" and the reason is kept.
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::report {

inline const QString ErrorText = QStringLiteral("#HATA");

// What an expression reads while it is evaluated: the layout answers for the row it prints.
class EvalScope {
public:
    virtual ~EvalScope() = default;
    // A field's value; dataset "" means unqualified. nullopt with error set when unknown.
    virtual std::optional<QVariant> field(const QString& dataset, const QString& name,
                                          QString& error) = 0;
    // A variable's value; nullopt when there is none of that name.
    virtual std::optional<QVariant> variable(const QString& name) = 0;
    // The dataset a field reference reads (for aggregates); "" when unknown.
    virtual QString datasetOf(const QString& dataset, const QString& name) = 0;
    // Whether a name is a dataset (COUNT(name)).
    virtual bool isDataset(const QString& name) = 0;
    // The value of a name in an expression: a variable when unqualified and one of that name
    // exists, else a field. memo belongs to the place the name stands in the expression (-1 at
    // first): a scope that evaluates the same expressions over and over may keep there what the
    // name turned out to be.
    virtual std::optional<QVariant> value(const QString& dataset, const QString& name, int& memo,
                                          QString& error);
    // Runs perRow once for each row of dataset in the current scope (the detail rows of the
    // current master row; all rows of any other dataset), with that row current. False with
    // error set when the dataset is unknown.
    virtual bool forEachRow(const QString& dataset, const std::function<void()>& perRow,
                            QString& error) = 0;
};

class Expression {
public:
    Expression();
    ~Expression();
    Expression(const Expression&);
    Expression& operator=(const Expression&);

    static Expression parse(const QString& text);

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    // Names that the expression reads as variables or unqualified fields.
    bool uses(const QString& name) const;
    // Every name it reads: (dataset, field) with dataset "" when unqualified, and the names
    // given to aggregates (COUNT(dataset)) as unqualified names.
    void collectNames(QVector<QPair<QString, QString>>& out) const;

    // nullopt with error set when it fails.
    std::optional<QVariant> evaluate(EvalScope& scope, QString& error) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
    QString error_;
};

// A text with [expression] and [expression:format] parts; "[[" and "]]" are plain brackets.
class TextTemplate {
public:
    static TextTemplate parse(const QString& text);

    // Syntax errors of its parts; the parts with errors print "#HATA".
    QStringList errors() const;
    bool isConstant() const;
    bool uses(const QString& name) const;
    void collectNames(QVector<QPair<QString, QString>>& out) const;

    // failures: the reasons of parts that printed "#HATA" are appended.
    QString render(EvalScope& scope, QStringList* failures = nullptr) const;
    // The value of a text that is exactly one part (a picture's field, a check box's value);
    // nullopt with error set when it fails.
    std::optional<QVariant> value(EvalScope& scope, QString& error) const;

private:
    struct Part {
        QString literal;
        Expression expr;
        QString format;
        bool isExpr = false;
        QString source;
    };
    std::vector<Part> parts_;
};

// A value as a text shows it, through a format: numbers and dates as platform::Formatter
// shows them, booleans as "True"/"False" or the format's "yes;no" sections.
QString formatValue(const QVariant& value, const QString& format);

// Truth of a value: NULL, 0, "", "0" and "False" are false.
bool truthOf(const QVariant& value);

} // namespace platform::report
