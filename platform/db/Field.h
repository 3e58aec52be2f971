#pragma once
// One column of a Query's current row, with the typed reads the windows use.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace platform {

class Query;

class Field {
public:
    using FormatterHook = std::function<QString(const QVariant& value, const QString& format)>;

    Field(Query& query, int index) : q_(&query), index_(index) {}

    QString name() const;
    int index() const { return index_; }

    QVariant value() const; // the current row's value; NULL when there is no current row
    bool isNull() const;

    QString asString() const;    // NULL -> ""; 5 -> "5"; 2.5 -> "2,5"
    qint64 asInteger() const;    // NULL -> 0; text that is no integer raises ConversionError
    double asFloat() const;      // NULL -> 0; text read strictly (decimal comma)
    bool asBool() const;         // NULL -> false; numbers, "True"/"False"
    QDateTime asDateTime() const; // NULL -> invalid; ISO text or a date-time value

    // Writes: only in edit or insert state (NotEditingError otherwise).
    void setValue(const QVariant& v);
    void setAsString(const QString& s) { setValue(s); }
    void setAsInteger(qint64 v) { setValue(QVariant::fromValue(v)); }
    void setAsFloat(double v) { setValue(v); }
    void setAsBool(bool v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void clear(); // NULL

    QString displayFormat() const;
    void setDisplayFormat(const QString& format);
    // The value as shown: through the formatter hook when the field has a display format.
    QString displayText() const;

    static void setFormatterHook(FormatterHook hook);
    static const FormatterHook& formatterHook();

    // The same typed reads on a loose value (grids, look-ups).
    static QString toText(const QVariant& v);
    static qint64 toInteger(const QVariant& v);
    static double toFloat(const QVariant& v);
    static bool toBool(const QVariant& v);
    static QDateTime toDateTime(const QVariant& v);
    static QString display(const QVariant& v, const QString& format);

private:
    Query* q_;
    int index_;
};

} // namespace platform
