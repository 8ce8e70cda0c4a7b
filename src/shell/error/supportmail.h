#pragma once

#include "errorcase.h"

#include <QString>

namespace bw::supportmail {

// "Application Error from: {name}", or "Application Error Attached" when
// the studio has no name.
QString subject(const QString &studioName);

// "mailto:{address}?Subject= {subject}&Body={body}" with the error's lines
// in the body. Every value is percent-encoded, so a message holding '&',
// '?', '#' or a line break cannot add headers or recipients to the link.
QString link(const QString &address, const QString &subject, const ErrorCase &c,
             const QString &programFiles);

} // namespace bw::supportmail
