/*
 * Builds the printer's test page as one string: blank and heading lines, a 27-row diamond of "/"
 * with an "L" of "*" inside it, then the closing lines, all joined by CR LF.
 */
#include "netravo/TestPage.h"

#include <QStringList>

namespace netravo {

namespace {
// The letter drawn with "*" inside the diamond: an "L", columns counted from 1.
bool inLetter(int line, int column)
{
    const bool stem = line >= 14 && line <= 26 && column >= 16 && column <= 18;
    const bool foot = line >= 24 && line <= 26 && column >= 16 && column <= 24;
    return stem || foot;
}
} // namespace

QString testPage()
{
    QStringList lines;
    lines << QString() << QStringLiteral("Printer Ethernet Interface Test:") << QString(4, u' ')
          << QString(15, u' ') + QStringLiteral("TEST  START") + QString(15, u' ') << QString()
          << QString();
    // A diamond of widths 1, 3, ... 27, ... 3, 1 with its apex in column 20.
    for (int line = 7; line <= 33; ++line) {
        const int blanks = line <= 20 ? 26 - line : line - 14;
        const int width = line <= 20 ? 2 * line - 13 : 67 - 2 * line;
        QString row(blanks, u' ');
        for (int i = 0; i < width; ++i)
            row += inLetter(line, blanks + i + 1) ? u'*' : u'/';
        lines << row;
    }
    lines << QString(3, u' ') << QString()
          << QString(12, u' ') + QStringLiteral("TEST  COMPLETED") + QString(10, u' ')
          << QString(12, u' ') << QString() << QString(9, u' ') << QString();
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace netravo
