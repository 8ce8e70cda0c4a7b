#pragma once

#include "txtbase.h"

namespace bw {

// A text box typed through a country format: phone numbers, postal codes,
// states. Without a format it is free text.
class MaskedEdit : public txtbase {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit MaskedEdit(QWidget *parent = nullptr);

    // An empty notation makes the box free text again (and ends upper-casing).
    void setFormat(const QString &notation, InputMask::Storage storage, bool upperCase = false);

    QString value() const { return maskedvalue(); }
    void setValue(const QString &value) { showvalue(value); }
    bool isEmpty() const { return value().isEmpty(); }

signals:
    // After every change of the value, typed or set.
    void valueChanged(const QString &value);

private:
    QString m_last;
};

} // namespace bw
