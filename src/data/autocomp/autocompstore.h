#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace bw {

// Earlier entries of text fields that offer completion, kept in the table
// file autocomp.dbf (columns SOURCE, DATA, COUNT, LASTUSED). A field is
// named by its source ("session.sess_tme"); each distinct entry of a source
// is one row, counted each time it is remembered. The file is shared by
// every copy of the program that uses the program folder, so it is read
// again whenever another copy has written it.
class AutoCompStore {
public:
    static constexpr int SourceWidth = 60;
    static constexpr int DataWidth = 254;

    explicit AutoCompStore(const QString &path = QString());

    QString path() const { return m_path; }
    void setPath(const QString &path);
    // Why the last read or write failed; empty when it did not.
    QString errorString() const { return m_error; }

    // Entries of a source that start with `prefix` (case-insensitive), most
    // used first, then most recent, then alphabetical.
    QStringList entries(const QString &source, const QString &prefix = QString());
    // Adds the entry or counts it once more. Blank entries and entries
    // longer than the column are not kept; false only when the file could
    // not be written.
    bool remember(const QString &source, const QString &entry);
    // Drops an entry of a source (marks its row deleted).
    bool forget(const QString &source, const QString &entry);

    // The store of autocomp.dbf in the program folder.
    static AutoCompStore &shared();

private:
    struct Entry {
        QString text;
        int count = 0;
        QDateTime lastUsed;
        int row = -1;
    };
    bool ensureRead();
    bool createFile();
    static QString keyOf(const QString &source) { return source.trimmed().toLower(); }

    QString m_path;
    QString m_error;
    QDateTime m_readStamp;
    qint64 m_readSize = -1;
    QHash<QString, QList<Entry>> m_bySource;
};

} // namespace bw
