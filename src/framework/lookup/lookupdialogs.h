#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace bw {

class DataSession;
class xfrm;

// The dialogs a lookup combo opens to add or edit an entry. Each takes the
// text "{table}.{field}" of the description to edit in the current row of
// that table, works on its caller's open tables, is modal, commits that row
// and sets the context value plOK to true when the user confirms, and
// discards the row's pending changes when the user cancels. "frmlookup" is
// always there; screens register their own.
using LookupDialogFactory = std::function<xfrm *(DataSession *session, const QString &source, QWidget *parent)>;

namespace lookupdialogs {
void registerdialog(const QString &name, LookupDialogFactory factory);
bool isregistered(const QString &name);
// Names of the registered dialogs, sorted.
QStringList names();
// Opens the dialog and returns when it has been closed; false, after
// telling the user, when there is no dialog of that name.
bool open(const QString &name, DataSession *session, const QString &source, QWidget *parent);
} // namespace lookupdialogs

} // namespace bw
