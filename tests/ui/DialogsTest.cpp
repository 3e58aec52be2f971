/*
 * Tests the dialog layer in two ways. ScriptedDialogs takes the place of Dialogs::instance() while
 * it is in scope, answers each prompt from a script in order, and fails the test on a mismatched,
 * extra or leftover prompt. Dialogs::displayText turns line breaks into '\n' and cuts long text
 * down to a bounded size. QtDialogs is checked against real QMessageBox windows, which
 * answerNextBox reads and answers from a polling timer; it must be armed before the blocking call.
 * Dialogs::setAppTitle changes a process-wide caption that stays set after the test that sets it.
 */
#include "support/ModalDriver.h"
#include "support/ScriptedDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include "support/QtPrinters.h"
#include <gtest/gtest.h>

using namespace platform;
using testsupport::ScriptedDialogs;

namespace {

TEST(ScriptedDialogs, AnswersTheScriptedPromptsInOrder)
{
    // Building ScriptedDialogs installs it as Dialogs::instance() until it leaves scope. Each
    // expect call appends one entry, and the calls below must consume the entries in the same
    // order.
    ScriptedDialogs d;
    d.expectInform("Rezerve");
    // The confirm call below passes no caption and no icon, yet it matches this ask entry. So
    // confirm is checked as an ask under "Dikkat" with the Question icon, and a scripted Yes comes
    // back as true.
    d.expectAsk("Dikkat", "Masa Rezerve edilecek?", DlgAnswer::Yes, DlgIcon::Question);
    // Here the icon is None, so the confirm call must pass DlgIcon::None explicitly to match.
    d.expectConfirm("Kayıt Silinecek Eminmisiniz?", DlgAnswer::No, DlgIcon::None);
    // A path answers the first pickFile as a choice; the std::nullopt entry answers the second one
    // as a cancel.
    d.expectPickFile(QStringLiteral("/tmp/resim.bmp"));
    d.expectPickFile(std::nullopt);
    d.expectError("Kayıt bulunamadı");

    Dialogs& dlg = Dialogs::instance();
    dlg.inform("Rezerve");
    EXPECT_TRUE(dlg.confirm("Masa Rezerve edilecek?"));
    EXPECT_FALSE(dlg.confirm("Kayıt Silinecek Eminmisiniz?", DlgIcon::None));
    // The last field holds the current file name, which a scripted choice overwrites.
    FilePicker picker{"Resim", "*.bmp", {}, "/tmp/eski.bmp"};
    EXPECT_TRUE(dlg.pickFile(picker));
    EXPECT_EQ(picker.fileName, "/tmp/resim.bmp");
    EXPECT_FALSE(dlg.pickFile(picker));
    EXPECT_EQ(picker.fileName, "/tmp/resim.bmp"); // a cancelled pick keeps the last choice
    dlg.showError("Kayıt bulunamadı");
    // pending() counts the entries not yet consumed, so zero means every scripted prompt was
    // shown.
    EXPECT_EQ(d.pending(), 0);
}

TEST(ScriptedDialogs, RestoresThePreviousDialogsWhenDone)
{
    // Instances nest like a stack: each one restores whatever was installed when it was built.
    Dialogs* before = &Dialogs::instance();
    {
        ScriptedDialogs outer;
        {
            ScriptedDialogs inner;
            EXPECT_EQ(&Dialogs::instance(), &inner);
        }
        EXPECT_EQ(&Dialogs::instance(), &outer);
    }
    EXPECT_EQ(&Dialogs::instance(), before);
}

// Each fault fails the test exactly once, naming the prompt.
TEST(ScriptedDialogs, FailsOnAPromptNotInTheScript)
{
    // EXPECT_NONFATAL_FAILURE requires exactly one non-fatal failure whose message contains the
    // given text. The unscripted confirm is answered false and reported as an ask under the
    // default caption.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            EXPECT_FALSE(Dialogs::instance().confirm("Sipariş silinecek Emin misiniz?"));
        },
        "Unexpected prompt: ask [Dikkat] \"Sipariş silinecek Emin misiniz?\"");
}

TEST(ScriptedDialogs, FailsOnAWrongCaption)
{
    // The failure message quotes the expected prompt, so the text checked here is part of what the
    // script reported.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.expectAsk("Dikkat", "Masa Rezerve edilecek?", DlgAnswer::Yes);
            // The wrong caption is answered No, never with the scripted Yes.
            EXPECT_EQ(Dialogs::instance().ask("Kelvora", "Masa Rezerve edilecek?",
                                              DlgIcon::Question, DlgButtons::YesNo),
                      DlgAnswer::No);
        },
        "expected: ask [Dikkat]");
}

