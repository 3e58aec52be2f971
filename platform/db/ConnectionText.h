#pragma once
// The ADO-style connection text that the start-up builds, and what it maps to here: the
// embedded SQLite file for a local server name, SQL Server through ODBC/FreeTDS otherwise.
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

enum class DbEngine { Sqlite, SqlServer };

class ConnectionText {
public:
    ConnectionText() = default;
    explicit ConnectionText(const QString& text);

    const QString& text() const { return text_; }

    // A value as a connection text holds it: as it is when plain, else in braces with "}"
    // doubled, so that a ";", "=", quote or edge blank inside stays part of the one value.
    static QString quote(const QString& value);

    // Value of a key, matched without regard to case; the first occurrence wins. "" if missing.
    QString value(const QString& key) const;
    bool has(const QString& key) const;

    QString dataSource() const { return value(QStringLiteral("Data Source")); }
    QString catalog() const { return value(QStringLiteral("Initial Catalog")); }
    QString user() const { return value(QStringLiteral("User ID")); }
    QString password() const { return value(QStringLiteral("Password")); }
    bool integratedSecurity() const;

    DbEngine engine() const;

    // Embedded engine: "<Initial Catalog>.db", relative to the working directory.
    QString sqliteFileName() const;

    // SQL Server: the parts of Data Source ("host", "host\instance", "host,port").
    QString serverHost() const;
    QString serverInstance() const;
    int serverPort() const; // 1433 unless given; 0 when an instance names the server

    // The ODBC driver text. The masked form shows "PWD=***" and is the only one to log.
    QString odbcText() const;
    QString odbcTextMasked() const;

private:
    QString odbc(bool withPassword) const;

    QString text_;
    QList<QPair<QString, QString>> pairs_;
};

} // namespace platform
