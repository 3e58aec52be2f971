/*
 * Sets up a terminal under test on top of a TestDb. The constructor installs a fixed admin
 * password source and points the program directory and Dunmar.INI at the test's folder.
 * createForms, startUp and restart build and show the program's windows, and the destructor
 * destroys them and restores the previous password source and program directory. Free helpers log
 * in on the login dialog and read query results as text.
 */
#include "TestTerminal.h"

#include "kelvora/Forms.h"
#include "kelvora/front/Kelvo.h"
#include "kelvora/front/Login.h"
#include "ui_Login.h"
#include "platform/db/Query.h"
#include "platform/ini/ProfileFile.h"
#include "platform/os/PathResolver.h"

#include <QCoreApplication>

namespace test {

TestTerminal::TestTerminal(const QString& rows, const QString& firm)
    : db_(rows, TestDb::Schema::Full, firm)
    , previousAdmin_(platform::AdminPasswordSource::setInstance(&admin_))
{
    // The window-position file lies beside the program: keep it in the test's folder.
    platform::PathResolver::setProgramDir(db_.dir());
    setIni(QStringLiteral("Dunmar.INI"), QStringLiteral("MSSQL"), QStringLiteral("Sunucu"),
           QStringLiteral("."));
    // The firm is the same name TestDb used for DM_<firm>.db, so the program opens the file the
    // test made.
    setIni(QStringLiteral("Dunmar.INI"), QStringLiteral("MSSQL"), QStringLiteral("Firma"), firm);
}

TestTerminal::~TestTerminal()
{
    // Forms are destroyed only if this terminal created them.
    if (created_)
        kelvora::destroyForms();
    platform::AdminPasswordSource::setInstance(previousAdmin_);
    platform::PathResolver::setProgramDir({});
}

void logIn(TLogin1& login, const QString& password)
{
    login.ui->cxTextEdit1->setText(password);
    // The click handler is called directly, as pressing the button would.
    login.RzBitBtn11Click();
}

void TestTerminal::setIni(const QString& file, const QString& section, const QString& key,
                          const QString& value)
{
    platform::ProfileFile(db_.dir() + QLatin1Char('/') + file).writeString(section, key, value);
}

void TestTerminal::createForms()
{
    if (created_)
        return;
    kelvora::initialiseApplication();
    kelvora::createForms();
    // Tests fire the main timer themselves.
    Menu1->Timer1.setInterval(24 * 3600 * 1000);
    created_ = true;
}

void TestTerminal::startUp()
{
    createForms();
    Menu1->show();
    // Lets the work queued by showing the window run before startUp returns.
    QCoreApplication::processEvents();
}

void TestTerminal::restart()
{
    // The folder, settings and database stay; only the windows are rebuilt.
    if (created_)
        kelvora::destroyForms();
    created_ = false;
    startUp();
}

QVariant scalar(platform::Database& db, const QString& sql)
{
    platform::Query q(db, sql);
    q.open();
    // An empty result gives an invalid QVariant.
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

QStringList rows(platform::Database& db, const QString& sql)
{
    platform::Query q(db, sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << q.field(i).asString();
        // A row (1, 'a') comes out as "1|a".
        out << cells.join(u'|');
    }
    return out;
}

} // namespace test
