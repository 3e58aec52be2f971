// The card's account tab and totals, the SMS queue and the picture.
#include "CariFixture.h"

#include "kelvora/backoffice/Resim.h"
#include "ui_Resim.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTableView>

using namespace cari;

namespace {

// Builds on the customer-card fixture: kart() reaches the card's widgets, and these helpers drive
// the list and the actions and count what the SMS side received.
class AccountTest : public CariTest {
protected:
    QStringList totals() const
    {
        // The card's three currency boxes as displayed text, in the order the tests compare them,
        // e.g. "120,00 TL".
        return {kart().cxCurrencyEdit1->text(), kart().cxCurrencyEdit2->text(), kart().cxCurrencyEdit3->text()};
    }
    // Shows the card on the whole list, by code.
    void listAll()
    {
        CariKart1->show();
        // An empty code search followed by Enter fills the list with every customer.
        retype(kart().Edit1, QString());
        QTest::keyClick(kart().Edit1, Qt::Key_Return);
    }
    void goTo(const QString& kod)
    {
        // Finds the row by the code column's text and clicks its column-1 cell, so the current
        // record moves the way a user's click moves it rather than by setting the row directly.
        const int row = codes(CariKart1->Table1).indexOf(kod);
        ASSERT_GE(row, 0);
        auto* grid = kart().DBGrid1;
        const QRect cell = grid->visualRect(CariKart1->DataSource1->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void trigger(QAction* a)
    {
        a->trigger();
        // Lets work the action queued run before the test reads results.
        QCoreApplication::processEvents();
    }
    // Starts of the SMS program (the login starts its own interface program at creation).
    int smsStarts() const
    {
        int n = 0;
        // Only calls of the SMS program count, and each one must have been started hidden and
        // without arguments.
        for (const auto& c : launcher.calls())
            if (c.program == u"Textoro.exe") {
                EXPECT_EQ(c.show, platform::Launcher::Show::Hidden);
                EXPECT_TRUE(c.arguments.isEmpty());
                ++n;
            }
        return n;
    }
    int queued(const QString& where = QStringLiteral("1=1"))
    {
        // Counts rows in the SMS queue table; the default condition matches every row.
        return count(QStringLiteral("SELECT COUNT(*) FROM TBLKisiler WHERE ") + where);
    }
};

TEST_F(AccountTest, TotalsAndCaptionFollowTheListAndTheMovementsLoadOnlyOnTheirTab)
{
    listAll();
    goTo(QStringLiteral("1"));
    EXPECT_EQ(totals(), (QStringList{"120,00 TL", "30,00 TL", "90,00 TL"}));
    EXPECT_EQ(CariKart1->windowTitle(), QStringLiteral("Cari Kart [ ALI BABA ]"));
    // The movement query stays closed while the first tab is shown.
    EXPECT_FALSE(CariKart1->ADOQuery2.isActive());

    kart().PageControl1->setCurrentIndex(1);
    // Opening the second tab loads customer 1's three movements; the last row's column 4 shows
    // 30,00 TL.
    EXPECT_EQ(CariKart1->ADOQuery2.recordCount(), 3);
    EXPECT_EQ(CariKart1->DataSource2->index(0, 0).data().toString(), QStringLiteral("000001"));
    EXPECT_EQ(CariKart1->DataSource2->index(2, 4).data().toString(), QStringLiteral("30,00 TL"));

    goTo(QStringLiteral("2"));
    // Customer 2 has no movements, so all totals are zero and the already opened movement query
    // comes back empty.
    EXPECT_EQ(totals(), (QStringList{"0,00 TL", "0,00 TL", "0,00 TL"}));
    EXPECT_TRUE(CariKart1->ADOQuery2.isEmpty());
    EXPECT_EQ(CariKart1->windowTitle(), QStringLiteral("Cari Kart [ VELI ALIOGLU ]"));
}

TEST_F(AccountTest, TotalsCaptionAndStatusBarBelongToTheRecordShownHoweverItCameOnScreen)
{
    const auto status = [] {
        QStringList panels;
        for (const char* name : {"StatusBar1Panel0", "StatusBar1Panel1", "StatusBar1Panel2"})
            panels << kart().StatusBar1->findChild<QLabel*>(QString::fromLatin1(name))->text();
        return panels;
    };
    listAll();
    goTo(QStringLiteral("10")); // codes in text order: 1, 10, 2, ...
    // The panels read a label, the current row number and the row count: code 10 is row 2 of 9.
    EXPECT_EQ(status(), (QStringList{"Kayıt:", "2", "9"}));

    // The customer search's "Cari Kart": a one-row list on customer 1.
    CariKart1->showCustomer(QStringLiteral("1"));
    EXPECT_EQ(totals(), (QStringList{"120,00 TL", "30,00 TL", "90,00 TL"}));
    EXPECT_EQ(CariKart1->windowTitle(), QStringLiteral("Cari Kart [ ALI BABA ]"));
    // showCustomer leaves a one-row list, so the status bar reads row 1 of 1, with customer 1's
    // totals.
    EXPECT_EQ(status(), (QStringList{"Kayıt:", "1", "1"}));

    // "Yeni Ekle": an empty record at the end of every customer.
    click(kart().ToolButton5);
    // The new empty record counts as a tenth row after the nine customers, with zero totals and an
    // empty name in the caption.
    EXPECT_EQ(totals(), (QStringList{"0,00 TL", "0,00 TL", "0,00 TL"}));
    EXPECT_EQ(CariKart1->windowTitle(), QStringLiteral("Cari Kart [  ]"));
    EXPECT_EQ(status(), (QStringList{"Kayıt:", "10", "10"}));

    // Saved under a code that already has movements (booked before the card existed).
    t.testDb().exec(QStringLiteral("INSERT INTO CariIslem (Tarih, CariKod, Unvan, IslemTuru, Borc, Durum) "
                                   "VALUES ('2024-02-01T00:00:00.000', '11', 'O''BRIEN', 'Borç', 250, 'B')"));
    // Code 11 is typed after its movement was inserted, so the save must reload the totals from
    // the stored movements instead of keeping the new record's zeros.
    retype(kart().DBEdit1, QStringLiteral("11"));
    retype(kart().DBEdit2, QStringLiteral("O'BRIEN"));
    click(kart().ToolButton6);
    // The save must have gone through before the totals are read.
    ASSERT_FALSE(CariKart1->Table1.isEditing());
    EXPECT_EQ(totals(), (QStringList{"250,00 TL", "0,00 TL", "250,00 TL"}));
    EXPECT_EQ(CariKart1->windowTitle(), QStringLiteral("Cari Kart [ O'BRIEN ]"));
    EXPECT_EQ(status(), (QStringList{"Kayıt:", "10", "10"}));
}

TEST_F(AccountTest, TheMovementListTakesNoEdits)
{
    listAll();
    goTo(QStringLiteral("1"));
    kart().PageControl1->setCurrentIndex(1);
    auto* grid = kart().cxGrid1DBTableView1;
    const QModelIndex cell = CariKart1->DataSource2->index(0, 3);
    EXPECT_FALSE(CariKart1->DataSource2->flags(cell) & Qt::ItemIsEditable);
    grid->setCurrentIndex(cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClicks(grid, QStringLiteral("999"));
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CariIslem WHERE CariKod='1'"), 3);
    EXPECT_EQ(db("SELECT SUM(Borc) FROM CariIslem").toDouble(), 120);
    EXPECT_FALSE(CariKart1->ADOQuery2.isEditing());
}

TEST_F(AccountTest, SendingToAllQueuesEveryListedCustomerWithAMobileNumberAndStartsTheProgramOnce)
{
    // A customer whose mobile number is too short, to be left out of the queue and named in the
    // message.
    t.testDb().exec(QStringLiteral("INSERT INTO CariKart (Kod, Unvan, Gsm) VALUES ('20', 'YANLIŞ NUMARA', '12345')"));
    listAll();
    goTo(QStringLiteral("1"));
    dialogs.expectInform(QStringLiteral(
        "GSM numarası geçersiz olduğu için SMS kuyruğuna alınmayan cariler:\nYANLIŞ NUMARA (12345)"));
    trigger(CariKart1->TmneGnder1);
    dialogs.verify();
    // Two rows, one per listed customer with a usable number; the bad number is skipped.
    EXPECT_EQ(queued(), 2);
    EXPECT_EQ(queued("GSM='05321112233' AND ADSOYAD='ALI BABA' AND YETKILI='Ali' AND BAKIYE=60"), 1);
    EXPECT_EQ(queued("GSM='05334445566' AND ADSOYAD='O''BRIEN LTD' AND BAKIYE=0"), 1);
    // Queuing several customers still starts the SMS program only once.
    EXPECT_EQ(smsStarts(), 1);
    // The walk leaves the list on its last customer.
    EXPECT_EQ(CariKart1->Table1.currentRow(), CariKart1->Table1.recordCount() - 1);
}

TEST_F(AccountTest, SendingToOneQueuesTheCurrentCustomerEachTime)
{
    listAll();
    goTo(QStringLiteral("3"));
    // Each trigger queues the current customer again and starts the program again, so there are
    // two of each.
    trigger(CariKart1->KiiyeGnder1);
    trigger(CariKart1->KiiyeGnder1);
    EXPECT_EQ(queued("GSM='05334445566'"), 2);
    EXPECT_EQ(smsStarts(), 2);
    // Without a usable number nothing is queued and nothing started.
    goTo(QStringLiteral("2"));
    dialogs.expectInform(QStringLiteral("VELI ALIOGLU: geçerli bir GSM numarası yok; SMS kuyruğuna alınmadı."));
    // Customer 2 gets only the message, and the queue and start counts stay at two.
    trigger(CariKart1->KiiyeGnder1);
    EXPECT_EQ(queued(), 2);
    EXPECT_EQ(smsStarts(), 2);
}

TEST_F(AccountTest, PicturesAreAddedShownAndRemovedThroughTheRecord)
{
    const QString file = t.dir() + QStringLiteral("/yuz.png");
    // A 40×30 picture file whose size the record and the picture window must carry over.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(file));
    CariKart1->showCustomer(QStringLiteral("1"));

    // Cancelled: the record is in editing, the picture unchanged.
    dialogs.expectPickFile(std::nullopt);
    // Cancelling the file choice shows an error box, while the record has already gone into
    // editing.
    dialogs.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Resim Seçilmedi!"), DlgAnswer::Ok, DlgIcon::Error);
    trigger(CariKart1->ResimEkle1);
    dialogs.verify();
    EXPECT_EQ(CariKart1->Table1.state(), platform::Query::State::Edit);
    EXPECT_TRUE(CariKart1->picture().isNull());

    // This time the file is picked, and the card shows a picture of the file's size.
    dialogs.expectPickFile(file);
    trigger(CariKart1->ResimEkle1);
    EXPECT_EQ(CariKart1->picture().size(), QSize(40, 30));
    click(kart().ToolButton6);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After saving, the Resim column holds the file's bytes exactly as they are on disk.
    EXPECT_EQ(db("SELECT Resim FROM CariKart WHERE Kod='1'").toByteArray(), f.readAll());

    // "Göster": the picture window takes the picture's size, and the card closes.
    ASSERT_TRUE((CariKart1->activateWindow(), QTest::qWaitFor([] { return platform::Form::activeForm() == CariKart1; }, 2000)));
    trigger(CariKart1->Gster1);
    ASSERT_TRUE(QTest::qWaitFor([] { return platform::Form::activeForm() == Resim1; }, 2000));
    EXPECT_EQ(Resim1->ui->Image1->pixmap().size(), QSize(40, 30));
    EXPECT_EQ(Resim1->size(), QSize(40, 30));
    EXPECT_FALSE(CariKart1->isVisible());
    Resim1->hide();

    // "Resim Sil" puts the record into editing itself.
    CariKart1->showCustomer(QStringLiteral("1"));
    // No edit button is clicked first, and after the removal the save stores NULL in the Resim
    // column.
    trigger(CariKart1->ResimSil1);
    EXPECT_TRUE(CariKart1->picture().isNull());
    click(kart().ToolButton6);
    EXPECT_TRUE(db("SELECT Resim FROM CariKart WHERE Kod='1'").isNull());
}

} // namespace
