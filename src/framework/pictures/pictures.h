#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace bw {

// The program names its pictures by their traditional file names
// ("calendar.bmp", "MIC.ICO"); this is the one place that maps them to the
// pictures compiled into the program. Names are matched without regard to
// case.

// Resource path of the picture, e.g. ":/images/x-office-calendar.png";
// empty for an unknown name.
QString picturePath(const QString &name);
// The picture as an icon; a null icon for an unknown name.
QIcon picture(const QString &name);

// Every name asked for that the table lacks, in the order first asked,
// each once: a blank button is otherwise easy to miss.
QStringList unknownpictures();

} // namespace bw
