#pragma once

#include <QtGlobal>

class QWidget;

namespace bw {

// Opens a session in the sessions screen as a dialog and waits. `window`
// is where its item was clicked: the calendar screen, which reloads when
// the session was changed, or an overflow list, hidden while the session
// is open and closed afterwards.
void displaysession(qint64 session, QWidget *window);

} // namespace bw
