#pragma once

#include "refreshing.h"

#include <QLineEdit>

namespace bw {

class NumberRule;

// The application's text box: display mode (default "E"), a bound field,
// and on to the next control once the last character it takes is typed.
class txtbw : public QLineEdit, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString value READ text WRITE setText NOTIFY valueChanged USER true)
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
    Q_PROPERTY(bool lnegative READ lnegative WRITE setLnegative)
public:
    explicit txtbw(QWidget *parent = nullptr);

    QString cobjmode() const { return m_mode; }
    void setCobjmode(const QString &mode) { m_mode = mode; }
    QString controlsource() const;
    void setControlsource(const QString &source);

    // A box bound to a number takes only numbers that fit the field; with
    // false here, no minus sign either (a length, a count).
    bool lnegative() const { return m_negative; }
    void setLnegative(bool allowed);

    void refresh();
    void refreshself() override;

signals:
    // After each edit by the user (not after a set).
    void valueChanged(const QString &text);

private:
    void movewhenfull();
    void applynumberrule();

    bool m_negative = true;

    QString m_mode = QStringLiteral("E");
    NumberRule *m_numbers = nullptr;
};

} // namespace bw
