/*
 * Builds in memory a Jet 4 file holding one user table and writes it in one go. build checks the
 * names and column definitions and packs each input row into the row format. It then lays out
 * fixed pages: a masked header, a page of usage maps, the catalog's definition and rows, then the
 * user table's definition and data pages. Each page is exactly kPage bytes, so page n starts at
 * byte n * 4096. parseColumns and parseRow turn text specs and comma-separated lines into the
 * definitions and values build takes, and write stores build's result through QSaveFile.
 */
#include "platform/db/JetWriter.h"

#include "platform/ui/AppError.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSet>

#include <array>
#include <cstring>
#include <optional>

namespace platform {

namespace {

constexpr int kPage = 4096;
constexpr int kDataHeader = 14;    // type, flag, free space, owner, unknown, row count
constexpr int kMapBytes = 64;      // bitmap of a usage map row: pages 0..511
// 64 bitmap bytes cover 512 pages, the most a file built here can have.
constexpr int kMaxPages = kMapBytes * 8;
constexpr int kMaxRowsPerPage = 255; // a row pointer keeps the row number in one byte
constexpr quint32 kTablesContainer = 0x0F000001;
constexpr quint32 kRootContainer = 0x0F000000;

// Column types as stored in the table definition.
enum : quint8 {
    kInt = 0x03,
    kLong = 0x04,
    kDateTime = 0x08,
    kBinary = 0x09,
    kText = 0x0A,
    kOle = 0x0B,
    kMemo = 0x0C,
};

// Column flags.
enum : quint8 { kFixed = 0x01, kUpdatable = 0x02, kAutoLong = 0x04, kSystemCol = 0x10 };

// Little-endian into bytes that must already exist: put32 of 0x01020304 writes 04 03 02 01.
void put16(QByteArray& b, int at, quint32 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray le16(quint32 v)
{
    QByteArray b(2, '\0');
    put16(b, 0, v);
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

// Each UTF-16 code unit is written low byte first, so "Ab" gives 41 00 62 00; a character outside
// the basic plane takes two units.
QByteArray ucs2(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Days since 1899-12-30, the fraction being the time of day.
QByteArray jetDate(const QDateTime& when)
{
    // Two whole days after the base date, at noon, give 2.5.
    const double days = QDate(1899, 12, 30).daysTo(when.date())
        + when.time().msecsSinceStartOfDay() / 86'400'000.0;
    quint64 bits;
    // The double's bits are copied unchanged and written least significant byte first.
    std::memcpy(&bits, &days, sizeof bits);
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char((bits >> (8 * i)) & 0xFF);
    return b;
}

// The page-0 header region is masked with a fixed RC4 key stream.
void rc4Mask(QByteArray& page, int from, int length)
{
    const std::array<quint8, 4> key{0xC7, 0xDA, 0x39, 0x6B};
    std::array<quint8, 256> s;
    // The key schedule permutes s with the four key bytes; the loop below then XORs the key stream
    // into the range, so masking the same range twice restores it.
    for (int i = 0; i < 256; ++i)
        s[i] = quint8(i);
    quint8 j = 0;
    for (int i = 0; i < 256; ++i) {
        j = quint8(j + s[i] + key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    quint8 x = 0, y = 0;
    for (int n = 0; n < length; ++n) {
        x = quint8(x + 1);
        y = quint8(y + s[x]);
        std::swap(s[x], s[y]);
        page[from + n] = char(quint8(page[from + n]) ^ s[quint8(s[x] + s[y])]);
    }
}

struct Column {
    QString name;
    quint8 type;
    quint8 flags;
    int length;        // bytes; 0 for long values
    int colNum = 0;
    int fixedOffset = 0;
    int varIndex = 0;  // for fixed columns: the variable columns before it
    bool fixed() const { return flags & kFixed; }
};

using Value = std::optional<QByteArray>;

struct Table {
    QString name;
    quint8 tableType; // 'N' user, 'S' system
    QList<Column> columns;
    QList<QByteArray> rows; // packed
    quint32 lastAutoNumber = 0;
    bool hasAutoNumber = false;
    int numVar = 0;

    void layOut()
    {
        int fixedAt = 0;
        numVar = 0;
        for (int i = 0; i < columns.size(); ++i) {
            Column& c = columns[i];
            c.colNum = i;
            // varIndex is set for every column; for a variable column it is its own position among
            // the variable columns. For Id counter, Name text and Pic OLE, Id gets fixedOffset 0,
            // Name varIndex 0, Pic varIndex 1, and numVar ends at 2.
            c.varIndex = numVar;
            if (c.fixed()) {
                c.fixedOffset = fixedAt;
                fixedAt += c.length;
            } else {
                ++numVar;
            }
        }
    }

    // Count, fixed part, variable part, end of data, variable offsets (last first), variable
    // count, null mask (a set bit is a value present).
    QByteArray pack(const QList<Value>& values) const
    {
        // For that Id/Name/Pic table with values 1, "Ab" and NULL, the row holds: count 03 00,
        // four fixed bytes at 2, Name's four bytes at offset 6, Pic at 10 with nothing, end of
        // data 10, offsets 10 then 6, count 2, and mask 0x03. That makes 19 bytes in all.
        const int n = int(columns.size());
        QByteArray row = le16(n);
        int fixedSize = 0;
        for (const Column& c : columns)
            if (c.fixed())
                fixedSize = std::max(fixedSize, c.fixedOffset + c.length);
        row.append(QByteArray(fixedSize, '\0'));
        for (int i = 0; i < n; ++i)
            if (columns[i].fixed() && values[i])
                row.replace(2 + columns[i].fixedOffset, values[i]->size(), *values[i]);
        if (numVar > 0) {
            QList<int> offsets;
            for (int i = 0; i < n; ++i) {
                if (columns[i].fixed())
                    continue;
                // A NULL variable value still gets an offset, equal to the next one, so its length
                // reads as zero.
                offsets << int(row.size());
                if (values[i])
                    row.append(*values[i]);
            }
            const int eod = int(row.size());
            row.append(le16(eod));
            for (auto it = offsets.crbegin(); it != offsets.crend(); ++it)
                row.append(le16(*it));
            row.append(le16(numVar));
        }
        QByteArray mask((n + 7) / 8, '\0');
        for (int i = 0; i < n; ++i)
            if (values[i])
                mask[i / 8] = char(quint8(mask[i / 8]) | (1 << (i % 8)));
        row.append(mask);
        return row;
    }
};

QByteArray usageMap(const QList<int>& pages)
{
    // Page p sets bit p % 8 of bitmap byte p / 8, so page 5 gives 0x20 in the first bitmap byte; p
    // must stay below kMaxPages.
    QByteArray map(5 + kMapBytes, '\0'); // type 0, first page 0, bitmap
    for (int p : pages)
        map[5 + p / 8] = char(quint8(map[5 + p / 8]) | (1 << (p % 8)));
    return map;
}

// A data page holding rows, the first at the end of the page.
QByteArray dataPage(quint32 owner, const QList<QByteArray>& rows)
{
    QByteArray page(kPage, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    put32(page, 4, owner);
    put16(page, 12, quint32(rows.size()));
    // Rows fill from the end of the page downward and their pointers from kDataHeader upward. A
    // single 19-byte row lands at 4077, with its pointer at 14 and free space 4077 - 16 = 4061.
    int end = kPage;
    for (int i = 0; i < rows.size(); ++i) {
        end -= int(rows[i].size());
        page.replace(end, rows[i].size(), rows[i]);
        put16(page, kDataHeader + 2 * i, quint32(end));
    }
    put16(page, 2, quint32(end - (kDataHeader + 2 * int(rows.size()))));
    return page;
}

// Rows split over as few data pages as hold them.
QList<QList<QByteArray>> paginate(const QList<QByteArray>& rows)
{
    QList<QList<QByteArray>> pages;
    QList<QByteArray> current;
    int used = kDataHeader;
    for (const QByteArray& r : rows) {
        // Each row costs its bytes plus a two-byte pointer, so the largest row that fits an empty
        // page is 4080 bytes.
        const int need = int(r.size()) + 2;
        if (kDataHeader + need > kPage)
            throw AppError(QStringLiteral("Satır bir sayfaya sığmıyor (%1 bayt)").arg(r.size()));
        if (used + need > kPage || current.size() == kMaxRowsPerPage) {
            pages << current;
            current.clear();
            used = kDataHeader;
        }
        current << r;
        used += need;
    }
    // A table without rows still gets one empty data page, which build's page plan and usage maps
    // count on.
    if (!current.isEmpty() || pages.isEmpty())
        pages << current;
    return pages;
}

QByteArray tableDefinition(const Table& t, quint32 tdefPage, quint32 usageRow, quint32 freeRow)
{
    // 63 bytes of header, then 25 bytes per column, then the names, each as a two-byte length
    // followed by its UCS-2 bytes.
    QByteArray page(63, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    put32(page, 12, tdefPage);
    put32(page, 16, quint32(t.rows.size()));
    put32(page, 20, t.lastAutoNumber);
    page[24] = t.hasAutoNumber ? 1 : 0;
    page[40] = char(t.tableType);
    put16(page, 41, quint32(t.columns.size()));
    put16(page, 43, quint32(t.numVar));
    put16(page, 45, quint32(t.columns.size()));
    put32(page, 47, 0); // logical indexes
    put32(page, 51, 0); // index entries
    put32(page, 55, usageRow);
    put32(page, 59, freeRow);
    for (const Column& c : t.columns) {
        QByteArray e(25, '\0');
        e[0] = char(c.type);
        put32(e, 1, tdefPage);
        put16(e, 5, quint32(c.colNum));
        put16(e, 7, quint32(c.varIndex));
        put16(e, 9, quint32(c.colNum));
        if (c.type == kText || c.type == kMemo)
            put16(e, 11, 0x0409); // General sort order
        e[15] = char(c.flags);
        put16(e, 21, quint32(c.fixedOffset));
        put16(e, 23, quint32(c.length));
        page.append(e);
    }
    for (const Column& c : t.columns) {
        const QByteArray name = ucs2(c.name);
        page.append(le16(quint32(name.size())));
        page.append(name);
    }
    page.append(le16(0xFFFF)); // no column usage maps
    if (page.size() > kPage)
        throw AppError(QStringLiteral("Tablo tanımı bir sayfaya sığmıyor: %1").arg(t.name));
    // The length at offset 8 and the free space at offset 2 can only be written once the names are
    // appended; the page is then zero-padded to kPage.
    put32(page, 8, quint32(page.size() - 8));
    put16(page, 2, quint32(kPage - page.size()));
    page.append(QByteArray(kPage - page.size(), '\0'));
    return page;
}

QByteArray headerPage()
{
    QByteArray page(kPage, '\0');
    page[1] = 0x01;
    // The same signature JetFile checks for; byte 0 stays zero, as that check requires.
    page.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    put32(page, 0x14, 1);        // Jet 4
    put16(page, 0x3C, 1252);     // code page
    put32(page, 0x3E, 0);        // no encryption key
    put16(page, 0x6E, 0x0409);   // General sort order
    // Creation date 0 leaves the password mask empty: no password.
    rc4Mask(page, 0x18, 128);
    return page;
}

void checkName(const QString& name, const QString& what)
{
    // Names must be 1 to 64 characters, not blank, with no control characters and none of . ! ` [
    // ].
    if (name.trimmed().isEmpty() || name.size() > 64)
        throw AppError(QStringLiteral("Geçersiz %1 adı: \"%2\"").arg(what, name));
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral(".!`[]").contains(c))
            throw AppError(QStringLiteral("Geçersiz %1 adı: \"%2\"").arg(what, name));
}

// The catalog has 17 columns: six fixed ones taking 30 bytes and eleven variable ones.
Table catalogTable()
{
    Table t;
    t.name = QStringLiteral("MSysObjects");
    t.tableType = 'S';
    auto col = [&](const char* name, quint8 type, quint8 flags, int length) {
        t.columns << Column{QString::fromLatin1(name), type, flags, length};
    };
    const quint8 fixed = kFixed | kUpdatable | kSystemCol;
    const quint8 var = kUpdatable | kSystemCol;
    col("Id", kLong, fixed, 4);
    col("ParentId", kLong, fixed, 4);
    col("Name", kText, var, 510);
    col("Type", kInt, fixed, 2);
    col("DateCreate", kDateTime, fixed, 8);
    col("DateUpdate", kDateTime, fixed, 8);
    col("Owner", kBinary, var, 255);
    col("Flags", kLong, fixed, 4);
    col("Database", kMemo, var, 0);
    col("Connect", kMemo, var, 0);
    col("ForeignName", kText, var, 510);
    col("RmtInfoShort", kBinary, var, 255);
    col("RmtInfoLong", kOle, var, 0);
    col("Lv", kOle, var, 0);
    col("LvProp", kOle, var, 0);
    col("LvModule", kOle, var, 0);
    col("LvExtra", kOle, var, 0);
    t.layOut();
    return t;
}

QByteArray catalogRow(const Table& catalog, quint32 id, quint32 parent, const QString& name,
                      quint16 type, quint32 flags, const QByteArray& when)
{
    // Positions follow catalogTable's order; Owner and every column after Flags stay NULL.
    QList<Value> v(catalog.columns.size());
    v[0] = le32(id);
    v[1] = le32(parent);
    v[2] = ucs2(name);
    v[3] = le16(type);
    v[4] = when;
    v[5] = when;
    v[7] = le32(flags);
    return catalog.pack(v);
}

} // namespace

QList<JetColumnDef> JetWriter::parseColumns(const QString& columns)
{
    QList<JetColumnDef> out;
    // Each comma-separated item is name:type, with an optional length for text, as in "Id:counter,
    // Name:text:50, Pic:ole". Any other shape throws, an empty item included; the names themselves
    // are checked later by build.
    for (const QString& item : columns.split(u',')) {
        const QStringList parts = item.trimmed().split(u':');
        JetColumnDef c;
        c.name = parts.value(0).trimmed();
        const QString type = parts.value(1).trimmed().toLower();
        bool ok = true;
        if (type == u"counter" && parts.size() == 2) {
            c.type = JetColumnDef::Type::Counter;
        } else if (type == u"text" && parts.size() <= 3) {
            c.type = JetColumnDef::Type::Text;
            // A length that is not an integer clears ok and throws below.
            if (parts.size() == 3)
                c.length = parts[2].trimmed().toInt(&ok);
        } else if ((type == u"ole" || type == u"picture") && parts.size() == 2) {
            c.type = JetColumnDef::Type::Ole;
        } else {
            ok = false;
        }
        if (!ok)
            throw AppError(QStringLiteral("Geçersiz alan tanımı: \"%1\"").arg(item));
        out << c;
    }
    return out;
}

QVariantList JetWriter::parseRow(const QString& line)
{
    QVariantList out;
    QString current;
    bool escaped = false;
    // Only \N standing alone gives NULL: after "\N" length is 2, any further character raises it,
    // and a plain character also clears the mark.
    bool onlyNullMark = false; // the value so far is exactly \N
    int length = 0;            // raw characters in the current value
    auto finish = [&] {
        // For example, "a,\N,\,x" gives "a", NULL and ",x"; an empty line gives one empty text.
        out << (onlyNullMark && length == 2 ? QVariant() : QVariant(current));
        current.clear();
        onlyNullMark = false;
        length = 0;
    };
    for (QChar c : line) {
        if (escaped) {
            escaped = false;
            ++length;
            if (c == u'N' && length == 2)
                onlyNullMark = true;
            if (c == u't')
                current += u'\t';
            else if (c == u'n')
                current += u'\n';
            else
                current += c;
            continue;
        }
        if (c == u'\\') {
            escaped = true;
            ++length;
            continue;
        }
        if (c == u',') {
            finish();
            continue;
        }
        onlyNullMark = false;
        ++length;
        current += c;
    }
    // A lone backslash at the end is kept literally.
    if (escaped)
        current += u'\\';
    finish();
    return out;
}

QByteArray JetWriter::build(const QString& tableName, const QList<JetColumnDef>& defs,
                            const QList<QVariantList>& rows)
{
    checkName(tableName, QStringLiteral("tablo"));
    // Names starting with MSys are refused whatever their case.
    if (tableName.startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive))
        throw AppError(QStringLiteral("Sistem tablosu adı kullanılamaz: %1").arg(tableName));
    if (defs.isEmpty() || defs.size() > 255)
        throw AppError(QStringLiteral("Tablonun 1 ile 255 arası alanı olmalı"));

    Table user;
    user.name = tableName;
    user.tableType = 'N';
    QSet<QString> seen;
    for (const JetColumnDef& d : defs) {
        checkName(d.name, QStringLiteral("alan"));
        // Duplicates are detected without regard to case.
        if (seen.contains(d.name.toLower()))
            throw AppError(QStringLiteral("Alan iki kez tanımlı: %1").arg(d.name));
        seen << d.name.toLower();
        switch (d.type) {
        case JetColumnDef::Type::Counter:
            user.columns << Column{d.name, kLong, kFixed | kUpdatable | kAutoLong, 4};
            user.hasAutoNumber = true;
            break;
        case JetColumnDef::Type::Text:
            if (d.length < 1 || d.length > 255)
                throw AppError(QStringLiteral("Metin alanı uzunluğu 1-255 olmalı: %1").arg(d.name));
            // The length counts characters; the stored column length is two bytes per character.
            user.columns << Column{d.name, kText, kUpdatable, 2 * d.length};
            break;
        case JetColumnDef::Type::Ole:
            user.columns << Column{d.name, kOle, kUpdatable, 0};
            break;
        }
    }
    user.layOut();

    qint64 nextNumber = 1;
    for (const QVariantList& in : rows) {
        if (in.size() > defs.size())
            throw AppError(QStringLiteral("Satırda alandan çok değer var (%1 > %2)")
                               .arg(in.size())
                               .arg(defs.size()));
        QList<Value> values(defs.size());
        for (int i = 0; i < defs.size(); ++i) {
            // Missing trailing values read as invalid, so they are treated as NULL.
            const QVariant v = in.value(i);
            const bool isNull = !v.isValid() || v.isNull();
            switch (defs[i].type) {
            case JetColumnDef::Type::Counter: {
                // A NULL or blank counter takes the next number. An explicit one must be 1 to
                // 0x7FFFFFFF and moves the next number past it, so "", "5", "" give 1, 5 and 6,
                // with lastAutoNumber 6.
                qint64 n = nextNumber;
                if (!isNull && !v.toString().trimmed().isEmpty()) {
                    bool ok = false;
                    n = v.toString().trimmed().toLongLong(&ok);
                    if (!ok || n < 1 || n > 0x7FFFFFFF)
                        throw ConversionError(
                            QStringLiteral("Sayaç değeri geçersiz: \"%1\"").arg(v.toString()));
                }
                nextNumber = std::max(nextNumber, n + 1);
                user.lastAutoNumber = quint32(std::max<qint64>(user.lastAutoNumber, n));
                values[i] = le32(quint32(n));
                break;
            }
            case JetColumnDef::Type::Text: {
                if (isNull)
                    break;
                const QString s = v.toString();
                if (s.size() > defs[i].length)
                    throw AppError(QStringLiteral("%1 alanı en çok %2 karakter alır")
                                       .arg(defs[i].name)
                                       .arg(defs[i].length));
                values[i] = ucs2(s);
                break;
            }
            case JetColumnDef::Type::Ole:
                // OLE columns accept only NULL or empty text and are always stored as NULL.
                if (!isNull && !v.toString().isEmpty())
                    throw AppError(QStringLiteral("%1 alanına yalnız boş değer yazılabilir")
                                       .arg(defs[i].name));
                break;
            }
        }
        user.rows << user.pack(values);
    }

    // Page plan: 0 header, 1 usage maps, 2 catalog definition, 3 catalog rows, 4 table
    // definition, 5.. table rows.
    const quint32 catalogTdef = 2, catalogData = 3, userTdef = 4, firstUserData = 5;
    const QList<QList<QByteArray>> userPages = paginate(user.rows);
    // Data pages start at page 5 and the usage bitmap covers 512 pages, which leaves room for 507
    // pages of rows.
    if (int(firstUserData) + userPages.size() > kMaxPages)
        throw AppError(QStringLiteral("Çok fazla satır"));

    Table catalog = catalogTable();
    const QByteArray now = jetDate(QDateTime::currentDateTime());
    // Each table's catalog Id equals the page of its definition: 2 for the catalog and 4 for the
    // user table, both under the tables container.
    catalog.rows << catalogRow(catalog, kTablesContainer, kRootContainer,
                               QStringLiteral("Tables"), 3, 0x80000000, now);
    catalog.rows << catalogRow(catalog, catalogTdef, kTablesContainer,
                               QStringLiteral("MSysObjects"), 1, 0x80000002, now);
    catalog.rows << catalogRow(catalog, userTdef, kTablesContainer, tableName, 1, 0, now);

    QList<int> userDataPages;
    for (int i = 0; i < userPages.size(); ++i)
        userDataPages << int(firstUserData) + i;
    // Row 0 stands for the database-wide map of free pages: there are none.
    const QList<QByteArray> maps{usageMap({}), usageMap({int(catalogData)}),
                                 usageMap({int(catalogData)}), usageMap(userDataPages),
                                 usageMap(userDataPages)};
    // A reference to row n of page 1 is 0x100 | n, so mapRow(3) is 0x103.
    auto mapRow = [](int row) { return quint32((1 << 8) | row); };

    // Every piece is exactly kPage bytes, so appending in the planned order puts page n at byte n
    // * 4096.
    QByteArray file = headerPage();
    // The map rows go on page 1: rows 1 and 2 are the catalog's usage and free-space rows, rows 3
    // and 4 the user table's.
    file += dataPage(1, maps);
    file += tableDefinition(catalog, catalogTdef, mapRow(1), mapRow(2));
    file += dataPage(catalogTdef, catalog.rows);
    file += tableDefinition(user, userTdef, mapRow(3), mapRow(4));
    for (const QList<QByteArray>& p : userPages)
        file += dataPage(userTdef, p);
    return file;
}

void JetWriter::write(const QString& path, const QString& table,
                      const QList<JetColumnDef>& columns, const QList<QVariantList>& rows)
{
    // The file is built completely before anything is opened, so a rejected table leaves the
    // target untouched; QSaveFile replaces the target only on commit.
    const QByteArray bytes = build(table, columns, rows);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw FileError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(path, f.errorString()));
}

} // namespace platform
