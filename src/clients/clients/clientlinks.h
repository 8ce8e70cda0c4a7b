#pragma once

#include <QString>

namespace bw {

class Cursor;
class DataSession;

// The "Links" page without its widgets: the working set tmpWeb of the
// current client's links, each row an artist_web row beside its weburl
// row, and how a link is saved, deleted and opened.
namespace clientlinks {

inline constexpr const char *Work = "tmpWeb";

// Creates tmpWeb empty (table-buffered, ordered by description).
void create(DataSession &ds);
Cursor *work(DataSession &ds);
// Refills tmpWeb with the links of the client, by description; the first
// is current. Pending rows go.
bool reload(DataSession &ds, qint64 client);
// Appends an empty link of the client; it stays pending until saved.
bool addlink(DataSession &ds, qint64 client);
// Stores the current working row into weburl and artist_web in one
// transaction (a new row gets both rows, an edited one updates them in
// place); the row's artist_fk is set to `client` when empty. False, with
// nothing stored and the row still pending, when either write failed; the
// user has been told why.
bool savecurrent(DataSession &ds, qint64 client);
// Deletes the weburl row of the current working row (its joining row goes
// by the database's rule). Asks first; false when nothing was deleted.
bool deletecurrent(DataSession &ds);

// What is handed to the desktop for a link's value: the value trimmed;
// the full path of an existing file; "mailto:" before a value without a
// scheme that is an e-mail address (or a comma-separated list of them).
QString target(const QString &value);
// Whether `text` is one e-mail address or a comma-separated list of them,
// with no scheme in front.
bool isemailaddress(const QString &text);
// Opens the current link through shellexec; the operating system's result.
int open(const QString &value);

} // namespace clientlinks
} // namespace bw
