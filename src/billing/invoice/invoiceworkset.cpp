/*
 * Keeps one invoice in working cursors while it is edited, a one-row header, the charge and
 * payment lines and the expenses, and writes them back in one transaction. open() comes first: it
 * prepares the tables, finds or makes the header, reads the related rows and fills both line sets.
 * Changes to amounts run calctotal(), which brings the header's sums up to date. m_stored holds
 * the header row as last read; save() compares against it to tell the user's changes from another
 * user's. After a save the cursors are filled again from the store.
 */
#include "invoiceworkset.h"

#include "data/core/callstack.h"
#include "data/core/failure.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/schema/schema.h"
#include "data/session/datasession.h"
#include "data/store/store.h"
#include "data/values/fieldvalue.h"

#include <QCoreApplication>
#include <QLocale>

namespace bw {

namespace {

const QString kHeader = QString::fromLatin1(InvoiceWorkSet::Header);
const QString kLines = QString::fromLatin1(InvoiceWorkSet::Lines);
const QString kExpenses = QString::fromLatin1(InvoiceWorkSet::Expenses);
const QString kHdr = QStringLiteral("inv_hdr");
const QString kDet = QStringLiteral("inv_det");
const QString kItem = QStringLiteral("inv_item");
const QString kPrint = QStringLiteral("tmpPrint");

// The table must be one the schema knows, since the pointer found is dereferenced directly.
const TableDef &def(const QString &table) { return *Schema::brindle().table(table); }

// A working copy of a table's rows: the same fields, keys as plain numbers.
TableDef workDefinition(const QString &table, const QString &name, const char *orderField)
{
    TableDef d = def(table);
    d.name = name.toLower();
    // A line added to a working copy draws no key of its own. Its invdet_pk stays 0 until
    // writeline() reserves one, and that 0 marks a line not stored yet.
    for (Field &f : d.fields)
        f.autoKey = false;
    d.tags.clear();
    // The line sets pass their date field here to get an index they can be ordered by. The header
    // passes none, as it holds a single row.
    if (orderField) {
        const QString field = QLatin1String(orderField);
        d.tags << Tag{field.toUpper(), field, {KeyPart{field}}, TagType::Regular, true, {}, QStringLiteral("MACHINE")};
    }
    return d;
}

QString columnsOf(const QString &table, const QString &prefix)
{
    QStringList columns;
    for (const Field &f : def(table).fields)
        columns << prefix + f.name;
    return columns.join(QStringLiteral(", "));
}

QVariantHash hashOf(const QString &table, const StoredRow &row)
{
    QVariantHash hash;
    const TableDef &d = def(table);
    for (int f = 0; f < d.fields.size(); ++f)
        hash.insert(d.fields[f].name, row.values.value(f));
    return hash;
}

QVariantList rowOf(const Cursor &c)
{
    QVariantList values;
    for (int f = 0; f < c.fieldCount(); ++f)
        values << c.value(f);
    return values;
}

// Key 0 means no reference and is answered with false without asking the store, so callers can
// pass an empty foreign key as it is.
bool readBy(Store &store, const QString &table, const char *field, qint64 key, StoredRow *row)
{
    return key != 0 && store.readLiveRow(def(table), QLatin1String(field), key, row);
}

void notANumber(const QString &caption, const QString &text)
{
    prompt::messagebox(QCoreApplication::translate("InvoiceWorkSet", "%1: \"%2\" is not a number. Type digits with at most one decimal point, "
                          "such as 2.50.")
                           .arg(caption, text),
                       QCoreApplication::translate("InvoiceWorkSet", "Invalid Value"), Icon::Exclamation, Buttons::Ok);
}

} // namespace

InvoiceWorkSet::InvoiceWorkSet(DataSession &ds) : m_ds(ds) {}

// The cursors are looked up by alias on each call instead of being kept as members.
Cursor *InvoiceWorkSet::header() const { return m_ds.cursor(kHeader); }
Cursor *InvoiceWorkSet::lines() const { return m_ds.cursor(kLines); }
Cursor *InvoiceWorkSet::expenses() const { return m_ds.cursor(kExpenses); }
Cursor *InvoiceWorkSet::items() const { return m_ds.cursor(kItem); }

qint64 InvoiceWorkSet::invoiceKey() const
{
    const Cursor *h = header();
    return h && h->hasRow() ? h->value(QStringLiteral("invhdr_pk")).toLongLong() : 0;
}

bool InvoiceWorkSet::openTables()
{
    Store *store = m_ds.store();
    if (!store)
        return false;
    // The big tables are read by key only; they need only to be there.
    for (const char *name : {"artist", "session", "project", "sess_type", "sess_time", "inv_hdr", "inv_det"}) {
        const TableDef &d = def(QLatin1String(name));
        if (!store->hasTable(d.name) && !store->createTable(d))
            return false;
    }
    // Unlike the tables above, these are opened with cursors: reloaditems() and setitem() walk
    // through the inv_item cursor.
    if (!usetable(m_ds, QStringLiteral("inv_item,item_type")))
        return false;
    setbuff(m_ds, 5, kItem);
    items()->setOrder(QStringLiteral("ITEM_DSC"));
    m_ds.createCursor(kHeader, workDefinition(kHdr, kHeader, nullptr));
    for (const QString &alias : {kLines, kExpenses}) {
        Cursor *c = m_ds.createCursor(alias, workDefinition(kDet, alias, "invdet_dte"));
        c->setOrder(QStringLiteral("INVDET_DTE"));
    }
    m_ds.select(kLines);
    return true;
}

bool InvoiceWorkSet::open(qint64 session, qint64 project)
{
    BW_SCOPE();
    m_session = session;
    m_project = project;
    if (!openTables())
        return false;
    // totals() takes the type of a line from m_items, so the items must be loaded before
    // calctotal() runs below. Without them no charge or payment would be counted.
    reloaditems();
    if (!findheader(session, project))
        return false;
    readrelated();
    if (!filllines())
        return false;
    calctotal();
    return true;
}

// For a project the invoice is looked up by project first and by session second, so one made
// earlier for the session is used again instead of a second being started. When neither is found,
// a new header is made in memory; nothing is written until save().
bool InvoiceWorkSet::findheader(qint64 session, qint64 project)
{
    Store &store = *m_ds.store();
    StoredRow row;
    if (project != 0) {
        if (readBy(store, kHdr, "project_fk", project, &row) || readBy(store, kHdr, "session_fk", session, &row))
            return readheader(row);
        newheader(0, project);
        // When no key could be reserved, invhdr_pk is 0 and open() fails here.
        return invoiceKey() != 0;
    }
    if (readBy(store, kHdr, "session_fk", session, &row))
        return readheader(row);
    newheader(session, 0);
    return invoiceKey() != 0;
}

bool InvoiceWorkSet::readheader(const StoredRow &row)
{
    // This copy is the baseline for settleconflict() and for marking changed fields in
    // attemptsave(). It must hold the row as read, before the cursor is edited.
    m_stored = row;
    Cursor *h = header();
    if (!h->replaceRows({row.values}))
        return false;
    h->goTop();
    // An invoice without a date gets today's. m_stored keeps the blank one, so the next save sees
    // a change and writes the date.
    if (!h->value(QStringLiteral("inv_dte")).toDate().isValid())
        h->setValue(QStringLiteral("inv_dte"), QDate::currentDate());
    m_projectBox = h->value(QStringLiteral("project_fk")).toLongLong() != 0;
    return true;
}

void InvoiceWorkSet::newheader(qint64 session, qint64 project)
{
    const TableDef &d = def(kHdr);
    // Reserved once and then kept, so making the header again does not use up another key. Having
    // the key this early lets new lines refer to the invoice before it is stored.
    if (m_newKey == 0)
        m_newKey = m_ds.store()->reserveAutoKey(d);
    // The baseline of a new invoice has a blank value for each field, so that comparisons by field
    // index work as they do for a stored row. The key, links and date go to the cursor alone.
    m_stored = StoredRow{};
    for (const Field &f : d.fields)
        m_stored.values << f.blank();
    Cursor *h = header();
    h->replaceRows({m_stored.values});
    h->goTop();
    h->setValue(QStringLiteral("invhdr_pk"), m_newKey);
    h->setValue(QStringLiteral("session_fk"), session);
    h->setValue(QStringLiteral("project_fk"), project);
    h->setValue(QStringLiteral("inv_dte"), QDate::currentDate());
    m_projectBox = project != 0;
}

// Follows the header's own keys, not m_session and m_project. The artist comes from the project
// when there is one and otherwise from the session; the session type comes from the session row
// found. A row that is not found leaves its hash empty, which later reads as blank text or as key
// 0, and readBy() refuses that key.
void InvoiceWorkSet::readrelated()
{
    Store &store = *m_ds.store();
    m_sessionRow.clear();
    m_projectRow.clear();
    m_artistRow.clear();
    m_typeRow.clear();
    const Cursor *h = header();
    const qint64 project = h->value(QStringLiteral("project_fk")).toLongLong();
    StoredRow row;
    qint64 artist = 0;
    if (project != 0) {
        if (readBy(store, QStringLiteral("project"), "project_pk", project, &row)) {
            m_projectRow = hashOf(QStringLiteral("project"), row);
            artist = m_projectRow.value(QStringLiteral("artist_fk")).toLongLong();
        }
        // A project can have several sessions; the one row found here stands for them in the
        // session type and in the printed session record.
        if (readBy(store, QStringLiteral("session"), "project_fk", project, &row))
            m_sessionRow = hashOf(QStringLiteral("session"), row);
    } else if (readBy(store, QStringLiteral("session"), "session_pk",
                      h->value(QStringLiteral("session_fk")).toLongLong(), &row)) {
        m_sessionRow = hashOf(QStringLiteral("session"), row);
        artist = m_sessionRow.value(QStringLiteral("artist_fk")).toLongLong();
    }
    if (readBy(store, QStringLiteral("artist"), "artist_pk", artist, &row))
        m_artistRow = hashOf(QStringLiteral("artist"), row);
    if (readBy(store, QStringLiteral("sess_type"), "sesstyp_pk",
               m_sessionRow.value(QStringLiteral("sesstyp_fk")).toLongLong(), &row))
        m_typeRow = hashOf(QStringLiteral("sess_type"), row);
}

QString InvoiceWorkSet::clientname() const { return m_artistRow.value(QStringLiteral("artist_nme")).toString().trimmed(); }

QString InvoiceWorkSet::description() const
{
    // A project's name goes before the session's description, even when a session row was read
    // along with the project.
    if (!m_projectRow.isEmpty())
        return m_projectRow.value(QStringLiteral("proj_nme")).toString().trimmed();
    return m_sessionRow.value(QStringLiteral("sess_dsc")).toString().trimmed();
}

// inv_det does not hold the type of a line, so the join takes it from the item: types 1 and 2 go
// to the lines, type 3 to the expenses. Date and then key give lines of the same day a fixed
// order.
bool InvoiceWorkSet::filllines()
{
    const QString sql = QStringLiteral("SELECT %1 FROM inv_det d JOIN inv_item i ON i.invitem_pk = d.invitem_fk "
                                       "WHERE d.invhdr_fk = ? AND i.itemtyp_fk %2 ORDER BY d.invdet_dte, d.invdet_pk")
                            .arg(columnsOf(kDet, QStringLiteral("d.")));
    const qint64 key = invoiceKey();
    if (!safeselect(m_ds, sql.arg(QStringLiteral("IN (1, 2)")), kLines, {key})
        || !safeselect(m_ds, sql.arg(QStringLiteral("= 3")), kExpenses, {key}))
        return false;
    for (Cursor *c : {lines(), expenses()}) {
        // Deleted rows are hidden while editing. attemptsave() shows them for a moment so that
        // their deletion gets stored.
        c->setShowDeleted(false);
        c->goTop();
    }
    m_ds.select(kLines);
    return true;
}

// Copies the inv_item cursor into a hash by key, so that types, prices and credit flags can be
// found without moving that cursor. It is a snapshot: setitem() and importhours() refresh it
// before they take a price. Key 0 is left out, so a line without an item finds no entry.
void InvoiceWorkSet::reloaditems()
{
    m_items.clear();
    Cursor *c = items();
    if (!c)
        return;
    const int key = c->fieldIndex(QStringLiteral("invitem_pk"));
    const int dsc = c->fieldIndex(QStringLiteral("item_dsc"));
    const int type = c->fieldIndex(QStringLiteral("itemtyp_fk"));
    const int amt = c->fieldIndex(QStringLiteral("item_amt"));
    const int credit = c->fieldIndex(QStringLiteral("lcredit"));
    for (int i = 0; i < c->count(); ++i) {
        const qint64 k = c->valueAt(i, key).toLongLong();
        if (k != 0)
            m_items.insert(k, Item{c->valueAt(i, dsc).toString().trimmed(), int(c->valueAt(i, type).toLongLong()),
                                   c->valueAt(i, amt).value<Decimal>(), c->valueAt(i, credit).toBool()});
    }
}

Decimal InvoiceWorkSet::decimalOf(Cursor *set, const char *field) const
{
    return set->value(QLatin1String(field)).value<Decimal>();
}

// Works out the extended amount of just the current row in each set, then sums all the rows into
// the header. Code that changes a quantity or price must therefore call this while still on that
// row. For example, 1.33 at 19.99 is 26.5867, stored as 26.59.
void InvoiceWorkSet::calctotal()
{
    for (Cursor *set : {lines(), expenses()}) {
        if (!set || !set->hasRow() || set->isDeleted())
            continue;
        const Decimal ext = (decimalOf(set, "item_qty") * decimalOf(set, "item_amt")).rounded(2);
        // Written only when it differs, so a recalculation does not touch a row whose amount is
        // already right.
        if (!fieldvalue::equal(set->field(set->fieldIndex(QStringLiteral("ext_amt"))), set->value(QStringLiteral("ext_amt")),
                               QVariant::fromValue(ext)))
            set->setValue(QStringLiteral("ext_amt"), QVariant::fromValue(ext));
    }
    const Totals t = totals();
    Cursor *h = header();
    if (!h || !h->hasRow())
        return;
    h->setValue(QStringLiteral("invtot_amt"), QVariant::fromValue(t.charges));
    h->setValue(QStringLiteral("invbal_amt"), QVariant::fromValue(t.balance));
    h->setValue(QStringLiteral("invexp_amt"), QVariant::fromValue(t.expenses));
    h->setValue(QStringLiteral("invpmt_amt"), QVariant::fromValue(t.payments));
    h->setValue(QStringLiteral("invnet_amt"), QVariant::fromValue(t.net));
}

// Payments are added to the charges, as they count as negative amounts, and the net leaves them
// out. With charges of 200.00, payments of -50.00 and expenses of 30.00, the balance is 150.00 and
// the net is 170.00.
InvoiceWorkSet::Totals InvoiceWorkSet::totals() const
{
    Totals t{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
    if (const Cursor *c = lines()) {
        const int ext = c->fieldIndex(QStringLiteral("ext_amt"));
        const int item = c->fieldIndex(QStringLiteral("invitem_fk"));
        for (int i = 0; i < c->count(); ++i) {
            if (c->isDeletedAt(i))
                continue;
            const qint64 key = c->valueAt(i, item).toLongLong();
            // A line whose item is missing or not chosen yet has no known type, so it counts
            // neither as charge nor as payment.
            if (!m_items.contains(key))
                continue;
            const int type = m_items.value(key).type;
            if (type == Charge)
                t.charges += c->valueAt(i, ext).value<Decimal>();
            else if (type == Payment)
                t.payments += c->valueAt(i, ext).value<Decimal>();
        }
    }
    // This set needs no look at the type: each row not deleted counts, even one whose item is
    // still to be chosen.
    if (const Cursor *c = expenses()) {
        const int ext = c->fieldIndex(QStringLiteral("ext_amt"));
        for (int i = 0; i < c->count(); ++i)
            if (!c->isDeletedAt(i))
                t.expenses += c->valueAt(i, ext).value<Decimal>();
    }
    t.balance = t.charges + t.payments;
    t.net = t.charges - t.expenses;
    return t;
}

bool InvoiceWorkSet::setquantity(Cursor *set, const QString &text)
{
    return setamount(set, "item_qty", QCoreApplication::translate("InvoiceWorkSet", "Qty"), text);
}

bool InvoiceWorkSet::setprice(Cursor *set, const QString &text)
{
    return setamount(set, "item_amt", QCoreApplication::translate("InvoiceWorkSet", "Unit Price"), text);
}

// Shared by quantity and price. The text is parsed, checked for decimals, given its sign and
// tested for size before the row is written, so refused input leaves the row as it was.
bool InvoiceWorkSet::setamount(Cursor *set, const char *field, const QString &caption, const QString &text)
{
    if (!set || !set->hasRow())
        return false;
    const std::optional<Decimal> typed = Decimal::parse(text.trimmed());
    if (!typed) {
        notANumber(caption, text.trimmed());
        return false;
    }
    const int f = set->fieldIndex(QLatin1String(field));
    // Excess decimals are refused, not rounded away. In a field with two decimals, 2.505 differs
    // from its rounded value and is turned down, while 2.500 equals 2.50 and passes.
    if (typed->rounded(set->field(f).decimals) != *typed) {
        prompt::messagebox(QCoreApplication::translate("InvoiceWorkSet", "%1 takes at most %2 decimals: \"%3\".").arg(caption).arg(set->field(f).decimals).arg(text.trimmed()),
                           QCoreApplication::translate("InvoiceWorkSet", "Invalid Value"), Icon::Exclamation, Buttons::Ok);
        return false;
    }
    Decimal value = typed->rounded(set->field(f).decimals);
    // A credit's price is negative whatever sign was typed.
    if (qstrcmp(field, "item_amt") == 0) {
        // For a credit item, 50.00 becomes -50.00, while -50.00 stays as typed. The item must
        // already be set on the line for this to work; without one the price keeps its sign.
        const qint64 item = set->value(QStringLiteral("invitem_fk")).toLongLong();
        if (m_items.value(item).credit && value > Decimal(0, 0))
            value = -value;
    }
    // One factor is the value just typed, the other is read from the row. Typing a price of 20.00
    // on a line with quantity 3 tests an extended amount of 60.00.
    const Decimal qty = qstrcmp(field, "item_qty") == 0 ? value : decimalOf(set, "item_qty");
    const Decimal price = qstrcmp(field, "item_amt") == 0 ? value : decimalOf(set, "item_amt");
    const int ext = set->fieldIndex(QStringLiteral("ext_amt"));
    const QVariant extended = QVariant::fromValue((qty * price).rounded(2));
    if (!fieldvalue::fits(set->field(f), QVariant::fromValue(value))) {
        set->setValue(f, QVariant::fromValue(value), caption); // tells the user
        return false;
    }
    // A value can fit its own field while the product does not. Testing the product before
    // anything is stored keeps the row from holding a quantity and price whose amount has no room.
    if (!fieldvalue::fits(set->field(ext), extended)) {
        set->setValue(ext, extended, QCoreApplication::translate("InvoiceWorkSet", "Extended"));
        return false;
    }
    set->setValue(f, QVariant::fromValue(value));
    calctotal();
    return true;
}

// No sum depends on the date, so unlike the amount setters this does not recalculate.
bool InvoiceWorkSet::setdate(Cursor *set, const QDate &date)
{
    if (!set || !set->hasRow())
        return false;
    return set->setValue(QStringLiteral("invdet_dte"), date);
}

// Returns false in every case, so that a caller can pass the result on as its own refusal.
bool InvoiceWorkSet::refusedate(const QString &text)
{
    prompt::messagebox(QCoreApplication::translate("InvoiceWorkSet", "Date: \"%1\" is not a date. Type the month, the day and the four-digit year, "
                          "such as 02/28/2026.")
                           .arg(text),
                       QCoreApplication::translate("InvoiceWorkSet", "Invalid Value"), Icon::Exclamation, Buttons::Ok);
    return false;
}

// Choosing an item replaces the line's price with the item's own and keeps the quantity. The new
// extended amount is tested first; when it does not fit, neither item nor price is changed.
bool InvoiceWorkSet::setitem(Cursor *set, qint64 item)
{
    if (!set || !set->hasRow())
        return false;
    reloaditems();
    const Decimal price = m_items.value(item).price;
    const QVariant extended = QVariant::fromValue((decimalOf(set, "item_qty") * price).rounded(2));
    const int ext = set->fieldIndex(QStringLiteral("ext_amt"));
    if (!fieldvalue::fits(set->field(ext), extended)) {
        set->setValue(ext, extended, QCoreApplication::translate("InvoiceWorkSet", "Extended"));
        return false;
    }
    set->setValue(QStringLiteral("invitem_fk"), item);
    set->setValue(QStringLiteral("item_amt"), QVariant::fromValue(price));
    // Brings the inv_item cursor to the chosen item, so that its current row matches the line.
    if (Cursor *c = items())
        for (int i = 0; i < c->count(); ++i)
            if (c->valueAt(i, c->fieldIndex(QStringLiteral("invitem_pk"))).toLongLong() == item) {
                c->goIndex(i);
                break;
            }
    calctotal();
    return true;
}

// The line is tied to the header's key, which an unsaved invoice has too, as newheader() reserves
// it. The item stays empty for the user to choose, and save() refuses the invoice until it is.
bool InvoiceWorkSet::addline(Cursor *set)
{
    if (!set || !set->append())
        return false;
    set->setValue(QStringLiteral("invhdr_fk"), invoiceKey());
    set->setValue(QStringLiteral("invdet_dte"), QDate::currentDate());
    return true;
}

bool InvoiceWorkSet::deleteline(Cursor *set)
{
    if (!set || !set->hasRow() || set->isDeleted())
        return false;
    if (prompt::messagebox(QStringLiteral("Delete the selected record?"), QStringLiteral("Confirm Deletion"),
                           Icon::Question, Buttons::YesNo)
        != Answer::Yes)
        return false;
    // The row is only marked as deleted in the working set; the store learns of it at the next
    // save. The totals leave it out from now on.
    set->deleteRow();
    GoNext(m_ds, set->alias());
    calctotal();
    return true;
}

// Hours with two decimals: 09:00 to 10:50 is 6600 seconds, and divided by 3600 that gives 1.83. A
// missing start or end gives 0.00.
Decimal InvoiceWorkSet::hours(const QDateTime &start, const QDateTime &end)
{
    if (!start.isValid() || !end.isValid())
        return Decimal(0, 2);
    return Decimal::fromInt(start.secsTo(end)).dividedBy(Decimal::fromInt(3600), 2);
}

// Turns the billable times of the project or session into invoice lines, one for each time entry.
// m_projectBox decides which is read, so the user's choice counts even before it is saved. The
// lines stay in the working set until save().
bool InvoiceWorkSet::importhours()
{
    BW_SCOPE();
    Store &store = *m_ds.store();
    const TableDef &times = def(QStringLiteral("sess_time"));
    // The rows are read by position in this list: 0 is the key, 1 the start, 2 the end, 3 the item
    // and 4 the billable flag. A change of order here has to be followed below.
    const QString columns = QStringLiteral("sesst_pk, start_dte, end_dte, invitem_fk, bill_flg");
    QueryResult r;
    if (m_projectBox)
        r = store.select(QStringLiteral("SELECT %1 FROM sess_time WHERE session_fk IN "
                                        "(SELECT session_pk FROM session WHERE project_fk = ?) ORDER BY start_dte, sesst_pk")
                             .arg(columns),
                         {m_project}, times.fields);
    else
        r = store.select(QStringLiteral("SELECT %1 FROM sess_time WHERE session_fk = ? ORDER BY start_dte, sesst_pk").arg(columns),
                         {m_session}, times.fields);
    QList<QVariantList> billable;
    for (const QVariantList &row : r.rows)
        if (row.value(4).toBool())
            billable << row;
    if (billable.isEmpty()) {
        prompt::messagebox(
            QStringLiteral("No Billable Start and End Time/s could be found for the selected Project or Session."),
            QStringLiteral("No Matching Records"), Icon::Exclamation, Buttons::Ok);
        return false;
    }
    reloaditems();
    Cursor *set = lines();
    const int sesst = set->fieldIndex(QStringLiteral("sesst_fk"));
    for (const QVariantList &entry : billable) {
        const qint64 key = entry.value(0).toLongLong();
        const QDateTime start = entry.value(1).toDateTime();
        const QDateTime end = entry.value(2).toDateTime();
        const qint64 item = entry.value(3).toLongLong();
        int found = -1;
        // sesst_fk ties a line to its time entry, so a repeated import updates the line instead of
        // adding a second. Deleted lines are passed over, so an entry whose line was deleted comes
        // back as a new line.
        for (int i = 0; i < set->count() && found < 0; ++i)
            if (!set->isDeletedAt(i) && set->valueAt(i, sesst).toLongLong() == key)
                found = i;
        if (found >= 0)
            set->goIndex(found);
        else if (!set->append())
            return false;
        // A line found above is overwritten as well: a quantity, item or price changed by hand
        // gives way to the recorded time and the item's present price.
        set->setValue(QStringLiteral("invhdr_fk"), invoiceKey());
        set->setValue(QStringLiteral("invdet_dte"), end.date());
        set->setValue(sesst, key);
        set->setValue(QStringLiteral("item_qty"), QVariant::fromValue(hours(start, end)));
        set->setValue(QStringLiteral("invitem_fk"), item);
        set->setValue(QStringLiteral("item_amt"), QVariant::fromValue(m_items.value(item).price));
        // Has to run inside the loop, because calctotal() works out the extended amount of the
        // current row alone.
        calctotal();
    }
    set->goTop();
    return true;
}

// Compares three states of the header: the cursor, m_stored as last read, and the row now in the
// store. True means the save can go on, with the other user's changes merged in. False means
// either that the row is gone, shown by `gone`, or that the user gave up their own changes.
bool InvoiceWorkSet::settleconflict(bool *gone)
{
    *gone = false;
    if (isNew())
        return true;
    Store &store = *m_ds.store();
    const TableDef &d = def(kHdr);
    StoredRow now;
    if (!store.readRow(d, m_stored.rowid, &now) || now.deleted) {
        *gone = true;
        return false;
    }
    // The same version means nobody has written the row since it was read, so there is nothing to
    // merge.
    if (now.version == m_stored.version)
        return true;
    Cursor *h = header();
    bool conflict = false;
    for (int f = 0; f < d.fields.size() && !conflict; ++f) {
        const Field &field = d.fields[f];
        // It is a conflict only when both sides changed a field and to different values. With 10
        // as read and 12 typed here, a stored 15 asks the user, while a stored 10 or 12 does not.
        const bool mine = !fieldvalue::equal(field, h->value(f), m_stored.values.value(f));
        const bool theirs = !fieldvalue::equal(field, now.values.value(f), m_stored.values.value(f));
        conflict = mine && theirs && !fieldvalue::equal(field, h->value(f), now.values.value(f));
    }
    if (conflict
        && prompt::messagebox(QStringLiteral("Another user also changed this record. Do you want to overwrite their "
                                             "changes (OK), or cancel your own changes (Cancel)?"),
                              QStringLiteral("Problem Saving Record!"), Icon::Exclamation, Buttons::OkCancel)
               != Answer::Ok)
        return false;
    // Fields only the other user changed keep their change.
    for (int f = 0; f < d.fields.size(); ++f)
        if (fieldvalue::equal(d.fields[f], h->value(f), m_stored.values.value(f)))
            h->setValue(f, now.values.value(f));
    // The fresh row becomes the baseline, so the coming write carries its version and marks just
    // the fields that still differ from it.
    m_stored = now;
    return true;
}

// Stores the current row of `set` as an insert, update or deletion, and must run inside the
// transaction of attemptsave(). On failure `problem` and `status` say why, and the caller ends the
// transaction.
bool InvoiceWorkSet::writeline(Store &store, Cursor *set, QString *problem, CommitStatus *status)
{
    const TableDef &d = def(kDet);
    const qint64 key = set->value(QStringLiteral("invdet_pk")).toLongLong();
    const bool deleted = set->isDeleted();
    // Added and deleted again before any save: the store never knew this line.
    if (deleted && key == 0)
        return true;
    StoredRow stored;
    const bool found = readBy(store, kDet, "invdet_pk", key, &stored);
    // A false from readBy() can mean no such row or a failed read. Only the error kind tells them
    // apart, and taking a failed read for a missing row would store the line a second time.
    if (!found && store.lastErrorKind() != StoreError::None) {
        *status = CommitStatus::Failed;
        *problem = store.lastError();
        return false;
    }
    // The line is already gone from the store, so there is nothing left to delete.
    if (deleted && !found)
        return true;
    RowWrite row;
    if (found) {
        row.rowid = stored.rowid;
        row.readVersion = stored.version;
        row.oldValues = stored.values;
    }
    // A deletion carries the stored values, so that edits made to the line before it was deleted
    // are not written along with it.
    for (int f = 0; f < d.fields.size(); ++f)
        row.values << (found && deleted ? stored.values.value(f) : set->value(d.fields[f].name));
    if (deleted) {
        row.deleted = true;
        row.deletedChanged = true;
    } else {
        row.values[d.fieldIndex(QStringLiteral("invhdr_fk"))] = invoiceKey();
        // Covers new lines and also a line that had a key but is no longer found in the store;
        // that one is stored again under a new key.
        if (!found) {
            const qint64 newKey = store.reserveAutoKey(d);
            if (newKey == 0) {
                *status = CommitStatus::Failed;
                *problem = store.lastError();
                return false;
            }
            row.values[d.autoKeyIndex()] = newKey;
        }
    }
    // A new row marks all its fields as changed, a deletion none, and an update just those that
    // differ from the stored row.
    for (int f = 0; f < d.fields.size(); ++f)
        row.changed << (!found || (!deleted && !fieldvalue::equal(d.fields[f], row.values[f], row.oldValues.value(f))));
    const WriteOutcome outcome = store.writeRow(d, row, true);
    if (outcome.status == CommitStatus::Ok)
        return true;
    *status = outcome.status;
    *problem = outcome.message;
    const qint64 item = set->value(QStringLiteral("invitem_fk")).toLongLong();
    StoredRow itemRow;
    // An integrity refusal is looked into: when the line's item can no longer be read, the message
    // names the item and the line's date. The status is then set to Ok while the result stays
    // false, which `failed` in attemptsave() takes as a text to show as it is.
    if (outcome.status == CommitStatus::Integrity && item != 0 && !readBy(store, kItem, "invitem_pk", item, &itemRow)) {
        *problem = QCoreApplication::translate("InvoiceWorkSet", "The item \"%1\" of the line dated %2 was deleted by another user. Choose another item for "
                      "the line; nothing of the invoice was saved.")
                       .arg(itemdescription(item), QLocale::c().toString(set->value(QStringLiteral("invdet_dte")).toDate(),
                                                                        QStringLiteral("MM/dd/yyyy")));
        *status = CommitStatus::Ok; // told as a problem of its own
    }
    return false;
}

// Adds up the rows in the store, not the cursors, so lines that another user added to this invoice
// are counted too. It runs after the lines are written and in the same transaction, and leaves
// `totals` untouched when the query fails.
bool InvoiceWorkSet::storedtotals(Store &store, Totals *totals)
{
    const QueryResult r = store.select(QStringLiteral("SELECT d.ext_amt, i.itemtyp_fk FROM inv_det d "
                                                      "JOIN inv_item i ON i.invitem_pk = d.invitem_fk WHERE d.invhdr_fk = ?"),
                                       {invoiceKey()},
                                       {*def(kDet).field(QStringLiteral("ext_amt")), *def(kItem).field(QStringLiteral("itemtyp_fk"))});
    if (!r.ok)
        return false;
    Totals t{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
    for (const QVariantList &row : r.rows) {
        const Decimal ext = row.value(0).value<Decimal>();
        switch (row.value(1).toLongLong()) {
        case Charge: t.charges += ext; break;
        case Payment: t.payments += ext; break;
        case Expense: t.expenses += ext; break;
        default: break;
        }
    }
    t.balance = t.charges + t.payments;
    t.net = t.charges - t.expenses;
    *totals = t;
    return true;
}

bool InvoiceWorkSet::everylinehasitem()
{
    // A line stored without an item would be in neither set when the
    // invoice is read again: out of sight, yet stored.
    for (Cursor *set : {lines(), expenses()}) {
        const int item = set->fieldIndex(QStringLiteral("invitem_fk"));
        for (int i = 0; i < set->count(); ++i) {
            if (set->isDeletedAt(i) || set->valueAt(i, item).toLongLong() != 0)
                continue;
            // Moving to the line shows the user which one is meant, and the message below reads
            // its date from the current row.
            set->goIndex(i);
            prompt::messagebox(QCoreApplication::translate("InvoiceWorkSet", "Please choose an Item Type for the line dated %1, or delete the line.")
                                   .arg(QLocale::c().toString(set->value(QStringLiteral("invdet_dte")).toDate(),
                                                              QStringLiteral("MM/dd/yyyy"))),
                               QCoreApplication::translate("InvoiceWorkSet", "Required Field/s"), Icon::Exclamation, Buttons::Ok);
            return false;
        }
    }
    return true;
}

// One pass of saving: the header is first reconciled with the store, then everything is written in
// one transaction. Saved and Refused end the loop in save(), while Retry makes it run the whole
// pass again, starting with a new comparison.
InvoiceWorkSet::Attempt InvoiceWorkSet::attemptsave()
{
    Store &store = *m_ds.store();
    Cursor *h = header();
    // With the box on, the invoice belongs to the project and its link to a session is cleared.
    if (m_projectBox) {
        h->setValue(QStringLiteral("project_fk"), m_project);
        h->setValue(QStringLiteral("session_fk"), 0);
    } else {
        h->setValue(QStringLiteral("session_fk"), m_session);
    }
    bool gone = false;
    if (!settleconflict(&gone)) {
        if (gone) {
            tellrefusal(CommitStatus::Gone, kHdr);
            return Attempt::Refused;
        }
        // The user kept the other user's changes: the stored invoice is shown.
        reload();
        return Attempt::Refused;
    }
    const TableDef &d = def(kHdr);
    CommitStatus status = CommitStatus::Ok;
    QString problem;
    const auto failed = [&](CommitStatus s, const QString &message, const QString &alias) {
        status = s;
        problem = message;
        // Someone wrote the row between the comparison and this write. The next pass reads it anew
        // and merges or asks.
        if (s == CommitStatus::Conflict)
            return Attempt::Retry;
        if (s == CommitStatus::Ok) { // a problem with its own text
            prompt::messagebox(message, QCoreApplication::translate("InvoiceWorkSet", "Problem Saving Record!"), Icon::Exclamation, Buttons::Ok);
            return Attempt::Refused;
        }
        if (s == CommitStatus::Integrity || s == CommitStatus::Gone) {
            tellrefusal(s, alias);
            return Attempt::Refused;
        }
        // Busy or failed: the error handler decides, and may have it run again.
        Failure f;
        f.number = store.lastErrorNumber() ? store.lastErrorNumber() : err::TableNotAccessible;
        f.message = message;
        f.procedure = QStringLiteral("dosave");
        f.source = QStringLiteral("TABLEUPDATE(.T., .F., \"INV_HDR\")");
        return failure::report(f) == Resolution::Retry ? Attempt::Retry : Attempt::Refused;
    };
    // Header, lines and totals are stored together or not at all; what
    // failed is told once the transaction has ended.
    WriteOutcome written;
    CommitStatus refusedStatus = CommitStatus::Failed;
    QString refusedMessage;
    QString refusedAlias = kHdr;
    // Notes the reason and returns false, so that a single return statement both records the
    // failure and ends the transaction.
    const auto refuse = [&](CommitStatus s, const QString &message, const QString &alias) {
        refusedStatus = s;
        refusedMessage = message;
        refusedAlias = alias;
        return false;
    };
    const bool stored = store.transaction([&] {
        RowWrite head;
        head.rowid = m_stored.rowid;
        head.readVersion = m_stored.version;
        head.oldValues = m_stored.values;
        head.values = rowOf(*h);
        for (int f = 0; f < d.fields.size(); ++f)
            head.changed << (isNew() || !fieldvalue::equal(d.fields[f], head.values[f], head.oldValues.value(f)));
        // The header goes first because the lines refer to its key. Its sums are corrected further
        // down, once the lines are in.
        written = store.writeRow(d, head, false);
        if (written.status != CommitStatus::Ok)
            return refuse(written.status, written.message, kHdr);
        for (Cursor *set : {lines(), expenses()}) {
            // Deleted rows have to be visible here, or their deletion would never reach the store.
            // They are hidden again before the result is looked at, so a failure does not leave
            // them showing.
            set->setShowDeleted(true);
            bool ok = true;
            for (int i = 0; i < set->count() && ok; ++i) {
                set->goIndex(i);
                ok = writeline(store, set, &problem, &status);
            }
            set->setShowDeleted(false);
            if (!ok)
                return refuse(status, problem, kDet);
        }
        Totals t;
        if (!storedtotals(store, &t))
            return refuse(CommitStatus::Failed, store.lastError(), kHdr);
        // The second write of the header builds on the row ID and version the first one returned.
        // With the version in m_stored it would look like a conflict with the write just made.
        RowWrite sums;
        sums.rowid = written.rowid;
        sums.readVersion = written.version;
        sums.oldValues = head.values;
        sums.values = head.values;
        const QList<QPair<const char *, Decimal>> amounts{{"invtot_amt", t.charges}, {"invpmt_amt", t.payments},
                                                          {"invbal_amt", t.balance}, {"invexp_amt", t.expenses},
                                                          {"invnet_amt", t.net}};
        for (const auto &[name, value] : amounts)
            sums.values[d.fieldIndex(QLatin1String(name))] = QVariant::fromValue(value);
        bool anyChanged = false;
        for (int f = 0; f < d.fields.size(); ++f) {
            sums.changed << !fieldvalue::equal(d.fields[f], sums.values[f], sums.oldValues[f]);
            anyChanged = anyChanged || sums.changed.last();
        }
        // Skipped when the sums from the store equal those already written, as they do when the
        // cursors held all the lines.
        if (anyChanged) {
            written = store.writeRow(d, sums, false);
            if (written.status != CommitStatus::Ok)
                return refuse(written.status, written.message, kHdr);
        }
        return true;
    });
    // The noted message may be empty, for instance when the commit itself fails after the work has
    // succeeded; the store's last error is used then.
    if (!stored)
        return failed(refusedStatus, refusedMessage.isEmpty() ? store.lastError() : refusedMessage, refusedAlias);
    // A new invoice gets its row ID here, and reload() needs it to find the row. The rest of
    // m_stored is refreshed by that reload.
    m_stored.rowid = written.rowid;
    return Attempt::Saved;
}

bool InvoiceWorkSet::save()
{
    BW_SCOPE();
    Store *store = m_ds.store();
    if (!store || !header() || !header()->hasRow())
        return false;
    // Checked before anything is written, so an incomplete line costs no attempt and no
    // transaction.
    if (!everylinehasitem())
        return false;
    // The reload goes back to the top, so the position is remembered and restored when it still
    // exists.
    const int current = lines()->index();
    for (;;) {
        const Attempt attempt = attemptsave();
        if (attempt == Attempt::Refused)
            return false;
        if (attempt == Attempt::Saved)
            break;
    }
    // writeline() does not put new keys back into the cursors. Without this reload a new line
    // would keep key 0, and the next save would store it again.
    reload();
    if (current >= 0 && current < lines()->count())
        lines()->goIndex(current);
    return true;
}

bool InvoiceWorkSet::reload()
{
    Store &store = *m_ds.store();
    StoredRow row;
    // readheader() sets the box from the stored project link, which would undo a choice not saved
    // yet, so the box is put back afterwards.
    const bool box = m_projectBox;
    // An invoice not stored yet, or whose row is gone, keeps the header that is in the cursor.
    if (m_stored.rowid != 0 && store.readRow(def(kHdr), m_stored.rowid, &row) && !row.deleted)
        readheader(row);
    m_projectBox = box;
    reloaditems();
    readrelated();
    return filllines();
}

// Reads the stored lines, not the cursors, so unsaved edits do not appear; printinvoice() saves
// first for that reason. Expenses are left out. False means that the query failed or that there is
// no line to print.
bool InvoiceWorkSet::fillprint()
{
    const QString sql = QStringLiteral("SELECT %1, i.item_dsc FROM inv_det d JOIN inv_item i ON i.invitem_pk = d.invitem_fk "
                                       "WHERE d.invhdr_fk = ? AND i.itemtyp_fk IN (1, 2) ORDER BY d.invdet_dte, d.invdet_pk")
                            .arg(columnsOf(kDet, QStringLiteral("d.")));
    if (!safeselect(m_ds, sql, kPrint, {invoiceKey()}))
        return false;
    return m_ds.cursor(kPrint)->count() > 0;
}

// Empties the working cursors without writing anything. The inv_item cursor belongs to a real
// table, so its pending edits are reverted instead of its rows being removed.
void InvoiceWorkSet::discard()
{
    for (const QString &alias : {kHeader, kLines, kExpenses})
        if (Cursor *c = m_ds.cursor(alias))
            c->replaceRows({});
    if (Cursor *c = items(); c && c->hasPending())
        c->revert(true);
}

} // namespace bw
