#pragma once
#include <QLineEdit>

namespace platform {

// Masks a password box with "*", whatever the desktop's style would use.
void setStarEcho(QLineEdit* edit);

} // namespace platform
