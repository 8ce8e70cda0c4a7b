#pragma once

#include "data/store/storedrow.h"
#include "data/values/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantHash>

namespace bw {

class Cursor;
class DataSession;
class Store;

// The invoice editor without its widgets. One invoice header (a working
// row in tmpInv_hdr, with the stored row's identity and version it was read
// with), its charge and payment lines in tmpInv_det and its expense lines in
// tmpInv_exp; lines reach inv_det only when the invoice is saved, and the
// save writes the header and every line as one transaction.
class InvoiceWorkSet {
public:
    static constexpr const char *Header = "tmpInv_hdr";
    static constexpr const char *Lines = "tmpInv_det";
    static constexpr const char *Expenses = "tmpInv_exp";

    // The item types of the catalogue (keys fixed).
    enum ItemType { Charge = 1, Payment = 2, Expense = 3 };

    struct Item {
        QString description;
        int type = 0;
        Decimal price;
        bool credit = false;
    };

    struct Totals {
        Decimal charges, payments, balance, expenses, net;
    };

    explicit InvoiceWorkSet(DataSession &ds);

    DataSession &datasession() const { return m_ds; }

    // Opens the tables and finds the invoice of `project` (then of
    // `session`), or starts a new one: for `project` when it is not 0,
    // otherwise for `session`. False when a table could not be opened.
    bool open(qint64 session, qint64 project);

    Cursor *header() const;
    Cursor *lines() const;
    Cursor *expenses() const;
    Cursor *items() const; // inv_item, the catalogue the item dialog edits

    qint64 invoiceKey() const;
    bool isNew() const { return m_stored.rowid == 0; }
    qint64 session() const { return m_session; }
    qint64 project() const { return m_project; }
    // Whether the invoice is saved as a project invoice.
    bool projectinvoice() const { return m_projectBox; }
    void setprojectinvoice(bool ticked) { m_projectBox = ticked; }

    // The rows the editor and the report show: the session (for a project
    // invoice the project's first session), the project, the client and
    // the session's type, each as field -> value; empty when there is none.
    const QVariantHash &sessionrow() const { return m_sessionRow; }
    const QVariantHash &projectrow() const { return m_projectRow; }
    const QVariantHash &artistrow() const { return m_artistRow; }
    const QVariantHash &sesstyperow() const { return m_typeRow; }
    QString clientname() const;
    // The project's name for a project invoice, else the session's description.
    QString description() const;

    // The catalogue, by key; reload after the item dialog changed it.
    void reloaditems();
    Item item(qint64 key) const { return m_items.value(key); }
    bool hasitem(qint64 key) const { return m_items.contains(key); }
    QString itemdescription(qint64 key) const { return m_items.value(key).description; }

    // Extended amount of the current row of both sets, then the five totals
    // into the header row.
    void calctotal();
    Totals totals() const;

    // Line editing on the current row of `set` (Lines or Expenses). Texts
    // as typed; false, with the user told why, when the text is no number
    // or does not fit the field; nothing changes then.
    bool setquantity(Cursor *set, const QString &text);
    bool setprice(Cursor *set, const QString &text);
    bool setdate(Cursor *set, const QDate &date);
    // Tells the user that `text` is no date; false.
    bool refusedate(const QString &text);
    // The chosen item and its catalogue price (no sign change).
    bool setitem(Cursor *set, qint64 item);
    bool addline(Cursor *set);
    // Asks; marks the current line deleted and moves to the next.
    bool deleteline(Cursor *set);

    // Turns the billable time entries of the session (or of every session
    // of the project, for a project invoice) into charge lines; false, with
    // the user told, when there are none.
    bool importhours();
    // Hours of a time entry, rounded to two decimals (halves away from zero).
    static Decimal hours(const QDateTime &start, const QDateTime &end);

    // Stores the header and all lines in one transaction, guarded by the
    // header's row version; the stored totals are recomputed from the stored
    // lines. False, nothing stored and the user told why, when any part
    // could not be written or the user kept another user's changes.
    bool save();

    // Fills tmpPrint with the invoice's stored charge and payment lines,
    // each with its item's description, by date; false when there are none.
    bool fillprint();

    // Drops the working rows (a header never saved leaves nothing behind).
    void discard();

private:
    enum class Attempt { Saved, Retry, Refused };
    bool openTables();
    bool findheader(qint64 session, qint64 project);
    bool readheader(const StoredRow &row);
    void newheader(qint64 session, qint64 project);
    void readrelated();
    bool filllines();
    // The header's conflict with another user's save, settled before the
    // write begins: false when the user kept the other user's changes.
    bool settleconflict(bool *gone);
    Attempt attemptsave();
    // False, with the user told which, when a line has no item.
    bool everylinehasitem();
    bool setamount(Cursor *set, const char *field, const QString &caption, const QString &text);
    bool writeline(Store &store, Cursor *set, QString *problem, CommitStatus *status);
    bool storedtotals(Store &store, Totals *totals);
    bool reload();
    Decimal decimalOf(Cursor *set, const char *field) const;

    DataSession &m_ds;
    qint64 m_session = 0;
    qint64 m_project = 0;
    bool m_projectBox = false;
    qint64 m_newKey = 0;
    StoredRow m_stored; // the header as read: identity, version, values
    QHash<qint64, Item> m_items;
    QVariantHash m_sessionRow, m_projectRow, m_artistRow, m_typeRow;
};

} // namespace bw
