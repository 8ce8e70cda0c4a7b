#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace bw {

// Reads and writes single values of a settings file of sections and keys.
// Nothing is cached: every call goes to the file, so another copy of the
// program sharing the file sees a value as soon as it is written.
class IniMgr {
public:
    explicit IniMgr(const QString &fileName = QString(), bool noCreate = false);

    QString GetValue(const QString &section, const QString &key,
                     const QString &file = QString()) const;
    // Non-zero on success, 0 when the file could not be written (the file
    // is then as it was), -1 without writing when the file cannot be
    // resolved, section or key is unusable, the key begins with "[" or ";"
    // or the value ends in "]". The file is read, changed and replaced
    // under its lock, so copies writing at once each keep their entry.
    int SetValue(const QString &section, const QString &key, const QVariant &value,
                 const QString &file = QString()) const;
    // 1 when the file is (now) adopted and current, 0 when adopting failed,
    // -1 without a name.
    int SetIniFile(const QString &fileName);
    // The current file's full path on disk; empty until a file is adopted.
    QString GetIniFile() const;

    // The upper-case identity of a file name: trimmed, ".INI" when it has
    // no extension, in the current folder when it has no folder.
    static QString normalise(const QString &fileName);
    static constexpr int MaxValueLength = 1999;

private:
    bool adopt(const QString &fileName);
    QString resolve(const QString &file) const;

    QStringList m_afiles{QString()};  // identities of adopted files
    QStringList m_paths{QString()};   // their paths on disk, same order
    QString m_ccurinifile;
    bool m_lnocreate = false;
};

} // namespace bw
