// The customer search window: what the boxes find, balances, keys, and where "Seç" writes.
#include "CariFixture.h"

#include "kelvora/front/SiparisUnit2.h"
#include "platform/db/Field.h"
#include "ui_SiparisUnit2.h"

#include <QTableView>

using namespace cari;

namespace {

using SearchTest = CariTest;

// Each case retypes the name box and compares the set of codes listed, so row order does not
// matter. Plain text matches the start of the title and a leading "*" matches anywhere in it:
// "ali" finds only 1, "*ali" finds 1, 2 and 10. Quote, "%" and "_" count as ordinary characters,
// so "100%" finds only customer 4. The empty box lists all nine customers.
TEST_F(SearchTest, NameBoxFindsByStartOrByContentsAndMatchesQuotesAndWildcardsLiterally)
{
    const struct {
        const char* typed;
        std::set<QString> found;
    } cases[] = {
        {"ali", {"1"}},
        {"*ali", {"1", "2", "10"}},
        {"çiçek", {"6"}},
        {"o'brien", {"3"}},
        {"*'", {"3"}},
        {"100%", {"4"}},
        {"a_b", {"7"}},
        {"*gida", {"7", "8"}},
        {"zz", {}},
        {"", {"1", "2", "3", "4", "5", "6", "7", "8", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Retyping replaces the whole text, so no case inherits the previous one's search.
        retype(bul().Edit2, QString::fromUtf8(c.typed));
        EXPECT_EQ(codeSet(CariBul1->qCariBul1), c.found);
    }
}

// Typing in the code box alone runs no query; Enter searches for codes that begin with the text.
// "1" finds "1" and "10", and "%" finds nothing, so it is not a wildcard.
TEST_F(SearchTest, CodeBoxSearchesOnEnterByTheStartOfTheCodeAsTyped)
{
    retype(bul().Edit1, QStringLiteral("1"));
    EXPECT_FALSE(CariBul1->qCariBul1.isActive()); // no search while typing
    QTest::keyClick(bul().Edit1, Qt::Key_Return);
    EXPECT_EQ(codeSet(CariBul1->qCariBul1), (std::set<QString>{"1", "10"}));
    retype(bul().Edit1, QStringLiteral("%"));
    QTest::keyClick(bul().Edit1, Qt::Key_Return);
    EXPECT_TRUE(CariBul1->qCariBul1.isEmpty());
}

TEST_F(SearchTest, EveryCustomerIsListedOnceWithTheBalanceOfItsMovements)
{
    // Runs the name box's handler with the box empty, which lists every customer.
    CariBul1->Edit2Change();
    auto& q = CariBul1->qCariBul1;
    // Nine rows means each customer appears once, however many movements it has.
    ASSERT_EQ(q.recordCount(), 9);
    // Column positions are looked up by name once, so the loop reads each cell by index.
    const int kod = q.fieldIndex(QStringLiteral("Kod")), bakiye = q.fieldIndex(QStringLiteral("Bakiye")),
              borc = q.fieldIndex(QStringLiteral("Borc")), alacak = q.fieldIndex(QStringLiteral("Alacak"));
    for (int r = 0; r < q.recordCount(); ++r) {
        // Only customer "1" has movements: Borc 120 minus Alacak 30 gives Bakiye 90. Every other
        // customer must still be listed, with 0 in all three columns.
        const bool ali = q.value(r, kod).toString() == u"1";
        EXPECT_DOUBLE_EQ(platform::Field::toFloat(q.value(r, borc)), ali ? 120 : 0);
        EXPECT_DOUBLE_EQ(platform::Field::toFloat(q.value(r, alacak)), ali ? 30 : 0);
        EXPECT_DOUBLE_EQ(platform::Field::toFloat(q.value(r, bakiye)), ali ? 90 : 0);
    }
    // The grid shows the balance as money.
    retype(bul().Edit2, QStringLiteral("ali"));
    // Column 5 of the grid's model formats the balance with a decimal comma, two decimals and
    // "TL": 90 becomes "90,00 TL".
    EXPECT_EQ(CariBul1->DataSource1->index(0, 5).data().toString(), QStringLiteral("90,00 TL"));
}

// Both boxes are filled without typing and the query is closed, so only showing and activating the
// window can search. The name box's result ("*gida": 7 and 8) is the one shown, not the code box's
// "1".
TEST_F(SearchTest, ActivationRunsBothSearchesAndTheNameResultIsShown)
{
    bul().Edit1->setText(QStringLiteral("1"));
    bul().Edit2->setText(QStringLiteral("*gida"));
    CariBul1->qCariBul1.close();
    CariBul1->show();
    CariBul1->activateWindow();
    // Activation arrives through the event loop, so this waits up to two seconds for the search
    // window to become the active form.
    ASSERT_TRUE(QTest::qWaitFor([] { return platform::Form::activeForm() == CariBul1; }, 2000));
    EXPECT_EQ(codeSet(CariBul1->qCariBul1), (std::set<QString>{"7", "8"}));
}

TEST_F(SearchTest, EnterInTheNameBoxGoesToTheGridAndEnterThereChooses)
{
    // A new order leaves the order header in editing, where the chosen customer is written.
    SiparisForm1->newOrder();
    ASSERT_TRUE(SiparisForm1->qStokIslem1.isEditing());
    retype(bul().Edit2, QStringLiteral("o'b"));
    // The lambda runs once the search is open modally. The order window's button then returns only
    // after the search closes.
    auto driver = testsupport::onModal<TCariBul1>([](TCariBul1& f) {
        f.ui->Edit2->setFocus();
        QTest::keyClick(f.ui->Edit2, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), f.ui->DBGrid1);
        QTest::keyClick(f.ui->DBGrid1, Qt::Key_Return);
    });
    SiparisForm1->cxButtonEdit1PropertiesButtonClick();
    // The modal handler ran exactly once.
    EXPECT_EQ(driver.runs(), 1);
    EXPECT_FALSE(CariBul1->isVisible());
    auto& h = SiparisForm1->qStokIslem1;
    // The chosen customer's code and title reach the order header, and the title also shows in its
    // button edit.
    EXPECT_EQ(h.fieldByName(QStringLiteral("CariKod")).asString(), QStringLiteral("3"));
    EXPECT_EQ(h.fieldByName(QStringLiteral("Unvan")).asString(), QStringLiteral("O'BRIEN LTD"));
    EXPECT_EQ(SiparisForm1->ui->cxDBButtonEdit1->text(), QStringLiteral("O'BRIEN LTD"));
    // The order window sets the caption back.
    EXPECT_EQ(CariBul1->windowTitle(), QStringLiteral("Cari Bul"));
    SiparisForm1->hide();
}

TEST_F(SearchTest, ChoosingWithNothingListedWritesNothingAndKeepsTheWindowOpen)
{
    SiparisForm1->newOrder();
    auto& h = SiparisForm1->qStokIslem1;
    // The header is preset to customer 1, so any write by the search would show as a changed
    // value.
    h.fieldByName(QStringLiteral("CariKod")).setValue(QStringLiteral("1"));
    h.fieldByName(QStringLiteral("Unvan")).setValue(QStringLiteral("ALI BABA"));
    bul().Edit2->setText(QStringLiteral("no such customer"));
    bool stillOpen = false;
    // Choosing with an empty list leaves the window open, so the lambda closes it itself to let
    // the modal call return.
    auto driver = testsupport::onModal<TCariBul1>([&](TCariBul1& f) {
        click(f.ui->ToolButton8);
        stillOpen = f.isVisible();
        f.close();
    });
    SiparisForm1->cxButtonEdit1PropertiesButtonClick();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(h.fieldByName(QStringLiteral("CariKod")).asString(), QStringLiteral("1"));
    EXPECT_EQ(h.fieldByName(QStringLiteral("Unvan")).asString(), QStringLiteral("ALI BABA"));
    SiparisForm1->hide();
}

TEST_F(SearchTest, CariKartOpensTheCardOnTheChosenCustomerAlone)
{
    retype(bul().Edit2, QStringLiteral("o'b"));
    click(bul().ToolButton4);
    EXPECT_TRUE(CariKart1->isVisible());
    // The card opens on the chosen customer alone: its table holds only code "3".
    EXPECT_EQ(codes(CariKart1->Table1), QStringList{QStringLiteral("3")});
    EXPECT_EQ(kart().DBEdit2->text(), QStringLiteral("O'BRIEN LTD"));
}

TEST_F(SearchTest, CariEkleOpensTheCardOnANewCustomerWithTheCodeBoxEditable)
{
    click(bul().ToolButton6);
    EXPECT_TRUE(CariKart1->isVisible());
    EXPECT_EQ(CariKart1->Table1.state(), platform::Query::State::Insert);
    EXPECT_FALSE(kart().DBEdit1->isReadOnly());
    EXPECT_TRUE(kart().SpeedButton1->isVisible());
    // Ten rows are the nine customers plus the one being inserted.
    EXPECT_EQ(CariKart1->Table1.recordCount(), 10); // every customer and the new one
}

} // namespace

#include "kelvora/front/AdisyonForm.h"
#include "kelvora/front/Tahsilat.h"
#include "ui_AdisyonForm.h"
#include "ui_Tahsilat.h"

namespace {

// What each caller's owner boxes hold: the payment's "Kod:"/"Ünvan:", the bill's "Kod:"/"Masa:"
// and the order header's CariKod/Unvan.
struct Targets {
    // Each member holds one caller's code and title, joined by "|".
    QString payment, bill, order;
    // The defaulted comparison covers all three members, so one check shows which callers were
    // written.
    bool operator==(const Targets&) const = default;
};

// Each test starts with a new order open and different values in every caller's boxes, so a write
// into the wrong window shows up as a changed string.
class ModeTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        SiparisForm1->newOrder();
        setOrder(QStringLiteral("o"), QStringLiteral("SİPARİŞ"));
        Tahsilat1->ui->cxTextEdit1->setText(QStringLiteral("p"));
        Tahsilat1->ui->cxTextEdit6->setText(QStringLiteral("TAHSİLAT"));
        AdisyonForm1->ui->cxTextEdit2->setText(QStringLiteral("5"));
        // The bill's search is run on the text of its "Masa:" box, here "o'b".
        AdisyonForm1->ui->cxTextEdit3->setText(QStringLiteral("o'b"));
    }
    void TearDown() override
    {
        SiparisForm1->hide();
        SearchTest::TearDown();
    }
    static void setOrder(const QString& kod, const QString& unvan)
    {
        auto& h = SiparisForm1->qStokIslem1;
        h.fieldByName(QStringLiteral("CariKod")).setValue(kod);
        h.fieldByName(QStringLiteral("Unvan")).setValue(unvan);
    }
    // Reads each caller's two boxes back in the same "code|title" form as the expected values.
    static Targets targets()
    {
        auto& h = SiparisForm1->qStokIslem1;
        return {Tahsilat1->ui->cxTextEdit1->text() + u'|' + Tahsilat1->ui->cxTextEdit6->text(),
                AdisyonForm1->ui->cxTextEdit2->text() + u'|' + AdisyonForm1->ui->cxTextEdit3->text(),
                h.fieldByName(QStringLiteral("CariKod")).asString() + u'|' + h.fieldByName(QStringLiteral("Unvan")).asString()};
    }
    // In the search: the customer whose title starts with "O'B", chosen with the mouse.
    static void chooseOBrien(TCariBul1& f)
    {
        retype(f.ui->Edit2, QStringLiteral("o'b"));
        // Stops the helper unless "o'b" matched exactly one title, so Seç never chooses a
        // different row.
        ASSERT_EQ(f.qCariBul1.recordCount(), 1);
        click(f.ui->ToolButton8);
    }
};

