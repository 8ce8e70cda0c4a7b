/*
 * Turns the JSON sources into dBase files, one table after another. generate asks readRows for a
 * table's complete, checked rows and hands them to writeFile, so a bad source is found before that
 * table's file is touched. readRows picks one of three builders: plainRows for most tables,
 * countryRows for the merged ISO list, and formatRows, which calls the other two to cross every
 * country with every format kind. Values from the sources pass through sourceValue, and errors
 * travel up as false plus a text in `error`. Nothing is cached, so a source needed by two tables
 * is read twice.
 */
#include "rowsource.h"

#include "defaultrows.h"

#include "data/dbf/dbfcodepage.h"
#include "data/dbf/dbftable.h"
#include "data/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace bw::defaultrows {

namespace {

bool fail(QString *error, const QString &text)
{
    // `error` may be null, the text is then dropped. The result is false in either case, so
    // callers can report and leave in one statement.
    if (error)
        *error = text;
    return false;
}

bool readJson(const QString &path, QJsonDocument *doc, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    QJsonParseError parse;
    *doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // An empty file ends here as well, since it is not valid JSON. Whether the top level is an
    // array or an object is left to the caller.
    if (parse.error != QJsonParseError::NoError)
        return fail(error, QStringLiteral("%1: not readable JSON at character %2: %3")
                               .arg(path)
                               .arg(parse.offset)
                               .arg(parse.errorString()));
    return true;
}

QString sourcePath(const Sources &sources, const QString &table)
{
    return QDir(sources.folder).filePath(table + QStringLiteral(".json"));
}

// Sets `error` itself when the table is unknown, so callers only have to test for null and return.
const TableDef *definition(const QString &table, QString *error)
{
    const TableDef *def = Schema::brindle().table(table);
    if (!def)
        fail(error, QStringLiteral("The table %1 is not in the metadata.").arg(table));
    return def;
}

// Only these fields are numbered when left out and checked by uniqueKeys. A text key such as
// ctry_cde is not covered, which is why countryRows tests its codes for duplicates itself.
bool isKey(const Field &f)
{
    return f.type == FieldType::Integer && f.name.endsWith(QLatin1String("_pk"));
}

// The value `field` keeps for a source value, refused when the shipped
// file could not hold it exactly.
bool sourceValue(const Field &field, const QVariant &value, QVariant *result, QString *problem)
{
    // Type and length come first, so the code page test below works on the text in its stored
    // form. `problem` must not be null here, unlike `error` elsewhere.
    if (!checkedValue(field, value, result, problem))
        return false;
    if (field.type == FieldType::Text || field.type == FieldType::Memo) {
        const QString text = result->toString();
        const quint8 page = dbfcodepage::Windows1252;
        // Encoding and decoding again must give the same text. "Å" is part of Windows-1252 and
        // comes back unchanged; "Ł" is not, so a name with it stops the build instead of being
        // shipped altered.
        if (dbfcodepage::decode(dbfcodepage::encode(text, page), page) != text) {
            *problem = QStringLiteral("\"%1\" has a character that the files' code page cannot hold (field %2).")
                           .arg(text, field.name);
            return false;
        }
    }
    return true;
}

// One row from a JSON object; fields it does not name are blank, a key
// left out is the row's number.
bool rowFromObject(const TableDef &def, const QJsonValue &item, int number, const QString &where,
                   QVariantList *row, QString *error)
{
    if (!item.isObject())
        return fail(error, QStringLiteral("%1, row %2: not an object of field values.").arg(where).arg(number));
    const QJsonObject object = item.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Unknown names are refused first. Otherwise a misspelt field name would pass unnoticed
        // and its field would simply be blank.
        if (def.fieldIndex(it.key()) < 0)
            return fail(error, QStringLiteral("%1, row %2: the table %3 has no field \"%4\".")
                                   .arg(where)
                                   .arg(number)
                                   .arg(def.name, it.key()));
    }
    row->clear();
    for (const Field &f : def.fields) {
        // Stays null for a field the object does not name, which checkedValue turns into the
        // field's blank. A key written as null in the source is not numbered either: only a key
        // that is absent gets the row number.
        QVariant value;
        if (object.contains(f.name))
            value = object.value(f.name).toVariant();
        else if (isKey(f))
            value = qlonglong(number);
        QVariant kept;
        QString problem;
        if (!sourceValue(f, value, &kept, &problem))
            return fail(error, QStringLiteral("%1, row %2: %3").arg(where).arg(number).arg(problem));
        *row << kept;
    }
    return true;
}

