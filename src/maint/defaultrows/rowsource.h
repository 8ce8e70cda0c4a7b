#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace bw {

struct TableDef;

// The readable sources of the default rows and the build step that turns
// them into the shipped table files. Every table has a JSON file in the
// source folder: an array with one object per row, keyed by field name;
// a key field left out is numbered 1, 2, ... in file order. Two tables are
// built from more than their file:
// - countries: every entry of the ISO 3166-1 list (iso-codes JSON), code
//   and English short name; countries.json gives the sort position of the
//   ones listed first ("first") and the one position of all others
//   ("others");
// - ctry_cfg: one line per country and format kind; ctry_cfg.json lists
//   only the lines that have a format.
namespace defaultrows {

struct Sources {
    QString folder;       // resources/defaultrows
    QString isoCountries; // iso_3166-1.json
    QString pictures;     // the shipped session-type pictures
};

// The rows of `table` in field order, as the table keeps them; false with
// `error` naming the file, the row and what is wrong.
bool readRows(const QString &table, const Sources &sources, QList<QVariantList> *rows, QString *error);

// Writes `rows` as the default-rows file `path`; false with `error` set,
// and no file left behind, when a value cannot be written.
bool writeFile(const TableDef &def, const QList<QVariantList> &rows, const QString &path, QString *error);

// Every default-rows file into `outFolder`; stops at the first error.
bool generate(const Sources &sources, const QString &outFolder, QString *error);

} // namespace defaultrows

} // namespace bw
