/*
 * Gives the one-letter code of a tag's type for the index metadata, with R also for a value
 * outside the enumerators.
 */
#include "tag.h"

namespace bw {

QChar Tag::typeLetter() const
{
    switch (type) {
    case TagType::Primary: return QLatin1Char('P');
    case TagType::Candidate: return QLatin1Char('C');
    case TagType::Unique: return QLatin1Char('U');
    case TagType::Binary: return QLatin1Char('B');
    case TagType::Regular: return QLatin1Char('R');
    }
    return QLatin1Char('R');
}

} // namespace bw
