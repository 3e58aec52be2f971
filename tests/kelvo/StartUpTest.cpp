// Start-up: settings and connection text, hall tabs, the lookup lists, a failed connection,
// the openers and the exit question.
#include "KelvoFixture.h"

#include "kelvora/backoffice/GarsonTan.h"
#include "kelvora/backoffice/MasaTan.h"
#include "kelvora/backoffice/SalonTan.h"
#include "kelvora/backoffice/YaziciTanim.h"
#include "kelvora/front/LogerUnit1.h"
#include "kelvora/backoffice/GenelTan.h"
#include "kelvora/backoffice/GunlukHesap.h"
#include "kelvora/backoffice/GunlukRap.h"
#include "platform/ui/AppError.h"
#include "support/NotAFile.h"
#include "support/Watchdog.h"
#include <QPushButton>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>

using namespace kelvotest;

namespace {
// Finds the hall tab control on the main window by its object name, so the name must match the one
// the form gives it.
QTabWidget* tabs() { return Menu1->findChild<QTabWidget*>(QStringLiteral("RzPageControl1")); }
// Side-bar buttons are looked up the same way, by their object names on the main window.
QPushButton* sideBar(const char* name) { return Menu1->findChild<QPushButton*>(QString::fromLatin1(name)); }
} // namespace

TEST(KelvoStartUp, WithoutSettingsFilesConnectsWithTheDefaults)
{
    // The defaults name the local server and firm ADMIN: the embedded DM_ADMIN.db.
    Terminal t(kRestaurant, QStringLiteral("ADMIN"));
    // Removing both settings files leaves every setting to its default; the terminal's directory
    // is where the start-up looks for them.
    QFile::remove(t.term.dir() + QStringLiteral("/Dunmar.INI"));
    QFile::remove(t.term.dir() + QStringLiteral("/Kelvora.INI"));
    t.startUp();

    // The comparison is exact, down to the trailing "; ", and the catalog is the firm name with
    // "DM_" in front: firm ADMIN gives DM_ADMIN.
    EXPECT_EQ(Menu1->connectionText(),
        QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Connect Timeout=10;"
                       "Initial Catalog=DM_ADMIN;Data Source=.\\SQLEXPRESS;User ID=sa;Password=vqz; "));
    EXPECT_TRUE(Menu1->ADOConnection1.isOpen());
    // Status pane 2 shows the server and pane 4 the firm, as taken from the defaults.
    EXPECT_EQ(t.pane("RzStatusPane2"), QStringLiteral(".\\SQLEXPRESS"));
    EXPECT_EQ(t.pane("RzStatusPane4"), QStringLiteral("ADMIN"));
    // With no EkranSure setting the idle limit stays 0, and with no Yazdir setting the start-up
    // print flag stays set.
    EXPECT_EQ(Menu1->idleLimit(), 0);
    EXPECT_TRUE(Menu1->startupPrintFlag());
    // The login window is shown exactly once during the start-up.
    EXPECT_EQ(t.logins, 1);
    // Nothing disabled the delete item at the login.
    EXPECT_TRUE(Menu1->deleteRightSnapshot());
    // Table M3's button carries its bill number, 7 from the restaurant data, as its hint, so the
    // hall was drawn from the database.
    EXPECT_EQ(t.hint(QStringLiteral("M3")), QStringLiteral("7"));
}

