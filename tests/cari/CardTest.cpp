// The customer card: adding, checking, saving, the sequential code, deleting, searching, the
// toolbar's states and closing on deactivation.
#include "CariFixture.h"

#include "kelvora/backoffice/CariGrupTan.h"
#include "kelvora/backoffice/Resim.h"
#include "platform/db/Database.h"
#include "platform/ui/DbNavigator.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include "support/Columns.h"

using namespace cari;

namespace {

// Helpers for the card's toolbar: ToolButton5 starts a new record and ToolButton6 saves, while
// customers counts the stored rows that match a condition.
class CardTest : public CariTest {
protected:
    void newCustomer(const QString& kod, const QString& unvan)
    {
        click(kart().ToolButton5);
        retype(kart().DBEdit1, kod);
        retype(kart().DBEdit2, unvan);
    }
    void save() { click(kart().ToolButton6); }
    platform::Query::State state() const { return CariKart1->Table1.state(); }
    int customers(const QString& where) { return count(QStringLiteral("SELECT COUNT(*) FROM CariKart WHERE ") + where); }
    static void trigger(QAction* a)
    {
        a->trigger();
        QCoreApplication::processEvents();
    }
    // Shows and activates a window, then waits up to two seconds for the application to report it
    // active; returns false if it never does.
    static bool activate(QWidget* w)
    {
        w->show();
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000);
    }
};

TEST_F(CardTest, SaveChecksTheRecordAndKeepsItsStateWhenRefused)
{
    using State = platform::Query::State;
    // Each case starts from a fresh new record or from customer 1, sets the risk box and saves; a
    // refused record must keep the given state and show the given message.
    const struct {
        const char* name;
        const char* kod;   // nullptr: the existing customer 1, its code changed through "Özel Durum"
        const char* unvan;
        const char* risk;
        const char* message; // nullptr: saved
        State after;
    } cases[] = {
        {"no code", "", "YENİ", "", "Kod girilmedi!", State::Insert},
        {"blank code", "   ", "YENİ", "", "Kod girilmedi!", State::Insert},
        {"no title", "77", "", "", "Ünvan girilmemiş", State::Insert},
        {"existing code", "3", "YENİ", "", "Cari Kod daha önce girilmiş", State::Insert},
        {"code taken through Özel Durum", nullptr, "ALI BABA", "", "Cari Kod daha önce girilmiş", State::Edit},
        {"no number", "77", "YENİ", "çok", "Risk Limiti: 0 ile 1.000.000.000.000 arasında bir sayı girin.", State::Insert},
        {"dotted number", "77", "YENİ", "1.5", "Risk Limiti: 0 ile 1.000.000.000.000 arasında bir sayı girin.", State::Insert},
        {"valid", "77", "YENİ MÜŞTERİ", "2500,5", nullptr, State::Browse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kod) {
            newCustomer(QString::fromUtf8(c.kod), QString::fromUtf8(c.unvan));
        } else {
            // Customer 1 is put into editing with ToolButton11, and the Özel Durum action makes
            // its code box writable so it can take the existing code 2.
            CariKart1->showCustomer(QStringLiteral("1"));
            click(kart().ToolButton11);
            trigger(CariKart1->zelDurum1);
            retype(kart().DBEdit1, QStringLiteral("2"));
        }
        // The risk box is typed in both branches and is empty in every case except the number
        // ones.
        retype(kart().DBEdit10, QString::fromUtf8(c.risk));
        // Only refused cases script a message box; the valid case expects none.
        if (c.message)
            dialogs.expectInform(QString::fromUtf8(c.message));
        save();
        dialogs.verify();
        EXPECT_EQ(state(), c.after);
        // The sequential-code button is hidden after a save, whether it went through or not.
        EXPECT_FALSE(kart().SpeedButton1->isVisible());
        // The code box is writable only while the record is still being added or edited.
        if (c.after == State::Browse)
            EXPECT_TRUE(kart().DBEdit1->isReadOnly());
        else
            EXPECT_FALSE(kart().DBEdit1->isReadOnly());
        // Closing between cases drops a refused record, so each case starts clean.
        CariKart1->close();
    }
    EXPECT_EQ(customers("Kod='77'"), 1);
    // The risk typed as "2500,5" with a comma is stored as 2500.5.
    EXPECT_EQ(db("SELECT Unvan||'|'||Risk FROM CariKart WHERE Kod='77'").toString(), QStringLiteral("YENİ MÜŞTERİ|2500.5"));
    EXPECT_EQ(customers("Kod='1' AND Unvan='ALI BABA'"), 1);
    // Ten rows: the nine fixture customers plus 77, so no refused case stored anything.
    EXPECT_EQ(customers("1=1"), 10);
}

