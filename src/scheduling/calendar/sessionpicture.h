#pragma once

#include <QString>

namespace bw::sessionpicture {

// Pictures of calendar items, looked up by file name among the pictures
// compiled into the program, the program folder and its "images" folder.
QString defaultName();   // "Admin_Clock_16.png"
QString cancelledName(); // "cancel.png"
// Where the picture of that file name is; empty when there is none.
QString locate(const QString &fileName);
// The picture of a session: the cancelled picture whatever the type, else
// the type's picture when it names one that exists, else the default.
QString forSession(const QString &typeIcon, bool cancelled);

} // namespace bw::sessionpicture