// Settings files that are no settings files: a FIFO (whose open would wait for ever before any
// window shows) and a file far larger than any settings file. Each is said once and read as
// missing, so the terminal starts with the defaults; neither is written.
TEST(KelvoStartUp, SettingsFilesThatAreNoSettingsFilesAreSaidOnceAndReadAsMissing)
{
    Terminal t(kRestaurant, QStringLiteral("ADMIN"));
    const QString dunmar = t.term.dir() + QStringLiteral("/Dunmar.INI");
    const QString kelvora = t.term.dir() + QStringLiteral("/Kelvora.INI");
    QFile::remove(dunmar);
    // The existing file is removed first so that the FIFO can be created at its path.
    ASSERT_TRUE(test::makeNotAFile(test::NotAFile::Fifo, dunmar));
    // The oversized file begins with valid settings (Yazdir=0, EkranSure=3), so reading it would
    // clear the print flag and set an idle limit; the later checks on both prove it was not read.
    ASSERT_TRUE(test::makeNotAFile(test::NotAFile::Oversized, kelvora, 2 * 1024 * 1024,
                                   "[Tanimlar]\nYazdir=0\nEkranSure=3\n"));
    // The size is kept to show afterwards that the refused write left the file as it was.
    const qint64 size = QFileInfo(kelvora).size();
    // Bounds the whole start-up with a timeout, so a blocking open of the FIFO fails the test
    // instead of hanging it.
    test::Watchdog dog("the start-up with settings files that are no settings files", 20000);
    const QString defaults = QStringLiteral(". Varsayılan ayarlar kullanılıyor.");
    // The settings window reads its file first, when the windows are made.
    t.dialogs.expectInform(kelvora + QStringLiteral(" okunmadı: 1 MB'tan büyük") + defaults);
    t.dialogs.expectInform(dunmar + QStringLiteral(" okunmadı: bir dosya değil") + defaults);
    // The order window's first close keeps its place in the same file: refused, never written.
    t.dialogs.expectError(kelvora + QStringLiteral(" dosyasına yazılamadı: 1 MB'tan büyük"));
    t.startUp();
    // The queued messages must each have appeared as expected, no more and no fewer.
    t.dialogs.verify();
    EXPECT_TRUE(Menu1->ADOConnection1.isOpen());
    EXPECT_EQ(t.pane("RzStatusPane4"), QStringLiteral("ADMIN"));
    EXPECT_TRUE(Menu1->startupPrintFlag());
    EXPECT_EQ(Menu1->idleLimit(), 0);
    EXPECT_EQ(t.logins, 1);
    // Four table buttons from the restaurant data show that the connection with the defaults
    // worked despite the bad files.
    EXPECT_EQ(Menu1->tableButtons().size(), 4);
    EXPECT_EQ(QFileInfo(kelvora).size(), size);
    // The FIFO is still not a regular file, so no settings file was written over it.
    EXPECT_FALSE(QFileInfo(dunmar).isFile());
}

