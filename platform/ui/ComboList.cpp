/*
 * Refills a combo box's list with the given items plus an empty last item, keeping its typed text
 * and emitting no signals.
 */
#include "platform/ui/ComboList.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace platform {

void refillList(QComboBox* box, const QStringList& items)
{
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->addItem(QString());
    box->setCurrentIndex(-1);
    box->setCurrentText(text);
}

} // namespace platform