TEST(ScriptedDialogs, FailsOnWrongWordingOrIcon)
{
    // The wording differs in a single letter's case. Matching is exact, and the failure quotes the
    // wording that was actually shown.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.expectInform("Garson Seçilmemiş");
            Dialogs::instance().inform("Garson seçilmemiş");
        },
        "Garson seçilmemiş");
    // An icon mismatch is reported with the shown icon's name in lowercase inside parentheses.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.expectConfirm("Masa Rezerve edilecek?", DlgAnswer::Yes, DlgIcon::Question);
            Dialogs::instance().confirm("Masa Rezerve edilecek?", DlgIcon::Information);
        },
        "(information)");
}

TEST(ScriptedDialogs, FailsOnAMessageShownTwice)
{
    // Each entry is consumed only once, so the second inform finds the script empty.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.expectInform("Rezerve");
            Dialogs::instance().inform("Rezerve");
            Dialogs::instance().inform("Rezerve");
        },
        "Unexpected prompt: inform");
}

TEST(ScriptedDialogs, FailsOnAPromptNeverShown)
{
    // Leftover entries are reported when d is destroyed at the end of the block, which is still
    // inside the macro.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.expectConfirm("Masa Adisyonu silmek istediğinize emin misiniz?", DlgAnswer::Yes);
        },
        "Expected prompt never shown: ask [Dikkat]");
}

