#pragma once

#include "framework/base/pgbw.h"

namespace bw {

class Cursor;
class InvoiceWorkSet;
class LineGrid;

// A page of the invoice editor: the grid of one working set of lines
// (charges and payments, or expenses) with its Add and Delete buttons.
class InvoiceLinesPage : public pgbw {
    Q_OBJECT
public:
    explicit InvoiceLinesPage(QWidget *parent = nullptr);
    // Once the form is made: the set the page edits and the item types its
    // combo offers ("1,2" or "3").
    void setup(InvoiceWorkSet *work, Cursor *set, const QString &types);
    LineGrid *grid() const;
    Cursor *set() const { return m_set; }

    Q_INVOKABLE void donew() override;
    Q_INVOKABLE void dodelete() override;
    // Nothing of a page is saved on its own: the form saves the invoice.
    Q_INVOKABLE bool dosave() override;
    bool checkforchanges() override { return true; }

signals:
    void changed();

private:
    InvoiceWorkSet *m_work = nullptr;
    Cursor *m_set = nullptr;
};

} // namespace bw
