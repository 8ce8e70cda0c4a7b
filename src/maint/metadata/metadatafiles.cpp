/*
 * Writes the program's schema out as two dbf tables, reads such tables back and reports where they
 * differ from the schema. One table has a row per field of the schema; the other holds tags and
 * relations side by side. write fills both from a Schema, while load finds them along a list of
 * folders and hands them to read, which builds a Metadata. disagreements then compares that
 * Metadata with the Schema. Both directions share the column names and storedWidth, so a change to
 * either must be made for writing, reading and comparing together.
 */
#include "metadatafiles.h"

#include "maint/defaultrows/defaultrows.h"

#include "data/dbf/dbftable.h"
#include "data/schema/schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace bw::metadata {

namespace {

// Width in bytes as the metadata records it, which for most types is fixed whatever Field::width
// says: an Integer or Memo is 4, a Date or DateTime 8. write stores this value and disagreements
// compares against it, so a change here makes metadata files already written differ from the
// program.
int storedWidth(const Field &f)
{
    switch (f.type) {
    case FieldType::Text: return f.width;
    case FieldType::Decimal: return f.width;
    case FieldType::Integer: return 4;
    case FieldType::Logical: return 1;
    case FieldType::Date:
    case FieldType::DateTime: return 8;
    case FieldType::Memo: return 4;
    }
    return f.width;
}

// Column names here are at most ten characters, the limit of a dbf field name. write and read look
// columns up by these same strings, so a name changed here must be changed there too. The three
// digits of FIELD_LEN and FIELD_DEC hold values up to 999.
DbfFields tableColumns()
{
    return {DbfField::text(QStringLiteral("TABLE_NAME"), 128), DbfField::text(QStringLiteral("FIELD_NAME"), 128),
            DbfField::text(QStringLiteral("FIELD_TYPE"), 1),   DbfField::numeric(QStringLiteral("FIELD_LEN"), 3),
            DbfField::numeric(QStringLiteral("FIELD_DEC"), 3), DbfField::logical(QStringLiteral("FIELD_NULL")),
            DbfField::logical(QStringLiteral("FIELD_NOCP")),   DbfField::memo(QStringLiteral("FIELD_DEFA")),
            DbfField::memo(QStringLiteral("FIELD_RULE")),      DbfField::memo(QStringLiteral("FIELD_ERR")),
            DbfField::memo(QStringLiteral("TABLE_RULE")),      DbfField::memo(QStringLiteral("TABLE_ERR")),
            DbfField::memo(QStringLiteral("INS_TRIG")),        DbfField::memo(QStringLiteral("UPD_TRIG")),
            DbfField::memo(QStringLiteral("DEL_TRIG")),        DbfField::memo(QStringLiteral("TABLE_CMT")),
            DbfField::numeric(QStringLiteral("FIELD_NEXT"), 10), DbfField::numeric(QStringLiteral("FIELD_STEP"), 10),
            DbfField::memo(QStringLiteral("FIELD_CMT"))};
}

// INDEX_NAME holds 20 characters like CHILD_I and PARENT_I: some tag
// names of the schema are longer than ten.
DbfFields indexColumns()
{
    return {DbfField::text(QStringLiteral("DBC_NAME"), 20),   DbfField::text(QStringLiteral("TABLE_NAME"), 25),
            DbfField::text(QStringLiteral("INDEX_NAME"), 20), DbfField::text(QStringLiteral("INDEX_TYPE"), 1),
            DbfField::memo(QStringLiteral("INDEX_TAG")),      DbfField::memo(QStringLiteral("TAG_FILTER")),
            DbfField::logical(QStringLiteral("ASCENDING")),   DbfField::text(QStringLiteral("COLLATE"), 10),
            DbfField::logical(QStringLiteral("SPECIAL")),     DbfField::dateTime(QStringLiteral("BUILD_DATE")),
            DbfField::text(QStringLiteral("CHILD_T"), 25),    DbfField::text(QStringLiteral("PARENT_T"), 25),
            DbfField::text(QStringLiteral("CHILD_I"), 20),    DbfField::text(QStringLiteral("PARENT_I"), 20),
            DbfField::text(QStringLiteral("INTEGRITY"), 3)};
}

// Puts the table's path before its error text, since write fills two tables and its caller sees
// only the one message.
bool append(DbfTable &table, const QVariantMap &row, QString *error)
{
    if (table.append(row))
        return true;
    *error = QStringLiteral("%1: %2").arg(table.path(), table.errorString());
    return false;
}

// A column missing from the row gives an empty string, the same as a blank one, so callers need
// only test for empty.
QString text(const QVariantMap &row, const char *column) { return row.value(QLatin1String(column)).toString().trimmed(); }

// First character of a column, or a null QChar when it is blank; a null type equals no real type
// letter, so such a row shows up as a difference later.
QChar letter(const QVariantMap &row, const char *column)
{
    const QString t = text(row, column);
    return t.isEmpty() ? QChar() : t.at(0);
}

// Failure is told only through error: the table is returned either way, and a damaged one may
// still be open. Callers therefore test error, not the table, and error must be empty on entry.
DbfTable openFile(const QString &path, QString *error)
{
    DbfTable table = DbfTable::open(path);
    if (!table.isOpen())
        *error = QCoreApplication::translate("bw::metadata", "%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), table.errorString());
    else if (!table.problems().isEmpty())
        *error = QCoreApplication::translate("bw::metadata", "%1 is damaged: %2").arg(QDir::toNativeSeparators(path), table.problems().join(QStringLiteral("; ")));
    return table;
}

} // namespace

// Distinct table names, sorted. The loop skips repeats that follow each other, which is the usual
// case with fields grouped by table; removeDuplicates catches the rest, so rows of a, a, b, a give
// a, b, a and then a, b.
QStringList Metadata::tables() const
{
    QStringList names;
    for (const MetaField &f : fields)
        if (names.isEmpty() || names.last() != f.table)
            names << f.table;
    names.removeDuplicates();
    names.sort();
    return names;
}

// Stops at the first failure and leaves what was written so far in the folder, so files left after
// a false result are not complete.
bool write(const Schema &schema, const QString &folder, QString *error)
{
    // mkpath also succeeds when the folder is already there, and creates missing parents.
    if (!QDir().mkpath(folder)) {
        *error = QCoreApplication::translate("bw::metadata", "%1 cannot be created").arg(folder);
        return false;
    }
    const QDir dir(folder);
    // The memo file goes together with its table, so that no old .fpt is left beside a new .dbf. A
    // file that is not there is no error here, as the result of remove is not looked at.
    for (const char *name : {TableFile, IndexFile}) {
        const QString stem = dir.filePath(QFileInfo(QLatin1String(name)).completeBaseName());
        QFile::remove(stem + QStringLiteral(".dbf"));
        QFile::remove(stem + QStringLiteral(".fpt"));
    }
    DbfTable fields = DbfTable::create(dir.filePath(QLatin1String(TableFile)), tableColumns());
    DbfTable tags = DbfTable::create(dir.filePath(QLatin1String(IndexFile)), indexColumns());
    if (!fields.isOpen() || !tags.isOpen()) {
        *error = fields.isOpen() ? tags.errorString() : fields.errorString();
        return false;
    }
    // Taken once, so that every tag and relation row of a run carries the same BUILD_DATE.
    const QDateTime built = QDateTime::currentDateTime();
    for (const TableDef &def : schema.tables()) { // alphabetical
        for (const Field &f : def.fields) {
            QVariantMap row{{"TABLE_NAME", def.name},       {"FIELD_NAME", f.name},
                            {"FIELD_TYPE", QString(f.typeLetter())}, {"FIELD_LEN", storedWidth(f)},
                            {"FIELD_DEC", f.decimals},      {"FIELD_NULL", false},
                            {"FIELD_NOCP", false},          {"FIELD_CMT", f.comment}};
            if (f.defaultValue.isValid())
                row.insert(QStringLiteral("FIELD_DEFA"), f.defaultValue.toString());
            // A FIELD_NEXT above zero is what read takes as the sign of an automatic key; the 1 is
            // the same for every table and says nothing of keys in use.
            if (f.autoKey) {
                row.insert(QStringLiteral("FIELD_NEXT"), 1);
                row.insert(QStringLiteral("FIELD_STEP"), 1);
            }
            if (!append(fields, row, error))
                return false;
        }
    }
    for (const TableDef &def : schema.tables()) {
        for (const Tag &t : def.tags) {
            const QVariantMap row{{"DBC_NAME", QLatin1String(DatabaseName)}, {"TABLE_NAME", def.name},
                                  {"INDEX_NAME", t.name},    {"INDEX_TYPE", QString(t.typeLetter())},
                                  {"INDEX_TAG", t.expression}, {"TAG_FILTER", t.filter},
                                  {"ASCENDING", t.ascending}, {"COLLATE", t.collate},
                                  {"SPECIAL", false},         {"BUILD_DATE", built}};
            if (!append(tags, row, error))
                return false;
        }
    }
    // Relations go into the same file as the tags. Their rows set no TABLE_NAME, and read tells
    // the two kinds apart by that, so it must stay unset here.
    for (const Relation &r : schema.relations()) {
        const QVariantMap row{{"DBC_NAME", QLatin1String(DatabaseName)}, {"ASCENDING", false},
                              {"SPECIAL", false}, {"BUILD_DATE", built},
                              {"CHILD_T", r.childTable}, {"PARENT_T", r.parentTable},
                              {"CHILD_I", r.childTag},   {"PARENT_I", r.parentTag},
                              {"INTEGRITY", r.integrityCode()}};
        if (!append(tags, row, error))
            return false;
    }
    return true;
}

// Needs an empty error on entry, because error is also how a failed openFile is noticed. meta is
// cleared first, but after a failure it may hold the rows read up to then.
bool read(const QString &tableFile, const QString &indexFile, Metadata *meta, QString *error)
{
    *meta = Metadata();
    {
        DbfTable t = openFile(tableFile, error);
        if (!error->isEmpty())
            return false;
        for (int i = 0; i < t.recordCount(); ++i) {
            if (t.isDeleted(i))
                continue;
            const QVariantMap row = t.record(i);
            MetaField f;
            // Table and field names are lowered here, and disagreements raises them again for its
            // messages. Tag names keep their case and are compared without regard to it.
            f.table = text(row, "TABLE_NAME").toLower();
            f.name = text(row, "FIELD_NAME").toLower();
            f.type = letter(row, "FIELD_TYPE");
            f.width = row.value(QStringLiteral("FIELD_LEN")).toInt();
            f.decimals = row.value(QStringLiteral("FIELD_DEC")).toInt();
            f.autoKey = row.value(QStringLiteral("FIELD_NEXT")).toLongLong() > 0;
            f.comment = text(row, "FIELD_CMT");
            // A field row without its names fails the whole read, with the row counted from 1 in
            // the message. Rows of the index file are treated more loosely: one naming neither a
            // table nor a child table is skipped.
            if (f.table.isEmpty() || f.name.isEmpty()) {
                *error = QCoreApplication::translate("bw::metadata", "%1: row %2 names no table or field").arg(QDir::toNativeSeparators(tableFile)).arg(i + 1);
                return false;
            }
            meta->fields << f;
        }
    }
    DbfTable t = openFile(indexFile, error);
    if (!error->isEmpty())
        return false;
    for (int i = 0; i < t.recordCount(); ++i) {
        if (t.isDeleted(i))
            continue;
        const QVariantMap row = t.record(i);
        // TABLE_NAME is tested first, so a row that fills both it and CHILD_T counts as a tag.
        if (!text(row, "TABLE_NAME").isEmpty()) {
            meta->tags << MetaTag{text(row, "TABLE_NAME").toLower(), text(row, "INDEX_NAME"),
                                  letter(row, "INDEX_TYPE"), text(row, "INDEX_TAG"),
                                  text(row, "TAG_FILTER"), text(row, "COLLATE"),
                                  row.value(QStringLiteral("ASCENDING")).toBool()};
        } else if (!text(row, "CHILD_T").isEmpty()) {
            meta->relations << MetaRelation{text(row, "CHILD_T").toLower(), text(row, "PARENT_T").toLower(),
                                            text(row, "CHILD_I"), text(row, "PARENT_I"), text(row, "INTEGRITY")};
        }
    }
    return true;
}

// Folders to search, in order of precedence: find takes the first match, so a file in the current
// folder hides the shipped one.
QStringList places()
{
    QStringList list{QDir::currentPath()};
    list << QDir::searchPaths(QStringLiteral("files"));
    // An empty result must not be added, or the search would include /metadata at the root of the
    // file system.
    const QString shared = defaultrows::shippedFolder(QCoreApplication::applicationDirPath());
    if (!shared.isEmpty())
        list << shared + QStringLiteral("/metadata");
    list.removeDuplicates();
    return list;
}

// Compares names without regard to case, so that TABLEMETADATA.DBF is also found on a file system
// that tells cases apart. Returns an empty string when no folder has the file.
QString find(const QString &fileName, const QStringList &placesIn)
{
    for (const QString &place : placesIn) {
        const QDir dir(place);
        for (const QString &entry : dir.entryList(QDir::Files))
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
    }
    return {};
}

// Each file is searched for on its own, so the two may come from different folders. When both are
// missing, the message names the table file.
bool load(const QStringList &placesIn, Metadata *meta, QString *error)
{
    const QString tables = find(QLatin1String(TableFile), placesIn);
    const QString indexes = find(QLatin1String(IndexFile), placesIn);
    if (tables.isEmpty() || indexes.isEmpty()) {
        *error = QCoreApplication::translate("bw::metadata", "The metadata file %1 is not available.")
                     .arg(QLatin1String(tables.isEmpty() ? TableFile : IndexFile));
        return false;
    }
    return read(tables, indexes, meta, error);
}

// One message per difference, and an empty list when none is found. The loops go from the metadata
// to the schema; a table known only to the program shows through the count at the end.
QStringList disagreements(const Metadata &meta, const Schema &schema)
{
    QStringList out;
    for (const MetaField &f : meta.fields) {
        const TableDef *def = schema.table(f.table);
        // Stays -1 without a table, and the tests below run in that order, so def->fields is
        // indexed only once both table and field are known.
        const int index = def ? def->fieldIndex(f.name) : -1;
        if (!def)
            out << QCoreApplication::translate("bw::metadata", "The metadata names the table %1, which the program does not know.").arg(f.table.toUpper());
        else if (index < 0)
            out << QCoreApplication::translate("bw::metadata", "The metadata names the field %1.%2, which the program does not know.")
                       .arg(f.table.toUpper(), f.name.toUpper());
        else if (def->fields[index].typeLetter() != f.type || storedWidth(def->fields[index]) != f.width
                 || def->fields[index].decimals != f.decimals)
            out << QCoreApplication::translate("bw::metadata", "The field %1.%2 differs between the metadata and the program.")
                       .arg(f.table.toUpper(), f.name.toUpper());
    }
    for (const MetaTag &t : meta.tags) {
        const TableDef *def = schema.table(t.table);
        const Tag *tag = nullptr;
        if (def)
            for (const Tag &candidate : def->tags)
                if (candidate.name.compare(t.name, Qt::CaseInsensitive) == 0)
                    tag = &candidate;
        // A tag or table unknown to the program is reported in the same words as one that differs.
        // COLLATE takes no part in the comparison.
        if (!tag || tag->expression != t.expression || tag->typeLetter() != t.type || tag->ascending != t.ascending
            || tag->filter != t.filter)
            out << QCoreApplication::translate("bw::metadata", "The tag %1 of %2 differs between the metadata and the program.")
                       .arg(t.name, t.table.toUpper());
    }
    // Each relation becomes one string of its five parts, child|parent|child tag|parent
    // tag|integrity, so a difference in any part makes the lookup below fail. Both sides must join
    // the parts in the same order.
    QStringList known;
    for (const Relation &r : schema.relations())
        known << QStringList{r.childTable, r.parentTable, r.childTag, r.parentTag, r.integrityCode()}.join(QLatin1Char('|'));
    for (const MetaRelation &r : meta.relations) {
        const QString key = QStringList{r.child, r.parent, r.childTag, r.parentTag, r.integrity}.join(QLatin1Char('|'));
        if (!known.contains(key, Qt::CaseInsensitive))
            out << QCoreApplication::translate("bw::metadata", "The relation of %1 to %2 differs between the metadata and the program.")
                       .arg(r.child.toUpper(), r.parent.toUpper());
    }
    if (meta.tables().size() != schema.tables().size())
        out << QCoreApplication::translate("bw::metadata", "The metadata describes %1 tables, the program %2.").arg(meta.tables().size()).arg(schema.tables().size());
    return out;
}

} // namespace bw::metadata
