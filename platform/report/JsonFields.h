/*
 * Maps enumeration values to the lowercase names the report JSON uses and back, writes colours and
 * fonts in the files' form, and reads typed values out of JSON objects. One Reader is meant to
 * last a whole read: each typed read leaves its target untouched when the key is absent and
 * returns false on a wrong type or range. Only the first error is recorded, so it keeps the place
 * where reading first went wrong. Unknown keys only add warnings and never make a read fail.
 */
#pragma once
// Reading and writing the report files' JSON (designs, saved pages): names of enumerations,
// and typed reads of keys that say where and why a value was refused. Internal to the engine.
#include "platform/report/Design.h"

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace platform::report::json {

template <class E>
struct Names {
    std::vector<std::pair<E, const char*>> list;
    QString name(E e) const
    {
        for (const auto& [v, n] : list)
            if (v == e)
                return QString::fromLatin1(n);
        // An enum value that is not listed writes as the first entry's name, so list must never be
        // empty.
        return QString::fromLatin1(list.front().second);
    }
    std::optional<E> value(const QString& s) const
    {
        for (const auto& [v, n] : list)
            if (s.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return v;
        return std::nullopt;
    }
};

inline const Names<PictureScale> scaleNames{
    {{PictureScale::Fit, "fit"}, {PictureScale::Stretch, "stretch"}, {PictureScale::None, "none"}}};
inline const Names<VAlign> valignNames{
    {{VAlign::Top, "top"}, {VAlign::Middle, "middle"}, {VAlign::Bottom, "bottom"}}};
inline const Names<Qt::PenStyle> penNames{
    {{Qt::SolidLine, "solid"}, {Qt::DashLine, "dash"}, {Qt::DotLine, "dot"}}};
// Qt::Alignment is a flag set and name() compares whole values, so a combination such as
// AlignLeft|AlignTop matches no entry and writes as "left", the first entry.
inline const Names<Qt::Alignment> alignNames{{{Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"},
    {Qt::AlignRight, "right"}, {Qt::AlignJustify, "justify"}}};

// A colour as the files write it: "#rrggbb", "#aarrggbb" with transparency, "" for none.
inline QString colourText(const QColor& c)
{
    // Opaque colours write as "#rrggbb" and any alpha below 255 as "#aarrggbb"; an invalid QColor
    // writes "", which colour() reads back as an invalid QColor.
    return c.isValid() ? c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString();
}

// A font as the files write it: family and size, and the styles that are on.
inline QJsonObject fontObject(const FontSpec& font)
{
    // Styles that are off are not written at all, so reading such a font leaves those flags as the
    // target FontSpec already had them.
    QJsonObject f{{QStringLiteral("family"), font.family}, {QStringLiteral("size"), font.size}};
    if (font.bold)
        f.insert(QStringLiteral("bold"), true);
    if (font.italic)
        f.insert(QStringLiteral("italic"), true);
    if (font.underline)
        f.insert(QStringLiteral("underline"), true);
    return f;
}

// Typed reads: a key that is missing keeps the value; a wrong one fails with where and why.
struct Reader {
    QStringList warnings;
    QString error;

    bool fail(const QString& where, const QString& what)
    {
        // Later failures keep the first message, but still return false so callers can write
        // "return fail(...)".
        if (error.isEmpty())
            error = where.isEmpty() ? what : QStringLiteral("%1: %2").arg(where, what);
        return false;
    }

    void unknownKeys(const QJsonObject& o, const QString& where, std::initializer_list<const char*> known)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool found = false;
            for (const char* k : known)
                found = found || it.key() == QLatin1String(k);
            if (!found)
                warnings << QStringLiteral("%1: bilinmeyen alan \"%2\"").arg(where, it.key());
        }
    }

    bool number(const QJsonObject& o, const char* key, double& out, const QString& where,
                double min = -1e6, double max = 1e6)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        // A missing key succeeds and leaves out unchanged; a present null is not undefined and
        // fails the type check below.
        if (v.isUndefined())
            return true;
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return fail(where, QStringLiteral("\"%1\" sayı olmalı").arg(QLatin1String(key)));
        const double d = v.toDouble();
        // The default bounds of -1e6 to 1e6 apply unless a caller passes its own.
        if (d < min || d > max)
            return fail(where, QStringLiteral("\"%1\" %2 ile %3 arasında olmalı")
                                   .arg(QLatin1String(key)).arg(min).arg(max));
        out = d;
        return true;
    }
    bool integer(const QJsonObject& o, const char* key, int& out, const QString& where, int min, int max)
    {
        // Seeding d with out keeps out when the key is missing. Bounds are checked on the double
        // and the result is truncated toward zero, so 2.7 in 0..5 becomes 2.
        double d = out;
        if (!number(o, key, d, where, min, max))
            return false;
        out = int(d);
        return true;
    }
    bool text(const QJsonObject& o, const char* key, QString& out, const QString& where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isString())
            return fail(where, QStringLiteral("\"%1\" metin olmalı").arg(QLatin1String(key)));
        out = v.toString();
        return true;
    }
    bool boolean(const QJsonObject& o, const char* key, bool& out, const QString& where)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return fail(where, QStringLiteral("\"%1\" true ya da false olmalı").arg(QLatin1String(key)));
        out = v.toBool();
        return true;
    }
    bool colour(const QJsonObject& o, const char* key, QColor& out, const QString& where)
    {
        QString s;
        // The contains check returns early so a missing key keeps out, while a present "" clears
        // it to no colour.
        if (!o.contains(QLatin1String(key)))
            return true;
        if (!text(o, key, s, where))
            return false;
        if (s.isEmpty()) {
            out = QColor();
            return true;
        }
        // QColor::fromString also accepts forms the writer never produces, such as SVG colour
        // names.
        const QColor c = QColor::fromString(s);
        if (!c.isValid())
            return fail(where, QStringLiteral("\"%1\" renk değil: %2").arg(QLatin1String(key), s));
        out = c;
        return true;
    }
    template <class E>
    bool named(const QJsonObject& o, const char* key, E& out, const Names<E>& names, const QString& where)
    {
        QString s;
        if (!o.contains(QLatin1String(key)))
            return true;
        if (!text(o, key, s, where))
            return false;
        const auto v = names.value(s);
        if (!v)
            return fail(where, QStringLiteral("\"%1\" tanınmıyor: %2").arg(QLatin1String(key), s));
        out = *v;
        return true;
    }

    bool font(const QJsonObject& o, FontSpec& f, const QString& where)
    {
        const QJsonValue v = o.value(QLatin1String("font"));
        if (v.isUndefined())
            return true;
        if (!v.isObject())
            return fail(where, QStringLiteral("\"font\" nesne olmalı"));
        const QJsonObject fo = v.toObject();
        unknownKeys(fo, where + QStringLiteral(" font"), {"family", "size", "bold", "italic", "underline"});
        // The reads short-circuit: the first failing key stops the rest, which then keep their
        // earlier values. Errors name where, but unknown-key warnings name where plus " font".
        // Size must lie between 1 and 200.
        return text(fo, "family", f.family, where) && number(fo, "size", f.size, where, 1, 200)
            && boolean(fo, "bold", f.bold, where) && boolean(fo, "italic", f.italic, where)
            && boolean(fo, "underline", f.underline, where);
    }
};

} // namespace platform::report::json
