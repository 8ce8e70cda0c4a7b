/*
 * Keeps the texts typed earlier in a dbf table and offers them again by source and prefix.
 * ensureRead() holds the undeleted rows in memory, grouped by source key, and reads the file again
 * when its size or time has changed. remember() and forget() go through it first, then change both
 * the table and the lists and note the file's new size and time. Failures leave their text in
 * m_error.
 */
#include "autocompstore.h"

#include "data/core/appfolders.h"
#include "data/dbf/dbftable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace bw {

namespace {

const QString kSource = QStringLiteral("SOURCE");
const QString kData = QStringLiteral("DATA");
const QString kCount = QStringLiteral("COUNT");
const QString kLastUsed = QStringLiteral("LASTUSED");

// DataWidth is also the limit that remember() tests a text against before storing it.
DbfFields storeFields()
{
    return {DbfField::text(kSource, AutoCompStore::SourceWidth), DbfField::text(kData, AutoCompStore::DataWidth),
            DbfField::numeric(kCount, 10), DbfField::dateTime(kLastUsed)};
}

} // namespace

AutoCompStore::AutoCompStore(const QString &path) : m_path(path) {}

// Setting the same path again keeps the lists, which matters because shared() calls this on every
// access. For a new path the size becomes -1, which no file has, so the next ensureRead() has to
// read.
void AutoCompStore::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_bySource.clear();
    m_readStamp = QDateTime();
    m_readSize = -1;
}

AutoCompStore &AutoCompStore::shared()
{
    static AutoCompStore store;
    // Follows the program folder, which start-up settles from the settings file.
    store.setPath(folders::program() + QStringLiteral("autocomp.dbf"));
    return store;
}

bool AutoCompStore::createFile()
{
    DbfTable table = DbfTable::create(m_path, storeFields());
    if (!table.isOpen()) {
        m_error = table.errorString();
        return false;
    }
    return true;
}

// A missing file counts as an empty store and not as a failure; remember() creates it when there
// is something to keep. The size and time are noted only after a complete read, so a failed one is
// tried again on the next call.
bool AutoCompStore::ensureRead()
{
    m_error.clear();
    if (m_path.isEmpty()) {
        m_error = QCoreApplication::translate("bw::autocompstore", "No file is set for the earlier entries.");
        return false;
    }
    const QFileInfo info(m_path);
    if (!info.exists()) {
        m_bySource.clear();
        m_readStamp = QDateTime();
        m_readSize = -1;
        return true;
    }
    if (m_readSize == info.size() && m_readStamp == info.lastModified())
        return true;
    DbfTable table = DbfTable::open(m_path);
    if (!table.isOpen()) {
        m_error = table.errorString();
        return false;
    }
    const int source = table.fieldIndex(kSource), data = table.fieldIndex(kData);
    if (source < 0 || data < 0) {
        m_error = QCoreApplication::translate("bw::autocompstore", "%1 is not a table of earlier entries.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    m_bySource.clear();
    for (int r = 0; r < table.recordCount(); ++r) {
        if (table.isDeleted(r))
            continue;
        const QVariantMap rec = table.record(r);
        const QString text = rec.value(kData).toString().trimmed();
        if (text.isEmpty())
            continue;
        // Texts that differ only in case share one entry, which keeps the spelling and row number
        // of the first. A count below 1 is taken as 1, so rows with counts 3 and 0 give an entry
        // with 4.
        QList<Entry> &list = m_bySource[keyOf(rec.value(kSource).toString())];
        auto same = std::find_if(list.begin(), list.end(),
                                 [&](const Entry &e) { return e.text.compare(text, Qt::CaseInsensitive) == 0; });
        if (same != list.end()) {
            // Two copies may have added the same entry at once: count both.
            same->count += qMax(1, rec.value(kCount).toInt());
            continue;
        }
        list.append(Entry{text, qMax(1, rec.value(kCount).toInt()), rec.value(kLastUsed).toDateTime(), r});
    }
    m_readSize = info.size();
    m_readStamp = info.lastModified();
    return true;
}

QStringList AutoCompStore::entries(const QString &source, const QString &prefix)
{
    if (!ensureRead())
        return {};
    // This is a copy, so filtering and sorting leave the stored list in row order. An empty prefix
    // matches every entry.
    QList<Entry> list = m_bySource.value(keyOf(source));
    const QString start = prefix.trimmed();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Entry &e) { return !e.text.startsWith(start, Qt::CaseInsensitive); }),
               list.end());
    // The most used come first, then the most recently used, then by alphabet. With counts 5, 2
    // and 2, the 5 leads and the later used of the other two follows.
    std::sort(list.begin(), list.end(), [](const Entry &a, const Entry &b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.lastUsed != b.lastUsed)
            return a.lastUsed > b.lastUsed;
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    QStringList result;
    result.reserve(list.size());
    for (const Entry &e : list)
        result << e.text;
    return result;
}