// Needed because given and numbered keys can meet: if row 1 gives the key 2 and row 2 leaves it
// out, row 2 is numbered 2 as well and is refused as "used twice".
bool uniqueKeys(const TableDef &def, const QList<QVariantList> &rows, const QString &where, QString *error)
{
    for (int i = 0; i < def.fields.size(); ++i) {
        if (!isKey(def.fields[i]))
            continue;
        // A new set for each key field, as the values of different key fields may coincide.
        QSet<qlonglong> seen;
        for (int r = 0; r < rows.size(); ++r) {
            const qlonglong key = rows[r].value(i).toLongLong();
            if (key <= 0 || seen.contains(key))
                return fail(error, QStringLiteral("%1, row %2: the key %3 of %4 is %5.")
                                       .arg(where)
                                       .arg(r + 1)
                                       .arg(key)
                                       .arg(def.fields[i].name,
                                            key <= 0 ? QStringLiteral("not above 0") : QStringLiteral("used twice")));
            seen.insert(key);
        }
    }
    return true;
}

bool plainRows(const TableDef &def, const Sources &sources, QList<QVariantList> *rows, QString *error)
{
    const QString path = sourcePath(sources, def.name);
    QJsonDocument doc;
    if (!readJson(path, &doc, error))
        return false;
    if (!doc.isArray())
        return fail(error, QStringLiteral("%1: an array of rows was expected.").arg(path));
    const QJsonArray array = doc.array();
    rows->clear();
    // Rows count from 1, both in the messages and as the number for a missing key, so the first
    // row of a file gets key 1.
    for (int i = 0; i < array.size(); ++i) {
        QVariantList row;
        if (!rowFromObject(def, array.at(i), i + 1, path, &row, error))
            return false;
        *rows << row;
    }
    return uniqueKeys(def, *rows, path, error);
}

// Names compared as a reader of the list expects: accents and case do not
// change the place ("Åland Islands" among the A's).
QString sortName(const QString &name)
{
    QString folded;
    // Form D splits "Å" into "A" and a combining ring. The ring is a non-spacing mark and is
    // skipped, so "Åland Islands" compares as "aland islands".
    for (const QChar ch : name.normalized(QString::NormalizationForm_D)) {
        if (ch.category() != QChar::Mark_NonSpacing)
            folded += ch.toCaseFolded();
    }
    return folded;
}

