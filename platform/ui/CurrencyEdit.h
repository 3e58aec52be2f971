#pragma once
// A currency box: a double shown through a number format (",0.00 TL;-,0.00 TL" unless set),
// right-aligned. While it has the focus and can be typed in it shows the bare number; what is
// typed is read with the strict parser at every key release and when the box is left.
#include <QLineEdit>

namespace platform {

class CurrencyEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    // False while the typed text is no number; value() then keeps the last number read.
    bool isNumber() const { return number_; }

    const QString& displayFormat() const { return format_; }
    void setDisplayFormat(const QString& format);

signals:
    void valueChanged(double value);
    // After every key release, once the typed text has been read.
    void keyUp(int key);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool typing() const;
    void readText();
    void showValue();

    double value_ = 0;
    bool number_ = true;
    QString format_;
};

// A currency box the guest's money is typed into, or worked out on the calculator its button
// opens ("=" puts the result into the box). Also reports a click and a right click (which opens
// no menu).
class CalcEdit : public CurrencyEdit {
    Q_OBJECT
public:
    explicit CalcEdit(QWidget* parent = nullptr);

    // Opens the calculator under the box, starting from the box's value; its keys are buttons
    // named by their text ("7", ",", "+", "=", "C").
    QWidget* showCalculator();

signals:
    void clicked();
    void contextPopup();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace platform
