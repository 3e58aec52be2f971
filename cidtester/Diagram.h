#pragma once
// The connection diagram: how the caller-ID device sits between the telephone line, the
// telephone set and the computer.
#include <QPixmap>

namespace cidtester {

QPixmap connectionDiagram();

} // namespace cidtester
