/*
 * Brings a value of any form into the canonical form of its target field and passes it to number()
 * or string(). Forms that are canonical already, or need only a trim, leave early; the rest go
 * through fieldvalue::normalize().
 */
#include "cellsink.h"

#include "data/values/cellcode.h"
#include "data/values/fieldvalue.h"

namespace bw {

void CellSink::put(int column, const Field &target, const QVariant &value)
{
    // The forms drivers give most often go in without a conversion.
    const bool isString = value.metaType().id() == QMetaType::QString;
    switch (target.type) {
    case FieldType::Text:
        if (isString) {
            const QString &text = *static_cast<const QString *>(value.constData());
            if (keepsStoredText()) {
                string(column, text);
                return;
            }
            // Trims blanks at the end only: "ab  " becomes "ab", while leading blanks stay. An
            // unchanged text is passed on without making a new string.
            qsizetype end = text.size();
            while (end > 0 && text.at(end - 1).isSpace())
                --end;
            string(column, end == text.size() ? text : text.left(end));
            return;
        }
        break;
    // Memo text keeps its trailing blanks, unlike Text.
    case FieldType::Memo:
        if (isString) {
            string(column, *static_cast<const QString *>(value.constData()));
            return;
        }
        break;
    case FieldType::DateTime:
        // A 64-bit integer for a date-time is taken as a finished stamp number and is not
        // normalized.
        if (value.metaType().id() == QMetaType::LongLong) {
            number(column, value.toLongLong());
            return;
        }
        break;
    default:
        if (cellcode::isCanonical(target, value)) {
            number(column, cellcode::number(target.type, target.decimals, value));
            return;
        }
        break;
    }
    const QVariant canonical = fieldvalue::normalize(target, value);
    if (cellcode::isText(target.type))
        string(column, canonical.toString());
    else
        number(column, cellcode::number(target.type, target.decimals, canonical));
}

} // namespace bw
