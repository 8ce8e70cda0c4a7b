/*
 * Splits a list in one pass over its characters: with separators ",;" the text ",a;,b c," gives
 * "a" and "b c".
 */
#include "listitems.h"

namespace bw {

QStringList listitems(const QString &list, const QString &separators)
{
    QStringList items;
    QString item;
    for (const QChar ch : list) {
        if (separators.contains(ch)) {
            if (!item.isEmpty())
                items.append(item);
            item.clear();
        } else {
            item.append(ch);
        }
    }
    if (!item.isEmpty())
        items.append(item);
    return items;
}

} // namespace bw
