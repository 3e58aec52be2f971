#pragma once
// The files an open database connection holds POSIX locks on (the embedded file, its -wal, -shm
// and -journal). Closing any descriptor of such a file drops all of the process's locks on it,
// after which another terminal may remove the WAL under this one: so nothing but the engine
// may open them while a connection is open. Readers of files that a user, a setting or a row
// names ask here first.
#include <QString>

namespace platform {

class EngineFiles {
public:
    // Counted: a file stays held while any of its connections is open. hold() returns the key
    // that release() takes (the file may be gone or renamed by then).
    static QString hold(const QString& databasePath);
    static void release(const QString& key);
    // True when path names a held file or one of its companions (symbolic links resolved).
    static bool isHeld(const QString& path);
    // The plain message for a refused file.
    static QString refusal(const QString& path);
};

} // namespace platform
