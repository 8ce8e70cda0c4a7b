#pragma once

// The lookup dialogs the launcher offers, each with the field of the table
// it edits, as a combo over that table opens it.

#include <QHash>
#include <QString>

namespace bw::test {

inline const QHash<QString, QString> &lookupDialogSources()
{
    static const QHash<QString, QString> sources = {
        {QStringLiteral("frmlookup"), QStringLiteral("cont_type.contyp_dsc")},
        {QStringLiteral("frmsesstype"), QStringLiteral("sess_type.sestyp_dsc")},
        {QStringLiteral("frminvitem"), QStringLiteral("inv_item.item_dsc")},
    };
    return sources;
}

} // namespace bw::test
