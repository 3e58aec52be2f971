#pragma once
#include <functional>

namespace netravo {

// Returns after `ms` milliseconds, handling window events meanwhile; `stop` ends it early.
void Delay(double ms, const std::function<bool()>& stop = {});

// Handles window events until `done` holds or `ms` milliseconds have passed (ms < 0: no limit).
// Returns whether `done` held.
bool WaitUntil(const std::function<bool()>& done, int ms);

} // namespace netravo
