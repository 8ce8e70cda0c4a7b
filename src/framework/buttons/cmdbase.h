#pragma once

#include "buttonrole.h"

#include "framework/base/refreshing.h"

#include <QPushButton>

namespace bw {

// Every command button: its enabled and visible state follows its display
// mode (E enabled, D disabled, H hidden; any other letter turns into E on
// the next refresh). A button of a role carries the role's caption, access
// key, pictures, Escape and default action.
class cmdbase : public QPushButton, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(bw::ButtonRoles::Role role READ role WRITE setRole)
public:
    explicit cmdbase(QWidget *parent = nullptr);
    explicit cmdbase(ButtonRole role, QWidget *parent = nullptr);

    QString cobjmode() const { return m_mode; }
    void setCobjmode(const QString &mode) { m_mode = mode; }
    ButtonRole role() const { return m_role; }
    // Takes the role's caption, access key and pictures; a name given
    // before (the form's) is kept, else the button takes the role's name.
    void setRole(ButtonRole role);
    bool escape() const { return buttonstyle(m_role).escape; }
    // The picture and the one shown while disabled (empty: greyed).
    void setpicture(const QString &picture, const QString &disabledPicture = QString());

    void refresh();
    void refreshself() override;

protected:
    // The role's action on a click; screens connect their own to clicked().
    virtual void clickaction();
    // Calls `operation` on the nearest holder of the button that has it:
    // false when none has; `result` takes a true/false answer.
    bool callcontainer(const QString &operation, bool *result = nullptr);

private:
    ButtonRole m_role = ButtonRole::Plain;
    QString m_mode = QStringLiteral("E");
};

} // namespace bw
