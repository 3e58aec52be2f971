// An emulated system whose state file cannot be read: every call fails, and the user is told
// why once, not left with empty lists.
#include "PaviloFixture.h"

#include <QJsonDocument>

namespace pavilotest {
namespace {

TEST_F(PaviloTest, AnUnreadableStateFileIsSaidOnceAndTheListsStayEmpty)
{
    QByteArray whole;
    {
        QFile f(sys->statePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not JSON", "{ not json"},
        {"cut short", whole.left(whole.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pavilo::resetRunState();
        {
            QFile f(sys->statePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        QJsonParseError error;
        QJsonDocument::fromJson(c.bytes, &error);
        expectMessage(QStringLiteral("Reading the print system's state \"%1\" failed: The data is invalid. (error 13)\n"
                                     "It is no JSON text: %2 at byte %3.\n"
                                     "The lists stay empty until the file is repaired or removed.")
                          .arg(sys->statePath(), error.errorString())
                          .arg(error.offset));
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
        QFile f(sys->statePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
    }
}

} // namespace
} // namespace pavilotest
