// jetwrite: makes a Jet 4 database file with one table of counter and text columns.
#include "platform/db/JetWriter.h"
#include "platform/ui/AppError.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace {

// Shown for -h or --help and appended to each argument error.
const char* const kUsage =
    "usage: jetwrite OUT.mdb TABLE COLUMNS [--row VALUES]... [--rows FILE]\n"
    "  COLUMNS  NAME:counter | NAME:text[:LENGTH] | NAME:ole, separated by commas,\n"
    "           e.g. \"Id:counter,Kullanici:text:50,Parola:text:50,Resim:ole\"\n"
    "  VALUES   one row, values separated by commas; \\, is a comma, \\\\ a backslash,\n"
    "           \\t a tab, \\n a line break; \\N alone is NULL; an empty counter is numbered\n"
    "  FILE     UTF-8 text, one row per line in the VALUES form (\"-\" reads standard input);\n"
    "           empty lines are skipped\n";

// Returns 1 so that callers can end main with "return fail(...)".
int fail(const QString& message)
{
    QTextStream(stderr) << "jetwrite: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // Help wins wherever it appears, before any row is parsed.
    if (args.contains("-h") || args.contains("--help")) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    QStringList positional;
    QList<QVariantList> rows;
    // Parsing and writing report problems as AppError; each one is printed through fail and ends
    // with 1.
    try {
        for (int i = 0; i < args.size(); ++i) {
            const QString& a = args[i];
            // --row and --rows may repeat and mix with the positional arguments; rows are kept in
            // the order they are given.
            if (a == "--row" || a == "--rows") {
                if (i + 1 >= args.size())
                    return fail(a + " needs a value\n" + kUsage);
                const QString value = args[++i];
                if (a == "--row") {
                    rows << platform::JetWriter::parseRow(value);
                    continue;
                }
                QFile f(value);
                // "-" wraps the already open standard input instead of opening a file by that
                // name.
                const bool opened = value == "-" ? f.open(stdin, QIODevice::ReadOnly)
                                                 : f.open(QIODevice::ReadOnly);
                if (!opened)
                    return fail("cannot read " + value + ": " + f.errorString());
                const QString text = QString::fromUtf8(f.readAll());
                // Chopping a trailing carriage return also accepts CRLF files, and skipping empty
                // lines means a final newline adds no row.
                for (QString line : text.split(u'\n')) {
                    if (line.endsWith(u'\r'))
                        line.chop(1);
                    if (!line.isEmpty())
                        rows << platform::JetWriter::parseRow(line);
                }
            } else if (a.startsWith("--")) {
                return fail("unknown option " + a + "\n" + kUsage);
            } else {
                positional << a;
            }
        }
        if (positional.size() != 3)
            return fail(QString("expected OUT.mdb TABLE COLUMNS\n") + kUsage);
        // The file is written only after every row and the column list have parsed without error.
        platform::JetWriter::write(positional[0], positional[1],
                                   platform::JetWriter::parseColumns(positional[2]), rows);
    } catch (const platform::AppError& e) {
        return fail(e.message());
    }
    return 0;
}
