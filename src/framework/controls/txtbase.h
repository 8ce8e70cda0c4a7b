#pragma once

#include "framework/base/refreshing.h"
#include "framework/masks/inputmask.h"

#include <QLineEdit>

namespace bw {

// The text box every entry box derives from: it selects its whole text when
// it gets the focus, shows values through an input mask, and runs its entry
// check when the user leaves it, keeping the focus while the check refuses.
class txtbase : public QLineEdit, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit txtbase(QWidget *parent = nullptr);

    // The display mode letter read by the display-mode refresh; empty leaves
    // the look alone.
    QString cobjmode() const { return m_cobjmode; }
    void setCobjmode(const QString &mode) { m_cobjmode = mode; }
    // The bound field "table.field"; empty: unbound.
    QString controlsource() const;
    void setControlsource(const QString &source);

    // Installs a mask (a free mask removes it); the shown value is kept.
    void setinputmask(const InputMask &mask);
    const InputMask &inputmask() const { return m_mask; }

    // The check that leaving the box runs; false keeps the focus in the box.
    virtual bool validateentry() { return true; }

    // Applies the display mode; without one the look is left alone.
    void refreshself() override;

protected:
    // Shows a stored value through the mask. A value that does not fit the
    // mask is shown as it is, without the mask, so that nothing is lost.
    void showvalue(const QString &stored);
    // The stored value for the text now in the box.
    QString maskedvalue() const;
    // The text as shown, blanks of untyped positions included.
    QString shownText() const;

    // Enter takes the entry as leaving does, so that a default button it
    // triggers sees the checked value; a refused entry keeps the key.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    InputMask m_mask;
    bool m_unmasked = false;
    QString m_cobjmode;
};

} // namespace bw
