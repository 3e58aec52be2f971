#pragma once
// A terminal under test: a working folder with the embedded database (schema + the test's
// rows), the two settings files pointing at it, and the program's windows created as the
// program creates them. startUp() shows the main window, which runs the start-up.
#include "TestDb.h"

#include "platform/db/AdminPasswordSource.h"

#include <QString>
#include <QStringList>

class TLogin1;

namespace test {

// The administrator password a test terminal's login accepts.
inline const QString kAdminPassword = QStringLiteral("9999");

// Logs in on the login dialog as a user does: types the password and presses "Giriş".
void logIn(TLogin1& login, const QString& password = kAdminPassword);

class TestTerminal {
public:
    // rows: the test's own SQL rows on top of the schema.
    explicit TestTerminal(const QString& rows = {}, const QString& firm = QStringLiteral("TEST"));
    ~TestTerminal();
    TestTerminal(const TestTerminal&) = delete;
    TestTerminal& operator=(const TestTerminal&) = delete;

    TestDb& testDb() { return db_; }
    platform::Database& db() { return db_.db(); }
    QString dir() const { return db_.dir(); }

    // Writes one key into a profile file of the working folder (".\Kelvora.INI", ...).
    void setIni(const QString& file, const QString& section, const QString& key,
                const QString& value);
    // Creates the windows (once) and shows the main window, which runs the start-up.
    void startUp();
    // Ends the program's windows and starts them again on the same folder and database.
    void restart();
    void createForms();

private:
    TestDb db_;
    platform::FixedAdminPasswordSource admin_{kAdminPassword};
    platform::AdminPasswordSource* previousAdmin_ = nullptr;
    bool created_ = false;
};

// The value of one column of the first row a statement returns (a quick database check).
QVariant scalar(platform::Database& db, const QString& sql);
// Every row a statement returns, its columns as the fields read them joined by "|".
QStringList rows(platform::Database& db, const QString& sql);

} // namespace test
