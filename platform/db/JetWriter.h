#pragma once
// Writes a small Jet 4 database file (".mdb") holding one user table of counter and text
// columns, readable by libmdb and the tools built on it. No indexes, no properties.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace platform {

struct JetColumnDef {
    enum class Type {
        Counter, // long integer autonumber
        Text,    // Unicode text of at most `length` characters (1..255)
        Ole,     // long binary; only NULL is written (empty text counts as NULL)
    };
    QString name;
    Type type = Type::Text;
    int length = 255;
};

class JetWriter {
public:
    // "Id:counter,Kullanici:text:50,Resim:ole"; a text column without a length holds 255
    // characters. A malformed list: AppError.
    static QList<JetColumnDef> parseColumns(const QString& columns);

    // One row of comma-separated values: "\," is a comma, "\\" a backslash, "\t" and "\n" a tab
    // and a line break; a value written as \N alone is NULL. A counter left empty or NULL
    // takes the next number.
    static QVariantList parseRow(const QString& line);

    // The file's bytes. Rows hold one value per column (missing trailing values are NULL): a
    // counter takes a whole number, or NULL for the next number; a text any string, or NULL.
    // Bad names, values or sizes: AppError.
    static QByteArray build(const QString& table, const QList<JetColumnDef>& columns,
                            const QList<QVariantList>& rows);
    // build() written to path, replacing it; a write failure: FileError.
    static void write(const QString& path, const QString& table,
                      const QList<JetColumnDef>& columns, const QList<QVariantList>& rows);
};

} // namespace platform
