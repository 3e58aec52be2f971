#pragma once
// Paths as the program names them (".\Kelvora.INI", "Images\Default.bmp") on a case-sensitive disk.
#include <QString>

namespace platform {

class PathResolver {
public:
    // Against the working directory.
    static QString resolve(const QString& path);
    // Against the folder of the running program.
    static QString resolveBesideProgram(const QString& path);
    // The program's folder; tests point it at their working folder. Empty: the real one.
    static QString programDir();
    static void setProgramDir(const QString& dir);
    // Against a given folder. "\" is read as "/"; an absolute path ignores the base. Each
    // component that is missing under its exact name is matched without regard to case; a
    // component with no match keeps the spelling given, so that a write creates it there.
    static QString resolveIn(const QString& base, const QString& path);
};

} // namespace platform
