#pragma once

#include <QtGlobal>

class QWidget;

namespace bw {

// Opens a session in the sessions screen as a dialog and waits. `window`
// is where its item was clicked: the calendar screen, or an overflow list,
// hidden while the session is open and closed afterwards. When the session
// was changed, the calendar screen reloads either way.
void displaysession(qint64 session, QWidget *window);

} // namespace bw
