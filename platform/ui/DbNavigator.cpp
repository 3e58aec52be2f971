/*
 * A row of tool buttons drives a Query: each button's click runs doAction inside guarded, which
 * calls the matching dataset operation and then re-reads which buttons may act. setDataset links
 * the query's after-open, scroll, edit, post, cancel, delete and close signals to updateButtons,
 * so the enabled states follow changes made elsewhere too. Refresh writes or drops pending edits,
 * requeries and returns to the same record by its key.
 */
#include "platform/ui/DbNavigator.h"

#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace platform {

namespace {

struct ButtonLook {
    const char* name;
    const char* text;
    const char* hint;
};

// By Button, in order.
const ButtonLook looks[] = {
    {"nbFirst", "|◀", "İlk Kayıt"},
    {"nbPrior", "◀", "Önceki Kayıt"},
    {"nbNext", "▶", "Sonraki Kayıt"},
    {"nbLast", "▶|", "Son Kayıt"},
    {"nbInsert", "+", "Kayıt Ekle"},
    {"nbDelete", "−", "Kayıt Sil"},
    {"nbEdit", "✎", "Düzenle"},
    {"nbPost", "✔", "Kaydet"},
    {"nbCancel", "✘", "Vazgeç"},
    {"nbRefresh", "↻", "Yenile"},
};

} // namespace

QList<DbNavigator::Button> DbNavigator::allButtons()
{
    return {Button::First, Button::Prior, Button::Next, Button::Last, Button::Insert,
            Button::Delete, Button::Edit, Button::Post, Button::Cancel, Button::Refresh};
}

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (Button b : allButtons()) {
        // looks is indexed by the enum's value, so its entries must stay in the order of Button.
        const ButtonLook& look = looks[int(b)];
        auto* tb = new QToolButton(this);
        tb->setObjectName(QString::fromLatin1(look.name));
        tb->setText(QString::fromUtf8(look.text));
        tb->setToolTip(QString::fromUtf8(look.hint));
        tb->setAccessibleName(QString::fromUtf8(look.hint));
        tb->setMinimumSize(32, 28);
        layout->addWidget(tb);
        // buttons_ is filled in enum order, which lets button() index it with int(b).
        buttons_ << tb;
        connect(tb, &QToolButton::clicked, this, [this, b] {
            guarded([&] { doAction(b); });
        });
    }
    layout->addStretch();
    updateButtons();
}

// QList::value gives nullptr for an index outside the list.
QToolButton* DbNavigator::button(Button b) const { return buttons_.value(int(b)); }

void DbNavigator::setVisibleButtons(const QList<Button>& buttons)
{
    for (Button b : allButtons())
        button(b)->setVisible(buttons.contains(b));
}

void DbNavigator::setDataset(Query* query)
{
    // The old query's connections are dropped first, so a replaced dataset no longer drives these
    // buttons.
    for (const auto& c : watch_)
        disconnect(c);
    watch_.clear();
    q_ = query;
    if (q_)
        for (auto signal : {&Query::afterOpen, &Query::afterClose, &Query::afterScroll, &Query::afterInsert,
                            &Query::afterEdit, &Query::afterPost, &Query::afterCancel, &Query::afterDelete})
            watch_ << connect(q_, signal, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::updateButtons()
{
    const bool active = q_ && q_->isActive();
    const bool editing = active && q_->isEditing();
    const bool rows = active && !q_->isEmpty();
    // Both ends count as reached when there are no rows; with 5 rows and current row 4, atLast is
    // true and Next and Last are disabled unless the row is being edited.
    const bool atFirst = !rows || q_->currentRow() <= 0;
    const bool atLast = !rows || q_->currentRow() >= q_->recordCount() - 1;
    button(Button::First)->setEnabled(rows && (!atFirst || editing));
    button(Button::Prior)->setEnabled(rows && (!atFirst || editing));
    button(Button::Next)->setEnabled(rows && (!atLast || editing));
    button(Button::Last)->setEnabled(rows && (!atLast || editing));
    button(Button::Insert)->setEnabled(active);
    button(Button::Delete)->setEnabled(rows);
    button(Button::Edit)->setEnabled(rows && !editing);
    button(Button::Post)->setEnabled(editing);
    button(Button::Cancel)->setEnabled(editing);
    button(Button::Refresh)->setEnabled(active);
}

void DbNavigator::doAction(Button b)
{
    emit aboutToAct(b);
    // aboutToAct is sent even without an active dataset, so an owner can still close its cell
    // editor.
    if (!q_ || !q_->isActive())
        return;
    switch (b) {
    case Button::First: q_->first(); break;
    case Button::Prior: q_->prior(); break;
    case Button::Next: q_->next(); break;
    case Button::Last: q_->last(); break;
    case Button::Insert: q_->insert(); break;
    case Button::Delete:
        // Declining the question returns before updateButtons and clicked, so no clicked signal
        // follows.
        if (q_->isEmpty() || !Dialogs::instance().confirm(QStringLiteral("Kayıt silinsin mi?")))
            return;
        q_->deleteRecord();
        break;
    case Button::Edit: q_->edit(); break;
    case Button::Post: q_->post(); break;
    case Button::Cancel: q_->cancel(); break;
    case Button::Refresh: refresh(); break;
    }
    updateButtons();
    emit clicked(b);
}

void DbNavigator::refresh()
{
    // Pending changes are written first, as on leaving the row; then the rows are read again
    // and the same row (by its key) stays current.
    if (q_->isEditing()) {
        if (q_->isModified())
            q_->post();
        else
            q_->cancel();
    }
    // fieldIndex of the key is negative when there is no key field; then only the old position is
    // kept.
    const int key = q_->fieldIndex(q_->keyField());
    const QVariant current = key >= 0 ? q_->fieldValue(key) : QVariant();
    const int row = q_->currentRow();
    q_->requery();
    if (q_->isEmpty())
        return;
    // The old position is clamped first: row 7 with 5 rows left gives 4, unless the key is found
    // elsewhere.
    int target = qMin(row, q_->recordCount() - 1);
    if (key >= 0 && !current.isNull())
        for (int r = 0; r < q_->recordCount(); ++r)
            if (q_->value(r, key) == current) {
                target = r;
                break;
            }
    // A current row of -1 before the requery would give -1 here, so it is raised to 0.
    q_->moveTo(qMax(0, target));
}

} // namespace platform
