#pragma once
// One table of the floor plan: the table's picture with its name below, the state as tooltip,
// the name coloured by state. Reports every mouse press with its button and Shift state before
// the click; a Shift-press drags the button within its hall tab until the mouse is released.
#include <QAbstractButton>
#include <QPixmap>

namespace kelvora {

class TableButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int Width = 94;
    static constexpr int Height = 81;

    TableButton(const QString& caption, const QString& state, const QPixmap& picture,
                QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }
    // The table's Id: the table operations address the table by it, names may repeat.
    qint64 tableId() const { return tableId_; }
    void setTableId(qint64 id) { tableId_ = id; }
    // The state text the button was built with (the hint).
    const QString& state() const { return state_; }
    QColor captionColour() const;

    QSize sizeHint() const override { return {Width, Height}; }

    // The picture as the button shows it: shrunk to fit above the caption, never enlarged.
    // A floor plan fits each distinct picture once and hands the result to all its buttons.
    static QPixmap fitPicture(const QPixmap& picture);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString caption_;
    QString state_;
    qint64 tableId_ = 0;
    QPixmap picture_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace kelvora