TEST_F(CardTest, ACodeSavedOnAnotherTerminalMeanwhileIsRefused)
{
    newCustomer(QStringLiteral("77"), QStringLiteral("BİZİM"));
    // A second connection stands for another terminal; its insert comes after the card's code was
    // typed but before the save.
    auto other = t.testDb().connect();
    platform::Query(*other, QStringLiteral("INSERT INTO CariKart (Kod, Unvan) VALUES ('77', 'ONLARIN')")).execSql();
    dialogs.expectInform(QStringLiteral("Cari Kod daha önce girilmiş"));
    save();
    // The refused record stays in adding, and only the other terminal's row holds code 77.
    EXPECT_EQ(state(), platform::Query::State::Insert);
    EXPECT_EQ(customers("Kod='77'"), 1);
}

// A code is taken as the server compares codes, on either engine: Turkish letters without case,
// trailing blanks aside, dotted and dotless i as one letter.
TEST_F(CardTest, ACodeTakenInAnotherCaseIsRefused)
{
    auto other = t.testDb().connect();
    platform::Query(*other, QStringLiteral("INSERT INTO CariKart (Kod, Unvan) VALUES ('ŞUBE-I', 'ŞUBE')")).execSql();
    // Both differ from the stored code only in case, in dotted or dotless i, and in a trailing
    // blank.
    for (const char* typed : {"şube-ı", "Şube-i "}) {
        SCOPED_TRACE(typed);
        newCustomer(QString::fromUtf8(typed), QStringLiteral("YENİ"));
        dialogs.expectInform(QStringLiteral("Cari Kod daha önce girilmiş"));
        save();
        dialogs.verify();
        EXPECT_EQ(state(), platform::Query::State::Insert);
        CariKart1->close();
    }
    // Neither attempt stored a row.
    EXPECT_EQ(customers("Unvan='YENİ'"), 0);
}

TEST_F(CardTest, AnEditOverAFieldChangedOnAnotherTerminalMeanwhileIsRefused)
{
    const struct {
        const char* name;
        const char* elsewhere; // what another terminal stored after this card read customer 2
        bool saved;
        const char* stored;    // Unvan|Telefon|Sehir|Adres afterwards
    } cases[] = {
        {"the same phone", "UPDATE CariKart SET Telefon='02125559999' WHERE Kod='2'", false,
         "VELI ALIOGLU|02125559999|Ankara|"},
        {"the title, written by every save", "UPDATE CariKart SET Unvan='VELİ ALİOĞLU' WHERE Kod='2'", false,
         "VELİ ALİOĞLU|02125550002|Ankara|"},
        {"the address, a memo", "UPDATE CariKart SET Adres='Kızılay' WHERE Kod='2'", false,
         "VELI ALIOGLU|02125550002|Ankara|Kızılay"},
        {"the customer deleted", "DELETE FROM CariKart WHERE Kod='2'", false, nullptr},
        {"another field", "UPDATE CariKart SET Sehir='Bursa' WHERE Kod='2'", true,
         "VELI ALIOGLU|03121112233|Bursa|Çankaya"},
        {"nothing", "UPDATE CariKart SET Borc=0 WHERE Kod='2'", true,
         "VELI ALIOGLU|03121112233|Ankara|Çankaya"},
    };
    // One second connection, acting as the other terminal, serves all cases.
    auto other = t.testDb().connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Customer 2 is put back with no address before each case, since earlier cases change or
        // delete it.
        t.testDb().exec(QStringLiteral("DELETE FROM CariKart WHERE Kod='2';"
                                       "INSERT INTO CariKart (Kod, Unvan, Telefon, Sehir) VALUES ('2', 'VELI ALIOGLU', '02125550002', 'Ankara');"));
        CariKart1->showCustomer(QStringLiteral("2"));
        click(kart().ToolButton11);
        retype(kart().DBEdit4, QStringLiteral("03121112233"));
        kart().DBMemo1->setFocus();
        type(kart().DBMemo1, QStringLiteral("Çankaya"));
        // The other terminal writes after the card read customer 2 and the user changed the phone
        // and address, but before the save.
        other->execScript(QString::fromUtf8(c.elsewhere));
        if (!c.saved)
            dialogs.expectInform(QStringLiteral("Bu cari kart siz düzenlerken başka bir terminalde değiştirildi ya da "
                                                "silindi; kaydedilmedi. Kart yeniden okundu."));
        save();
        dialogs.verify();
        // Saved or refused, the record ends up browsing.
        EXPECT_EQ(state(), platform::Query::State::Browse);
        const QString stored = db("SELECT Unvan||'|'||Telefon||'|'||Sehir||'|'||ISNULL(Adres,'') FROM CariKart WHERE Kod='2'").toString();
        // A refused save leaves the other terminal's values stored, and a deleted customer reads
        // as an empty string.
        EXPECT_EQ(stored, c.stored ? QString::fromUtf8(c.stored) : QString());
        // The card shows what is stored.
        if (c.stored)
            EXPECT_EQ(kart().DBEdit4->text(), QString::fromUtf8(c.stored).section(u'|', 1, 1));
        CariKart1->close();
    }
}

