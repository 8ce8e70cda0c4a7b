#pragma once

#include "xfrm.h"

namespace bw {

// The plain form: the editing operations of a page on the form's own
// `calias`, with a mandatory walk that checks bound controls only.
class genform : public xfrm {
    Q_OBJECT
    Q_PROPERTY(QString calias READ calias WRITE setCalias)
public:
    explicit genform(QWidget *parent = nullptr, DataSession *shared = nullptr);

    QString calias() const { return m_calias; }
    void setCalias(const QString &alias) { m_calias = alias; }

    Q_INVOKABLE virtual void donew();
    Q_INVOKABLE virtual bool dosave();
    Q_INVOKABLE virtual void dorevert();
    Q_INVOKABLE virtual void dodelete();
    Q_INVOKABLE virtual bool validateform();
    bool chkmandatory(QObject *start = nullptr);

private:
    QString m_calias;
};

} // namespace bw
