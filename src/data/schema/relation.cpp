/*
 * Turns a relation's three integrity rules into their short metadata code, one letter for each
 * rule.
 */
#include "relation.h"

namespace bw {

namespace {
QChar letter(Rule rule)
{
    switch (rule) {
    case Rule::Ignore: return QLatin1Char('I');
    case Rule::Restrict: return QLatin1Char('R');
    case Rule::Cascade: return QLatin1Char('C');
    }
    return QLatin1Char('I');
}
} // namespace

QString Relation::integrityCode() const
{
    // The first letter must become a QString so that + joins text.
    return QString(letter(onUpdate)) + letter(onDelete) + letter(onInsert);
}

} // namespace bw
