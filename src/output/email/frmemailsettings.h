#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace bw::output {

struct EmailSettings;

// The e-mail settings window: SMTP server, port, security, user name and
// password (kept in the desktop keyring), sender, signature and a button
// that sends a test message to the sender.
class frmemailsettings : public QDialog {
    Q_OBJECT
public:
    explicit frmemailsettings(QWidget *parent = nullptr);

    QLineEdit *txtServer;
    QSpinBox *spnPort;
    QComboBox *cboSecurity;
    QLineEdit *txtUser;
    QLineEdit *txtPassword;
    QLineEdit *txtSenderName;
    QLineEdit *txtSenderAddress;
    QPlainTextEdit *edtSignature;
    QSpinBox *spnConnectTimeout;
    QSpinBox *spnIdleTimeout;
    QPushButton *cmdTest;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    EmailSettings settings() const;
    // Saves the settings and a newly typed password; false when refused.
    bool dosave();
    bool dotest();

private:
    void securityChosen(int index);
    bool keepPassword(const EmailSettings &s);
};

} // namespace bw::output
