#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace bw::output {

struct MailMessage;

// The new-message window: recipients, subject, body with the signature,
// attachments shown and removable. Reads pcRecipients, pcSubject and
// pcAttachment when it opens. A message that could not be sent stays in
// the window for another try.
class frmemail : public QDialog {
    Q_OBJECT
public:
    explicit frmemail(QWidget *parent = nullptr);

    // The controls of the form, for the screen and its tests.

    QLineEdit *txtTo;
    QLineEdit *txtSubject;
    QPlainTextEdit *edtBody;
    QListWidget *lstAttachments;
    QPushButton *cmdRemove;
    QPushButton *cmdSend;
    QPushButton *cmdMailProgram;
    QPushButton *cmdCancel;

    MailMessage message() const;
    // Sends through SMTP; false (the user told why) when it did not go.
    bool dosend();
    bool domailprogram();

private:
    void removeAttachment();
};

} // namespace bw::output