TEST_F(CardTest, SequentialCodeIsStoredAtOnceAndTakenBackWhenGivenUp)
{
    click(kart().ToolButton5);
    click(kart().SpeedButton1);
    EXPECT_EQ(kart().DBEdit1->text(), QStringLiteral("11")); // codes up to 10 are stored
    // The code is stored at once as a row without a title, and the record turns to editing that
    // row.
    EXPECT_EQ(customers("Kod='11' AND Unvan IS NULL"), 1);
    EXPECT_EQ(state(), platform::Query::State::Edit);
    EXPECT_FALSE(kart().DBEdit1->isReadOnly());

    dialogs.expectInform(QStringLiteral("Yapılan işlemden Vazgeçildi!"));
    // Cancelling deletes the stored code row again and hides the button, and the list is back to
    // nine customers.
    click(kart().ToolButton7);
    EXPECT_EQ(customers("Kod='11'"), 0);
    EXPECT_FALSE(kart().SpeedButton1->isVisible());
    EXPECT_EQ(CariKart1->Table1.recordCount(), 9);

    // Closing the card gives it up likewise; saving it with a title keeps it.
    click(kart().ToolButton5);
    click(kart().SpeedButton1);
    CariKart1->close();
    EXPECT_EQ(customers("Kod='11'"), 0);
    CariKart1->show();
    click(kart().ToolButton5);
    click(kart().SpeedButton1);
    // Given a title, the same stored row is saved and kept.
    retype(kart().DBEdit2, QStringLiteral("SIRADAKİ"));
    save();
    EXPECT_EQ(customers("Kod='11' AND Unvan='SIRADAKİ'"), 1);
}

TEST_F(CardTest, SavingLeavesRowsWithoutTitleThatThisCardDidNotPost)
{
    // The accounting side's customer without title but with movements, and a code-only row
    // another terminal's card has just stored.
    t.testDb().exec(QStringLiteral(R"(
INSERT INTO CariKart (Kod, Unvan) VALUES ('ACC', '');
INSERT INTO CariIslem (CariKod, Borc) VALUES ('ACC', 5);
INSERT INTO CariKart (Kod) VALUES ('12');
)"));
    newCustomer(QStringLiteral("77"), QStringLiteral("YENİ"));
    save();
    // All three rows are still there after 77 is saved.
    EXPECT_EQ(customers("Kod IN ('ACC', '12', '77')"), 3);
}

TEST_F(CardTest, DeleteIsRefusedForACustomerWithMovementsAlsoOneBookedWhileAsking)
{
    // With movements.
    CariKart1->showCustomer(QStringLiteral("1"));
    dialogs.expectInform(QStringLiteral("Cari Kart işlem görmüş silinemez!"));
    // ToolButton8 deletes; customer 1 has movements, so only the refusal box appears.
    click(kart().ToolButton8);
    dialogs.verify();
    EXPECT_EQ(CariKart1->ADOQuery2.recordCount(), 3); // the account list holds them
    EXPECT_EQ(customers("Kod='1'"), 1);

    // Without: No keeps it, Yes deletes it.
    CariKart1->showCustomer(QStringLiteral("2"));
    // No is answered on a Yes/No box without an icon, and the row stays.
    dialogs.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Kayıt Silinecek Eminmisiniz?"), DlgAnswer::No,
                      DlgIcon::None, DlgButtons::YesNo);
    click(kart().ToolButton8);
    EXPECT_EQ(customers("Kod='2'"), 1);
    dialogs.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Kayıt Silinecek Eminmisiniz?"), DlgAnswer::Yes);
    dialogs.expectInform(QStringLiteral("Kayıt Silindi"));
    click(kart().ToolButton8);
    dialogs.verify();
    EXPECT_EQ(customers("Kod='2'"), 0);
    // After the delete, the one-row list of customer 2 is empty.
    EXPECT_TRUE(CariKart1->Table1.isEmpty());
}

