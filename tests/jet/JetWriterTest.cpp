/*
 * Writes Jet files with JetWriter and checks them mostly through JetFile, and also through the
 * external mdb-export and mdb-tables tools and the project's jetwrite program when these are
 * present. parseColumns turns "name:type[:length]" lists into column definitions, parseRow splits
 * a text line with backslash escapes, and write or build turn both into a file. The AdminPassword
 * tests point JetAdminPasswordSource at a Sirket.MDB in the working directory, which WorkingDir
 * swaps for an empty temporary folder. They also check that setInstance replaces the process-wide
 * source and hands back the one it replaced.
 */
#include "platform/db/AdminPasswordSource.h"
#include "platform/db/JetFile.h"
#include "platform/db/JetWriter.h"
#include "platform/ui/AppError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::AppError;
using platform::DbError;
using platform::JetColumnDef;
using platform::JetFile;
using platform::JetWriter;

namespace {

const QString kTurkish = QString::fromUtf8("Çığ köfte İşkembe şğü");

// The columns the terminal's "Sirket.MDB" has.
QList<JetColumnDef> userColumns()
{
    // Seven columns: a counter, five text columns of length 50 or 255, and an ole column.
    // RefusesBadDefinitionsAndValues shows the ole column takes no data.
    return JetWriter::parseColumns(
        "Id:counter,Kullanici:text:50,Parola:text:50,Mesaj:text:255,Durum:text:50,"
        "Yetki:text:255,Resim:ole");
}

// Runs the test in a folder of its own, as the terminal runs in its working directory.
class WorkingDir {
public:
    // before_ is filled from the current path before the body moves into dir_. dir_ is declared
    // first, so it is destroyed last, after the destructor has already left the folder.
    WorkingDir() : before_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~WorkingDir() { QDir::setCurrent(before_); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString before_;
};

QString findTool(const char* name)
{
    // Returns an empty string when the tool is not on PATH, and the tests that use it skip on
    // that.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

} // namespace

TEST(JetWriter, ReadBackKeepsTextNullsAndCounters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sirket.MDB");
    // The rows carry 7, 6 and 3 values against 7 columns, so short rows must be padded with NULL.
    // Row 1 names its counter explicitly and rows 0 and 2 leave it empty.
    const QList<QVariantList> rows{
        {QVariant(), "admin", kTurkish, "a, b; \"c\"", "", QVariant(), QVariant()},
        {7, QString::fromUtf8("garson ÖÜ"), "42", QVariant(), "Aktif", "x"},
        {QVariant(), "üçüncü", QVariant()},
    };
    JetWriter::write(path, "Kullanici", userColumns(), rows);

    JetFile file = JetFile::open(path);
    EXPECT_EQ(file.tableNames(), QStringList{"Kullanici"});
    const platform::JetTable t = file.readTable("Kullanici");
    EXPECT_EQ(t.columns, QStringList({"Id", "Kullanici", "Parola", "Mesaj", "Durum", "Yetki",
                                      "Resim"}));
    ASSERT_EQ(t.rows.size(), 3);
    // A counter left empty follows the highest number so far.
    EXPECT_EQ(t.rows[0][0].toLongLong(), 1);
    // Worked example: the empty counter in row 0 gets 1, row 1 sets 7, and the empty counter in
    // row 2 continues from the highest so far to 8.
    EXPECT_EQ(t.rows[1][0].toLongLong(), 7);
    EXPECT_EQ(t.rows[2][0].toLongLong(), 8);
    EXPECT_EQ(t.rows[0][2].toString(), kTurkish);
    EXPECT_EQ(t.rows[0][3].toString(), QString("a, b; \"c\""));
    // Empty text and NULL stay apart.
    EXPECT_TRUE(t.rows[0][4].isValid());
    // Row 0 stores "" in Durum and QVariant() in Yetki, and the first reads back valid while the
    // second reads back invalid.
    EXPECT_EQ(t.rows[0][4].toString(), QString(""));
    EXPECT_FALSE(t.rows[0][5].isValid());
    EXPECT_FALSE(t.rows[0][6].isValid());
    EXPECT_EQ(t.rows[1][1].toString(), QString::fromUtf8("garson ÖÜ"));
    EXPECT_FALSE(t.rows[1][3].isValid());
    EXPECT_FALSE(t.rows[2][2].isValid()); // missing trailing values are NULL
    EXPECT_FALSE(t.rows[2][6].isValid());

    // Lowercase table and uppercase column names still find the Turkish password of the first row.
    EXPECT_EQ(JetFile::firstRowText(path, "kullanici", "PAROLA"), kTurkish);
}

TEST(JetWriter, ManyRowsSpanSeveralPages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("many.mdb");
    QList<QVariantList> rows;
    for (int i = 0; i < 1500; ++i)
        rows << QVariantList{QVariant(), QString("kullanıcı %1 ").arg(i) + QString(i % 200, u'ş')};
    JetWriter::write(path, "Kayit", JetWriter::parseColumns("No:counter,Ad:text:255"), rows);

    const platform::JetTable t = JetFile::open(path).readTable("Kayit");
    ASSERT_EQ(t.rows.size(), rows.size());
    // Samples the first and last rows and the neighbours of 255. A row lost or doubled where a
    // page ends would show here as a counter that is not i + 1.
    for (int i : {0, 254, 255, 256, 777, 1499}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.rows[i][0].toLongLong(), i + 1);
        EXPECT_EQ(t.rows[i][1], rows[i][1]);
    }
}

TEST(JetWriter, RefusesBadDefinitionsAndValues)
{
    struct Case {
        const char* what;
        QString table;
        QString columns;
        QVariantList row;
    };
    // Each case goes only through build, so nothing is written to disk. "Ad" and "AD" count as the
    // same name, so column names are compared without case. Length 256 is refused, while 255 is
    // used elsewhere, and an empty table name or one of the system tables is refused as well.
    const Case cases[] = {
        {"text longer than its column", "T", "Id:counter,Ad:text:3", {1, "abcd"}},
        {"counter that is no number", "T", "Id:counter", {"x"}},
        {"counter below one", "T", "Id:counter", {0}},
        {"more values than columns", "T", "Id:counter", {1, "a"}},
        {"data in a picture column", "T", "Id:counter,Resim:ole", {1, "abc"}},
        {"two columns of one name", "T", "Ad:text,AD:text", {}},
        {"system table name", "MSysObjects", "Id:counter", {}},
        {"empty table name", "", "Id:counter", {}},
        {"text length out of range", "T", "Ad:text:256", {}},
        {"unknown column type", "T", "Ad:date", {}},
        {"column without type", "T", "Ad", {}},
        {"text length no number", "T", "Ad:text:x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(JetWriter::build(c.table, JetWriter::parseColumns(c.columns), {c.row}),
                     AppError);
    }
}

TEST(JetWriter, ParsesRowsWithEscapes)
{
    struct Case {
        QString line;
        QVariantList want;
    };
    // Worked escapes: "a\\,b" is one field "a,b". A field that is exactly "\\N" is NULL. "\\\\N"
    // is the text "\\N". Inside other text "\\N" just gives "N". ",," gives three empty strings. A
    // trailing lone backslash is kept.
    const Case cases[] = {
        {"1,admin,secret", {"1", "admin", "secret"}},
        {"a\\,b,c", {"a,b", "c"}},
        {"\\\\N,\\N,x\\N", {"\\N", QVariant(), "xN"}},
        {",,", {"", "", ""}},
        {"tab\\there\\nline", {"tab\there\nline"}},
        {QString::fromUtf8("Çığ,İş"), {QString::fromUtf8("Çığ"), QString::fromUtf8("İş")}},
        {"end\\", {"end\\"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QVariantList got = JetWriter::parseRow(c.line);
        ASSERT_EQ(got.size(), c.want.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].isValid(), c.want[i].isValid()) << i;
            EXPECT_EQ(got[i].toString(), c.want[i].toString()) << i;
        }
    }
}

TEST(JetWriter, ExportToolSeesTheSameRows)
{
    const QString exporter = findTool("mdb-export");
    if (exporter.isEmpty())
        GTEST_SKIP() << "mdb-export is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("Sirket.MDB");
    JetWriter::write(path, "Kullanici", userColumns(),
                     {{QVariant(), "admin", "1234", QString::fromUtf8("Hoş geldiniz, yönetici")},
                      {QVariant(), kTurkish, "o'ne", QVariant(), "Pasif"}});

    QProcess p;
    p.start(exporter, {path, "Kullanici"});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // As the expected text shows, mdb-export prints counters bare, quotes text, leaves NULL fields
    // empty, and keeps a single quote inside text as it is.
    const QString want = QString::fromUtf8(
        "Id,Kullanici,Parola,Mesaj,Durum,Yetki,Resim\n"
        "1,\"admin\",\"1234\",\"Hoş geldiniz, yönetici\",,,\n"
        "2,\"Çığ köfte İşkembe şğü\",\"o'ne\",,\"Pasif\",,\n");
    EXPECT_EQ(out, want);

    const QString tables = findTool("mdb-tables");
    if (!tables.isEmpty()) {
        // "-1" asks for one table per line, and the only one listed must be Kullanici, so no
        // system table shows.
        p.start(tables, {"-1", path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString("Kullanici"));
    }
}

TEST(JetWriter, CommandLineToolWritesTheFile)
{
    // Built under KELVORA_BINARY_DIR, and skipped when the build did not produce it.
    const QString tool = QStringLiteral(KELVORA_BINARY_DIR "/tools/jetwrite");
    if (!QFile::exists(tool))
        GTEST_SKIP() << "jetwrite is not built: " << tool.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("Sirket.MDB");
    QProcess p;
    // The leading empty field leaves Id to the counter, which gives 1 and then 2. "a\\,b" becomes
    // "a,b", "\\N" makes Yetki NULL, and the second row is short, so its missing values are NULL.
    p.start(tool, {path, "Kullanici",
                   "Id:counter,Kullanici:text:50,Parola:text:50,Mesaj:text:255,Durum:text:50,"
                   "Yetki:text:255,Resim:ole",
                   "--row", QString::fromUtf8(",Yönetici,9999,a\\,b,Aktif,\\N,"),
                   "--row", ",garson,1111"});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const platform::JetTable t = JetFile::open(path).readTable("Kullanici");
    ASSERT_EQ(t.rows.size(), 2);
    EXPECT_EQ(t.rows[0][1].toString(), QString::fromUtf8("Yönetici"));
    EXPECT_EQ(t.rows[0][2].toString(), QString("9999"));
    EXPECT_EQ(t.rows[0][3].toString(), QString("a,b"));
    EXPECT_FALSE(t.rows[0][5].isValid());
    EXPECT_EQ(t.rows[1][0].toLongLong(), 2);

    // "uzun" has four characters but Ad holds two, so the tool must exit with a non-zero code and
    // leave no file behind.
    p.start(tool, {dir.filePath("bad.mdb"), "Kullanici", "Id:counter,Ad:text:2", "--row", ",uzun"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.mdb")));
}

TEST(AdminPassword, FirstRowOfKullaniciInWorkingDirectory)
{
    WorkingDir wd;
    platform::JetAdminPasswordSource source;

    // No file: a database error, as on every login attempt.
    EXPECT_THROW(source.password(), DbError);

    // Written under another case: found all the same.
    JetWriter::write(wd.file("sirket.mdb"), "Kullanici", userColumns(),
                     {{QVariant(), "admin", kTurkish}, {QVariant(), "ikinci", "başka"}});
    // The file was written as "sirket.mdb", and the source still finds it, so the name is matched
    // without regard to case.
    EXPECT_EQ(source.password(), kTurkish);

    JetWriter::write(wd.file("sirket.mdb"), "Kullanici", userColumns(),
                     {{QVariant(), "admin", QVariant()}, {QVariant(), "ikinci", "başka"}});
    // A NULL password in the first row, and further down a table with no rows at all, both give an
    // empty string instead of an error.
    EXPECT_EQ(source.password(), QString());

    JetWriter::write(wd.file("sirket.mdb"), "Kullanici", userColumns(), {});
    EXPECT_EQ(source.password(), QString());

    // A file without the table is unreadable for this purpose.
    JetWriter::write(wd.file("sirket.mdb"), "Baska", userColumns(), {{1, "a", "b"}});
    // The file exists but has no Kullanici table, which counts as a database error just like a
    // missing file.
    EXPECT_THROW(source.password(), DbError);
}

TEST(AdminPassword, InstalledSourceReplacesTheFile)
{
    WorkingDir wd;
    platform::FixedAdminPasswordSource fixed("0000");
    // setInstance returns the source it replaces, and the test keeps it so it can put that source
    // back.
    platform::AdminPasswordSource* before = platform::AdminPasswordSource::setInstance(&fixed);
    EXPECT_EQ(platform::AdminPasswordSource::instance().password(), QString("0000"));
    platform::AdminPasswordSource::setInstance(before);
    // With the previous source back, the empty working folder makes the password read fail again.
    EXPECT_THROW(platform::AdminPasswordSource::instance().password(), DbError);
}
