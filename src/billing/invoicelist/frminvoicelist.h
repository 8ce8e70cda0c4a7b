#pragma once

#include "invoicelistset.h"

#include "framework/base/frmbw.h"

#include <memory>

class QCheckBox;

namespace bw {

class cbobw;
class daterange;
class gengrid;

namespace Ui {
class frminvoicelist;
}

// "Invoices": invoices by date range, client and unpaid balance, with
// their totals; Edit opens the invoice editor, Delete removes an invoice,
// Print prints the list. Opened with piInvoiceArtist it lists that client's
// invoices of every date, with plUnpaidOnly only those with an unpaid
// balance.
class frminvoicelist : public frmbw {
    Q_OBJECT
public:
    explicit frminvoicelist(QWidget *parent = nullptr);
    ~frminvoicelist() override;

    bool loaded() const { return m_loaded; }
    InvoiceListSet &listset() { return m_list; }
    cbobw *clientcombo() const;
    daterange *dates() const;
    QCheckBox *unpaidbox() const;
    gengrid *grid() const;

    void getinvoices();
    Q_INVOKABLE void doedit();
    Q_INVOKABLE void dodelete();
    void doprint();

private:
    InvoiceListSet m_list;
    std::unique_ptr<Ui::frminvoicelist> ui;
    bool m_loaded = false;
};

} // namespace bw