TEST_F(ModeTest, SecWritesOnlyIntoTheWindowThatOpenedTheSearch)
{
    const Targets before{"p|TAHSİLAT", "5|o'b", "o|SİPARİŞ"};
    const QString chosen = QStringLiteral("3|O'BRIEN LTD");
    ASSERT_EQ(targets(), before);

    // The bill window's "Ünvan Seç": modal, searching for what its "Masa:" box holds.
    {
        QString caption;
        auto driver = testsupport::onModal<TCariBul1>([&](TCariBul1& f) {
            caption = f.windowTitle();
            // The list already holds one row before anything is typed, because the caller searched
            // for its "Masa:" text before showing the window.
            EXPECT_EQ(f.qCariBul1.recordCount(), 1); // "o'b" was searched before showing
            click(f.ui->ToolButton8);
        });
        AdisyonForm1->SpeedButton1Click();
        EXPECT_EQ(caption, QStringLiteral("Adisyon Cari Seç"));
        EXPECT_EQ(targets(), (Targets{before.payment, chosen, before.order}));
    }
    // Restores the bill's boxes so the next block compares against the same starting values.
    AdisyonForm1->ui->cxTextEdit2->setText(QStringLiteral("5"));
    AdisyonForm1->ui->cxTextEdit3->setText(QStringLiteral("o'b"));

    // The order window's customer button: modal.
    {
        QString caption;
        auto driver = testsupport::onModal<TCariBul1>([&](TCariBul1& f) {
            caption = f.windowTitle();
            chooseOBrien(f);
        });
        SiparisForm1->cxButtonEdit1PropertiesButtonClick();
        EXPECT_EQ(caption, QStringLiteral("Paket Cari Seç"));
        EXPECT_EQ(targets(), (Targets{before.payment, before.bill, chosen}));
    }
    // Restores the order header for the same reason.
    setOrder(QStringLiteral("o"), QStringLiteral("SİPARİŞ"));

    // The payment window's customer button, inside the modal payment: the search opens beside
    // it in its own mode and takes input.
    EXPECT_EQ(CariBul1->windowTitle(), QStringLiteral("Cari Bul"));
    bool searchOpen = false;
    // The payment window is the modal one here. The search opens beside it without its own modal
    // loop, so the lambda drives it directly, and Seç hides it.
    auto payment = testsupport::onModal<TTahsilat1>([&](TTahsilat1& p) {
        click(p.ui->SpeedButton1);
        searchOpen = CariBul1->isVisible();
        chooseOBrien(*CariBul1);
        EXPECT_FALSE(CariBul1->isVisible());
        p.close();
    });
    // Returns once the lambda closes the payment window.
    Tahsilat1->showModal();
    EXPECT_TRUE(searchOpen);
    EXPECT_EQ(targets(), (Targets{chosen, before.bill, before.order}));
}

TEST_F(ModeTest, TheCaptionIsSetBackWhenTheSearchFails)
{
    // A search that fails before the window shows leaves it in the payment's mode.
    t.testDb().exec(QStringLiteral("ALTER TABLE CariKart RENAME TO CariKartYok"));
    // With the customer table renamed, the bill's search fails before the window shows. The error
    // is reported and the caption still returns to "Cari Bul".
    click(AdisyonForm1->ui->SpeedButton1);
    EXPECT_FALSE(errors.isEmpty());
    errors.clear();
    EXPECT_EQ(CariBul1->windowTitle(), QStringLiteral("Cari Bul"));
    // Renames the table back so later steps find it.
    t.testDb().exec(QStringLiteral("ALTER TABLE CariKartYok RENAME TO CariKart"));
}

} // namespace
