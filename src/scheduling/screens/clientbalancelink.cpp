/*
 * Shows a client's unpaid amount as a link and refreshes it once the invoice list's doform
 * returns. setclient reads the balance from the store given by setstore, so the store must be set
 * first or the label stays empty. Clicking calls openinvoices, which passes its filter to the list
 * through context values.
 */
#include "clientbalancelink.h"

#include "data/core/callstack.h"
#include "framework/context/contextvalues.h"
#include "framework/launcher/launcher.h"
#include "output/engine/fieldformat.h"
#include "scheduling/common/clientbalance.h"

#include <QPointer>

namespace bw {

ClientBalanceLink::ClientBalanceLink(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setAccessibleName(tr("Unpaid balance of the client"));
    connect(this, &QLabel::linkActivated, this, &ClientBalanceLink::openinvoices);
}

void ClientBalanceLink::setclient(qint64 client)
{
    m_client = client;
    const ClientBalance balance = m_store && client != 0
                                      ? clientbalance::of(*m_store, client, QDate::currentDate(),
                                                          clientbalance::pastduedays())
                                      : ClientBalance();
    if (!balance.ok || balance.invoices == 0) {
        clear();
        setToolTip(QString());
        return;
    }
    const QString amount = output::format::money(QVariant(balance.unpaid.toString(2)));
    QString text = tr("Unpaid: %1").arg(amount);
    if (balance.pastdue > 0)
        text += tr(", %n past due", nullptr, balance.pastdue);
    // The label is rich text, so the translated text is escaped before it goes between the tags.
    // The link target is not looked at by openinvoices.
    setText(QStringLiteral("<a href=\"invoices\">%1</a>").arg(text.toHtmlEscaped()));
    setToolTip(tr("%n unpaid invoice(s); past due after %1 days. Click to list them.", nullptr, balance.invoices)
                   .arg(clientbalance::pastduedays()));
}

void ClientBalanceLink::openinvoices()
{
    BW_SCOPE();
    if (m_client == 0)
        return;
    ContextScope scope;
    scope.declare(cv::piInvoiceArtist, m_client);
    scope.declare(cv::plUnpaidOnly, true);
    if (window() && window()->isModal())
        scope.declare(cv::plModal, true);
    // The link may be destroyed while the list is open, so it is checked before it is touched
    // again.
    const QPointer<ClientBalanceLink> alive(this);
    Launcher::instance().doform(QStringLiteral("frminvoicelist"));
    // Invoices edited or deleted from the list change what the client owes.
    if (alive)
        setclient(m_client);
}

} // namespace bw
