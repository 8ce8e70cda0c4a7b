#pragma once

#include "invoiceworkset.h"

#include "framework/base/frmbw.h"

#include <memory>

namespace bw {

class chkbw;
class cmdbase;
class cntdate;
class InvoiceLinesPage;
class pgfbw;
class txtbw;

namespace Ui {
class frminvoice;
}

// "Invoice Details": the invoice of a session (piSession) or project
// (piProject), created when missing, its charge and payment lines and its
// expenses, saved as a whole; printed to the preview, a PDF file or a PDF
// attached to a new e-mail. A modal dialog; closing it discards what was
// not saved.
class frminvoice : public frmbw {
    Q_OBJECT
public:
    explicit frminvoice(QWidget *parent = nullptr);
    ~frminvoice() override;

    bool loaded() const { return m_loaded; }
    InvoiceWorkSet &workset() { return m_work; }

    cntdate *datepicker() const;
    txtbw *invoiceidbox() const;
    txtbw *clientbox() const;
    txtbw *descriptionbox() const;
    txtbw *balancebox() const;
    txtbw *expensesbox() const;
    chkbw *projectbox() const;
    pgfbw *pages() const;
    InvoiceLinesPage *linespage() const;
    InvoiceLinesPage *expensespage() const;
    cmdbase *importbutton() const;

    Q_INVOKABLE bool dosave();
    void calctotal();
    // Saves, then prints (see invoiceprint); false when the save failed.
    bool printinvoice(bool pdf);
    void doprint();
    void dopdf();
    void doemail();
    void importhours();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void changed();

    InvoiceWorkSet m_work;
    std::unique_ptr<Ui::frminvoice> ui;
    bool m_loaded = false;
    bool m_closed = false;
};

} // namespace bw