// Answers the delete question after another terminal has booked a movement.
class BookingWhileAsked : public testsupport::ScriptedDialogs {
public:
    // Runs inside the answer to any question, before the scripted answer is given, so its work
    // happens while the question is open.
    std::function<void()> meanwhile;
    DlgAnswer ask(const QString& caption, const QString& text, DlgIcon icon, DlgButtons buttons) override
    {
        if (meanwhile)
            meanwhile();
        return ScriptedDialogs::ask(caption, text, icon, buttons);
    }
};

TEST_F(CardTest, AMovementBookedWhileTheDeleteQuestionIsOpenKeepsTheCustomer)
{
    BookingWhileAsked asked;
    auto other = t.testDb().connect();
    // The movement for customer 2 is booked on the second connection while the delete question is
    // open.
    asked.meanwhile = [&] {
        platform::Query(*other, QStringLiteral("INSERT INTO CariIslem (CariKod, Borc) VALUES ('2', 45)")).execSql();
    };
    CariKart1->showCustomer(QStringLiteral("2"));
    asked.expectAsk(QStringLiteral("Dikkat"), QStringLiteral("Kayıt Silinecek Eminmisiniz?"), DlgAnswer::Yes);
    // Even with Yes answered the delete is refused, so movements have to be checked again after
    // the answer.
    asked.expectInform(QStringLiteral("Cari Kart işlem görmüş silinemez!"));
    click(kart().ToolButton8);
    asked.verify();
    EXPECT_EQ(customers("Kod='2'"), 1);
}

TEST_F(CardTest, ToolbarFollowsTheRecordState)
{
    struct Buttons {
        bool yeni, kaydet, vazgec, sil;
        // A defaulted comparison, so EXPECT_EQ compares all four flags at once.
        bool operator==(const Buttons&) const = default;
    };
    const auto buttons = [this] {
        return Buttons{kart().ToolButton5->isEnabled(), kart().ToolButton6->isEnabled(),
                       kart().ToolButton7->isEnabled(), kart().ToolButton8->isEnabled()};
    };
    // Browsing allows new and delete; editing allows save and cancel.
    const Buttons browsing{true, false, false, true}, editing{false, true, true, false};
    CariKart1->showCustomer(QStringLiteral("1"));
    EXPECT_EQ(buttons(), browsing);
    // ToolButton11 puts the shown record into editing.
    click(kart().ToolButton11);
    EXPECT_EQ(buttons(), editing);
    dialogs.expectInform(QStringLiteral("Yapılan işlemden Vazgeçildi!"));
    click(kart().ToolButton7);
    EXPECT_EQ(buttons(), browsing);
    click(kart().ToolButton5);
    EXPECT_EQ(buttons(), editing);
    retype(kart().DBEdit1, QStringLiteral("90"));
    retype(kart().DBEdit2, QStringLiteral("DOKSAN"));
    save();
    EXPECT_EQ(buttons(), browsing);
    // While browsing the boxes take no typing.
    EXPECT_TRUE(kart().DBEdit2->isReadOnly());
}

TEST_F(CardTest, F2DoesNothingWhileKaydetIsDisabledAndF3AlwaysAnswers)
{
    CariKart1->showCustomer(QStringLiteral("1"));
    ASSERT_TRUE(activate(CariKart1));
    QTest::keyClick(CariKart1, Qt::Key_F2);
    EXPECT_EQ(dialogs.seen().size(), 0);
    dialogs.expectInform(QStringLiteral("Yapılan işlemden Vazgeçildi!"));
    QTest::keyClick(CariKart1, Qt::Key_F3);
    dialogs.verify();
    click(kart().ToolButton11);
    retype(kart().DBEdit3, QStringLiteral("Ayşe"));
    // Once the record is being edited, F2 saves: it is back to browsing and the new contact name
    // is stored.
    QTest::keyClick(CariKart1, Qt::Key_F2);
    EXPECT_EQ(state(), platform::Query::State::Browse);
    EXPECT_EQ(db("SELECT Yetkili FROM CariKart WHERE Kod='1'").toString(), QStringLiteral("Ayşe"));
}

