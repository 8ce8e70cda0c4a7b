/*
 * Looks up the input format a country uses for a kind of field, and tells whether a given format
 * could be kept for that kind. getformat() reads ctry_cfg through the caller's session, so it sees
 * the rows as that session's cursor holds them. formatproblem() needs no session: it measures the
 * text against the field widths in the schema, using the list from targetsOf() of the fields that
 * take each kind.
 */
#include "getformat.h"

#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "framework/masks/inputmask.h"

namespace bw {

namespace {
const QString kTable = QStringLiteral("ctry_cfg");

// The fields that take a kind's format, and whether they keep the
// format's literals.
struct Target {
    const char *table;
    const char *field;
    InputMask::Storage storage;
};

// An unknown kind gives an empty list, which formatproblem() reports as an error. The storage mode
// belongs to the field and not to the kind: a state format counts with its literals for artist and
// without them for studio_info.
QList<Target> targetsOf(int kind)
{
    using S = InputMask::Storage;
    switch (kind) {
    case formatkind::Phone:
        return {{"artist", "phone_num", S::TypedOnly},
                {"artist", "altpho_num", S::TypedOnly},
                {"contacts", "phone_num", S::TypedOnly},
                {"studio_info", "phone_num", S::TypedOnly}};
    case formatkind::PostalCode:
        return {{"artist", "zip_cde", S::TypedOnly}, {"studio_info", "post_cde", S::TypedOnly}};
    case formatkind::State:
        return {{"artist", "state_cde", S::WithLiterals}, {"studio_info", "state_cde", S::TypedOnly}};
    default:
        return {};
    }
}
} // namespace

QString getformat(DataSession &ds, const QString &countryCode, int kind)
{
    const QString code = countryCode.trimmed();
    // No country, no format: a field is typed freely until one is chosen.
    if (code.isEmpty())
        return {};
    // Opening the table may change the selected alias, so the name is noted first and selected
    // again afterwards.
    const QString selected = ds.selectedAlias();
    if (!ds.isOpen(kTable))
        usetable(ds, kTable);
    if (!selected.isEmpty())
        ds.select(selected);
    const Cursor *lines = ds.cursor(kTable);
    if (!lines)
        return {};
    const int codeField = lines->fieldIndex(QStringLiteral("ctry_cde"));
    const int kindField = lines->fieldIndex(QStringLiteral("cfgfld_fk"));
    const int formatField = lines->fieldIndex(QStringLiteral("cfgfmt_dsc"));
    if (codeField < 0 || kindField < 0 || formatField < 0)
        return {};
    // Rows are read by index, so the cursor's record pointer does not move. The first undeleted
    // match decides, even when its format is empty.
    for (int i = 0; i < lines->count(); ++i) {
        if (lines->isDeletedAt(i) || lines->valueAt(i, kindField).toLongLong() != kind
            || lines->valueAt(i, codeField).toString().trimmed() != code)
            continue;
        return lines->valueAt(i, formatField).toString().trimmed();
    }
    return {};
}

QString formatproblem(const QString &formatIn, int kind)
{
    const Schema &schema = Schema::brindle();
    const QList<Target> targets = targetsOf(kind);
    if (targets.isEmpty())
        return QStringLiteral("%1 is no kind of country format (1 phone, 2 zip/postal code, 3 state/province).")
            .arg(kind);
    // The raw text is measured here, outer blanks included; the mask checks further down use the
    // trimmed text.
    const TableDef *lines = schema.table(kTable);
    const Field *formatField = lines ? lines->field(QStringLiteral("cfgfmt_dsc")) : nullptr;
    if (formatField && formatIn.size() > formatField->width)
        return QStringLiteral("The format \"%1\" is %2 characters long; a format holds at most %3.")
            .arg(formatIn)
            .arg(formatIn.size())
            .arg(formatField->width);
    const QString format = formatIn.trimmed();
    if (format.isEmpty())
        return {};
    for (const Target &t : targets) {
        const TableDef *def = schema.table(QLatin1String(t.table));
        const Field *field = def ? def->field(QLatin1String(t.field)) : nullptr;
        // A field that the schema lacks, or that has no positive width, sets no limit.
        if (!field || field->width <= 0)
            continue;
        const InputMask mask(format, t.storage);
        // A mask with 10 slots and a length of 14 needs 10 characters in a TypedOnly field but 14
        // in a WithLiterals one. The first field that is too narrow is the one reported.
        const int stored = t.storage == InputMask::Storage::TypedOnly ? mask.slotCount() : mask.length();
        if (stored > field->width)
            return QStringLiteral("The format \"%1\" takes %2 characters; %3.%4 holds %5.")
                .arg(format)
                .arg(stored)
                .arg(QLatin1String(t.table), QLatin1String(t.field))
                .arg(field->width);
    }
    return {};
}

} // namespace bw
