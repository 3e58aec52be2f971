/*
 * Tests how PathResolver maps Windows-style paths to files on a case-sensitive file system.
 * Backslashes become slashes, ".", ".." and doubled separators are resolved, and each existing
 * component is matched regardless of case. resolveIn takes the base explicitly, while resolve
 * starts at the current folder and resolveBesideProgram at the application folder.
 */
#include "platform/os/PathResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::PathResolver;

namespace {

// Creates an empty file, making its folders first.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(PathResolver, BackslashesAndCaseFoldingFindExistingNames)
{
    QTemporaryDir tmp;
    const QString b = tmp.path();
    touch(b + "/Images/Default.bmp");
    touch(b + "/Sub/Deep/File.txt");
    touch(b + "/Kelvora.INI");
    // Two names that differ only in case, so the resolver has to prefer the exact spelling over a
    // folded match.
    touch(b + "/both/a.txt");
    touch(b + "/both/A.txt");

    struct Case { const char* given; QString want; };
    // Each row pairs a given spelling with the path expected under b; e.g. "Images\..\KELVORA.ini"
    // undoes ".." first, then folds the file name to Kelvora.INI.
    const Case cases[] = {
        {"Images\\Default.bmp", b + "/Images/Default.bmp"},
        {"images\\default.BMP", b + "/Images/Default.bmp"},
        {".\\IMAGES\\Default.bmp", b + "/Images/Default.bmp"},
        {"Images/Default.bmp", b + "/Images/Default.bmp"},
        {"sub\\DEEP\\file.TXT", b + "/Sub/Deep/File.txt"},
        {".\\kelvora.ini", b + "/Kelvora.INI"},
        {"Images\\..\\KELVORA.ini", b + "/Kelvora.INI"},
        {"Images\\\\Default.bmp", b + "/Images/Default.bmp"},
        {"both\\A.txt", b + "/both/A.txt"}, // the exact name before any other case
        {"both\\a.txt", b + "/both/a.txt"},
        // Missing names keep the spelling given, below the folders that were found.
        {"Images\\Yeni.bmp", b + "/Images/Yeni.bmp"},
        {"imageS\\yeni.BMP", b + "/Images/yeni.BMP"},
        {"Yok\\Dosya.txt", b + "/Yok/Dosya.txt"},
        {"Sirket.MDB", b + "/Sirket.MDB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathResolver::resolveIn(b, c.given), c.want) << c.given;

    // An absolute path ignores the base and is folded the same way.
    const QString upper = b + "/IMAGES/default.bmp";
    // The base "/nonexistent" is never consulted, so only the absolute path's own folding can find
    // the file.
    EXPECT_EQ(PathResolver::resolveIn("/nonexistent", upper), b + "/Images/Default.bmp");
}

TEST(PathResolver, RelativePathsStartAtTheWorkingFolderOrTheProgramFolder)
{
    QTemporaryDir tmp;
    touch(tmp.path() + "/Images/Default.bmp");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    // resolve() starts relative paths at the current folder, which is why the test moves into tmp
    // and back.
    const QString resolved = PathResolver::resolve("images\\DEFAULT.bmp");
    QDir::setCurrent(before);
    // Canonical forms are compared so that two spellings of the same folder, such as one through a
    // symbolic link, still match.
    EXPECT_EQ(QFileInfo(resolved).canonicalFilePath(), QFileInfo(tmp.path() + "/Images/Default.bmp").canonicalFilePath());

    // A missing file beside the program keeps its given name, with the leading ".\" dropped, under
    // the application folder.
    EXPECT_EQ(PathResolver::resolveBesideProgram(".\\yok_boyle_bir_dosya.ini"),
              QCoreApplication::applicationDirPath() + "/yok_boyle_bir_dosya.ini");
}
