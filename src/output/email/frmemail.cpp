/*
 * Runs the new-message window. The constructor fills it from the context values and the stored
 * signature, message() gathers what the controls hold at that moment, and either SMTP or the
 * desktop mail program takes the result. The window is accepted only after the chosen route
 * reports success. Settings are read again for each send, so changes made meanwhile apply.
 */
#include "output/email/frmemail.h"
#include "ui_frmemail.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "output/email/desktopmail.h"
#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"
#include "output/email/sendwithsettings.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace bw::output {

frmemail::frmemail(QWidget *parent) : QDialog(parent)
{
    Ui::frmemail ui;
    ui.setupUi(this);
    // The ui object ends with the constructor, but the controls are children of the dialog, so
    // these pointers stay valid as long as it does.
    txtTo = ui.txtTo;
    txtSubject = ui.txtSubject;
    edtBody = ui.edtBody;
    lstAttachments = ui.lstAttachments;
    cmdRemove = ui.cmdRemove;
    cmdSend = ui.cmdSend;
    cmdMailProgram = ui.cmdMailProgram;
    cmdCancel = ui.cmdCancel;

    txtTo->setText(context::get(cv::pcRecipients));
    txtSubject->setText(context::get(cv::pcSubject));
    const QString attachment = context::get(cv::pcAttachment);
    if (!attachment.isEmpty()) {
        // The list owns the item. It shows the bare file name; the full path sits in UserRole,
        // where message() fetches it.
        auto *item = new QListWidgetItem(QFileInfo(attachment).fileName(), lstAttachments);
        item->setData(Qt::UserRole, attachment);
        item->setToolTip(attachment);
    }
    const QString signature = EmailSettings::load().signature;
    // "-- " with its trailing blank is the customary line that lets mail programs recognise a
    // signature. The blank lines above leave room for the text.
    if (!signature.isEmpty())
        edtBody->setPlainText(QStringLiteral("\n\n-- \n") + signature);
    cmdRemove->setEnabled(lstAttachments->count() > 0);

    connect(cmdRemove, &QPushButton::clicked, this, &frmemail::removeAttachment);
    connect(cmdSend, &QPushButton::clicked, this, &frmemail::dosend);
    connect(cmdMailProgram, &QPushButton::clicked, this, &frmemail::domailprogram);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

MailMessage frmemail::message() const
{
    MailMessage m;
    m.recipients = MailMessage::splitAddresses(txtTo->text());
    m.subject = txtSubject->text().trimmed();
    m.body = edtBody->toPlainText();
    for (int i = 0; i < lstAttachments->count(); ++i)
        m.attachments.append(lstAttachments->item(i)->data(Qt::UserRole).toString());
    return m;
}

void frmemail::removeAttachment()
{
    // Deleting an item also takes it out of the list. With no current item the pointer is null and
    // nothing happens.
    delete lstAttachments->currentItem();
    cmdRemove->setEnabled(lstAttachments->count() > 0);
}

bool frmemail::dosend()
{
    BW_SCOPE();
    const MailMessage m = message();
    // The message is checked before the settings, so no connection is tried for a missing
    // recipient or a vanished attachment.
    const QString problem = m.problem();
    if (!problem.isEmpty()) {
        prompt::messagebox(problem, tr("E-mail"), Icon::Exclamation);
        return false;
    }
    const EmailSettings settings = EmailSettings::load();
    if (!settings.isComplete()) {
        prompt::messagebox(tr("Please enter the mail server and the sender's address under Tools > "
                              "Configure E-mail Settings, or use \"Open in Mail Program\"."),
                           tr("E-mail"), Icon::Exclamation);
        return false;
    }
    // Disabled during the call so that a second click cannot send the message twice, then enabled
    // again for a retry.
    cmdSend->setEnabled(false);
    const bool sent = sendWithSettings(settings, m);
    cmdSend->setEnabled(true);
    if (!sent)
        return false;
    prompt::notice(tr("The message was sent."));
    accept();
    return true;
}

bool frmemail::domailprogram()
{
    // Neither problem() nor the SMTP settings are consulted, so a message without recipients can
    // be handed over and completed there.
    if (!handToDesktopMail(message()))
        return false;
    accept();
    return true;
}

} // namespace bw::output
