#pragma once
// Read access to Jet 3/4 database files (".mdb") through libmdb.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform {

struct JetTable {
    QStringList columns;
    // One list per row, in column order. NULL is an invalid QVariant; texts are QString, whole
    // numbers qint64, floating numbers double, Booleans bool, dates QDateTime, money and
    // decimals their exact text, binary and OLE data QByteArray.
    QList<QVariantList> rows;
};

class JetFile {
public:
    // Opens path for reading; a name missing under its exact spelling is matched without regard
    // to case. A missing file, one that cannot be read or one that is no Jet database: DbError.
    static JetFile open(const QString& path);

    JetFile(JetFile&&) noexcept;
    JetFile& operator=(JetFile&&) noexcept;
    ~JetFile();

    const QString& path() const { return path_; }
    // The user tables, in catalog order.
    QStringList tableNames() const;
    // Every row of the table (its name matched without regard to case); unknown table: DbError.
    JetTable readTable(const QString& name) const;

    // The text of column in the first row of table; NULL or an empty table gives empty text.
    // An unknown column is a DbError, as is anything open() or readTable() refuse.
    static QString firstRowText(const QString& path, const QString& table, const QString& column);

private:
    struct Handle;
    JetFile(std::unique_ptr<Handle> handle, QString path);

    std::unique_ptr<Handle> handle_;
    QString path_;
};

} // namespace platform
