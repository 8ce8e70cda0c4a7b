#pragma once

#include "data/session/datasession.h"

#include <QObject>
#include <QString>

namespace bw {

// Tells every open screen that the rows of a lookup table were changed
// (added, edited or deleted through a combo), so that lists and combos
// showing its descriptions read them again instead of keeping old names.
class LookupChanges : public QObject {
    Q_OBJECT
public:
    static LookupChanges &instance();

    // `table` was changed through the screen working in `session`.
    void announce(const QString &table, DataSession *session);

signals:
    // `table` in lower case; `session` is the one that changed it.
    void changed(const QString &table, bw::DataSession *session);

private:
    LookupChanges() = default;
};

} // namespace bw
