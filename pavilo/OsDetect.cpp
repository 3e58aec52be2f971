/*
 * Turns the version the print system reports into OsType and the radio button that shows it, and
 * asks the system for that version and for the 32-bit-on-64-bit flag.
 */
#include "pavilo/OsDetect.h"

#include "pavilo/Pavilo.h"
#include "platform/spooler/PrintSystem.h"

namespace pavilo {

std::optional<int> osTypeFor(int platformId, int major, int minor)
{
    if (platformId == 1) {
        // Platform 1: 4.0 gives 1, 4.10 and 4.90 give 2, any other version leaves OsType alone.
        if (major == 4 && minor == 0)
            return 1;
        if (major == 4 && (minor == 10 || minor == 90))
            return 2;
        return std::nullopt;
    }
    if (platformId == 2) {
        if (major <= 4)
            return 3;
        // Platform 2: major 4 or less gives 3; 5.0 to 5.2 give 4 to 6; 6.0 to 6.2 give 7 to 9, so
        // 6.1 gives 8.
        if (major == 5 && minor >= 0 && minor <= 2)
            return 4 + minor;
        if (major == 6 && minor >= 0 && minor <= 2)
            return 7 + minor;
        return std::nullopt;
    }
    // Any platform id other than 1 or 2 gives 4.
    return 4;
}

int radioIdFor(int osType)
{
    // Indexed by OsType, so OsType 6 shows button 1011; anything outside 0 to 9 gives 0.
    static const int ids[] = {0, 1000, 1001, 1002, 1003, 1004, 1011, 1020, 1005, 1006};
    return osType >= 0 && osType <= 9 ? ids[osType] : 0;
}

void DetectOsType()
{
    platform::PrintSystem& system = platform::PrintSystem::instance();
    std::optional<platform::OsVersionInfo> v =
        system.getVersionEx(platform::PrintSystem::VersionRecordEx);
    if (!v)
        v = system.getVersionEx(platform::PrintSystem::VersionRecord);
    if (!v) {
        // Reports a state file that cannot be read; any other failure leaves OsType unchanged
        // without a message.
        sayIfStateUnreadable();
        return;
    }
    if (const std::optional<int> type = osTypeFor(v->platformId, v->major, v->minor))
        OsType = *type;
}

bool IsWow64()
{
    const platform::Wow64Answer a = platform::PrintSystem::instance().isWow64Process();
    return a.functionFound && a.callSucceeded && a.flag == 1;
}

} // namespace pavilo
