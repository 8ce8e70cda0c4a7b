#include "cellsink.h"

#include "data/values/cellcode.h"
#include "data/values/fieldvalue.h"

namespace bw {

void CellSink::put(int column, const Field &target, const QVariant &value)
{
    const QVariant canonical = cellcode::isCanonical(target, value) ? value : fieldvalue::normalize(target, value);
    if (cellcode::isText(target.type)) {
        const QString text = canonical.toString();
        if (text.isEmpty()) {
            this->text(column, {});
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        this->text(column, utf8);
        return;
    }
    number(column, cellcode::number(target.type, target.decimals, canonical));
}

} // namespace bw
