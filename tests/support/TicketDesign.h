#pragma once
// A receipt design for tests of printing: a title line, then one line per row of the lines
// dataset (frDBDataSet2), on a roll, on the named printer.
#include <QString>

namespace test {

// path: against the working folder unless absolute. Fails the test when it cannot write.
void writeTicketDesign(const QString& path, const QString& printer, const QString& title,
                       const QString& line);
// A design without a band: it lays out no page.
void writeBandlessDesign(const QString& path, const QString& printer);

} // namespace test
