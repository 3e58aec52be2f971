#pragma once
#include <QString>

namespace netravo {

// The page the print box holds at start: 40 lines joined by CR LF, 925 characters.
QString testPage();

} // namespace netravo
