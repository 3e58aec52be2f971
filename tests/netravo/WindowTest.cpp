// The window as the user sees it at start.
#include "Messages.h"
#include "netravo/Form1Ui.h"
#include "netravo/TestPage.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Reads the shown text by widget type; any other widget gives an empty string, which fails the
// comparison.
QString textOf(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return {};
}

TEST(Window, ControlsTextsAndVisibility)
{
    testsupport::ScriptedDialogs dialogs;
    Form1 form;
    form.show();
    struct Case {
        const char* name;
        const char* text;
        bool visible;
    };
    const Case cases[] = {
        {"lblCurIP", "Printer current  IP address:", true},
        {"txtCurIP", "192.168.123.100", true},
        {"cmdConnect", "Connect Test", true},
        {"Label1", "Printer set new IP address:", true},
        {"txtSetIP", "192.168.123.200", true},
        {"cmdSetIP", "Set New IP Address", true},
        {"Label3", "Printer set new Ethernet ID:", true},
        {"txtMac0", "0-", true},
        {"txtID", "128-128-128-128-128", true},
        {"cmdID", "Set New Ethernet ID", true},
        {"Label2", "Input Print characters:", true},
        {"cmdSend", "Print ", true},
        {"cmdCut", "Cut Paper", true},
        {"cmdCash", "CASH DRAWER", true},
        {"cmdEnd", "END", true},
        {"comLanguage", "中文简体", false},
        {"Command3", "设置语言", false},
        {"Command6", "下载NV位图", false},
        {"Command7", "打印NV位图", false},
        {"Command4", "启用黑标检测", false},
        {"Command5", "关闭黑标检测", false},
        {"Command1", "KorvelARM", false},
        {"Command2", "MiradonARM", false},
        {"txtcodepage", "10", false},
        {"Command8", "设置默认代码页", false},
        {"Command9", "打印代码页", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // findChild searches all descendants, so controls inside containers are found too.
        auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(textOf(w), QString::fromUtf8(c.text));
        EXPECT_EQ(w->isVisible(), c.visible);
        // Visible controls lie inside the window, hidden ones below it.
        EXPECT_EQ(form.rect().contains(w->geometry()), c.visible);
    }
    EXPECT_EQ(form.windowTitle(), "Lanvia V1.1");
    EXPECT_EQ(form.size(), QSize(519, 324));
    EXPECT_EQ(form.ui->txtCurIP->maxLength(), 15);
    EXPECT_EQ(form.ui->txtSetIP->maxLength(), 15);
    EXPECT_EQ(form.ui->txtID->maxLength(), 19);
    EXPECT_TRUE(form.ui->txtMac0->isReadOnly());
    EXPECT_EQ(form.ui->comLanguage->count(), 4);
    EXPECT_EQ(form.ui->comLanguage->itemText(3), "日文");
    // The print box starts out holding the test page, compared as Latin-1 bytes.
    EXPECT_EQ(form.printBoxBytes(), netravo::testPage().toLatin1());
    EXPECT_EQ(form.focusWidget(), form.ui->cmdConnect);
    EXPECT_TRUE(dialogs.seen().isEmpty());
}

TEST(Window, TestPageLayout)
{
    const QStringList lines = netravo::testPage().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(netravo::testPage().size(), 925);
    const QStringList fixed[] = {
        {"", "Printer Ethernet Interface Test:", "    ",
         "               TEST  START               ", "", ""},
        {"   ", "", "            TEST  COMPLETED          ", "            ", "", "         ",
         ""},
    };
    EXPECT_EQ(lines.mid(0, 6), fixed[0]);
    EXPECT_EQ(lines.mid(33), fixed[1]);
    // The diamond: widths 1, 3, ... 27, ... 3, 1 around column 20, drawn with "/" and "*".
    const QRegularExpression row(QStringLiteral("^( *)([/*]+)$"));
    int stars = 0;
    for (int n = 7; n <= 33; ++n) {
        SCOPED_TRACE(n);
        const QRegularExpressionMatch m = row.match(lines[n - 1]);
        ASSERT_TRUE(m.hasMatch());
        const int width = n <= 20 ? 2 * n - 13 : 67 - 2 * n;
        EXPECT_EQ(m.capturedLength(2), width);
        EXPECT_EQ(m.capturedLength(1) + (width + 1) / 2, 20);
        const int s = int(m.captured(2).count(u'*'));
        if (n < 13 || n > 27)
            EXPECT_EQ(s, 0);
        stars += s;
    }
    // At least one star must appear somewhere in the diamond.
    EXPECT_GT(stars, 0);
}

// Every non-ASCII character in a button's text or a language item must have a glyph in at least
// one installed Simplified Chinese font.
TEST(Window, HiddenControlsTextsHaveAFontThatDrawsThem)
{
    testsupport::ScriptedDialogs dialogs;
    Form1 form;
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    // Without such a font the test stops here rather than reporting each character.
    ASSERT_FALSE(families.isEmpty()) << "no Chinese font installed";
    QString texts;
    for (auto* b : form.findChildren<QPushButton*>())
        texts += b->text();
    for (int i = 0; i < form.ui->comLanguage->count(); ++i)
        texts += form.ui->comLanguage->itemText(i);
    for (QChar ch : texts) {
        if (ch.unicode() < 0x80)
            continue;
        bool drawn = false;
        for (const QString& f : families)
            drawn = drawn || QFontMetrics(QFont(f)).inFont(ch);
        EXPECT_TRUE(drawn) << QString(ch).toStdString();
    }
}

} // namespace
