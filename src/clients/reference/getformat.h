#pragma once

#include <QString>

namespace bw {

class DataSession;

// Country-dependent input formats (ctry_cfg): how phone numbers, zip or
// postal codes and state or province codes are typed in a country. The
// kinds are the fixed keys of ctrycfg_flds.
namespace formatkind {
constexpr int Phone = 1;
constexpr int PostalCode = 2;
constexpr int State = 3;
} // namespace formatkind

// The format of `kind` for the country, its blanks trimmed; empty when the
// country has no line of that kind or an empty one (the field is typed
// freely). Opens ctry_cfg in the caller's session when it is not open
// there; the caller's selected alias and record pointers stay as they were.
QString getformat(DataSession &ds, const QString &countryCode, int kind);

// Why `format` cannot be stored or used for `kind`: longer than the format
// field, not a kind, or a mask that types more characters than a field of
// that kind holds. Empty when it can.
QString formatproblem(const QString &format, int kind);

} // namespace bw
