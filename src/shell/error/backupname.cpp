/*
 * Inserts the time, to the second, between stem and extension; only the last extension counts, so
 * a.b.dbf keeps a.b as its stem.
 */
#include "backupname.h"

#include <QDir>
#include <QFileInfo>

namespace bw::backupname {

QString beside(const QString &file, const QDateTime &when)
{
    const QFileInfo info(file);
    QString name = info.completeBaseName() + when.toString(QStringLiteral("yyyyMMddHHmmss"));
    if (!info.suffix().isEmpty())
        name += u'.' + info.suffix();
    return info.dir().filePath(name);
}

} // namespace bw::backupname
