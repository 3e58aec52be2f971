#pragma once
// The tester's main window: whether a caller-ID device is attached, its model and serial
// number, the signal levels of four lines and the last six calls. Errors of any handler are
// written into its small memo, which keeps the last two lines; no error box is shown.
#include "cidtester/Desktop.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/Form.h"

#include <QStringList>
#include <QTimer>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

namespace platform {
class ICIDv5;
}

namespace cidtester {

namespace Ui {
class TForm1;
}

class TForm1 : public platform::Form {
    Q_OBJECT
public:
    // Without a control or desktop the window makes the real ones.
    explicit TForm1(platform::ICIDv5* control = nullptr, std::unique_ptr<Desktop> desktop = nullptr,
                    QWidget* parent = nullptr);
    ~TForm1() override;

    Ui::TForm1* ui;
    platform::ICIDv5* CIDv51;
    QTimer Timer1; // device poll, 500 ms
    QTimer Timer2; // once, 50 ms after start
    QMenuBar* MainMenu1;
    QAction* BalantKlavuzu1;
    QAction* Yardm1;
    QMenu* PopupMenu1;
    QAction* Listeyisil1;
    QAction* ki1;

    int CallCount = 0;

    // The memo's lines, as the memo holds them.
    const QStringList& memoLines() const { return memo_; }

    void CIDv51CallerID(const QString& DeviceID, const QString& Line, const QString& PhoneNumber,
                        const QString& DateTime, const QString& OtherText);
    void CIDv51SignalA(const QString& Level1, const QString& Level2, const QString& Level3,
                       const QString& Level4);
    void Timer1Timer();
    void Timer2Timer();
    void ApplicationEvents1Exception(const QString& message);
    void Memo2Change();
    void Listeyisil1Click();
    void ki1Click();
    void BalantKlavuzu1Click();
    void Yardm1Click();

    static QIcon programIcon();

signals:
    // The main window closed: the program ends.
    void finished();

protected:
    void onShow() override;
    void onClose(platform::CloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text the device sent, on one line of the label: cut with "…" where it is longer, the
    // whole text then in the tool tip.
    static void setDeviceText(QLabel* label, const QString& text);
    static void elideDeviceText(QLabel* label);
    void setMemo(const QStringList& lines);
    void appendMemo(const QString& line);
    void resetList();

    std::unique_ptr<Desktop> desktop_;
    QStringList memo_;
    platform::ErrorSink previousSink_;
};

// The program's main window while it runs.
extern TForm1* Form1;

} // namespace cidtester
