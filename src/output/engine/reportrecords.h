#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace bw::output {

// Current rows of named tables that a screen makes available to its
// layouts ("studio_info", "artist", "session", "project" ...): a layout
// reads them as {{artist.artist_nme}}.
namespace records {
void set(const QString &table, const QVariantHash &fields);
void remove(const QString &table);
QVariantHash get(const QString &table);
QStringList names();
} // namespace records

// Makes a row current for the lifetime of the object and restores what
// was current before.
class ReportRecordScope {
public:
    ReportRecordScope(const QString &table, const QVariantHash &fields);
    ~ReportRecordScope();
    ReportRecordScope(const ReportRecordScope &) = delete;
    ReportRecordScope &operator=(const ReportRecordScope &) = delete;

private:
    QString m_table;
    bool m_hadPrevious;
    QVariantHash m_previous;
};

} // namespace bw::output