bool countryRows(const TableDef &def, const Sources &sources, QList<QVariantList> *rows, QString *error)
{
    QJsonDocument iso;
    if (!readJson(sources.isoCountries, &iso, error))
        return false;
    // A file of another shape gives an empty array at one of these conversions, so one test covers
    // a wrong top level, a missing list and an empty list.
    const QJsonArray entries = iso.object().value(QStringLiteral("3166-1")).toArray();
    if (entries.isEmpty())
        return fail(error, QStringLiteral("%1: no \"3166-1\" list of countries.").arg(sources.isoCountries));
    const QString path = sourcePath(sources, def.name);
    QJsonDocument order;
    if (!readJson(path, &order, error))
        return false;
    const QJsonObject orderObject = order.object();
    const Field *seq = def.field(QStringLiteral("sort_seq"));
    const int codeField = def.fieldIndex(QStringLiteral("ctry_cde"));
    const int nameField = def.fieldIndex(QStringLiteral("country"));
    const int seqField = def.fieldIndex(QStringLiteral("sort_seq"));
    if (!seq || codeField < 0 || nameField < 0)
        return fail(error, QStringLiteral("The table countries lacks ctry_cde, country or sort_seq."));
    // The countries screen takes a sort position of up to two characters.
    auto position = [&](const QJsonValue &value, const QString &what, qlonglong *out) {
        // Read through the field's own rules, so a position is held to the same type check as any
        // other value of sort_seq.
        QVariant kept;
        QString problem;
        if (!sourceValue(*seq, value.toVariant(), &kept, &problem))
            return fail(error, QStringLiteral("%1, %2: %3").arg(path, what, problem));
        *out = kept.toLongLong();
        // 1 and 99 are accepted, 0 and 100 are refused.
        if (*out < 1 || *out > 99)
            return fail(error, QStringLiteral("%1, %2: the sort position %3 is not between 1 and 99.")
                                   .arg(path, what)
                                   .arg(*out));
        return true;
    };
    qlonglong others = 0;
    if (!position(orderObject.value(QStringLiteral("others")), QStringLiteral("\"others\""), &others))
        return false;

    struct Country {
        QString code, name;
        qlonglong seq = 0;
        int first = -1; // place in "first", -1 for the others
    };
    QList<Country> countries;
    QHash<QString, int> byCode;
    for (const QJsonValue &entry : entries) {
        const QJsonObject o = entry.toObject();
        // Every country starts with the position of the others; the "first" list below overrides
        // it for the ones it names.
        Country c{o.value(QStringLiteral("alpha_2")).toString().trimmed().toUpper(),
                  o.value(QStringLiteral("name")).toString().trimmed(), others, -1};
        // Codes are trimmed and put in upper case before the test, so "us" and "US" count as the
        // same country and the second one is refused.
        if (c.code.size() != 2 || c.name.isEmpty() || byCode.contains(c.code))
            return fail(error, QStringLiteral("%1: the entry \"%2\" has no usable two-letter code and name.")
                                   .arg(sources.isoCountries, c.code));
        byCode.insert(c.code, int(countries.size()));
        countries << c;
    }
    // A missing "first" list gives an empty array: no country is singled out and all keep the
    // position of the others.
    const QJsonArray first = orderObject.value(QStringLiteral("first")).toArray();
    for (int i = 0; i < first.size(); ++i) {
        const QJsonObject o = first.at(i).toObject();
        const QString code = o.value(QStringLiteral("ctry_cde")).toString().trimmed().toUpper();
        const QString what = QStringLiteral("\"first\" row %1").arg(i + 1);
        const auto it = byCode.constFind(code);
        if (it == byCode.constEnd())
            return fail(error, QStringLiteral("%1, %2: \"%3\" is no country of the ISO list.").arg(path, what, code));
        // byCode holds indexes into `countries`, which are right only until the sort below moves
        // the entries. The lookups must therefore stay ahead of it.
        Country &c = countries[*it];
        if (c.first >= 0)
            return fail(error, QStringLiteral("%1, %2: \"%3\" is listed twice.").arg(path, what, code));
        // Doubles as the mark that this country was already listed, which the test above relies
        // on.
        c.first = i;
        if (!position(o.value(QStringLiteral("sort_seq")), what, &c.seq))
            return false;
    }
    // Orders by position, then by place in "first", then by folded name. With "others" at 50, a
    // listed country that also has 50 still comes before all unlisted ones, and two listed at 10
    // keep their order in the file.
    std::stable_sort(countries.begin(), countries.end(), [](const Country &a, const Country &b) {
        if (a.seq != b.seq)
            return a.seq < b.seq;
        if (a.first != b.first)
            return a.first >= 0 && (b.first < 0 || a.first < b.first);
        return sortName(a.name) < sortName(b.name);
    });
    rows->clear();
    for (int i = 0; i < countries.size(); ++i) {
        const Country &c = countries[i];
        QVariantList row(def.fields.size());
        for (int f = 0; f < def.fields.size(); ++f) {
            QVariant source;
            if (f == codeField)
                source = c.code;
            else if (f == nameField)
                source = c.name;
            else if (f == seqField)
                source = c.seq;
            QString problem;
            // The fields not filled above go in as null and come out as their blanks, so the row
            // has a value for every field of the table.
            if (!sourceValue(def.fields[f], source, &row[f], &problem))
                return fail(error, QStringLiteral("%1, %2: %3").arg(sources.isoCountries, c.code, problem));
        }
        *rows << row;
    }
    return true;
}