TEST_F(CardTest, ClosesWhenAnotherProgramWindowTakesTheFocusButNotForItsOwnMessages)
{
    CariKart1->showCustomer(QStringLiteral("1"));
    ASSERT_TRUE(activate(CariKart1));
    click(kart().ToolButton5);
    retype(kart().DBEdit1, QStringLiteral("88"));

    // Only its title marks it as one of the card's own windows; taking the focus must leave the
    // card open and still adding.
    QWidget box; // a message box of the card's
    box.setWindowTitle(QStringLiteral("Dikkat"));
    ASSERT_TRUE(activate(&box));
    EXPECT_TRUE(CariKart1->isVisible());
    EXPECT_EQ(state(), platform::Query::State::Insert);
    box.hide();

    ASSERT_TRUE(activate(CariKart1));
    // Another program window taking the focus, here the picture window, closes the card and drops
    // the unsaved new record 88.
    ASSERT_TRUE(activate(Resim1));
    EXPECT_FALSE(CariKart1->isVisible());
    EXPECT_FALSE(CariKart1->Table1.isEditing());
    EXPECT_EQ(customers("Kod='88'"), 0);
    Resim1->hide();
}

TEST_F(CardTest, SearchBoxesFillTheList)
{
    t.testDb().exec(QStringLiteral("INSERT INTO CariKart (Kod, Unvan, Telefon) VALUES ('11', 'ON BİR', '05391234567')"));
    auto& list = CariKart1->Table1;
    CariKart1->show();
    // Code and title on Enter, with the title box's star rule.
    retype(kart().Edit1, QStringLiteral("1"));
    QTest::keyClick(kart().Edit1, Qt::Key_Return);
    // The code search matches codes that start with the text: 1, 10 and 11, in text order.
    EXPECT_EQ(codes(list), (QStringList{"1", "10", "11"}));
    retype(kart().Edit2, QStringLiteral("*'b"));
    QTest::keyClick(kart().Edit2, Qt::Key_Return);
    // Only customer 3, O'BRIEN LTD, matches, so the apostrophe is searched as a letter and case is
    // ignored.
    EXPECT_EQ(codes(list), QStringList{"3"});
    retype(kart().Edit2, QString());
    QTest::keyClick(kart().Edit2, Qt::Key_Return);
    // An empty title search lists all ten customers.
    EXPECT_EQ(list.recordCount(), 10);
    // The phone box searches while typing, with the text before the key just pressed.
    list.close();
    kart().Edit3->setFocus();
    QTest::keyClicks(kart().Edit3, QStringLiteral("053"));
    EXPECT_FALSE(list.isActive());
    QTest::keyClick(kart().Edit3, '2');
    EXPECT_EQ(codes(list), (QStringList{"4", "11"})); // "053"
    QTest::keyClick(kart().Edit3, Qt::Key_Return);
    EXPECT_EQ(codes(list), QStringList{"4"}); // "0532"
    // The small button lists everyone by title.
    click(kart().SpeedButton12);
    // Sorted by title as text, the title starting with a digit comes first.
    EXPECT_EQ(codes(list).first(), QStringLiteral("5")); // "100 ET"
    EXPECT_EQ(list.recordCount(), 10);
}

TEST_F(CardTest, ACallersNumberWrittenIntoTheNewRecordIsSavedWithIt)
{
    CariKart1->show();
    // The click handler is called directly and the GSM field is set on the record, so the number
    // arrives without any typing.
    CariKart1->ToolButton5Click();
    CariKart1->Table1.fieldByName(QStringLiteral("Gsm")).setValue(QStringLiteral("05559998877"));
    // The GSM box shows the value written into the field.
    EXPECT_EQ(kart().DBEdit6->text(), QStringLiteral("05559998877"));
    retype(kart().DBEdit1, QStringLiteral("60"));
    retype(kart().DBEdit2, QStringLiteral("ARAYAN"));
    save();
    EXPECT_EQ(db("SELECT Gsm FROM CariKart WHERE Kod='60'").toString(), QStringLiteral("05559998877"));
}

} // namespace

