/*
 * Gathers project data from the store into one print cursor and hands it to a layout. fillsessions
 * builds a row for each session of one project, and filllist builds a row for each project of one
 * client or of all clients. sessions and listTo call their fill function first and print only when
 * it succeeded. Both fill functions build the definition and the values separately, so the two
 * must list their columns in the same order.
 */
#include "projectprint.h"

#include "data/core/callstack.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/values/decimal.h"
#include "scheduling/common/printset.h"
#include "scheduling/common/sessionclock.h"
#include "scheduling/common/typedselect.h"

#include <QCoreApplication>

#include <algorithm>

namespace bw::projectprint {

namespace {

const QString kPrint = QString::fromLatin1(printset::Alias);

// A table's fields that a print row's definition lacks, keys as plain numbers.
void addfields(TableDef &def, const QString &table)
{
    // A name already in the definition is skipped, so the first table added keeps the column and
    // later tables only add names that are new.
    for (Field f : Schema::brindle().table(table)->fields) {
        if (def.fieldIndex(f.name) >= 0)
            continue;
        f.autoKey = false;
        def.fields << f;
    }
}

// A session row's start, for the order of the printout.
QDateTime startof(const TableDef &session, const QVariantList &row)
{
    return sessionclock::start(row.value(session.fieldIndex(QStringLiteral("sess_dte"))).toDate(),
                               row.value(session.fieldIndex(QStringLiteral("sess_tme"))).toString(),
                               row.value(session.fieldIndex(QStringLiteral("ampm_cde"))).toString());
}

} // namespace

// Project 0 runs no session query and leaves the cursor without rows. The result is false only
// when there is no store or the cursor cannot be made or filled.
bool fillsessions(DataSession &ds, qint64 project)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store)
        return false;
    const TableDef &sessionDef = *store->schema().table(QStringLiteral("session"));
    QList<QVariantList> sessions =
        project != 0 ? typedselect(*store, QStringLiteral("session"), {}, QStringLiteral("project_fk = ?"), {project})
                     : QList<QVariantList>();
    // Sessions without a valid start come first, the others by time. The stable sort keeps
    // sessions with the same start in the order the store gave them.
    std::stable_sort(sessions.begin(), sessions.end(), [&](const QVariantList &a, const QVariantList &b) {
        const QDateTime x = startof(sessionDef, a), y = startof(sessionDef, b);
        if (x.isValid() != y.isValid())
            return !x.isValid();
        return x < y;
    });
    TableDef def;
    def.name = kPrint.toLower();
    QVariantList projectValues;
    printset::appendrow(*store, QStringLiteral("project"), QStringLiteral("project_pk"), project, def, projectValues);
    const QVariant type = projectValues.value(def.fieldIndex(QStringLiteral("projtyp_fk")));
    printset::appendrow(*store, QStringLiteral("projtype"), QStringLiteral("projtyp_pk"), type, def, projectValues);
    const int sessionStart = int(def.fields.size());
    // The order session, artist, sess_type must match the order in which each row's values are
    // appended below, or values would land under the wrong column.
    addfields(def, QStringLiteral("session"));
    addfields(def, QStringLiteral("artist"));
    addfields(def, QStringLiteral("sess_type"));
    QList<QVariantList> rows;
    for (const QVariantList &session : sessions) {
        QVariantList row = projectValues;
        TableDef joined;
        // Starts with only the project and type columns, so the loop below drops a session field
        // exactly when one of those already has its name, as addfields did.
        joined.fields = def.fields.mid(0, sessionStart);
        QVariantList more;
        for (int f = 0; f < sessionDef.fields.size(); ++f)
            if (joined.fieldIndex(sessionDef.fields[f].name) < 0) {
                joined.fields << sessionDef.fields[f];
                more << session.value(f);
            }
        // Reads the session itself, not the joined row: a field such as artist_fk that project
        // also has keeps the project's value there, while the artist looked up here is the
        // session's.
        const auto of = [&](const char *name) { return session.value(sessionDef.fieldIndex(QLatin1String(name))); };
        printset::appendrow(*store, QStringLiteral("artist"), QStringLiteral("artist_pk"), of("artist_fk"), joined, more);
        printset::appendrow(*store, QStringLiteral("sess_type"), QStringLiteral("sesstyp_pk"), of("sesstyp_fk"), joined,
                            more);
        rows << row + more;
    }
    Cursor *c = ds.createCursor(kPrint, def);
    return c && c->replaceRows(rows);
}

