#pragma once
// The buttons that move through a dataset and write it: first, previous, next, last, insert,
// delete (after a question), edit, post, cancel and refresh. Each button is enabled only when
// it can act on the dataset's state; errors go to the error display.
#include <QList>
#include <QWidget>

class QToolButton;

namespace platform {

class Query;

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static QList<Button> allButtons();

    explicit DbNavigator(QWidget* parent = nullptr);

    void setDataset(Query* query);
    Query* dataset() const { return q_; }
    void setVisibleButtons(const QList<Button>& buttons);
    // Named "nbFirst", "nbPrior", ... ; its hint names its action.
    QToolButton* button(Button b) const;

    // What a click on the button does.
    void doAction(Button b);

signals:
    // Before a button acts: the place to end an open cell editor.
    void aboutToAct(platform::DbNavigator::Button button);
    void clicked(platform::DbNavigator::Button button);

private:
    void updateButtons();
    void refresh();

    Query* q_ = nullptr;
    QList<QToolButton*> buttons_;
    QList<QMetaObject::Connection> watch_;
};

} // namespace platform
