// The dialog-box keys and close box of DialogForm, driven as a user would.
#include "platform/ui/DialogForm.h"

#include "support/ModalDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::ModalResult;

namespace {

// A dialog whose cancel command ends it with its own result, as some dialogs do.
class SampleDialog : public platform::DialogForm {
public:
    // The push button ends the dialog with Retry, so a click can be told apart from the OK
    // command.
    explicit SampleDialog(ModalResult cancelResult = ModalResult::Cancel) : cancelResult_(cancelResult)
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->addItems({"a", "b"});
        button = new QPushButton(QStringLiteral("Other"), this);
        layout->addWidget(edit);
        layout->addWidget(combo);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] {
            ++clicks;
            setModalResult(ModalResult::Retry);
        });
    }

    QLineEdit* edit;
    QComboBox* combo;
    QPushButton* button;
    int clicks = 0;
    int okCommands = 0;
    int cancelCommands = 0;

protected:
    void okCommand() override
    {
        ++okCommands;
        // The cases expect Ok after this call, so the base command ends the dialog with Ok.
        DialogForm::okCommand();
    }
    void cancelCommand() override
    {
        ++cancelCommands;
        // The base command is not called, so the dialog ends with the result given to the
        // constructor: the close box and Escape go through here yet can end with Ok.
        setModalResult(cancelResult_);
    }

private:
    ModalResult cancelResult_;
};

// act runs while the dialog is shown modally; the three counts are the expected calls of each
// handler.
struct KeyCase {
    const char* name;
    std::function<void(SampleDialog&)> act;
    ModalResult cancelResult;
    ModalResult result;
    int clicks, okCommands, cancelCommands;
};

TEST(DialogForm, KeysAndCloseBoxGiveTheDialogsCommands)
{
    // In the push-button row Enter presses the focused button (clicks 1, Retry) and gives no OK
    // command.
    const KeyCase cases[] = {
        {"Enter in an edit box", [](SampleDialog& d) { d.edit->setFocus(); QTest::keyClick(d.edit, Qt::Key_Return); },
         ModalResult::Cancel, ModalResult::Ok, 0, 1, 0},
        {"keypad Enter in a drop-down list", [](SampleDialog& d) { d.combo->setFocus(); QTest::keyClick(d.combo, Qt::Key_Enter, Qt::KeypadModifier); },
         ModalResult::Cancel, ModalResult::Ok, 0, 1, 0},
        {"Enter on a focused push button presses it", [](SampleDialog& d) { d.button->setFocus(); QTest::keyClick(d.button, Qt::Key_Return); },
         ModalResult::Cancel, ModalResult::Retry, 1, 0, 0},
        {"Escape", [](SampleDialog& d) { d.edit->setFocus(); QTest::keyClick(d.edit, Qt::Key_Escape); },
         ModalResult::Cancel, ModalResult::Cancel, 0, 0, 1},
        {"close box", [](SampleDialog& d) { d.close(); },
         ModalResult::Cancel, ModalResult::Cancel, 0, 0, 1},
        {"close box of a dialog whose cancel ends with OK", [](SampleDialog& d) { d.close(); },
         ModalResult::Ok, ModalResult::Ok, 0, 0, 1},
        {"Escape of a dialog whose cancel ends with OK", [](SampleDialog& d) { QTest::keyClick(d.edit, Qt::Key_Escape); },
         ModalResult::Ok, ModalResult::Ok, 0, 0, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        SampleDialog dialog(c.cancelResult);
        // The driver runs act once this dialog type is shown modally, and it stays installed until
        // the end of the iteration.
        auto driver = testsupport::onModal<SampleDialog>([&](SampleDialog& d) { c.act(d); });
        // showModal returns only after act has ended the dialog.
        EXPECT_EQ(dialog.showModal(), c.result);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.clicks, c.clicks);
        EXPECT_EQ(dialog.okCommands, c.okCommands);
        EXPECT_EQ(dialog.cancelCommands, c.cancelCommands);
    }
}

// A cancel command that does not end the dialog keeps it open when the close box is used.
TEST(DialogForm, CloseBoxStaysOpenWhenTheCancelCommandKeepsTheDialog)
{
    class Stubborn : public platform::DialogForm {
    protected:
        // An empty cancel command never sets a result, so nothing ends the dialog.
        void cancelCommand() override {}
    };
    Stubborn dialog;
    bool stillOpen = false;
    auto driver = testsupport::onModal<Stubborn>([&](Stubborn& d) {
        d.close();
        // This is read right after the close box, while the modal loop is still running.
        stillOpen = d.isVisible() && d.isModalOpen();
        // Without this OK command showModal would never return.
        d.giveOkCommand();
    });
    EXPECT_EQ(dialog.showModal(), ModalResult::Ok);
    EXPECT_TRUE(stillOpen);
}

} // namespace
