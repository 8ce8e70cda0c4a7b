#include "output/email/frmemail.h"

#include "data/core/callstack.h"
#include "data/core/prompt.h"
#include "framework/context/contextvalues.h"
#include "output/email/desktopmail.h"
#include "output/email/emailsettings.h"
#include "output/email/mailmessage.h"
#include "output/email/sendwithsettings.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bw::output {

frmemail::frmemail(QWidget *parent)
    : QDialog(parent)
    , txtTo(new QLineEdit(this))
    , txtSubject(new QLineEdit(this))
    , edtBody(new QPlainTextEdit(this))
    , lstAttachments(new QListWidget(this))
    , cmdRemove(new QPushButton(QStringLiteral("&Remove Attachment"), this))
    , cmdSend(new QPushButton(QStringLiteral("&Send"), this))
    , cmdMailProgram(new QPushButton(QStringLiteral("Open in &Mail Program"), this))
    , cmdCancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("frmemail"));
    setWindowTitle(QStringLiteral("New Message"));
    setModal(true);
    resize(640, 480);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("To:"), txtTo);
    form->addRow(QStringLiteral("Subject:"), txtSubject);
    auto *attachmentRow = new QHBoxLayout;
    attachmentRow->addWidget(lstAttachments, 1);
    attachmentRow->addWidget(cmdRemove, 0, Qt::AlignTop);
    lstAttachments->setMaximumHeight(80);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdMailProgram);
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Attachments:"), this));
    layout->addLayout(attachmentRow);
    layout->addWidget(edtBody, 1);
    layout->addLayout(buttons);
    cmdSend->setDefault(true);

    txtTo->setText(context::text(QStringLiteral("pcRecipients")));
    txtSubject->setText(context::text(QStringLiteral("pcSubject")));
    const QString attachment = context::text(QStringLiteral("pcAttachment"));
    if (!attachment.isEmpty()) {
        auto *item = new QListWidgetItem(QFileInfo(attachment).fileName(), lstAttachments);
        item->setData(Qt::UserRole, attachment);
        item->setToolTip(attachment);
    }
    const QString signature = EmailSettings::load().signature;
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
    delete lstAttachments->currentItem();
    cmdRemove->setEnabled(lstAttachments->count() > 0);
}

bool frmemail::dosend()
{
    BW_SCOPE();
    const MailMessage m = message();
    const QString problem = m.problem();
    if (!problem.isEmpty()) {
        prompt::messagebox(problem, QStringLiteral("E-mail"), Icon::Exclamation);
        return false;
    }
    const EmailSettings settings = EmailSettings::load();
    if (!settings.isComplete()) {
        prompt::messagebox(QStringLiteral("Please enter the mail server and the sender's address under Tools > "
                                          "Configure E-mail Settings, or use \"Open in Mail Program\"."),
                           QStringLiteral("E-mail"), Icon::Exclamation);
        return false;
    }
    cmdSend->setEnabled(false);
    const bool sent = sendWithSettings(settings, m);
    cmdSend->setEnabled(true);
    if (!sent)
        return false;
    prompt::notice(QStringLiteral("The message was sent."));
    accept();
    return true;
}

bool frmemail::domailprogram()
{
    if (!handToDesktopMail(message()))
        return false;
    accept();
    return true;
}

} // namespace bw::output
