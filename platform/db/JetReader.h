#pragma once
// Reads from a Jet file through the helper program "jetread" in a process of its own. The Jet
// library trusts what a file holds, and a damaged file can crash or hang it: in the helper that
// ends the helper alone, and the caller gets the usual message that the file cannot be read.
#include <QString>

namespace platform {

class JetReader {
public:
    // The text of column in the first row of table (empty for NULL or no row). DbError when the
    // file, table or column cannot be read, and when the helper crashes, hangs past timeoutMs
    // or cannot be started.
    static QString firstRowText(const QString& path, const QString& table, const QString& column,
                                int timeoutMs = DefaultTimeoutMs);

    static constexpr int DefaultTimeoutMs = 5000;

    // The helper: the one set here, else "jetread" beside the running program.
    static QString helperPath();
    static void setHelperPath(const QString& path);
};

} // namespace platform
