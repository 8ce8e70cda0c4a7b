#pragma once

// The lookup dialogs the launcher offers, each opened over the table it
// edits as a combo over that table opens it, for the checks that look at
// every form.

#include "../scheduling/screenhelper.h"

#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "framework/base/xfrm.h"
#include "framework/launcher/launcher.h"

#include <QHash>
#include <QString>

#include <functional>

namespace bw::test {

// Each dialog with the field of the table it edits.
inline const QHash<QString, QString> &lookupDialogSources()
{
    static const QHash<QString, QString> sources = {
        {QStringLiteral("frmlookup"), QStringLiteral("cont_type.contyp_dsc")},
        {QStringLiteral("frmsesstype"), QStringLiteral("sess_type.sestyp_dsc")},
        {QStringLiteral("frminvitem"), QStringLiteral("inv_item.item_dsc")},
    };
    return sources;
}

// Opens the lookup dialog `name` over its table in `ds` and returns what
// `look` finds in it while it is open; `error` says why it was not seen.
inline QStringList lookInLookupDialog(DataSession &ds, const QString &name,
                                      const std::function<QStringList(xfrm *)> &look, QString *error)
{
    const QString source = lookupDialogSources().value(name);
    if (source.isEmpty()) {
        *error = QStringLiteral("no source for ") + name;
        return {};
    }
    if (!usetable(ds, source.section(u'.', 0, 0))) {
        *error = QStringLiteral("the table of %1 cannot be opened").arg(name);
        return {};
    }
    QStringList found;
    bool shown = false;
    whenopen<xfrm>([&](xfrm *dialog) {
        shown = true;
        found = look(dialog);
        dialog->closeform();
    });
    if (!Launcher::instance().openLookupDialog(name, &ds, source, nullptr) || !shown)
        *error = name + QStringLiteral(" was not shown");
    return found;
}

} // namespace bw::test
