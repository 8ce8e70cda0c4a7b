#pragma once

#include "data/store/store.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace bench {

// The rows of `sql` as a plain query gives them, every value read once;
// dates bound as ISO text, as both engines take them. The number of rows.
inline int plain(bw::Store &store, const QString &sql, const QVariantList &params)
{
    QSqlQuery q(store.database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &p : params)
        q.addBindValue(p.typeId() == QMetaType::QDate ? QVariant(p.toDate().toString(Qt::ISODate)) : p);
    q.exec();
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        ++rows;
        for (int i = 0; i < columns; ++i)
            q.value(i);
    }
    return rows;
}

} // namespace bench
