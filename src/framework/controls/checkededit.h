#pragma once

#include "timerules.h"
#include "txtbase.h"

namespace bw {

// A masked box whose value is taken only when the user leaves it and the
// typed text passes the box's check; the time and month/day boxes are built
// on it. While the user types, value() keeps the value last taken.
class CheckedEdit : public txtbase {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit CheckedEdit(QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    bool isEmpty() const { return m_value.isEmpty(); }

    // Checks the text as shown: an accepted text is normalised and taken;
    // a refused one is told to the user, the box reset to its blank mask and the
    // value emptied.
    bool validateentry() override;

signals:
    // After every change of the value, set or taken on leaving.
    void valueChanged(const QString &value);

protected:
    virtual TimeCheck check(const QString &shown) const = 0;
    // Tells the user why the entry was refused.
    virtual void refuse() = 0;

private:
    void take(const QString &value);

    QString m_value;
};

} // namespace bw
