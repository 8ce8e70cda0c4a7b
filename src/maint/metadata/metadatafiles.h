#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace bw {

class Schema;

// The structure metadata shipped with the program: TableMetaData.dbf (one
// row per field of every table) and IndexMetaData.dbf (one row per tag,
// then one per relation), written at build time from the program's one
// schema by our own table writer. The structure check reads them, and
// checks that they agree with the schema the store works with.
namespace metadata {

inline constexpr const char *TableFile = "TableMetaData.dbf";
inline constexpr const char *IndexFile = "IndexMetaData.dbf";
inline constexpr const char *DatabaseName = "brindle";

struct MetaField {
    QString table;
    QString name;
    QChar type; // I C M N L D T
    int width = 0;
    int decimals = 0;
    bool autoKey = false;
    QString comment;
};

struct MetaTag {
    QString table;
    QString name;
    QChar type; // P C U B R
    QString expression;
    QString filter;
    QString collate;
    bool ascending = true;
};

struct MetaRelation {
    QString child, parent, childTag, parentTag, integrity;
};

struct Metadata {
    QList<MetaField> fields; // tables in alphabetical order, fields in their order
    QList<MetaTag> tags;
    QList<MetaRelation> relations;
    QStringList tables() const; // alphabetical, each once
};

bool write(const Schema &schema, const QString &folder, QString *error);
// Reads both files; false with `error` naming the file and what is wrong.
bool read(const QString &tableFile, const QString &indexFile, Metadata *meta, QString *error);

// Where the metadata files are looked for, first match wins: the current
// folder, the "files" search path, then the shipped metadata folder.
QStringList places();
QString find(const QString &fileName, const QStringList &places);
// Both files found in `places` and read.
bool load(const QStringList &places, Metadata *meta, QString *error);

// What in the metadata the schema lacks or has otherwise, one line each.
QStringList disagreements(const Metadata &meta, const Schema &schema);

} // namespace metadata
} // namespace bw
