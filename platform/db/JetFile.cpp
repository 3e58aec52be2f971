/*
 * Opens a Jet or ACE file through libmdb after checking its first bytes, and copies whole tables
 * into JetTable values. open resolves the path and refuses files without the signature. It then
 * opens the handle and sets the date, boolean and bind-size formats that convert relies on.
 * readTable binds a buffer to each column and fetches every row. The row's null mask tells NULL
 * from empty text, and each bound text is converted to a typed QVariant. Handle owns the libmdb
 * handle and closes it when the JetFile goes.
 */
#include "platform/db/JetFile.h"

#include "platform/os/PathResolver.h"
#include "platform/ui/AppError.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <mdbtools.h>

#include <vector>

namespace platform {

namespace {

// Large enough for any text column and for the memos a settings table holds.
constexpr size_t kBindSize = 256 * 1024;

QString displayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// libmdb takes any file it can read and trusts its content; refuse what does not start like a
// Jet or ACE database before handing it over.
void checkSignature(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        throw DbError(QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(displayName(path)));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Veritabanı dosyası okunamıyor: %1").arg(displayName(path)));
    // The first 0x18 bytes must be present, the first of them zero and bytes 4 to 19 one of the
    // two signatures; the file must also be at least 4096 bytes long.
    const QByteArray head = f.read(0x18);
    const bool jet = head.size() == 0x18 && head.at(0) == 0
        && (head.mid(4, 16) == QByteArray("Standard Jet DB\0", 16)
            || head.mid(4, 16) == QByteArray("Standard ACE DB\0", 16));
    if (!jet || f.size() < 2 * 2048)
        throw DbError(QStringLiteral("Geçerli bir Jet veritabanı değil: %1").arg(displayName(path)));
}

struct TableDefDeleter {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

// text is the bound text libmdb produced for the column and len its length; the formats set in
// open make dates arrive as ISO text and Booleans as "1" or "0".
QVariant convert(MdbHandle* mdb, MdbColumn* col, const char* text, int len)
{
    const QByteArray bytes(text, len);
    switch (col->col_type) {
    case MDB_TEXT:
    case MDB_MEMO:
        return QString::fromUtf8(bytes);
    case MDB_BOOL:
        return bytes == "1";
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return bytes.toLongLong();
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return bytes.toDouble();
    case MDB_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case MDB_OLE: {
        size_t size = 0;
        // OLE data is not in the bound text: it is read whole, copied, and the buffer libmdb
        // returned is released with free.
        void* data = mdb_ole_read_full(mdb, col, &size);
        QByteArray out(static_cast<const char*>(data), static_cast<qsizetype>(size));
        free(data);
        return out;
    }
    case MDB_BINARY:
        return bytes;
    default: // money, decimal, replication id: kept as the exact text
        return QString::fromUtf8(bytes);
    }
}

} // namespace

struct JetFile::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle()
    {
        // Also runs when open throws after mdb_open succeeded, so a catalog that cannot be read
        // still closes the handle.
        if (mdb)
            mdb_close(mdb);
    }
};

JetFile::JetFile(std::unique_ptr<Handle> handle, QString path)
    : handle_(std::move(handle)), path_(std::move(path))
{
}

JetFile::JetFile(JetFile&&) noexcept = default;
JetFile& JetFile::operator=(JetFile&&) noexcept = default;
JetFile::~JetFile() = default;

JetFile JetFile::open(const QString& path)
{
    const QString resolved = PathResolver::resolve(path);
    // Checked before mdb_open so libmdb never sees a file without the signature.
    checkSignature(resolved);
    auto handle = std::make_unique<Handle>();
    handle->mdb = mdb_open(QFile::encodeName(resolved).constData(), MDB_NOFLAGS);
    if (!handle->mdb || !mdb_read_catalog(handle->mdb, MDB_ANY))
        throw DbError(QStringLiteral("Veritabanı dosyası açılamadı: %1").arg(displayName(resolved)));
    // convert parses dates in this format with Qt::ISODate and compares Booleans with "1";
    // changing either setting here breaks convert.
    mdb_set_date_fmt(handle->mdb, "%Y-%m-%dT%H:%M:%S");
    mdb_set_boolean_fmt_numbers(handle->mdb);
    mdb_set_bind_size(handle->mdb, kBindSize);
    return JetFile(std::move(handle), resolved);
}

QStringList JetFile::tableNames() const
{
    QStringList names;
    MdbHandle* mdb = handle_->mdb;
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (mdb_is_user_table(entry))
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

JetTable JetFile::readTable(const QString& name) const
{
    MdbHandle* mdb = handle_->mdb;
    MdbCatalogEntry* found = nullptr;
    // Stops at the first table entry whose name matches without regard to case; entries of other
    // object types are skipped even when their name matches.
    for (guint i = 0; i < mdb->num_catalog && !found; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE
            && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
            found = entry;
    }
    if (!found)
        throw DbError(QStringLiteral("Tablo bulunamadı: %1").arg(name));

    // The deleter frees the table definition on every exit, including the throws below.
    std::unique_ptr<MdbTableDef, TableDefDeleter> table(mdb_read_table(found));
    if (!table || !mdb_read_columns(table.get()))
        throw DbError(QStringLiteral("Tablo okunamadı: %1").arg(name));
    mdb_rewind_table(table.get());

    const unsigned int n = table->num_cols;
    JetTable out;
    // One buffer of kBindSize bytes plus one per column, so a ten-column table takes about 2.5 MB
    // while it is read.
    std::vector<std::vector<char>> values(n, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(n, 0);
    for (unsigned int c = 0; c < n; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        out.columns << QString::fromUtf8(col->name);
        // libmdb numbers bound columns from 1.
        mdb_bind_column(table.get(), int(c) + 1, values[c].data(), &lengths[c]);
    }

    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(table.get())) {
        // Binding gives NULL and empty text alike as ""; the row's null mask tells them apart.
        std::vector<bool> isNull(n, false);
        int start = 0;
        size_t size = 0;
        // mdb_fetch_row has already advanced cur_row, so the row just fetched is cur_row - 1; when
        // it cannot be found, every column is taken as present.
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) == 0) {
            // A damaged row may claim more columns than there are.
            const int cracked = qMin(mdb_crack_row(table.get(), start, size, fields.data()), int(fields.size()));
            for (int f = 0; f < cracked; ++f)
                if (fields[f].colnum >= 0 && unsigned(fields[f].colnum) < n)
                    isNull[fields[f].colnum] = fields[f].is_null;
        }
        QVariantList row;
        row.reserve(n);
        for (unsigned int c = 0; c < n; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
            // A Boolean column is never reported as NULL; its bound text decides between false and
            // true.
            if (isNull[c] && col->col_type != MDB_BOOL)
                row << QVariant();
            else
                row << convert(mdb, col, values[c].data(), lengths[c]);
        }
        out.rows << row;
    }
    return out;
}

QString JetFile::firstRowText(const QString& path, const QString& table, const QString& column)
{
    const JetTable t = open(path).readTable(table);
    qsizetype index = -1;
    for (qsizetype i = 0; i < t.columns.size() && index < 0; ++i)
        if (t.columns[i].compare(column, Qt::CaseInsensitive) == 0)
            index = i;
    if (index < 0)
        throw DbError(QStringLiteral("Alan bulunamadı: %1").arg(column));
    if (t.rows.isEmpty())
        return {};
    // QVariant::toString turns NULL into empty text and a Boolean into "true" or "false".
    return t.rows.first().value(index).toString();
}

} // namespace platform
