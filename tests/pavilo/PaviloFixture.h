#pragma once
// A run of the installer in a working folder of its own: the demo's stand-in driver files
// under the current directory, an emulated system of its own, scripted message boxes and a
// launcher that only records.
#include "pavilo/AboutDialog.h"
#include "pavilo/CreatePortDialog.h"
#include "pavilo/DetailSettingDialog.h"
#include "pavilo/InstallerApp.h"
#include "pavilo/Pavilo.h"
#include "pavilo/SelectOsDialog.h"
#include "pavilo/SelectPortDialog.h"
#include "platform/spooler/PrintSystem.h"
#include "support/FakeOs.h"
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "ui_AboutDialog.h"
#include "ui_CreatePortDialog.h"
#include "ui_DetailSettingDialog.h"
#include "ui_SelectOsDialog.h"
#include "ui_SelectPortDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QStyle>
#include <QStyleOptionButton>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pavilotest {

using platform::ModalResult;
using platform::PrintSystem;
using testsupport::onModal;

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// A folder in memory where there is one: the tests copy and write many small files, which a
// busy disk makes slow.
inline QString temporaryTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/test_pavilo-XXXXXX");
}

class PaviloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldCwd = QDir::currentPath();
        copyTree(QStringLiteral(KELVORA_SOURCE_DIR "/demo/pavilo"), work.path());
        QDir::setCurrent(work.path());
        sys = std::make_unique<PrintSystem>(work.filePath(QStringLiteral("system")));
        before = PrintSystem::setInstance(sys.get());
        sys->setSleeper([this](int ms) { sleeps += ms; });
        sys->setWow64(1);
        pavilo::resetRunState();
    }
    void TearDown() override
    {
        PrintSystem::setInstance(before);
        QDir::setCurrent(oldCwd);
    }

    // A message box of the program: its name as caption, exclamation icon, OK.
    void expectMessage(const QString& text)
    {
        dialogs.expectAsk(QStringLiteral("Pavilo"), text, platform::DlgAnswer::Ok,
                          platform::DlgIcon::Warning, platform::DlgButtons::Ok);
    }

    static void click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks a check box on its box, as the user does.
    static void tick(QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, {}, r.center());
    }

    // Clicks a row of a list as the user does.
    static void clickRow(QTableWidget* list, int row)
    {
        const QRect r = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Runs the program's dialog chain: each dialog is handled by its driver every time it opens.
    void runChain(std::function<void(pavilo::SelectOsDialog&)> os,
                  std::function<void(pavilo::DetailSettingDialog&)> detail = {},
                  std::function<void(pavilo::SelectPortDialog&)> port = {})
    {
        std::vector<testsupport::ModalDriverScope> drivers;
        drivers.push_back(onModal<pavilo::SelectOsDialog>(os));
        if (detail)
            drivers.push_back(onModal<pavilo::DetailSettingDialog>(detail));
        if (port)
            drivers.push_back(onModal<pavilo::SelectPortDialog>(port));
        pavilo::InstallerApp app;
        EXPECT_FALSE(app.InitInstance());
    }

    // The chain through to Install on the preselected port, with the detail dialog set up by
    // prepare first.
    void install(std::function<void(pavilo::DetailSettingDialog&)> prepare = {},
                 std::function<void(pavilo::SelectPortDialog&)> choosePort = {})
    {
        runChain([](pavilo::SelectOsDialog& d) { click(d.ui->Button1009); },
                 [prepare](pavilo::DetailSettingDialog& d) {
                     if (prepare)
                         prepare(d);
                     click(d.ui->NextButton);
                 },
                 [this, choosePort](pavilo::SelectPortDialog& d) {
                     if (choosePort)
                         choosePort(d);
                     QList<int> values;
                     QObject::connect(d.ui->ProgressBar, &QProgressBar::valueChanged,
                                      [&values](int v) { values += v; });
                     click(d.ui->InstallButton);
                     progress = values;
                 });
    }

    QString driverDir(const QString& env) const { return sys->driverFolder(env); }
    int journalCount(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : sys->journal())
            n += line.startsWith(prefix);
        return n;
    }

    QTemporaryDir work{temporaryTemplate()};
    QString oldCwd;
    std::unique_ptr<PrintSystem> sys;
    PrintSystem* before = nullptr;
    testsupport::ScriptedDialogs dialogs;
    test::FakeLauncher launcher;
    QList<int> sleeps;
    QList<int> progress;
};

} // namespace pavilotest