TEST(KelvoStartUp, ConnectionTextByAuthentication)
{
    // Only the exact text "SQL Server Yetkilendirmesi" selects SQL authentication; an empty text,
    // any other text and the same words in lower case all give integrated security. User ID and
    // password are appended in both forms, and the catalog is "DM_" plus the firm, here DM_01.
    struct Case {
        QString auth;
        QString head;
    } cases[] = {
        {QStringLiteral("SQL Server Yetkilendirmesi"),
         QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Connect Timeout=10;")},
        {QStringLiteral("Windows Yetkilendirmesi"),
         QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Connect Timeout=10;")},
        {QString(), QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Connect Timeout=10;")},
        {QStringLiteral("sql server yetkilendirmesi"),
         QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Connect Timeout=10;")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMenu1::buildConnectionText(c.auth, QStringLiteral("srv\\X"), QStringLiteral("u"),
                                              QStringLiteral("p"), QStringLiteral("01")),
                  c.head + QStringLiteral("Initial Catalog=DM_01;Data Source=srv\\X;User ID=u;Password=p; "))
            << c.auth.toStdString();
}

TEST(KelvoStartUp, SettingsReadFromTheFiles)
{
    Terminal t;
    // EkranSure 5 comes out as an idle limit of 100, so the setting is scaled rather than used as
    // it stands.
    t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("EkranSure"), QStringLiteral("5"));
    // Yazdir=0 clears the start-up print flag.
    t.term.setIni(QStringLiteral("Kelvora.INI"), QStringLiteral("Tanimlar"), QStringLiteral("Yazdir"), QStringLiteral("0"));
    t.startUp();
    EXPECT_EQ(Menu1->idleLimit(), 100);
    EXPECT_FALSE(Menu1->startupPrintFlag());
    // Server "." and firm TEST come from the fixture's default settings, not from the defaults
    // used when no files exist.
    EXPECT_EQ(t.pane("RzStatusPane2"), QStringLiteral("."));
    EXPECT_EQ(t.pane("RzStatusPane4"), QStringLiteral("TEST"));
}

TEST(KelvoStartUp, OneTabPerHallInIdOrder)
{
    auto halls = [](int n) {
        QString sql;
        for (int i = n; i >= 1; --i) // inserted backwards: the tabs follow Id, not insertion
            sql += QStringLiteral("INSERT INTO SalonTan (Id, SalonAdi) VALUES (%1, 'Salon %1');\n").arg(i);
        return sql;
    };
    // No halls gives a single tab named "Salonlar"; an empty list stands for Salon 1 to Salon 15,
    // the most that can show, so 17 halls show the same 15 tabs as 15 halls.
    struct Case {
        int halls;
        QStringList tabs;
    } cases[] = {
        {0, {QStringLiteral("Salonlar")}},
        {3, {QStringLiteral("Salon 1"), QStringLiteral("Salon 2"), QStringLiteral("Salon 3")}},
        {15, {}},
        {17, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.halls);
        Terminal t(halls(c.halls));
        t.startUp();
        QStringList expected = c.tabs;
        if (expected.isEmpty())
            for (int i = 1; i <= 15; ++i)
                expected << QStringLiteral("Salon %1").arg(i);
        QStringList shown;
        auto* tabs = ::tabs();
        // The control always has 15 tabs; the unused ones are hidden rather than removed, so only
        // the visible ones are compared.
        ASSERT_EQ(tabs->count(), 15);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                shown << tabs->tabText(i);
        EXPECT_EQ(shown, expected);
        // The first tab is selected after start-up.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(t.logins, 1);
    }
}

TEST(KelvoStartUp, LookupListsAreOpen)
{
    Terminal t(kRestaurant + QStringLiteral(R"(
INSERT INTO Gruplar (Id, Grup) VALUES (2, 'Tatlılar'), (1, 'Çorbalar');
INSERT INTO Plasiyerler (Id, Kod, Satici, Parola) VALUES (1, '1', 'Ahmet', '1111');
INSERT INTO Banka (Id, Banka, Pos) VALUES (1, 'Kart Bankası', 1), (2, 'Mevduat', 0);
INSERT INTO YaziciTanim (Id, YaziciAdi, GrupAdi) VALUES (1, 'Mutfak', '1');
)"));
    t.startUp();
    // The group picks follow Id, not insertion order: Id 1 comes first although it was inserted
    // second, and only the description is filled.
    const auto& picks = YaziciTanim1->cxGrid1DBTableView1GrupAdi.items;
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[0].description, QStringLiteral("Çorbalar"));
    EXPECT_EQ(picks[1].description, QStringLiteral("Tatlılar"));
    EXPECT_TRUE(picks[0].shortDescription.isEmpty());
    EXPECT_EQ(GarsonTan1->qGarson1.recordCount(), 1);
    EXPECT_EQ(SalonTan1->qSalonTanim1.recordCount(), 2);
    EXPECT_EQ(MasaTan1->qMasaTanim1.recordCount(), 5);
    EXPECT_EQ(YaziciTanim1->qYaziciTanim1.recordCount(), 1);
    // Of the two banks only the one with Pos=1 is listed, so the card list filters on that column.
    ASSERT_EQ(Menu1->qBankKart1.recordCount(), 1);
    EXPECT_EQ(Menu1->qBankKart1.fieldByName(QStringLiteral("Banka")).asString(), QStringLiteral("Kart Bankası"));
}

TEST(KelvoStartUp, FailedConnectionIsShownOnceThenRetriedQuietly)
{
    Terminal t;
    // Firm SONRA names a database file that does not exist yet, so the start-up connection fails.
    t.term.setIni(QStringLiteral("Dunmar.INI"), QStringLiteral("MSSQL"), QStringLiteral("Firma"), QStringLiteral("SONRA"));
    QString message;
    try {
        // The expected message is taken from opening the same connection text directly, so the
        // test does not depend on the driver's wording.
        platform::Database probe(TMenu1::buildConnectionText(QStringLiteral("SQL Server Yetkilendirmesi"),
            QStringLiteral("."), QStringLiteral("sa"), QStringLiteral("vqz"), QStringLiteral("SONRA")));
    } catch (const platform::AppError& e) {
        message = e.message();
    }
    ASSERT_FALSE(message.isEmpty());
    // Only one error is expected; a message from a quiet retry would break the verification after
    // the start-up.
    t.dialogs.expectError(message);
    // The login comes all the same; ticks go on inside it and retry the connection quietly,
    // each retry after a longer wait than the one before.
    test::FakeClock clock;
    bool connectedInside = false;
    // Runs while the login window is up, which is where the retry ticks must keep working.
    t.onLogin = [&](TLogin1&) {
        // No table buttons are drawn while there is no connection.
        EXPECT_TRUE(Menu1->tableButtons().isEmpty());
        for (int i = 0; i < 3; ++i) {
            clock.advanceSecs(60);
            t.tick(); // no further message
        }
        clock.advanceSecs(60);
        // The database appears: the next tick connects and draws the hall.
        test::scalar(t.db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // The copy takes the name that the SONRA connection text asks for, DM_SONRA.db.
        ASSERT_TRUE(QFile::copy(t.term.dir() + QStringLiteral("/DM_TEST.db"), t.term.dir() + QStringLiteral("/DM_SONRA.db")));
        t.tick();
        connectedInside = Menu1->ADOConnection1.isOpen();
    };
    t.startUp();
    t.dialogs.verify();
    EXPECT_TRUE(connectedInside);
    EXPECT_TRUE(Menu1->ADOConnection1.isOpen());
    // The hall tab, the four buttons and the open-table count come from the copied fixture data,
    // so the retry drew the hall as well as connecting.
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Salon"));
    EXPECT_EQ(Menu1->tableButtons().size(), 4);
    EXPECT_EQ(t.pane("RzStatusPane5"), QStringLiteral("Açık Masa: (2)"));
    EXPECT_EQ(t.logins, 1);
}

TEST(KelvoStartUp, Openers)
{
    Terminal t;
    t.startUp();
    struct Case {
        QString menu;
        QString item;
        platform::Form* form;
    } cases[] = {
        {QStringLiteral("İşlemler"), QStringLiteral("Çağrı"), LogForm1},
        {QStringLiteral("Rapolar"), QStringLiteral("Günlük Rapor"), GunlukSatis1},
        {QStringLiteral("Rapolar"), QStringLiteral("Günlük Hesaplar"), GunlukHesap1},
        {QStringLiteral("Tanımlar"), QStringLiteral("Genel Parametreler"), GenelTan1},
        {QStringLiteral("Tanımlar"), QStringLiteral("Masa Tanımları"), MasaTan1},
        {QStringLiteral("Tanımlar"), QStringLiteral("Salon Tanımları"), SalonTan1},
        {QStringLiteral("Tanımlar"), QStringLiteral("Yazıcı Tanımları"), YaziciTanim1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        t.mainMenu(c.menu, c.item);
        // Each window is hidden again after its check, so the next opener has to show it for
        // isVisible to pass.
        EXPECT_TRUE(c.form->isVisible());
        c.form->hide();
    }
    // The side-bar buttons open the same report windows as the menu items.
    QTest::mouseClick(sideBar("RzGroup1GunlukRapor"), Qt::LeftButton);
    EXPECT_TRUE(GunlukSatis1->isVisible());
    QTest::mouseClick(sideBar("RzGroup1GunlukHesap"), Qt::LeftButton);
    EXPECT_TRUE(GunlukHesap1->isVisible());

    // The waiter windows open modally; the handler closes them with Ok so the modal call returns,
    // and one run proves they were shown once.
    auto waiters = testsupport::onModal<TGarsonTan1>([](TGarsonTan1& f) { f.setModalResult(platform::ModalResult::Ok); });
    t.mainMenu(QStringLiteral("Tanımlar"), QStringLiteral("Garson Tanımları"));
    EXPECT_EQ(waiters.runs(), 1);

    test::FakeLauncher launcher;
    t.mainMenu(QStringLiteral("Yardım"), QStringLiteral("Uzak Yardım Desteği"));
    ASSERT_EQ(launcher.calls().size(), 1);
    EXPECT_EQ(launcher.calls()[0].program, QStringLiteral("DmYardim.exe"));

    t.dialogs.expectInform(QStringLiteral("Yardım dosyası bulunamadı"));
    // The item text ends with a space and has to be given exactly like that; the help file is
    // absent from the test directory, hence the message.
    t.mainMenu(QStringLiteral("Yardım"), QStringLiteral("Yardım "));
    t.dialogs.expectInform(QStringLiteral("Kelvora  - Tarvik Yazılım"));
    t.mainMenu(QStringLiteral("Yardım"), QStringLiteral("Hakkında"));
    t.dialogs.verify();
}

TEST(KelvoStartUp, MainMenuItemsInOrder)
{
    Terminal t;
    t.startUp();
    // std::function lets the lambda call itself for submenus; separators print as "-" and each
    // submenu level adds two spaces of indent.
    std::function<QStringList(const QList<QAction*>&, const QString&)> tree
        = [&](const QList<QAction*>& actions, const QString& indent) {
              QStringList lines;
              for (QAction* a : actions) {
                  lines << indent + (a->isSeparator() ? QStringLiteral("-") : a->text());
                  if (a->menu())
                      lines += tree(a->menu()->actions(), indent + QStringLiteral("  "));
              }
              return lines;
          };
    const QStringList expected = {
        QStringLiteral("İşlemler"), QStringLiteral("  &Adisyon"), QStringLiteral("  Çağrı"),
        QStringLiteral("Rapolar"), QStringLiteral("  Günlük Rapor"), QStringLiteral("  Günlük Hesaplar"),
        QStringLiteral("Tanımlar"), QStringLiteral("  Genel Parametreler"), QStringLiteral("  Garson Tanımları"),
        QStringLiteral("  Masa Tanımları"), QStringLiteral("  Salon Tanımları"), QStringLiteral("  Yazıcı Tanımları"),
        QStringLiteral("  -"), QStringLiteral("  Dizaynlar"), QStringLiteral("    Adisyon Fişi"),
        QStringLiteral("    Mutfak Fişi"), QStringLiteral("    Seç"), QStringLiteral("  Yazdır"),
        QStringLiteral("    Adisyon Fişi"), QStringLiteral("    Mutfak Fişi"),
        QStringLiteral("Yardım"), QStringLiteral("  Uzak Yardım Desteği"), QStringLiteral("  Yardım "),
        QStringLiteral("  -"), QStringLiteral("  Hakkında"),
        QStringLiteral("Çıkış"),
    };
    // Texts are compared as the menu holds them, with the "&" accelerator and the "Rapolar"
    // spelling.
    EXPECT_EQ(tree(Menu1->MainMenu1->actions(), {}), expected);

    // Items whose work comes later are there and do nothing yet: no window, no message.
    // (The "Dizaynlar" and "Yazdır" items are tried in tests/kitchen.)
    t.mainMenu(QStringLiteral("İşlemler"), QStringLiteral("&Adisyon"));
    // The main window is still the active one, so the item opened nothing.
    EXPECT_EQ(platform::Form::activeForm(), Menu1);
    EXPECT_TRUE(t.dialogs.seen().isEmpty());
}

TEST(KelvoStartUp, ExitQuestion)
{
    Terminal t;
    t.startUp();
    t.dialogs.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Çıkmak istediğinize emin misiniz?"),
                        DlgAnswer::No, platform::DlgIcon::Information, platform::DlgButtons::YesNo);
    // Answering No keeps the main window open.
    QTest::mouseClick(sideBar("RzGroup1Cikis"), Qt::LeftButton);
    EXPECT_TRUE(Menu1->isVisible());
    t.dialogs.verify();

    t.dialogs.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Çıkmak istediğinize emin misiniz?"),
                        DlgAnswer::Yes, platform::DlgIcon::Information, platform::DlgButtons::YesNo);
    // The exit item is triggered inside a running program loop, since quitting needs one, and the
    // loop must return exit code 0 after Yes.
    EXPECT_EQ(runProgramLoop([&t] { t.mainMenu(QStringLiteral("Çıkış")); }), 0);
}
