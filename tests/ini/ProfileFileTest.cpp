/*
 * Exercises ProfileFile, the settings-file reader and writer, and the Windows-1254 codec against
 * real files in a temporary directory. Each test writes raw bytes with put(), builds a ProfileFile
 * on the path, and checks the typed reads or the exact bytes left after writes. The cases fix the
 * parsing rules (case-insensitive, trimmed names; the value after the first '='; enclosing quotes
 * dropped; strict integers) and the rewrite rules (keys replaced in place, new keys and sections
 * appended, line-break style kept, 1254 files rewritten as UTF-8). They also fix what is refused:
 * reads create nothing, failed writes throw FileError, and a path that is no regular file or is
 * too large reads as missing.
 */
#include "platform/ini/ProfileFile.h"
#include "platform/ini/TextCodec.h"
#include "platform/ui/AppError.h"
#include "support/NotAFile.h"
#include "support/ScriptedDialogs.h"
#include "support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using platform::ProfileFile;

namespace {

// Every test gets its own QTemporaryDir, and each helper defaults to Kelvora.INI inside it.
class ProfileFileTest : public ::testing::Test {
protected:
    QString file(const QString& name = QStringLiteral("Kelvora.INI")) const { return dir.filePath(name); }

    void put(const QByteArray& bytes, const QString& name = QStringLiteral("Kelvora.INI")) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Gives an empty array when the file cannot be opened, so a test can tell that nothing was
    // written.
    QByteArray bytes(const QString& name = QStringLiteral("Kelvora.INI")) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString text(const QString& name = QStringLiteral("Kelvora.INI")) const
    {
        return QString::fromUtf8(bytes(name));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ProfileFileTest, SectionAndKeyNamesIgnoreCase)
{
    // Spaces around the key and around the value are trimmed, so "  EkranSure  =  12  " reads as
    // key EkranSure with value 12.
    put("[TANIMLAR]\nyazdir=0\nKASA=Ana Kasa\n  EkranSure  =  12  \n");
    ProfileFile ini(file());
    struct Case { const char* section; const char* key; const char* want; };
    const Case cases[] = {
        {"Tanimlar", "Kasa", "Ana Kasa"},  {"tanimlar", "kasa", "Ana Kasa"},
        {"TaNiMlAr", "YAZDIR", "0"},       {"Tanimlar", "ekransure", "12"},
        {" Tanimlar ", " Kasa ", "Ana Kasa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "yok"), QString::fromUtf8(c.want)) << c.section << "/" << c.key;
    EXPECT_FALSE(ini.readBool("tanimlar", "Yazdir", true));
    EXPECT_EQ(ini.readInteger("TANIMLAR", "EKRANSURE", 0), 12);
}

TEST_F(ProfileFileTest, IntegersThatAreNoNumbersReadAsTheDefault)
{
    struct Case { const char* line; int want; };
    // After trimming and dropping quotes, only an optional sign and decimal digits count. "007"
    // gives 7, while "1,5", "1.000", "0x10" and "12abc" give the default. 2147483647 fits an int,
    // and one more overflows and falls back to 99.
    const Case cases[] = {
        {"Deger=7", 7},      {"Deger= 7 ", 7},    {"Deger=-3", -3},    {"Deger=+4", 4},
        {"Deger=0", 0},      {"Deger=007", 7},    {"Deger=abc", 99},   {"Deger=true", 99},
        {"Deger=", 99},      {"Deger=12abc", 99}, {"Deger=1,5", 99},   {"Deger=1.000", 99},
        {"Deger=0x10", 99},  {"Deger=2147483647", 2147483647},         {"Deger=2147483648", 99},
        {"Deger=\"5\"", 5},  {"Diger=5", 99},
    };
    for (const auto& c : cases) {
        put(QByteArray("[Tanimlar]\n") + c.line + "\n");
        EXPECT_EQ(ProfileFile(file()).readInteger("Tanimlar", "Deger", 99), c.want) << c.line;
    }
}

TEST_F(ProfileFileTest, BooleansAreIntegersOtherThanZero)
{
    struct Case { const char* line; bool def; bool want; };
    // A value that is not an integer, such as "abc", "true" or an empty string, gives whichever
    // default is passed. Any integer other than zero reads as true.
    const Case cases[] = {
        {"Yazdir=1", false, true},  {"Yazdir=0", true, false},   {"Yazdir=2", false, true},
        {"Yazdir=-1", false, true}, {"Yazdir=abc", true, true},  {"Yazdir=abc", false, false},
        {"Yazdir=true", false, false}, {"Yazdir=", true, true},  {"Baska=0", true, true},
    };
    for (const auto& c : cases) {
        put(QByteArray("[Tanimlar]\n") + c.line + "\n");
        EXPECT_EQ(ProfileFile(file()).readBool("Tanimlar", "Yazdir", c.def), c.want) << c.line << " default " << c.def;
    }
}

TEST_F(ProfileFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    // A missing file gives every default, for all three typed reads.
    ProfileFile none(file("Yok.INI"));
    EXPECT_EQ(none.readString("Tanimlar", "Kasa", "Merkez Kasa"), "Merkez Kasa");
    EXPECT_EQ(none.readInteger("Tanimlar", "EkranSure", 0), 0);
    EXPECT_TRUE(none.readBool("Tanimlar", "Yazdir", true));

    put("[Tanimlar]\nKasa=\n[MSSQL]\nSunucu=.\n");
    ProfileFile ini(file());
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", "Merkez Kasa"), "") << "a present empty value is not absent";
    EXPECT_EQ(ini.readString("Tanimlar", "Depo", "Merkez Depo"), "Merkez Depo");
    EXPECT_EQ(ini.readString("Baska", "Sunucu", "x"), "x");
    EXPECT_EQ(ini.readString("MSSQL", "Sunucu", "x"), ".");
}

TEST_F(ProfileFileTest, FirstWriteCreatesTheFileWithKeysInWriteOrder)
{
    ProfileFile ini(file());
    // The first write creates the file with a section header, and each later key of that section
    // is appended below it.
    ini.writeString("Tanimlar", "Kasa", "Merkez Kasa");
    ini.writeString("Tanimlar", "EkranSure", "5");
    ini.writeString("Tanimlar", "Arabirim", "dmveskomssql.exe");
    ini.writeString("Tanimlar", "TartiFlag", "27");
    ini.writeBool("Tanimlar", "Yazdir", true);
    ini.writeString("Tanimlar", "Depo", "Merkez Depo");
    EXPECT_EQ(text(), "[Tanimlar]\n"
                      "Kasa=Merkez Kasa\n"
                      "EkranSure=5\n"
                      "Arabirim=dmveskomssql.exe\n"
                      "TartiFlag=27\n"
                      "Yazdir=1\n"
                      "Depo=Merkez Depo\n");

    // The lower-case names find the existing section and key. The stored spelling EkranSure is
    // kept; only the value changes.
    ini.writeString("tanimlar", "ekransure", "10");
    ini.writeBool("Tanimlar", "Yazdir", false);
    EXPECT_EQ(text(), "[Tanimlar]\n"
                      "Kasa=Merkez Kasa\n"
                      "EkranSure=10\n"
                      "Arabirim=dmveskomssql.exe\n"
                      "TartiFlag=27\n"
                      "Yazdir=0\n"
                      "Depo=Merkez Depo\n");
    // Keys come back in file order with the spelling stored in the file, not the spelling of the
    // lookup.
    EXPECT_EQ(ini.keys("TANIMLAR"),
              QStringList({"Kasa", "EkranSure", "Arabirim", "TartiFlag", "Yazdir", "Depo"}));
}

TEST_F(ProfileFileTest, RewriteKeepsCommentsOtherSectionsAndOrder)
{
    put("; terminal ayarlari\n"
        "[MSSQL]\n"
        "Sunucu=SRV\\SQL\n"
        "\n"
        "[Tanimlar]\n"
        "; kasa adi\n"
        "Kasa = Bar Kasa\n"
        "Yazdir=1\n"
        "\n"
        "[Son]\n"
        "x=1\n");
    ProfileFile ini(file());
    // The spaces around '=' on the old Kasa line are not kept: the rewritten line is "Kasa=Teras".
    ini.writeString("Tanimlar", "Kasa", "Teras");
    // A new key goes after the section's last key line, ahead of the blank line that separates it
    // from [Son].
    ini.writeString("Tanimlar", "Depo", "Ana Depo");
    // A section that does not exist is appended at the end of the file, after a blank line.
    ini.writeInteger("Yeni", "Sayi", -4);
    // "mssql" matches [MSSQL], so Firma is added to that section rather than starting a new one.
    ini.writeString("mssql", "Firma", "01");
    EXPECT_EQ(text(), "; terminal ayarlari\n"
                      "[MSSQL]\n"
                      "Sunucu=SRV\\SQL\n"
                      "Firma=01\n"
                      "\n"
                      "[Tanimlar]\n"
                      "; kasa adi\n"
                      "Kasa=Teras\n"
                      "Yazdir=1\n"
                      "Depo=Ana Depo\n"
                      "\n"
                      "[Son]\n"
                      "x=1\n"
                      "\n"
                      "[Yeni]\n"
                      "Sayi=-4\n");
    EXPECT_EQ(ini.readInteger("yeni", "sayi", 0), -4);
}

TEST_F(ProfileFileTest, WindowsLineBreaksAreKept)
{
    put("[Tanimlar]\r\nKasa=A\r\n");
    ProfileFile ini(file());
    // The file's CRLF breaks are used for the new line, so no mixed line endings appear.
    ini.writeString("Tanimlar", "Depo", "B");
    EXPECT_EQ(bytes(), "[Tanimlar]\r\nKasa=A\r\nDepo=B\r\n");
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", ""), "A");
}

TEST_F(ProfileFileTest, ValueIsEverythingAfterTheFirstEquals)
{
    // Lines whose first non-blank character is ';' are comments, even when indented. A ';' inside
    // a value is kept, and only the trailing spaces are trimmed.
    put("[Tanimlar]\n"
        ";Kasa=yorum\n"
        "Kasa = a=b;c,d ; not a comment \n"
        "Bos=\n"
        "  ;Depo=yorum\n");
    ProfileFile ini(file());
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", ""), "a=b;c,d ; not a comment");
    EXPECT_EQ(ini.readString("Tanimlar", "Depo", "yok"), "yok");

    const QString odd = QStringLiteral("x=1;y,2 =;");
    ini.writeString("Tanimlar", "Garip", odd);
    EXPECT_EQ(ini.readString("Tanimlar", "Garip", ""), odd);
    // Line breaks inside a value are written as spaces, with "\r\n" counting as one break, so
    // "bir\nik\r\ni" reads back as "bir ik i".
    ini.writeString("Tanimlar", "Satir", "bir\nik\r\ni");
    EXPECT_EQ(ini.readString("Tanimlar", "Satir", ""), "bir ik i") << "a line break cannot end up as a line";
}

TEST_F(ProfileFileTest, EnclosingQuotesAreDroppedOnRead)
{
    struct Case { const char* stored; const char* want; };
    // Quotes are dropped only when the same quote character opens and closes a value of at least
    // two characters. A lone quote, an unclosed quote or mixed quotes stay as written.
    const Case cases[] = {
        {"\"Merkez Kasa\"", "Merkez Kasa"}, {"'Merkez Kasa'", "Merkez Kasa"},
        {"\" bosluk \"", " bosluk "},       {"\"\"", ""},
        {"\"yarim", "\"yarim"},             {"\"karisik'", "\"karisik'"},
        {"\"", "\""},                      {"ic \"tirnak\" var", "ic \"tirnak\" var"},
    };
    for (const auto& c : cases) {
        put(QByteArray("[T]\nk=") + c.stored + "\n");
        EXPECT_EQ(ProfileFile(file()).readString("T", "k", "def"), QString::fromUtf8(c.want)) << c.stored;
    }
}

TEST_F(ProfileFileTest, Windows1254FileIsReadAndRewrittenAsUtf8)
{
    // "Şişli Çarşı" and "İğdır" in code page 1254.
    put("[Tanimlar]\r\nKasa=\xDEi\xFEli \xC7\x61r\xFE\xFD\r\nDepo=\xDD\xF0\x64\xFDr\r\n");
    ProfileFile ini(file());
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", ""), QString::fromUtf8("Şişli Çarşı"));
    EXPECT_EQ(ini.readString("Tanimlar", "Depo", ""), QString::fromUtf8("İğdır"));

    ini.writeString("Tanimlar", "TartiFlag", "27");
    // After one write the whole file, including the untouched Kasa and Depo lines, is stored as
    // UTF-8 with the file's CRLF breaks kept.
    EXPECT_EQ(bytes(), QString::fromUtf8("[Tanimlar]\r\nKasa=Şişli Çarşı\r\nDepo=İğdır\r\nTartiFlag=27\r\n").toUtf8());
}

TEST_F(ProfileFileTest, Utf8FileIsReadWithOrWithoutMark)
{
    const QByteArray body = QString::fromUtf8("[Tanımlar]\nKasa=Şişli Çarşı ğüöİı\n").toUtf8();
    // The UTF-8 byte-order mark at the start must not become part of the section name.
    for (const QByteArray& prefix : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        put(prefix + body);
        ProfileFile ini(file());
        EXPECT_EQ(ini.readString(QString::fromUtf8("Tanımlar"), "Kasa", ""), QString::fromUtf8("Şişli Çarşı ğüöİı"))
            << "mark: " << prefix.size();
    }
    ProfileFile ini(file());
    ini.writeString(QString::fromUtf8("Tanımlar"), "Depo", QString::fromUtf8("Üsküdar"));
    EXPECT_EQ(ini.readString(QString::fromUtf8("Tanımlar"), "Depo", ""), QString::fromUtf8("Üsküdar"));
}

TEST_F(ProfileFileTest, FirstMatchingSectionAndKeyWin)
{
    // Names match without case, so [A] and [a] are the same section, and k and K the same key.
    // Only the first match of each is used.
    put("[A]\nk=1\nK=2\n[a]\nk=3\nx=9\n");
    ProfileFile ini(file());
    EXPECT_EQ(ini.readString("A", "k", ""), "1");
    EXPECT_EQ(ini.readString("A", "x", "yok"), "yok") << "only the first section of a name is looked at";
    // Writing "a"/"K" changes the first matching line and keeps its spelling "k". The new x goes
    // into the first [A], even though [a] already holds x=9.
    ini.writeString("a", "K", "5");
    ini.writeString("A", "x", "7");
    EXPECT_EQ(text(), "[A]\nk=5\nK=2\nx=7\n[a]\nk=3\nx=9\n");
    EXPECT_EQ(ini.keys("A"), QStringList({"k", "K", "x"}));
}

TEST_F(ProfileFileTest, OnlyAWriteCreatesTheFile)
{
    ProfileFile ini(file());
    ini.readString("Tanimlar", "Kasa", "");
    ini.readBool("Tanimlar", "Yazdir", true);
    // Queries on a missing file report nothing, and erasing from it writes nothing.
    EXPECT_FALSE(ini.hasSection("Tanimlar"));
    EXPECT_FALSE(ini.hasKey("Tanimlar", "Kasa"));
    ini.eraseKey("Tanimlar", "Kasa");
    EXPECT_FALSE(QFile::exists(file()));

    ini.writeBool("Tanimlar", "Yazdir", false);
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_TRUE(ini.hasKey("TANIMLAR", "yazdir"));
    EXPECT_EQ(text(), "[Tanimlar]\nYazdir=0\n");
}

TEST_F(ProfileFileTest, FailedWriteRaisesFileErrorAndCreatesNoFolder)
{
    // The parent folder yok does not exist. The write must fail rather than create it.
    ProfileFile ini(dir.filePath("yok/Kelvora.INI"));
    EXPECT_THROW(ini.writeString("Tanimlar", "Kasa", "x"), platform::FileError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("yok")));

    QDir(dir.path()).mkdir("Klasor.INI"); // a folder where the file should be
    EXPECT_THROW(ProfileFile(file("Klasor.INI")).writeBool("T", "k", true), platform::FileError);
}

TEST_F(ProfileFileTest, EraseKeyRemovesOnlyThatLine)
{
    put("[T]\na=1\nb=2\nc=3\n");
    ProfileFile ini(file());
    ini.eraseKey("t", "B");
    EXPECT_EQ(text(), "[T]\na=1\nc=3\n");
}

TEST_F(ProfileFileTest, ProgramPathsFindTheFileWhateverItsCase)
{
    put("[Tanimlar]\nKasa=Bar\n", "kelvora.ini");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // A program-style relative path with a backslash and a different case is resolved against the
    // current directory and finds kelvora.ini.
    ProfileFile ini(".\\Kelvora.INI");
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", ""), "Bar");
    ini.writeString("Tanimlar", "Depo", "D");
    QDir::setCurrent(before);
    // The write goes to the file that was found, so no second file with the requested spelling
    // appears.
    EXPECT_FALSE(QFile::exists(file("Kelvora.INI"))) << "the file that was found is the one written";
    EXPECT_EQ(text("kelvora.ini"), "[Tanimlar]\nKasa=Bar\nDepo=D\n");
}

TEST(TextCodec, Windows1254RoundTripAndUnmappableCharacters)
{
    struct Case { const char* utf8; QByteArray cp1254; };
    const Case cases[] = {
        {"ŞşĞğİıÇçÖöÜü", QByteArray("\xDE\xFE\xD0\xF0\xDD\xFD\xC7\xE7\xD6\xF6\xDC\xFC")},
        {"€ 5", QByteArray("\x80 5")},
        {"“a”—b", QByteArray("\x93\x61\x94\x97\x62")},
    };
    for (const auto& c : cases) {
        const QString s = QString::fromUtf8(c.utf8);
        EXPECT_EQ(platform::encodeWindows1254(s), c.cp1254) << c.utf8;
        EXPECT_EQ(platform::decodeWindows1254(c.cp1254), s) << c.utf8;
    }
    // Each character with no place in code page 1254 is written as '?'.
    EXPECT_EQ(platform::encodeWindows1254(QString::fromUtf8("Ð ž ✓ ₺")), QByteArray("? ? ? ?"))
        << "letters outside the Turkish page";
}

// Something other than a settings file under the name: a FIFO (whose open would wait for a
// writer for ever), a device that never ends, a file far larger than any settings file. Each
// reads as a missing file, said once; a write refuses it and leaves it as it was.
TEST_F(ProfileFileTest, WhatIsNoSettingsFileReadsAsMissingAndIsNeverWritten)
{
    // The counter gives every case its own file name, so one case's leftovers cannot affect the
    // next.
    int n = 0;
    for (const test::NotAFileCase& c : test::NotAFileCases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("Kelvora%1.INI").arg(++n));
        // The oversized one holds the key, so that reading it would show.
        ASSERT_TRUE(test::makeNotAFile(c.kind, path, 1024 * 1024 + 1, "[Tanimlar]\nKasa=Bar\n"));
        const QString reason = c.kind == test::NotAFile::Oversized ? QStringLiteral("1 MB'tan büyük")
                                                                   : QStringLiteral("bir dosya değil");
        const QFileInfo before(path);
        // Bounds each case in time, so a read that blocks, as a FIFO open would, fails the run
        // instead of hanging it.
        test::Watchdog dog(std::string("reading a settings file that is a ") + c.name, 3000);
        testsupport::ScriptedDialogs dialogs;
        dialogs.expectInform(path + QStringLiteral(" okunmadı: ") + reason
                             + QStringLiteral(". Varsayılan ayarlar kullanılıyor."));
        ProfileFile ini(path);
        EXPECT_EQ(ini.readString("Tanimlar", "Kasa", "Merkez Kasa"), "Merkez Kasa");
        EXPECT_TRUE(ini.readBool("Tanimlar", "Yazdir", true));
        EXPECT_FALSE(ini.hasSection("Tanimlar"));
        // The dialog check comes after the reads and before the writes, because the writes below
        // report by throwing FileError rather than by informing.
        dialogs.verify();
        try {
            ini.writeString("Tanimlar", "Kasa", "Yeni");
            ADD_FAILURE() << "written";
        } catch (const platform::FileError& e) {
            EXPECT_EQ(e.message(), path + QStringLiteral(" dosyasına yazılamadı: ") + reason);
        }
        // Erasing a key is a write too, and it is refused the same way.
        EXPECT_THROW(ini.eraseKey("Tanimlar", "Kasa"), platform::FileError);
        const QFileInfo after(path);
        // Kind and size are compared, not content, because a FIFO or device cannot be read back
        // the way a file can.
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.size(), before.size());
    }
}

TEST_F(ProfileFileTest, AFileUpToTheBoundIsRead)
{
    QByteArray bytes = "[Tanimlar]\nKasa=Bar\n";
    // The file is exactly 1024 * 1024 bytes: the two lines, then 1048576 minus their size minus 1
    // semicolons, then the newline.
    bytes += QByteArray(1024 * 1024 - bytes.size() - 1, ';') + '\n';
    put(bytes);
    testsupport::ScriptedDialogs noPrompt;
    ProfileFile ini(file());
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", ""), "Bar");
    // "Bir" replaces "Bar" with the same length, so the rewritten file is still at the bound, and
    // it reads back.
    ini.writeString("Tanimlar", "Kasa", "Bir");
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", ""), "Bir");
}

// A file that cannot be read is not replaced by one holding only the key being written.
TEST_F(ProfileFileTest, AnUnreadableFileIsNotOverwritten)
{
    // Permission bits do not stop the root user from reading, so the test cannot fail the read
    // there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    put("[Tanimlar]\nKasa=Bar\nDepo=D\n");
    // Write-only permission makes the read fail while a write could still open the file.
    QFile::setPermissions(file(), QFileDevice::WriteOwner);
    testsupport::ScriptedDialogs noPrompt;
    ProfileFile ini(file());
    EXPECT_EQ(ini.readString("Tanimlar", "Kasa", "Merkez Kasa"), "Merkez Kasa");
    // Since the file could not be read, the write throws instead of replacing the file with one
    // holding only Kasa.
    EXPECT_THROW(ini.writeString("Tanimlar", "Kasa", "Yeni"), platform::FileError);
    // Read permission is restored so the file's bytes can be checked.
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(text(), "[Tanimlar]\nKasa=Bar\nDepo=D\n");
}
