#pragma once
// Which Windows the emulated system reports, and whether the installer runs as a 32-bit
// program on a 64-bit system (which picks the x64 driver files).
#include <optional>

namespace pavilo {

// OsType for a version: 1 to 9, or nothing when the version leaves it as it was.
std::optional<int> osTypeFor(int platformId, int major, int minor);
// The id of the radio button that shows an OsType; 0 for none.
int radioIdFor(int osType);

// Asks the system for its version (the extended record, then the basic one) and sets OsType;
// leaves it as it was when both queries fail or the version is not in the table.
void DetectOsType();

// True only when the query function exists, its call succeeds and the flag it sets is 1.
bool IsWow64();

} // namespace pavilo
