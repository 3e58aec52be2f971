/*
 * Checks the reading side of JetFile. The first test opens a Jet file from outside the project.
 * There, open lists the user tables and leaves out the system ones. readTable and firstRowText
 * match table and column names without regard to case, and they raise DbError for a table or
 * column that is not there. The second test passes open an absent file, a file of text, an empty
 * file, a file of zeros and a folder, and expects DbError with a non-empty message for each.
 */
#include "platform/db/JetFile.h"
#include "platform/ui/AppError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::DbError;
using platform::JetFile;

namespace {

// The path is fixed at build time from KELVORA_SOURCE_DIR, so a checkout without the fixture makes
// the first test skip instead of fail.
const QString kForeignFile =
    QStringLiteral(KELVORA_SOURCE_DIR "/../shared/fixtures/jet/testUnicodeCompV2003.mdb");

} // namespace

// A file this project did not write, with compressed Unicode text in several scripts.
TEST(JetReader, ReadsForeignFileWithCompressedUnicode)
{
    if (!QFile::exists(kForeignFile))
        GTEST_SKIP() << "fixture not present: " << kForeignFile.toStdString();

    JetFile file = JetFile::open(kForeignFile);
    EXPECT_TRUE(file.tableNames().contains("Table"));
    EXPECT_FALSE(file.tableNames().contains("MSysObjects"));

    // A lowercase "table" finds the table listed as "Table", so lookup ignores case.
    const platform::JetTable t = file.readTable("table");
    ASSERT_EQ(t.columns, QStringList({"ID", "Unicode"}));
    ASSERT_GE(t.rows.size(), 3);
    EXPECT_EQ(t.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(t.rows[0][1].toString(), QString("only ascii chars"));
    QStringList texts;
    for (const QVariantList& r : t.rows)
        texts << r[1].toString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("ääkkösiä")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Мир")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("漢字仮名交じり文")));

    // "unicode" finds the column "Unicode", and the result is the text of the first row only.
    EXPECT_EQ(JetFile::firstRowText(kForeignFile, "Table", "unicode"), QString("only ascii chars"));
    EXPECT_THROW(JetFile::firstRowText(kForeignFile, "Table", "Nope"), DbError);
    EXPECT_THROW(file.readTable("Nope"), DbError);
}

TEST(JetReader, RefusesMissingAndForeignFilesWithDbError)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("text.mdb");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    const QString empty = dir.filePath("empty.mdb");
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Three 4096-byte pages of zeros: long enough to hold a header, but with nothing that marks it
    // as Jet.
    const QString zeros = dir.filePath("zeros.mdb");
    {
        QFile f(zeros);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 * 4096, '\0'));
    }
    // The last path is the temporary folder itself, so open must also refuse a directory.
    for (const QString& path : {dir.filePath("missing.mdb"), text, empty, zeros, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        try {
            JetFile::open(path);
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}
