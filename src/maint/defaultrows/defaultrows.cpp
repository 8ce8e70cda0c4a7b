/*
 * Sets the naming, column layout and value rules of the default-rows files, so that the code
 * writing them and the code reading them agree. fileName and columnName are the common base:
 * dbfFields and columnsIn name their columns through columnName, and find looks for what fileName
 * returns. checkedValue turns a raw value into its stored form or refuses it. No state is kept
 * between calls.
 */
#include "defaultrows.h"

#include "data/dbf/dbftable.h"
#include "data/schema/field.h"
#include "data/schema/tabledef.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef BW_SHARE_FROM_PROGRAM
#define BW_SHARE_FROM_PROGRAM "../share/brindlework"
#endif

namespace bw::defaultrows {

QStringList tables()
{
    // The import in dbfimport.cpp uses this list too: a table named here has its rows replaced by
    // those of the imported folder, while a business table keeps its own.
    return {QStringLiteral("phone_type"), QStringLiteral("projtype"),     QStringLiteral("cont_type"),
            QStringLiteral("sess_type"),  QStringLiteral("item_type"),    QStringLiteral("countries"),
            QStringLiteral("ctrycfg_flds"), QStringLiteral("ctry_cfg")};
}

QString fileName(const QString &table)
{
    return QLatin1Char('_') + table.trimmed().toLower() + QStringLiteral(".dbf");
}

QString columnName(const Field &field)
{
    // "description_txt" becomes "DESCRIPTIO". Two fields of one table must differ within these ten
    // characters, or they would share a column.
    return field.name.left(10).toUpper();
}

DbfFields dbfFields(const TableDef &def)
{
    DbfFields fields;
    for (const Field &f : def.fields) {
        const QString name = columnName(f);
        switch (f.type) {
        // An integer field without a width gets a column 10 wide.
        case FieldType::Integer: fields << DbfField::numeric(name, f.width > 0 ? f.width : 10); break;
        case FieldType::Text: fields << DbfField::text(name, f.width); break;
        case FieldType::Memo: fields << DbfField::memo(name); break;
        case FieldType::Decimal: fields << DbfField::numeric(name, f.width, f.decimals); break;
        case FieldType::Logical: fields << DbfField::logical(name); break;
        case FieldType::Date: fields << DbfField::date(name); break;
        case FieldType::DateTime: fields << DbfField::dateTime(name); break;
        }
    }
    return fields;
}

QHash<int, QString> columnsIn(const TableDef &def, const DbfTable &file)
{
    QHash<int, QString> columns;
    for (int f = 0; f < def.fields.size(); ++f) {
        const QString column = columnName(def.fields[f]);
        // A field the file lacks gets no entry, so a missing index tells the caller that the file
        // has no value for it.
        if (file.fieldIndex(column) >= 0)
            columns.insert(f, column);
    }
    return columns;
}

bool checkedValue(const Field &field, const QVariant &value, QVariant *result, QString *problem)
{
    bool ok = true;
    // A null value skips normalize and becomes the field's blank, so it is not refused as a wrong
    // type.
    const QVariant canonical = value.isNull() ? field.blank() : fieldvalue::normalize(field, value, &ok);
    if (!ok) {
        *problem = QCoreApplication::translate("bw::defaultrows", "\"%1\" is not a value of the %2 field %3.")
                       .arg(value.toString(), QString(field.typeLetter()), field.name);
        return false;
    }
    if (field.type == FieldType::Text || field.type == FieldType::Memo) {
        const QString text = canonical.toString();
        // With width 2, "US" passes and "USA" is refused. A width of 0 sets no limit, and memo
        // text is not measured.
        if (field.type == FieldType::Text && field.width > 0 && text.size() > field.width) {
            *problem = QCoreApplication::translate("bw::defaultrows", "\"%1\" is longer than the %2 characters of the field %3.")
                           .arg(text)
                           .arg(field.width)
                           .arg(field.name);
            return false;
        }
    }
    *result = canonical;
    return true;
}

QString shippedFolder(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return {};
    // With the default path, /opt/bw/bin gives /opt/bw/share/brindlework.
    const QString folder =
        QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral(BW_SHARE_FROM_PROGRAM)));
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString shippedRowsFolder()
{
    const QString shared = shippedFolder(QCoreApplication::applicationDirPath());
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/defaultrows");
}

QStringList places()
{
    QStringList list{QDir::currentPath()};
    list << QDir::searchPaths(QStringLiteral("files"));
    const QString shipped = shippedRowsFolder();
    if (!shipped.isEmpty())
        list << shipped;
    // Keeps the first of equal entries, so the search order stays.
    list.removeDuplicates();
    return list;
}

QString find(const QString &table, const QStringList &placesIn)
{
    const QString wanted = fileName(table);
    for (const QString &place : placesIn) {
        const QDir dir(place);
        // The folder is listed and compared entry by entry because a direct lookup would miss
        // "_SESS_TYPE.DBF" on a case-sensitive file system.
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString &entry : entries) {
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
        }
    }
    return {};
}

} // namespace bw::defaultrows
