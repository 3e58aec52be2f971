#pragma once
// What the kitchen got: tickets whose lines read "name quantity", after a title line.
#include "support/FakeReportPrinter.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace kitchentest {

// The texts of every ticket printed, in order.
inline QList<QStringList> ticketsOf(const test::FakeReportPrinter& printers)
{
    QList<QStringList> out;
    for (const auto& j : printers.jobs())
        out << j.texts();
    return out;
}

// How much of each line the tickets printed.
inline QHash<QString, double> unitsPrinted(const QList<QStringList>& tickets)
{
    QHash<QString, double> out;
    for (const QStringList& t : tickets)
        for (const QString& text : t.mid(1)) {
            const qsizetype blank = text.lastIndexOf(u' ');
            out[text.left(blank)] += text.mid(blank + 1).toDouble();
        }
    return out;
}

} // namespace kitchentest
