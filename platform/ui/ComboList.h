#pragma once
// The list of a box that also takes typed text (a look-up or a filter box).
#include <QStringList>

class QComboBox;

namespace platform {

// The list emptied and refilled with items and one empty item last (to choose nothing); the
// box's text stays as it was.
void refillList(QComboBox* box, const QStringList& items);

} // namespace platform
