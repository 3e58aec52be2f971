#pragma once
// The login: a waiter's password reduces the terminal's rights for the rest of the run, the
// administrator's leaves them as they are. Shown modally at start-up and by the idle lock.
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QString>

namespace Ui {
class TLogin1;
}

class TLogin1 : public platform::Form {
    Q_OBJECT
public:
    explicit TLogin1(QWidget* parent = nullptr);
    ~TLogin1() override;

    Ui::TLogin1* ui;

    // The waiter check, on the main window's connection.
    platform::Query ADOQuery1;

    // Most characters the keyboard may type into the password box; the keypad is not limited.
    static constexpr int MaxTypedLength = 10;

    void RzBitBtnDigitClick(int digit); // the keypad: appends its digit
    void RzBitBtn11Click();             // "Giriş": the check
    void RzBitBtn12Click();             // "Sil"
    void RzBmpButton1Click();           // ends the program, without a question
    void suiButton4Click();             // remote support

    // Takes away what a waiter may not use, in every window that has it by now. Nothing gives
    // it back during the run.
    static void applyWaiterRestrictions();

    // Equality whose time depends on neither the stored text's length nor where the texts differ.
    static bool sameSecret(const QString& typed, const QString& stored);

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();
    bool loggedIn_ = false;
};
