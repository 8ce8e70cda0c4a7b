#pragma once

#include "data/store/storedrow.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace bw {

class Cursor;
class DataSession;

// The table procedures every screen uses, in the caller's data session and,
// unless an alias is given, on its selected alias. Refusals are told to the
// user through the prompter and returned as false or 0.

// Opens each table of a comma-separated list, creating a missing table from
// the metadata. A name already open as an alias is skipped.
bool usetable(DataSession &ds, const QString &tables, const QString &alias = QString(), bool exclusive = false);
// The next key of a table from the key table; 0 when none could be reserved.
qint64 newid(DataSession &ds, const QString &table, const QString &keyField = QString());
void setbuff(DataSession &ds, int mode, const QString &alias = QString());
int getbuff(DataSession &ds, const QString &alias = QString());
// Whether the table (path without extension) or file can be used exclusively now.
bool excl_used(const QString &tablePath);
bool excl_file(const QString &fileName);
// A fresh full file name in the temp folder, without its last four characters.
QString get_tempname(const QString &extension = QStringLiteral(".DBF"));
// Go to a record number of the selected alias, or past the end.
void GoRec(DataSession &ds, int recno);
void GoRec(DataSession &ds, int recno, const QString &alias);
// Leave a deleted row for its neighbour.
void GoNext(DataSession &ds, const QString &alias = QString());
// Remove every row of an open cursor without asking.
void zapit(DataSession &ds, const QString &cursor);
// Runs a query (positional ? parameters) into a cursor of that alias,
// refilling it in place when it is open.
bool safeselect(DataSession &ds, const QString &sql, const QString &alias, const QVariantList &params = {});

// Commits buffered changes of an alias in table buffering, resolving
// conflicts with other users' changes. Without arguments: every changed row
// of the selected alias.
bool dalmupdate(DataSession &ds);
bool dalmupdate(DataSession &ds, bool allRows, bool force = false, const QString &alias = QString());
// Writes the current row of the working copy `work` (a free cursor of rows
// of the table open as `table`, fields matched by name) back into that
// table's row of the same `keyField`: only the fields changed in the
// working row are written, a conflict is judged against the values the
// working row was read with and resolved as dalmupdate resolves it. A
// working row without a key appends a row and takes its key. Afterwards the
// working row shows what is stored, with nothing pending; false (its
// changes still pending) when the save failed or the row was deleted by
// another user.
bool writeback(DataSession &ds, const QString &work, const QString &table, const QString &keyField);
// What dalmupdate tells the user of a write refused by an integrity rule
// (logged to RIFailures.log) or of a row another user deleted, for writes
// made outside it (several rows in one store transaction); false.
bool tellrefusal(CommitStatus status, const QString &alias);
// Whether this copy's changes of the current row of `cursor` go over
// `stored`, the row another copy saved meanwhile: true when no field both
// changed differently, else the user's answer to the overwrite question.
// For writes made outside dalmupdate, asked before their transaction.
bool overwriteasked(const Cursor &cursor, const StoredRow &stored);
// Appends a row to `table` (opened table-buffered when it is not open),
// sets `values` by field name and commits it through dalmupdate, as a
// screen adds a record: the new row's key (1 for a table without an
// automatic key), 0 when it was refused.
qint64 addrow(DataSession &ds, const QString &table, const QVariantMap &values);
// Field-by-field merge of the current row of `alias` after a conflict;
// false when the merged or overwriting write then failed or the row was
// deleted by another user (changes pending).
bool HandleUpdateConflict(DataSession &ds, const QString &alias);
// Before rows are written in one store transaction, where nothing may be
// asked: every pending stored row of `alias` (all, or the current one) that
// another user changed since it was read is settled as dalmupdate settles
// it, the question asked where both changed a field (Cancel takes back
// this copy's changes of that row), and built on the stored row, so that
// its write meets no conflict unless another copy writes meanwhile.
void settleconflicts(DataSession &ds, const QString &alias, bool allRows);
// Appends an entry to RIFailures.log in the program folder.
void LogRIFailure(bool suppressMessage = true, const QString &alias = QString());
// The alias dalmupdate is committing (set for what runs during the commit;
// the merge is handed its alias).
QString &pcalias();

} // namespace bw
