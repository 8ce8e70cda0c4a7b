#pragma once

#include "rowediting.h"
#include "xfrm.h"

namespace bw {

// The plain form: the editing operations of a page on the form's own
// `calias`, with a mandatory walk that checks bound controls only.
class genform : public xfrm, public RowEditing {
    Q_OBJECT
    Q_PROPERTY(QString calias READ calias WRITE setCalias)
public:
    explicit genform(QWidget *parent = nullptr, DataSession *shared = nullptr);

    Q_INVOKABLE virtual void donew() { newrow(); }
    Q_INVOKABLE virtual bool dosave() { return saverow(); }
    Q_INVOKABLE virtual void dorevert() { revertrow(); }
    Q_INVOKABLE virtual void dodelete() { deleterow(); }
    Q_INVOKABLE virtual bool validateform();
    bool chkmandatory(QObject *start = nullptr);

protected:
    DataSession *editsession() const override { return datasession(); }
    void editrefresh() override { refresh(); }
    bool editvalidate() override { return validateform(); }
};

} // namespace bw