void sessions(DataSession &ds, qint64 project)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store || !fillsessions(ds, project))
        return;
    // The project with its type and client, shown above the sessions even
    // when it has none.
    TableDef def;
    QVariantList values;
    printset::appendrow(*store, QStringLiteral("project"), QStringLiteral("project_pk"), project, def, values);
    // Looks in def and values as they are at the time of the call, so the project must be appended
    // before its projtyp_fk and artist_fk can be read.
    const auto of = [&](const char *name) { return values.value(def.fieldIndex(QLatin1String(name))); };
    printset::appendrow(*store, QStringLiteral("projtype"), QStringLiteral("projtyp_pk"), of("projtyp_fk"), def, values);
    printset::appendrow(*store, QStringLiteral("artist"), QStringLiteral("artist_pk"), of("artist_fk"), def, values);
    printset::print(ds, QStringLiteral("projsess"), QCoreApplication::translate("bw::projectprint", "Project Sessions"),
                    {{QStringLiteral("project"), printset::record(def, values)}});
}

bool filllist(DataSession &ds, qint64 artist)
{
    BW_SCOPE();
    Store *store = ds.store();
    if (!store)
        return false;
    const TableDef &projectDef = *store->schema().table(QStringLiteral("project"));
    QList<QVariantList> projects =
        artist != 0 ? typedselect(*store, QStringLiteral("project"), {}, QStringLiteral("artist_fk = ?"), {artist})
                    : typedselect(*store, QStringLiteral("project"), {}, QString(), {});
    const int start = projectDef.fieldIndex(QStringLiteral("start_dte"));
    const int name = projectDef.fieldIndex(QStringLiteral("proj_nme"));
    // Projects without a start date come first, because an invalid QDate compares lower than a
    // valid one. Equal dates fall back to the name, ignoring case.
    std::stable_sort(projects.begin(), projects.end(), [&](const QVariantList &a, const QVariantList &b) {
        const QDate x = a.value(start).toDate(), y = b.value(start).toDate();
        if (x != y)
            return x < y;
        return a.value(name).toString().compare(b.value(name).toString(), Qt::CaseInsensitive) < 0;
    });
    TableDef def;
    def.name = kPrint.toLower();
    // The definition is empty here, so the project's fields come first and each stored project row
    // can serve as the start of a print row.
    addfields(def, QStringLiteral("project"));
    def.fields << *store->schema().table(QStringLiteral("projtype"))->field(QStringLiteral("pjxtyp_dsc"));
    def.fields << *store->schema().table(QStringLiteral("artist"))->field(QStringLiteral("artist_nme"));
    def.fields << Field{QStringLiteral("sess_num"), FieldType::Integer, 10, 0, false, {}, {}};
    def.fields << *store->schema().table(QStringLiteral("session"))->field(QStringLiteral("sess_qty"));
    QHash<qint64, QString> types;
    // Types are read once, the first two columns being taken as key and description. A project
    // whose type is not found gets an empty description.
    for (const QVariantList &t : typedselect(*store, QStringLiteral("projtype"), {}, QString(), {}))
        types.insert(t.value(0).toLongLong(), t.value(1).toString());
    const int typeFk = projectDef.fieldIndex(QStringLiteral("projtyp_fk"));
    const int artistFk = projectDef.fieldIndex(QStringLiteral("artist_fk"));
    const int pk = projectDef.fieldIndex(QStringLiteral("project_pk"));
    QList<QVariantList> rows;
    for (const QVariantList &project : projects) {
        QVariantList row = project;
        row << types.value(project.value(typeFk).toLongLong());
        const QList<QVariantList> client = typedselect(*store, QStringLiteral("artist"), {QStringLiteral("artist_nme")},
                                                       QStringLiteral("artist_pk = ?"), {project.value(artistFk)});
        row << (client.isEmpty() ? QString() : client[0].value(0).toString());
        const QList<QVariantList> hours = typedselect(*store, QStringLiteral("session"), {QStringLiteral("sess_qty")},
                                                      QStringLiteral("project_fk = ?"), {project.value(pk)});
        // Two sessions of 2.50 and 1.25 hours give 2 in sess_num and 3.75 in sess_qty; a project
        // without sessions gives 0 and 0.00.
        Decimal sum(0, 2);
        for (const QVariantList &h : hours)
            sum += h.value(0).value<Decimal>();
        row << qint64(hours.size()) << QVariant::fromValue(sum.rounded(2));
        rows << row;
    }
    Cursor *c = ds.createCursor(kPrint, def);
    return c && c->replaceRows(rows);
}

void list(DataSession &ds, qint64 artist)
{
    listTo(ds, artist, 0, QString());
}

bool listTo(DataSession &ds, qint64 artist, int destination, const QString &file)
{
    if (!filllist(ds, artist))
        return false;
    return printset::print(ds, QStringLiteral("projlist"), QCoreApplication::translate("bw::projectprint", "Project List"), {},
                           destination, file);
}

} // namespace bw::projectprint
