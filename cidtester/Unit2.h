#pragma once
// The connection-diagram window: the picture fills it; a click enlarges it, Esc closes it.
#include "platform/ui/Form.h"

class QLabel;

namespace cidtester {

namespace Ui {
class TForm2;
}

class TForm2 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    Ui::TForm2* ui;
    QLabel* StatusText;

    void Image3Click();
    // The window's place and size for a screen of this height: shown, and enlarged by a click.
    static QRect shownGeometry(int screenHeight);
    static QRect enlargedGeometry(int screenHeight);

protected:
    void onShow() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int screenHeight() const;
};

extern TForm2* Form2;

} // namespace cidtester
