// An emulated system whose state file cannot be read: every call fails, and the user is told
// why once, not left with empty lists.
#include "PaviloFixture.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"

#include <QJsonDocument>

#include <sys/stat.h>

namespace pavilotest {
namespace {

// What stands under a name, to see that it was left as it was.
struct Entry {
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    bool operator==(const Entry&) const = default;
};

Entry entryAt(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_mode, st.st_ino, st.st_size};
}

TEST_F(PaviloTest, AnUnreadableStateFileIsSaidOnceAndTheListsStayEmpty)
{
    QByteArray whole;
    {
        QFile f(sys->statePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    // A state that reads well, elsewhere: a link to it is still no state of this system's.
    const QString elsewhere = work.filePath(QStringLiteral("elsewhere.json"));
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole);
    }
    const QString notAFile =
        QStringLiteral("It is not a regular file (a link, a FIFO, a device or a folder stands in its place).");
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        QString why; // empty: not JSON, as the parser says
    };
    const auto bytes = [](QByteArray b) {
        return [b](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
        };
    };
    const auto notA = [](test::NotAFile kind) {
        return [kind](const QString& path) { return test::makeNotAFile(kind, path, 64 * 1024 * 1024, "{}"); };
    };
    const Case cases[] = {
        {"not JSON", bytes("{ not json"), {}},
        {"cut short", bytes(whole.left(whole.size() / 2)), {}},
        {"FIFO", notA(test::NotAFile::Fifo), notAFile},
        {"link to /dev/zero", notA(test::NotAFile::DevZero), notAFile},
        {"link to a state elsewhere", [&](const QString& path) { return QFile::link(elsewhere, path); }, notAFile},
        {"folder", notA(test::NotAFile::Folder), notAFile},
        {"oversized", notA(test::NotAFile::Oversized), QStringLiteral("It is larger than 16 MB.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pavilo::resetRunState();
        QFile::remove(sys->statePath());
        QDir().rmdir(sys->statePath());
        ASSERT_TRUE(c.make(sys->statePath()));
        const Entry before = entryAt(sys->statePath());
        QByteArray made;
        if (S_ISREG(before.mode)) {
            QFile f(sys->statePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            made = f.read(1024 * 1024);
        }
        QString why = c.why;
        if (why.isEmpty()) {
            QJsonParseError error;
            QJsonDocument::fromJson(made, &error);
            why = QStringLiteral("It is no JSON text: %1 at byte %2.").arg(error.errorString()).arg(error.offset);
        }
        expectMessage(QStringLiteral("Reading the print system's state \"%1\" failed: The data is invalid. (error 13)\n"
                                     "%2\n"
                                     "The lists stay empty until the file is repaired or removed.")
                          .arg(sys->statePath(), why));
        // A state that waits for a writer or never ends would hold the installer for good.
        test::Watchdog dog(std::string("the installer on a state file that is a ") + c.name, 20000);
        int ports = -1, monitors = -1;
        auto create = onModal<pavilo::CreatePortDialog>([&](pavilo::CreatePortDialog& d) {
            monitors = d.ui->MonitorList->rowCount();
            click(d.ui->CloseButton);
        });
        runChain([](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); },
                 [](pavilo::DetailSettingDialog& d) {
                     click(d.ui->NextButton);
                     click(d.ui->ExitButton);
                 },
                 [&](pavilo::SelectPortDialog& d) {
                     ports = d.ui->PortList->rowCount();
                     click(d.ui->CreatePortButton);
                     click(d.ui->BackButton);
                 });
        dialogs.verify();
        EXPECT_EQ(ports, 0);
        EXPECT_EQ(monitors, 0);
        // Left as it was, for the user to mend.
        EXPECT_EQ(entryAt(sys->statePath()), before);
        if (S_ISREG(before.mode)) {
            QFile f(sys->statePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(1024 * 1024), made);
        }
    }
    QFile f(elsewhere);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), whole);
}

} // namespace
} // namespace pavilotest
