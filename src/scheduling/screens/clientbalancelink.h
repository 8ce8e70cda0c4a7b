#pragma once

#include <QLabel>

namespace bw {

class Store;

// Beside a session's client: what the client owes and how many invoices
// are past due, as a link that opens the invoice list on the client's
// unpaid invoices. Empty without a client or without unpaid invoices.
class ClientBalanceLink : public QLabel {
    Q_OBJECT
public:
    explicit ClientBalanceLink(QWidget *parent = nullptr);

    void setstore(Store *store) { m_store = store; }
    // Reads the client's invoices again.
    void setclient(qint64 client);
    qint64 client() const { return m_client; }

    // Opens frminvoicelist filtered on the client, unpaid only; as a dialog
    // when the screen holding the link is one.
    void openinvoices();

private:
    Store *m_store = nullptr;
    qint64 m_client = 0;
};

} // namespace bw
