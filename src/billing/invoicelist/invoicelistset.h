#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace bw {

class Cursor;
class DataSession;

// The invoice list without its widgets: the client choices, the query of
// session and project invoices with their clients into tmpInvoices, the
// deletion of an invoice header, and the print set of the list.
class InvoiceListSet {
public:
    static constexpr const char *Result = "tmpInvoices";
    static constexpr const char *Clients = "tmpArtist";
    static constexpr const char *Print = "tmpPrint";
    static constexpr const char *Report = "invoicelist";
    static constexpr const char *Heading = "Invoices List";

    explicit InvoiceListSet(DataSession &ds);
    DataSession &datasession() const { return m_ds; }

    // Makes sure the tables are there and builds the client choices:
    // "ALL Clients (no limit)" (key 0) first, then every client by name.
    bool open();
    Cursor *invoices() const;
    Cursor *clients() const;

    struct Filter {
        QDate from;
        QDate through; // invalid: no upper limit
        qint64 client = 0;
        bool unpaidOnly = false;
    };
    // Refills tmpInvoices, the newest invoice first; the first row current.
    bool getinvoices(const Filter &filter);
    // The SQL and its parameters (for the benchmarks, which time the same
    // rows read plainly).
    static QString query(const Filter &filter, QVariantList *params);

    // Asks, then deletes the current invoice's header (its lines go by the
    // database's rules) and moves to the next row. False when nothing was
    // deleted; the user has been told why unless they said No.
    bool deletecurrent();
    // tmpPrint: every row of the list, in list order.
    bool fillprint();
    // The list of `filter` printed into `file` (3 PDF, 4 Excel) without a
    // window, as Print does. False when nothing was written.
    bool printto(const Filter &filter, int destination, const QString &file);

private:
    DataSession &m_ds;
};

} // namespace bw