bool formatRows(const TableDef &def, const Sources &sources, QList<QVariantList> *rows, QString *error)
{
    const TableDef *countriesDef = definition(QStringLiteral("countries"), error);
    const TableDef *kindsDef = definition(QStringLiteral("ctrycfg_flds"), error);
    if (!countriesDef || !kindsDef)
        return false;
    QList<QVariantList> countries, kinds, listed;
    // Both tables are built again from their sources, not from files already written, so this
    // table does not depend on the order in which generate works.
    if (!countryRows(*countriesDef, sources, &countries, error) || !plainRows(*kindsDef, sources, &kinds, error))
        return false;
    // The listed lines are read as rows of the table, then placed.
    const QString path = sourcePath(sources, def.name);
    QJsonDocument doc;
    if (!readJson(path, &doc, error))
        return false;
    if (!doc.isArray())
        return fail(error, QStringLiteral("%1: an array of format lines was expected.").arg(path));
    const int keyField = def.fieldIndex(QStringLiteral("ctrycfg_pk"));
    const int codeField = def.fieldIndex(QStringLiteral("ctry_cde"));
    const int kindField = def.fieldIndex(QStringLiteral("cfgfld_fk"));
    const int formatField = def.fieldIndex(QStringLiteral("cfgfmt_dsc"));
    const int countryCode = countriesDef->fieldIndex(QStringLiteral("ctry_cde"));
    const int kindKey = kindsDef->fieldIndex(QStringLiteral("cfgfld_pk"));
    // Checked once here, because the indexes below are used to write into rows without a further
    // test.
    if (keyField < 0 || codeField < 0 || kindField < 0 || formatField < 0 || countryCode < 0 || kindKey < 0)
        return fail(error, QStringLiteral("The format tables lack a field this build step fills."));
    QSet<QString> knownCountries;
    for (const QVariantList &c : std::as_const(countries))
        knownCountries.insert(c.value(countryCode).toString());
    QSet<qlonglong> knownKinds;
    for (const QVariantList &k : std::as_const(kinds))
        knownKinds.insert(k.value(kindKey).toLongLong());
    QHash<QString, QString> formats; // "US|1" -> format
    const QJsonArray array = doc.array();
    for (int i = 0; i < array.size(); ++i) {
        QVariantList line;
        // Used for its checks and for three values only: the code, the kind and the format. The
        // key it yields is dropped, since the rows are numbered anew below.
        if (!rowFromObject(def, array.at(i), i + 1, path, &line, error))
            return false;
        const QString code = line.value(codeField).toString();
        const qlonglong kind = line.value(kindField).toLongLong();
        const QString where = QStringLiteral("%1, row %2").arg(path).arg(i + 1);
        // The comparison is exact, and the codes from countryRows are in upper case.
        if (!knownCountries.contains(code))
            return fail(error, QStringLiteral("%1: \"%2\" is no country of the list.").arg(where, code));
        if (!knownKinds.contains(kind))
            return fail(error, QStringLiteral("%1: %2 is no format kind of ctrycfg_flds.").arg(where).arg(kind));
        const QString key = code + QLatin1Char('|') + QString::number(kind);
        // A second line for the same pair would replace the first in the hash without a word, so
        // it is refused.
        if (formats.contains(key))
            return fail(error, QStringLiteral("%1: a second line for %2, kind %3.").arg(where, code).arg(kind));
        formats.insert(key, line.value(formatField).toString().trimmed());
    }
    rows->clear();
    qlonglong number = 0;
    // Rows follow the sorted countries, and within a country the kinds in the order of their file.
    for (const QVariantList &c : std::as_const(countries)) {
        const QString code = c.value(countryCode).toString();
        for (const QVariantList &k : std::as_const(kinds)) {
            const qlonglong kind = k.value(kindKey).toLongLong();
            QVariantList row(def.fields.size());
            // Gives every field a value, also those this step does not fill.
            for (int f = 0; f < def.fields.size(); ++f)
                row[f] = def.fields[f].blank();
            // With two kinds, the first country gets keys 1 and 2 and the second 3 and 4. Adding a
            // country or a kind shifts the keys of the rows after it.
            row[keyField] = ++number;
            row[codeField] = code;
            row[kindField] = kind;
            // A pair without a listed line gets an empty string, so the row exists but has no
            // format.
            row[formatField] = formats.value(code + QLatin1Char('|') + QString::number(kind));
            *rows << row;
        }
    }
    return true;
}

