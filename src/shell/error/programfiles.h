#pragma once

#include <QString>

namespace bw {

// "{file name} - {file date} " and a carriage return for every "*.exe" and
// then every "*.app" file of `folder`; the list the support e-mail carries.
QString programFileList(const QString &folder);

} // namespace bw
