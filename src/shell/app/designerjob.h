#pragma once

#include <QString>
#include <QStringList>

namespace bw::designerjob {

// --report-designer [folder]: starts the report designer on the working
// folder's custom and reports folders, as the Tools menu does, and ends;
// what the designer's desktop entry runs. 0 when it was started; a message
// box says why it was not.
bool isOption(const QString &argument);
int run(const QStringList &arguments, int argc, char **argv);
QString helpLines();

} // namespace bw::designerjob