namespace {

TEST_F(CardTest, GroupsAreKeptFromTheGrupBoxWithoutClosingTheCard)
{
    t.testDb().exec(QStringLiteral("INSERT INTO CGrupTan (CariGrup) VALUES ('TOPTAN')"));
    CariKart1->showCustomer(QStringLiteral("1"));
    ASSERT_TRUE(activate(CariKart1));
    click(kart().ToolButton11);
    EXPECT_EQ(kart().DBLookupComboBox3->count(), 2); // TOPTAN, and the empty choice last
    // Registered before SpeedButton2 opens the group window modally; it adds PERAKENDE through the
    // grid's editor, posts it and closes the window.
    auto driver = testsupport::onModal<TCariGrupTan1>([](TCariGrupTan1& g) {
        auto* nav = g.findChild<platform::DbNavigator*>(QStringLiteral("DBNavigator1"));
        click(nav->button(platform::DbNavigator::Button::Insert));
        QTableView* view = g.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        // F2 opens the inserted row's cell editor, and the visible line edit in the viewport is
        // that editor.
        QTest::keyClick(view, Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("PERAKENDE"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid takes the typed text after the key
        click(nav->button(platform::DbNavigator::Button::Post));
        g.close();
    });
    click(kart().SpeedButton2);
    // The group window ran exactly once, and the card came back still open and editing.
    EXPECT_EQ(driver.runs(), 1);
    EXPECT_TRUE(CariKart1->isVisible());
    EXPECT_TRUE(CariKart1->Table1.isEditing());
    EXPECT_EQ(db("SELECT group_concat(CariGrup) FROM (SELECT CariGrup FROM CGrupTan ORDER BY 1)").toString(),
              QStringLiteral("PERAKENDE,TOPTAN"));
    // The card's group box is reloaded with the new group, with the empty choice still last.
    ASSERT_EQ(kart().DBLookupComboBox3->count(), 3);
    EXPECT_EQ(kart().DBLookupComboBox3->itemText(2), QString());
    kart().DBLookupComboBox3->setCurrentIndex(0);
    // activated is emitted by hand because setCurrentIndex alone does not send it.
    emit kart().DBLookupComboBox3->activated(0);
    click(kart().ToolButton6);
    EXPECT_EQ(db("SELECT Grup FROM CariKart WHERE Kod='1'").toString(), QStringLiteral("PERAKENDE"));
}

TEST_F(CardTest, SearchAndCardComeBackWhereTheyWereLeft)
{
    for (platform::Form* f : {static_cast<platform::Form*>(CariBul1), static_cast<platform::Form*>(CariKart1)}) {
        f->show();
        // Close keeps the position set while the form was shown; moving the hidden form to 0,0
        // before showing it again proves that the position is restored.
        f->move(123, 45);
        f->close();
        f->move(0, 0);
        f->show();
        EXPECT_EQ(f->pos(), QPoint(123, 45)) << f->objectName().toStdString();
        f->hide();
    }
    // The positions are written to the application's INI file in the test directory, one section
    // per form.
    const QString ini = t.dir() + QStringLiteral("/") + QCoreApplication::applicationName() + QStringLiteral(".INI");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[CariBul]")));
    EXPECT_TRUE(text.contains(QStringLiteral("[CariKart]")));
}

} // namespace

namespace {

TEST_F(CardTest, TheListShowsCodeTitleAndPhoneWholeAtTheCardsSize)
{
    // Titles and numbers as the demo's customers have them.
    t.testDb().exec(QStringLiteral(
        "INSERT INTO CariKart (Kod, Unvan, Telefon) VALUES ('1003', 'Deniz Lojistik Ltd. Şti.', '02163303344'),"
        " ('1006', 'Çiçek Yapı Malzemeleri A.Ş.', '02163306677'), ('1010', 'Kadıköy Spor Kulübü Derneği', '02163310011')"));
    CariKart1->show();
    // SpeedButton12 lists every customer by title.
    click(kart().SpeedButton12);
    QCoreApplication::processEvents();
    test::picture(CariKart1, QStringLiteral("CariKart"));
    QTableView* v = kart().DBGrid1;
    const auto& list = CariKart1->Table1;
    for (int row = 0; row < list.recordCount(); ++row) {
        const QString kod = v->model()->index(row, 0).data().toString();
        if (!kod.startsWith(u'1') || kod.size() != 4)
            continue; // the demo's customers
        for (int c : {0, 2}) {
            const QString text = v->model()->index(row, c).data().toString();
            // The code and phone columns, 0 and 2, must each be at least as wide as their text
            // needs.
            EXPECT_GE(v->columnWidth(c), test::widthToShow(v, text)) << text.toStdString();
        }
    }
    // The whole list must also fit its view without scrolling at the card's size.
    EXPECT_TRUE(test::fitsWithoutScrolling(v));
}

} // namespace
