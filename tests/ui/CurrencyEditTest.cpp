// The currency box as a cashier types into it, and the calculator of the box for the money
// handed over.
#include "platform/ui/CurrencyEdit.h"
#include "support/QtPrinters.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using platform::CalcEdit;
using platform::CurrencyEdit;

namespace {

// Another widget holds the focus first, so the box starts out showing the formatted text.
TEST(CurrencyEdit, ShowsTheMoneyFormatAndTheBareNumberWhileTyped)
{
    QWidget window;
    auto* box = new CurrencyEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // Focus changes take effect only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QSignalSpy changed(box, &CurrencyEdit::valueChanged);
    QSignalSpy keys(box, &CurrencyEdit::keyUp);

    box->setValue(1234.5);
    // Dots group the thousands and a comma marks the decimals: 1234.5 shows as "1.234,50 TL".
    EXPECT_EQ(box->text(), QStringLiteral("1.234,50 TL"));
    box->setValue(-5);
    EXPECT_EQ(box->text(), QStringLiteral("-5,00 TL"));
    // Each setValue emits valueChanged once, so two calls give two signals.
    EXPECT_EQ(changed.count(), 2);

    box->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("-5"));
    // Ctrl+A selects the whole text, so the typed keys replace it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("12,5"));
    EXPECT_TRUE(box->isNumber());
    EXPECT_EQ(box->value(), 12.5);
    // Four keys typed give at least four keyUp signals.
    EXPECT_GE(keys.count(), 4);
    // A dotted number is no number: the last one read stays.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("1.000"));
    EXPECT_FALSE(box->isNumber());
    // "1" was read as 1, then "1." and what follows are not numbers, so 1 stays.
    EXPECT_EQ(box->value(), 1);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(box->isNumber());
    // An empty box counts as the number 0.
    EXPECT_EQ(box->value(), 0);
    QTest::keyClicks(box, QStringLiteral("7"));
    other->setFocus();
    // Leaving the box formats the typed 7.
    EXPECT_EQ(box->text(), QStringLiteral("7,00 TL"));

    // A read-only box always shows the format.
    box->setReadOnly(true);
    box->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("7,00 TL"));
}

TEST(CalcEdit, TheCalculatorPutsItsResultIntoTheBox)
{
    struct Case {
        double start;
        QStringList keys;
        double result;
    } cases[] = {
        {0, {"1", "2", "0", "+", "3", "0", "="}, 150},
        {50, {"=",}, 50},
        {50, {"+", "2", "5", "="}, 75},
        {0, {"2", ",", "5", "×", "4", "-", "1", "="}, 9},
        {9, {"C", "7", "÷", "0", "="}, 7},
        {0, {"1", "0", "0", "÷", "8", "="}, 12.5},
    };
    for (const Case& c : cases) {
        CalcEdit box;
        box.show();
        box.setValue(c.start);
        QSignalSpy changed(&box, &CalcEdit::valueChanged);
        QWidget* calc = box.showCalculator();
        for (const QString& k : c.keys) {
            // Each calculator button is found by an object name equal to its label, such as "×".
            auto* key = calc->findChild<QPushButton*>(k);
            ASSERT_NE(key, nullptr) << k.toStdString();
            QTest::mouseClick(key, Qt::LeftButton);
        }
        EXPECT_EQ(box.value(), c.result) << c.keys.join(u' ').toStdString();
        // Only a changed value signals: {50, "="} ends at 50 and emits nothing, while 120+30 from
        // 0 emits once.
        EXPECT_EQ(changed.count(), c.result != c.start ? 1 : 0);
    }
}

} // namespace