bool picturesShipped(const TableDef &def, const Sources &sources, const QList<QVariantList> &rows, QString *error)
{
    const int icon = def.fieldIndex(QStringLiteral("icon_nme"));
    // Tables without an icon_nme field pass, and an empty pictures folder name turns the check
    // off. A folder that does not exist gives an empty list instead, so the first row naming a
    // picture fails.
    if (icon < 0 || sources.pictures.isEmpty())
        return true;
    const QStringList shipped = QDir(sources.pictures).entryList(QDir::Files);
    for (int r = 0; r < rows.size(); ++r) {
        const QString name = rows[r].value(icon).toString().trimmed();
        // Case is ignored, so a row naming "Phone.png" is satisfied by the file "phone.png".
        const bool found = std::any_of(shipped.begin(), shipped.end(), [&](const QString &file) {
            return file.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!name.isEmpty() && !found)
            return fail(error, QStringLiteral("%1, row %2: the picture \"%3\" is not in %4.")
                                   .arg(sourcePath(sources, def.name))
                                   .arg(r + 1)
                                   .arg(name, sources.pictures));
    }
    return true;
}

} // namespace

bool readRows(const QString &table, const Sources &sources, QList<QVariantList> *rows, QString *error)
{
    const TableDef *def = definition(table, error);
    if (!def)
        return false;
    if (def->name == QLatin1String("countries"))
        return countryRows(*def, sources, rows, error);
    if (def->name == QLatin1String("ctry_cfg"))
        return formatRows(*def, sources, rows, error);
    // The pictures are looked up only after all rows were read, as picturesShipped needs the
    // finished list.
    return plainRows(*def, sources, rows, error) && picturesShipped(*def, sources, *rows, error);
}

bool writeFile(const TableDef &def, const QList<QVariantList> &rows, const QString &path, QString *error)
{
    // The memo file beside a table would not follow the rename below.
    for (const Field &f : def.fields) {
        if (f.type == FieldType::Memo)
            return fail(error, QStringLiteral("%1: the long-text field %2 cannot be shipped as a default row.")
                                   .arg(path, f.name));
    }
    // Written under another name first, so that a failed run leaves the
    // previous file or none, never half a file.
    const QString partial = path + QStringLiteral(".part");
    // Clears what an interrupted earlier run may have left under this name.
    QFile::remove(partial);
    DbfTable table = DbfTable::create(partial, dbfFields(def));
    if (!table.isOpen())
        return fail(error, QStringLiteral("%1: %2").arg(path, table.errorString()));
    for (int r = 0; r < rows.size(); ++r) {
        QVariantMap values;
        // Values are keyed by the same cut names that dbfFields gave the columns; both sides must
        // go on using columnName to match.
        for (int f = 0; f < def.fields.size(); ++f)
            values.insert(columnName(def.fields[f]), rows[r].value(f));
        if (!table.append(values)) {
            // The reason is fetched before the table is closed and its file removed, so it is
            // still that of the failed append.
            const QString why = table.errorString();
            table.close();
            QFile::remove(partial);
            return fail(error, QStringLiteral("%1, row %2: %3").arg(path).arg(r + 1).arg(why));
        }
    }
    // Closed before the rename: an open file cannot be renamed on every platform.
    table.close();
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return fail(error, QStringLiteral("%1: the file could not be put in place.").arg(path));
    }
    return true;
}

bool generate(const Sources &sources, const QString &outFolder, QString *error)
{
    if (!QDir().mkpath(outFolder))
        return fail(error, QStringLiteral("The folder %1 could not be created.").arg(outFolder));
    // Stops at the first failure. Files written for earlier tables stay in the folder, and the
    // later tables keep whatever file they had.
    for (const QString &table : tables()) {
        const TableDef *def = definition(table, error);
        QList<QVariantList> rows;
        if (!def || !readRows(table, sources, &rows, error))
            return false;
        if (!writeFile(*def, rows, QDir(outFolder).filePath(fileName(table)), error))
            return false;
    }
    return true;
}

} // namespace bw::defaultrows
