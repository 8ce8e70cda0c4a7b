#pragma once

#include <QByteArray>
#include <QString>

namespace bw::iniformat {

// The text of a settings file: "[SECTION]" headers, "KEY=value" entries,
// every other line kept as it is. Names match without regard to case.

// The value of the key in the section, blanks around it removed; a null
// string when the section or the key is missing.
QString readValue(const QByteArray &content, const QString &section, const QString &key);

// The content with the entry replaced in place, added to its section, or
// added with a new section at the end. Lines end in CR LF afterwards.
QByteArray writeValue(const QByteArray &content, const QString &section, const QString &key,
                      const QString &value);

// Whether "[name]" occurs anywhere in the content, case ignored.
bool containsHeader(const QByteArray &content, const QString &name);

} // namespace bw::iniformat
