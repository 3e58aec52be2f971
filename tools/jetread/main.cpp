// jetread: reads one value from a Jet file for the terminal, which starts it for each read so
// that a file that makes the Jet library crash or hang ends this program, never the terminal.
//   jetread FILE TABLE COLUMN
// Writes the first row's text of COLUMN (empty for NULL or no row) to standard output, UTF-8,
// and ends with 0; a file, table or column that cannot be read: its message and 2.
#include "platform/db/JetFile.h"
#include "platform/ui/AppError.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    // A crash on a hostile file leaves no core file behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    if (args.size() != 3) {
        out.write("usage: jetread FILE TABLE COLUMN\n");
        return 1;
    }
    try {
        out.write(platform::JetFile::firstRowText(args[0], args[1], args[2]).toUtf8());
        return 0;
    } catch (const platform::AppError& e) {
        out.write(e.message().toUtf8());
        return 2;
    }
}
