#pragma once

#include "data/session/datasession.h"

#include <QObject>
#include <QString>

namespace bw {

// Tells every open screen that the rows of a table were changed (a lookup
// table through a combo, the sessions by their screen), so that lists,
// combos and calendars showing them read them again; screens never reach
// into each other for that.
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
