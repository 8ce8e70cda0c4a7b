#pragma once

#include "framework/base/refreshing.h"

#include <QComboBox>

namespace bw {

// "AM" or "PM" beside a time on the 12-hour clock; no choice is the empty value.
class cboampm : public QComboBox, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit cboampm(QWidget *parent = nullptr);

    QString value() const { return currentIndex() < 0 ? QString() : currentText(); }
    // Text other than "AM" or "PM" leaves no choice.
    void setValue(const QString &value);
    bool isEmpty() const { return currentIndex() < 0; }

    QString cobjmode() const { return m_cobjmode; }
    void setCobjmode(const QString &mode) { m_cobjmode = mode; }
    QString controlsource() const;
    void setControlsource(const QString &source);

    void refreshself() override;

signals:
    void valueChanged(const QString &value);

private:
    QString m_cobjmode = QStringLiteral("E");
};

} // namespace bw
