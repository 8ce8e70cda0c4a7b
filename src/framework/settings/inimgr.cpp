#include "inimgr.h"

#include "iniformat.h"

#include "data/core/safereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bw {

namespace {

const QByteArray crlf("\r\n");

QString withExtension(const QString &name)
{
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".ini") : name;
}

// The file on disk for a name. Names are matched without regard to case,
// as the settings files were always treated, also on file systems that
// tell case apart: an existing file of any case is preferred.
QString diskPath(const QString &fileName)
{
    const QString path = QDir::current().absoluteFilePath(withExtension(fileName.trimmed()));
    const QFileInfo info(path);
    if (info.exists())
        return QDir::cleanPath(path);
    const QDir dir = info.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return QDir::cleanPath(dir.filePath(entry));
    }
    return QDir::cleanPath(path);
}

QString stemOf(const QString &path)
{
    return QFileInfo(path).completeBaseName().toUpper();
}

bool readAll(const QString &path, QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Puts the header line in front of a content that lacks it; false when
// the content has it already.
bool addHeader(QByteArray &content, const QString &stem)
{
    if (!content.isEmpty() && iniformat::containsHeader(content, stem))
        return false;
    content = '[' + stem.toUtf8() + ']' + crlf + content.trimmed();
    return true;
}

bool usableName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n'));
}

} // namespace

IniMgr::IniMgr(const QString &fileName, bool noCreate)
    : m_lnocreate(noCreate)
{
    if (!fileName.trimmed().isEmpty())
        adopt(fileName);
}

QString IniMgr::normalise(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return QString();
    QString path = QDir::current().absoluteFilePath(name);
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".INI");
    return QDir::cleanPath(path).toUpper();
}

bool IniMgr::adopt(const QString &fileName)
{
    const QString identity = normalise(fileName);
    const QString path = diskPath(fileName);
    const QFileInfo info(path);
    const QString stem = stemOf(path);
    // Every change goes through the file's lock, so a copy creating the
    // file or adding its header never undoes another copy's write.
    if (info.exists()) {
        if (!info.isFile())
            return false;
        // A file that cannot be read is adopted as it is: rewriting it
        // without knowing its content would lose it.
        safereplace::update(path, [&](QByteArray &content) { return addHeader(content, stem); });
    } else {
        if (m_lnocreate)
            return false;
        if (!safereplace::update(path, [&](QByteArray &content) { return addHeader(content, stem); }))
            return false;
    }
    if (m_afiles.size() == 1 && m_afiles.first().isEmpty()) {
        m_afiles[0] = identity;
        m_paths[0] = path;
    } else {
        m_afiles.append(identity);
        m_paths.append(path);
    }
    m_ccurinifile = path;
    return true;
}

int IniMgr::SetIniFile(const QString &fileName)
{
    if (fileName.trimmed().isEmpty())
        return -1;
    const qsizetype known = m_afiles.indexOf(normalise(fileName));
    if (known >= 0) {
        m_ccurinifile = m_paths.at(known);
        return 1;
    }
    return adopt(fileName) ? 1 : 0;
}

QString IniMgr::GetIniFile() const
{
    return m_ccurinifile;
}

QString IniMgr::resolve(const QString &file) const
{
    if (file.trimmed().isEmpty())
        return m_ccurinifile;
    const QString path = diskPath(file);
    return QFileInfo(path).isFile() ? path : QString();
}

QString IniMgr::GetValue(const QString &section, const QString &key, const QString &file) const
{
    const QString sec = section.trimmed().toUpper();
    const QString k = key.trimmed().toUpper();
    const QString path = resolve(file);
    if (path.isEmpty() || !usableName(sec) || !usableName(k))
        return QString(""); // never null: callers compare with ""
    QByteArray content;
    if (!readAll(path, content))
        return QString("");
    QString value = iniformat::readValue(content, sec, k);
    if (value.isNull())
        return QString("");
    if (value.size() > MaxValueLength)
        value.truncate(MaxValueLength);
    return value;
}

int IniMgr::SetValue(const QString &section, const QString &key, const QVariant &value,
                     const QString &file) const
{
    const QString sec = section.trimmed().toUpper();
    const QString k = key.trimmed().toUpper();
    const QString path = resolve(file);
    if (path.isEmpty() || !usableName(sec) || !usableName(k) || sec.contains(QLatin1Char(']'))
        || k.contains(QLatin1Char('=')))
        return -1;
    // A key read as a header or a comment could never be read back.
    if (k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        return -1;
    QString text = value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
    // A value is one line: a line break would start an entry of its own.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A value ending in "]" makes its line look like a section header to
    // other readers of the file.
    if (text.endsWith(QLatin1Char(']')))
        return -1;
    // Read, change and write under the file's lock: another copy writing
    // another key at the same moment keeps its value.
    return safereplace::update(path, [&](QByteArray &content) {
        content = iniformat::writeValue(content, sec, k, text);
        return true;
    }) ? 1 : 0;
}

} // namespace bw