TEST(Dialogs, ALoneCarriageReturnBreaksTheLine)
{
    // The cases trace the rule. In "a\r\r\nb\r", the lone '\r' becomes '\n', the "\r\n" pair
    // becomes a single '\n', and the trailing '\r' becomes '\n', which gives "a\n\nb\n".
    struct Case { const char* in; const char* want; };
    const Case cases[] = {
        {"Telefon numarası kayıtlı değil. \rKayıt yapmak istermisiniz?",
         "Telefon numarası kayıtlı değil. \nKayıt yapmak istermisiniz?"},
        {"a\r\nb", "a\nb"},
        {"a\nb", "a\nb"},
        {"a\r\r\nb\r", "a\n\nb\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialogs::displayText(QString::fromUtf8(c.in)).toStdString(), c.want);
}

// What a box quotes may be anything a file or device held: a long line shows its head, a long
// text its first lines; ordinary messages are shown as they are.
TEST(Dialogs, ABoxShowsABoundedPartOfWhatItQuotes)
{
    // These cases assume a bound of 500 UTF-16 units per line and 40 lines; anything cut is
    // replaced by the ellipsis character.
    const QString ell = QStringLiteral("\u2026");
    const QString line500(500, u'a');
    QStringList fortyLines;
    for (int i = 1; i <= 40; ++i)
        fortyLines << QStringLiteral("satır %1").arg(i);
    QString emoji500 = QString(499, u'b') + QStringLiteral("\U0001F600");
    struct Case {
        const char* name;
        QString in, want;
    };
    // "Sunucu: " is 8 units plus 492 'x' = 500 units, so the huge line keeps its first 500 units
    // and the ellipsis, and the next line survives. emoji500 + 'c' is 502 units, with the
    // surrogate pair at units 499–500. A cut at 500 would split the pair, so the cut falls at 499.
    // Forty lines stay whole. Forty-two lines keep the first forty and end with a line holding
    // only the ellipsis.
    const Case cases[] = {
        {"ordinary", QStringLiteral("Bağlantı kurulamadı.\r\nSunucu: .\\SQLEXPRESS"),
         QStringLiteral("Bağlantı kurulamadı.\nSunucu: .\\SQLEXPRESS")},
        {"a line at the bound", line500, line500},
        {"a line past it", QStringLiteral("Sunucu: ") + QString(1024 * 1024, u'x') + QStringLiteral("\nson"),
         QStringLiteral("Sunucu: ") + QString(492, u'x') + ell + QStringLiteral("\nson")},
        {"a pair of surrogates at the cut", emoji500 + u'c', QString(499, u'b') + ell},
        {"forty lines", fortyLines.join(u'\r'), fortyLines.join(u'\n')},
        {"more lines", fortyLines.join(u'\n') + QStringLiteral("\nfazla\nfazla"),
         fortyLines.join(u'\n') + QStringLiteral("\n") + ell},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialogs::displayText(c.in), c.want) << c.name;
}

// What a real message box showed, read while it was open.
struct SeenBox {
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
};

// Polls for the modal message box, records it and presses `press`.
void answerNextBox(SeenBox& seen, QMessageBox::StandardButton press)
{
    auto* poller = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poller, &QTimer::timeout, [poller, clock, &seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until the box appears, the tick just returns and waits for the next poll.
        if (!box && clock->elapsed() < 2000)
            return;
        poller->stop();
        poller->deleteLater();
        delete clock;
        if (!box) {
            ADD_FAILURE() << "no message box appeared";
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.parent = box->parentWidget();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        // Sorting makes the comparison independent of the order in which the style lays out the
        // buttons.
        seen.buttons.sort();
        box->button(press)->click();
    });
    poller->start(10);
}

TEST(QtDialogs, ShowsARealTurkishMessageBox)
{
    // With the translation installed, the standard buttons carry the Turkish labels checked below.
    ASSERT_TRUE(installTurkishTranslation());
    QtDialogs dlg;

    SeenBox seen;
    // This must be armed before ask, because ask blocks until the box is closed.
    answerNextBox(seen, QMessageBox::No);
    EXPECT_EQ(dlg.ask("Dikkat", "Telefon numarası kayıtlı değil. \rKayıt yapmak istermisiniz?",
                      DlgIcon::Question, DlgButtons::YesNo),
              DlgAnswer::No);
    EXPECT_EQ(seen.title, "Dikkat");
    // The lone '\r' in the message reaches the box as '\n', through displayText.
    EXPECT_EQ(seen.text, "Telefon numarası kayıtlı değil. \nKayıt yapmak istermisiniz?");
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QStringList({"&Evet", "&Hayır"}));

    SeenBox yes;
    answerNextBox(yes, QMessageBox::Yes);
    // confirm shows its box under the "Dikkat" caption, matching the scripted rule in the first
    // test.
    EXPECT_TRUE(dlg.confirm("Masa Rezerve edilecek?"));
    EXPECT_EQ(yes.title, "Dikkat");

    // inform and showError take no caption, so they use this title. It stays set for any later
    // test in the same process.
    Dialogs::setAppTitle("Kelvora");
    SeenBox plain;
    answerNextBox(plain, QMessageBox::Ok);
    dlg.inform("Rezerve");
    EXPECT_EQ(plain.title, "Kelvora");
    EXPECT_EQ(plain.text, "Rezerve");
    // inform shows no icon and a single "Tamam" button; showError below uses the Critical icon.
    EXPECT_EQ(plain.icon, QMessageBox::NoIcon);
    EXPECT_EQ(plain.buttons, QStringList({"Tamam"}));

    SeenBox error;
    answerNextBox(error, QMessageBox::Ok);
    dlg.showError("<b>Bağlantı</b> kurulamadı");
    EXPECT_EQ(error.title, "Kelvora");
    // The markup reaches the box's text unchanged.
    EXPECT_EQ(error.text, "<b>Bağlantı</b> kurulamadı");
    EXPECT_EQ(error.icon, QMessageBox::Critical);
}

// An empty subclass, so that a driver registered for Card matches only this form.
class Card : public Form {};

// A box shown from a modal window sits on it, and it does not count as another window of the
// program taking the focus.
TEST(QtDialogs, AMessageBoxBelongsToTheModalFormAndLeavesItActive)
{
    Card card;
    SeenBox seen;
    bool activeBefore = false;
    Form* activeAfter = nullptr;
    int deactivations = 0;
    QObject::connect(&card, &Form::deactivated, [&] { ++deactivations; });
    // The driver runs once the card's modal loop is running; the returned object must stay alive
    // until showModal returns.
    auto driver = testsupport::onModal<Card>([&](Card& c) {
        activeBefore = QTest::qWaitFor([&] { return Form::activeForm() == &c; }, 1000);
        answerNextBox(seen, QMessageBox::Ok);
        // This blocks inside the driver until the poller clicks Ok; the box's parent is expected
        // to be the modal card.
        QtDialogs().inform("Kayıt Silindi");
        activeAfter = Form::activeForm();
        c.setModalResult(ModalResult::Ok);
    });
    EXPECT_EQ(card.showModal(), ModalResult::Ok);
    EXPECT_TRUE(activeBefore);
    EXPECT_EQ(seen.text, "Kayıt Silindi");
    EXPECT_EQ(seen.parent, &card);
    EXPECT_EQ(activeAfter, &card);
    // The card loses activation only when it closes, not while the box is up.
    EXPECT_EQ(deactivations, 1); // only when it closed
}

// A megabyte quoted in an error (a server name from a damaged settings file) is shown at once,
// as a bounded part.
TEST(QtDialogs, AHugeQuotedValueShowsAtOnce)
{
    QtDialogs dlg;
    // The value is one 1 MiB line followed by 200000 newlines, so both bounds are hit at once.
    const QString huge = QStringLiteral("Sunucuya bağlanılamadı: ") + QString(1024 * 1024, u'S');
    SeenBox seen;
    answerNextBox(seen, QMessageBox::Ok);
    QElapsedTimer clock;
    clock.start();
    dlg.showError(huge + QStringLiteral("\n") + QString(200000, u'\n'));
    EXPECT_LT(clock.elapsed(), 3000);
    // Each shown line holds at most MaxShownLineChars units plus the ellipsis and a newline, hence
    // the +2.
    EXPECT_LE(seen.text.size(), Dialogs::MaxShownLines * (Dialogs::MaxShownLineChars + 2));
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Sunucuya bağlanılamadı: SSS")));
}

} // namespace
