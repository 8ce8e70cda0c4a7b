#pragma once

#include "framework/base/frmbw.h"
#include "framework/binding/fieldsource.h"

namespace bw {

class cmdbase;
class txtbw;

// The general dialog that adds or edits the description of a lookup entry
// on its caller's open tables. OK commits the current row of the source's
// table and sets plOK; Cancel, Escape and the close box discard the row's
// pending changes (a row appended for Add New disappears).
class frmlookup : public frmbw {
    Q_OBJECT
public:
    frmlookup(DataSession *callerSession, const QString &source, QWidget *parent = nullptr);

    txtbw *txtLookup() const { return m_text; }
    cmdbase *cmdOK() const { return m_ok; }
    cmdbase *cmdCancel() const { return m_cancel; }

    bool ok();
    void cancel();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void discard();

    FieldSource m_source;
    txtbw *m_text;
    cmdbase *m_ok;
    cmdbase *m_cancel;
    bool m_done = false;
};

} // namespace bw
