#pragma once

#include "framework/base/frmbw.h"

namespace bw {

class cbobw;
class chkbw;
class cmdbase;
class txtbw;

// "Invoice Item Details": the current inv_item row of the caller's open
// tables, opened by the item combos. OK and Save/New commit the row and set
// plOK; Cancel and the close box discard its pending changes.
class frminvitem : public frmbw {
    Q_OBJECT
public:
    frminvitem(DataSession *callerSession, const QString &source, QWidget *parent = nullptr);
    ~frminvitem() override;

    txtbw *descriptionbox() const { return m_description; }
    cbobw *typecombo() const { return m_type; }
    txtbw *pricebox() const { return m_price; }
    chkbw *creditbox() const { return m_credit; }
    cmdbase *cmdOK() const { return m_ok; }
    cmdbase *cmdCancel() const { return m_cancel; }
    cmdbase *cmdSaveNew() const { return m_savenew; }

    Q_INVOKABLE bool dosave();
    // After a save by Save/New: a new empty item, the focus on its description.
    Q_INVOKABLE void donew();
    bool ok();
    void cancel();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void discard();

    txtbw *m_description;
    cbobw *m_type;
    txtbw *m_price;
    chkbw *m_credit;
    cmdbase *m_ok;
    cmdbase *m_cancel;
    cmdbase *m_savenew;
    bool m_openedTypes = false;
    bool m_done = false;
};

// Makes the dialog known to lookup combos as "frminvitem".
void registerinvitemdialog();

} // namespace bw
