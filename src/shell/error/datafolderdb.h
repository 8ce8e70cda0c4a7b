#pragma once

#include <QString>
#include <QStringList>

namespace bw::datafolderdb {

// The SQLite database of the data folder, read without the store so that
// the error handler works when the store itself has failed.
QString path();

// Trimmed `name` of the first row of the table `system`; empty when the
// database, the table or the row is missing or cannot be read.
QString firstSystemName(const QString &databaseFile);

// Lines describing what SQLite's integrity and foreign-key checks find;
// empty when the database is sound.
QStringList check(const QString &databaseFile);

} // namespace bw::datafolderdb
