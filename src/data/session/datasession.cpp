/*
 * Keeps the set of open cursors, each found by its alias without regard to case, and remembers
 * which one is selected. Opening a table or creating a cursor closes the previous holder of the
 * alias, and both end in adopt(), which records the new cursor, selects it and emits the signals.
 * The list holds QPointers, which turn null when a cursor is deleted elsewhere, so loops over it
 * test each entry.
 */
#include "datasession.h"

#include <QCoreApplication>

#include "data/core/failure.h"
#include "data/store/store.h"
#include "data/values/decimal.h"

namespace bw {

DataSession::DataSession(QObject *parent)
    : QObject(parent)
{
    connect(&m_refresh, &QTimer::timeout, this, &DataSession::refreshAll);
}

DataSession::~DataSession()
{
    // Done here while m_cursors and the signals still work; the QObject destructor would delete
    // child cursors only after the members are gone.
    closeAll();
}

DataSession &DataSession::main()
{
    static DataSession instance;
    return instance;
}

Store *DataSession::store() const
{
    return m_store ? m_store : Store::shared();
}

Cursor *DataSession::cursor(const QString &alias) const
{
    const QString name = alias.trimmed();
    if (name.isEmpty())
        return nullptr;
    for (const QPointer<Cursor> &c : m_cursors)
        if (c && c->alias().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QStringList DataSession::aliases() const
{
    QStringList names;
    for (const QPointer<Cursor> &c : m_cursors)
        if (c)
            names << c->alias();
    return names;
}

bool DataSession::select(const QString &alias)
{
    Cursor *c = cursor(alias);
    if (!c)
        return false;
    // Compares with the cursor's own spelling, so selecting ARTIST while artist is selected emits
    // nothing.
    if (c->alias() != m_selected) {
        m_selected = c->alias();
        emit selectionChanged(m_selected);
    }
    return true;
}

Cursor *DataSession::adopt(Cursor *c)
{
    m_cursors.append(c);
    m_selected = c->alias();
    emit cursorOpened(c->alias());
    emit selectionChanged(m_selected);
    return c;
}

Cursor *DataSession::openTable(const QString &tableIn, const QString &aliasIn, bool exclusive, QString *error,
                               int *errorNumber)
{
    const QString table = tableIn.trimmed().toLower();
    // Without an alias the table name serves: " Artist " opens artist under the alias artist.
    const QString alias = aliasIn.trimmed().isEmpty() ? table : aliasIn.trimmed();
    auto refuse = [&](int number, const QString &message) -> Cursor * {
        if (error)
            *error = message;
        if (errorNumber)
            *errorNumber = number;
        return nullptr;
    };
    Store *s = store();
    if (!s)
        return refuse(err::TableNotAccessible, QCoreApplication::translate("bw::datasession", "The database could not be opened."));
    if (!s->hasTable(table))
        return refuse(err::FileNotFound, QCoreApplication::translate("bw::datasession", "File '%1.dbf' does not exist.").arg(table.toUpper()));
    const TableDef def = s->describe(table);
    const QStringList stored = s->storedFields(table);
    QStringList missing;
    // Only fields the stored table lacks are refused; extra stored columns pass.
    for (const Field &f : def.fields)
        if (!stored.contains(f.name))
            missing << f.name.toUpper();
    if (!missing.isEmpty())
        return refuse(err::TableCorrupted, QCoreApplication::translate("bw::datasession", "Table %1 lacks the field(s) %2; run the structure check.")
                                               .arg(table.toUpper(), missing.join(QStringLiteral(", "))));
    auto *c = new Cursor(s, def, alias, this);
    if (!c->takeUsage(exclusive)) {
        delete c;
        return refuse(err::FileInUse, QCoreApplication::translate("bw::datasession", "File is in use by another user: %1.").arg(table.toUpper()));
    }
    // Comes after the usage check, so a table in use elsewhere leaves the old cursor of this alias
    // open. A failed load comes later, when the old cursor is already gone.
    close(alias);
    QString loadError;
    if (!c->load(&loadError)) {
        delete c;
        return refuse(s->lastErrorNumber(), loadError);
    }
    return adopt(c);
}

Cursor *DataSession::createCursor(const QString &alias, const TableDef &def)
{
    close(alias);
    return adopt(new Cursor(def, alias.trimmed(), this));
}

bool DataSession::close(const QString &alias)
{
    Cursor *c = cursor(alias);
    if (!c)
        return false;
    // Emitted before the cursor leaves the list, so directly connected slots can still look it up
    // by alias.
    emit cursorClosing(c->alias());
    m_cursors.removeAll(QPointer<Cursor>(c));
    if (m_selected.compare(c->alias(), Qt::CaseInsensitive) == 0)
        m_selected.clear();
    delete c;
    return true;
}

void DataSession::closeAll()
{
    // aliases() returns a separate list of names, which is needed because close() removes entries
    // from m_cursors.
    for (const QString &alias : aliases())
        close(alias);
    // Drops the null entries of cursors deleted elsewhere, which have no alias to close by.
    m_cursors.clear();
}

void DataSession::refreshAll()
{
    for (const QPointer<Cursor> &c : m_cursors)
        if (c && c->kind() == Cursor::Kind::Table)
            c->refresh();
}

void DataSession::setAutoRefresh(int seconds)
{
    // Zero or less turns refreshing off. Otherwise a running timer restarts with the new interval:
    // 30 gives 30000 milliseconds.
    if (seconds <= 0)
        m_refresh.stop();
    else
        m_refresh.start(seconds * 1000);
}

} // namespace bw
