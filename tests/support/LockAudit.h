#pragma once
// Watches every embedded connection of the test program: a row that a write transaction reads
// must be held until it commits on SQL Server too, where nothing else holds it (a plain SELECT
// there releases its rows at once, and a check made on it can be stale by the write). So every
// SELECT inside BEGIN IMMEDIATE ... COMMIT from a table that the transaction changes must carry
// the update lock in its SQL Server form (SqlDialect::lockForUpdate).
#include <QStringList>

namespace test {

// Called once by the test main: every connection opened afterwards is watched.
void installLockAudit();
// The reads that broke the rule since the last call, in their SQL Server form.
QStringList takeUnheldReads();

} // namespace test
