/*
 * Shows the stored SMTP settings and writes them back after checking them. OK and Test both go
 * through dosave, so a test stores the settings first and a later Cancel does not undo that.
 * settings() turns the controls into a value for both. The password takes a separate way: it goes
 * to the PasswordVault under the account name and is not shown when the window opens.
 */
#include "output/email/frmemailsettings.h"
#include "ui_frmemailsettings.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"
#include "output/email/passwordvault.h"
#include "output/email/sendwithsettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bw::output {

frmemailsettings::frmemailsettings(QWidget *parent) : QDialog(parent)
{
    Ui::frmemailsettings ui;
    ui.setupUi(this);
    txtServer = ui.txtServer;
    spnPort = ui.spnPort;
    cboSecurity = ui.cboSecurity;
    txtUser = ui.txtUser;
    txtPassword = ui.txtPassword;
    txtSenderName = ui.txtSenderName;
    txtSenderAddress = ui.txtSenderAddress;
    edtSignature = ui.edtSignature;
    spnConnectTimeout = ui.spnConnectTimeout;
    spnIdleTimeout = ui.spnIdleTimeout;
    cmdTest = ui.cmdTest;
    cmdOK = ui.cmdOK;
    cmdCancel = ui.cmdCancel;

    const EmailSettings s = EmailSettings::load();
    txtServer->setText(s.server);
    spnPort->setValue(s.port);
    // The entries of the box must follow the order of MailSecurity: StartTls 0, Tls 1, None 2.
    // settings() casts the index back.
    cboSecurity->setCurrentIndex(int(s.security));
    txtUser->setText(s.userName);
    txtSenderName->setText(s.senderName);
    txtSenderAddress->setText(s.senderAddress);
    edtSignature->setPlainText(s.signature);
    spnConnectTimeout->setValue(s.connectTimeout);
    spnIdleTimeout->setValue(s.idleTimeout);

    // activated is emitted for the user's choice, not for setCurrentIndex, so loading does not
    // replace a stored port with the usual one.
    connect(cboSecurity, &QComboBox::activated, this, &frmemailsettings::securityChosen);
    connect(cmdTest, &QPushButton::clicked, this, &frmemailsettings::dotest);
    // The window closes only when saving succeeded; a refusal leaves the entries for correction.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (dosave())
            accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmemailsettings::securityChosen(int index)
{
    // The usual port of each kind of connection.
    const int ports[] = {587, 465, 25};
    // Choosing index 1 sets port 465, also over a port typed by hand.
    if (index >= 0 && index < 3)
        spnPort->setValue(ports[index]);
}

EmailSettings frmemailsettings::settings() const
{
    EmailSettings s;
    s.server = txtServer->text().trimmed();
    s.port = spnPort->value();
    // With nothing selected the index is -1, which is raised to 0, STARTTLS.
    s.security = MailSecurity(qBound(0, cboSecurity->currentIndex(), 2));
    s.userName = txtUser->text().trimmed();
    s.senderName = txtSenderName->text().trimmed();
    s.senderAddress = txtSenderAddress->text().trimmed();
    s.signature = edtSignature->toPlainText();
    s.connectTimeout = spnConnectTimeout->value();
    s.idleTimeout = spnIdleTimeout->value();
    return s;
}

// Returns true even when the keyring refuses: the settings are already written by then, so the
// user is informed but the save still counts.
bool frmemailsettings::keepPassword(const EmailSettings &s)
{
    const QString typed = txtPassword->text();
    // An empty field means "unchanged", not "delete". Without a user name there is no account to
    // store under.
    if (typed.isEmpty() || s.userName.isEmpty())
        return true;
    QString why;
    if (!PasswordVault::instance().store(s.account(), typed, &why))
        prompt::messagebox(tr("The password could not be kept in the desktop keyring (%1). It is kept "
                              "only until Brindlework ends and will be asked again after that.")
                               .arg(why),
                           tr("E-mail Settings"), Icon::Information);
    // Cleared after either outcome, so that OK following Test does not store the same password
    // again.
    txtPassword->clear();
    return true;
}

bool frmemailsettings::dosave()
{
    BW_SCOPE();
    const EmailSettings s = settings();
    // An empty sender or server passes, so unfinished settings can be saved; isComplete decides
    // later whether they are enough to send.
    if (!s.senderAddress.isEmpty() && !isMailAddress(s.senderAddress)) {
        prompt::messagebox(tr("\"%1\" is not an e-mail address.").arg(s.senderAddress), tr("E-mail Settings"),
                           Icon::Exclamation);
        return false;
    }
    // urlHost is empty for text that is neither a host name nor an address, which serves as the
    // validity test here.
    if (!s.server.isEmpty() && s.urlHost().isEmpty()) {
        prompt::messagebox(tr("\"%1\" is not the name or address of a mail server.").arg(s.server),
                           tr("E-mail Settings"), Icon::Exclamation);
        return false;
    }
    // Must follow the server check. "localhost" passes without encryption, while another host name
    // is refused.
    if (s.security == MailSecurity::None && !s.server.isEmpty() && !s.isLoopbackServer()) {
        prompt::messagebox(tr("A connection without encryption is allowed only to a mail server on this "
                              "computer. Please choose STARTTLS or TLS."),
                           tr("E-mail Settings"), Icon::Exclamation);
        return false;
    }
    QString error;
    // The file comes before the keyring: if writing fails, the typed password stays in its field
    // and is not stored.
    if (!s.save(&error)) {
        prompt::messagebox(error, tr("E-mail Settings"), Icon::Stop);
        return false;
    }
    return keepPassword(s);
}

bool frmemailsettings::dotest()
{
    BW_SCOPE();
    // Saving first also puts a newly typed password into the vault before the message is sent.
    if (!dosave())
        return false;
    const EmailSettings s = settings();
    MailMessage m;
    // The sender is the only recipient, so the test reaches nobody else.
    m.recipients = {s.senderAddress};
    m.subject = tr("Brindlework test message");
    m.body = tr("This message was sent from Brindlework to test the e-mail settings.");
    // A failed test leaves the window open and the settings saved.
    if (!sendWithSettings(s, m))
        return false;
    prompt::messagebox(tr("A test message was sent to %1.").arg(s.senderAddress), tr("E-mail Settings"),
                       Icon::Information);
    return true;
}

} // namespace bw::output