bool AutoCompStore::remember(const QString &source, const QString &entry)
{
    const QString text = entry.trimmed();
    // A text that is blank or too long, or a source without a key, is passed over as a success,
    // before the file is touched.
    if (text.isEmpty() || text.size() > DataWidth || keyOf(source).isEmpty())
        return true;
    if (!ensureRead())
        return false;
    if (!QFileInfo::exists(m_path) && !createFile())
        return false;
    DbfTable table = DbfTable::open(m_path, DbfTable::Mode::ReadWrite);
    if (!table.isOpen()) {
        m_error = table.errorString();
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    QList<Entry> &list = m_bySource[keyOf(source)];
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const Entry &e) { return e.text.compare(text, Qt::CaseInsensitive) == 0; });
    bool ok;
    // The row number must lie within the table just opened; otherwise the text is appended as a
    // new row.
    if (same != list.end() && same->row >= 0 && same->row < table.recordCount()) {
        ok = table.update(same->row, {{kCount, same->count + 1}, {kLastUsed, now}});
        // The list changes only once the table has accepted the write, here and in the append
        // below.
        if (ok) {
            ++same->count;
            same->lastUsed = now;
        }
    } else {
        ok = table.append({{kSource, keyOf(source)}, {kData, text}, {kCount, 1}, {kLastUsed, now}});
        // Rows count from 0, so if the append makes 5 records, the new entry is row 4.
        if (ok)
            list.append(Entry{text, 1, now, table.recordCount() - 1});
    }
    if (!ok)
        m_error = table.errorString();
    // The table is closed before the file is measured. Noting the new size and time keeps this
    // store's own write from causing another read.
    table.close();
    const QFileInfo info(m_path);
    m_readSize = info.size();
    m_readStamp = info.lastModified();
    return ok;
}

bool AutoCompStore::forget(const QString &source, const QString &entry)
{
    if (!ensureRead())
        return false;
    const QString text = entry.trimmed();
    QList<Entry> &list = m_bySource[keyOf(source)];
    const auto kept = std::remove_if(list.begin(), list.end(),
                                     [&](const Entry &e) { return e.text.compare(text, Qt::CaseInsensitive) == 0; });
    // Nothing to forget is a success. A missing file also ends here, since its lists are empty, so
    // the table is not opened for it.
    if (kept == list.end())
        return true;
    list.erase(kept, list.end());
    DbfTable table = DbfTable::open(m_path, DbfTable::Mode::ReadWrite);
    if (!table.isOpen()) {
        m_error = table.errorString();
        return false;
    }
    // Every row of the entry goes, also those two copies added at once.
    for (int r = 0; r < table.recordCount(); ++r) {
        if (table.isDeleted(r))
            continue;
        const QVariantMap rec = table.record(r);
        // The order of the conditions matters: markDeleted() runs only for a row that matches both
        // source and text, and the body is entered only when it fails.
        if (keyOf(rec.value(kSource).toString()) == keyOf(source)
            && rec.value(kData).toString().trimmed().compare(text, Qt::CaseInsensitive) == 0
            && !table.markDeleted(r)) {
            m_error = table.errorString();
            return false;
        }
    }
    table.close();
    const QFileInfo info(m_path);
    m_readSize = info.size();
    m_readStamp = info.lastModified();
    return true;
}

} // namespace bw
