#pragma once

#include "framework/lookup/frmlookup.h"

namespace bw {

class txtbw;

// The session-type dialog of the session-type combo: the description of
// the current sess_type row on the caller's open tables. The sort position
// and picture name come with the shipped rows; their fields are on the
// dialog but hidden.
class frmsesstype : public frmlookup {
    Q_OBJECT
public:
    frmsesstype(DataSession *callerSession, const QString &source, QWidget *parent = nullptr);

    txtbw *sortbox() const { return m_sort; }
    txtbw *iconbox() const { return m_icon; }

private:
    txtbw *m_sort;
    txtbw *m_icon;
};

// Makes the dialog known to lookup combos as "frmsesstype".
void registersesstypedialog();

} // namespace bw
