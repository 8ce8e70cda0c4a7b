#pragma once

#include "framework/base/frmbw.h"

#include <memory>

namespace bw {

class cbobw;
class chkbw;
class cmdbase;
class txtbw;

namespace Ui {
class frminvitem;
}

// "Invoice Item Details": the current inv_item row of the caller's open
// tables, opened by the item combos. OK and Save/New commit the row and set
// plOK; Cancel and the close box discard its pending changes.
class frminvitem : public frmbw {
    Q_OBJECT
public:
    frminvitem(DataSession *callerSession, const QString &source, QWidget *parent = nullptr);
    ~frminvitem() override;

    txtbw *descriptionbox() const;
    cbobw *typecombo() const;
    txtbw *pricebox() const;
    chkbw *creditbox() const;
    cmdbase *cmdOK() const;
    cmdbase *cmdCancel() const;
    cmdbase *cmdSaveNew() const;

    Q_INVOKABLE bool dosave();
    // After a save by Save/New: a new empty item, the focus on its description.
    Q_INVOKABLE void donew();
    bool ok();
    void cancel();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void discard();

    std::unique_ptr<Ui::frminvitem> ui;
    bool m_openedTypes = false;
    bool m_done = false;
};

// Makes the dialog known to lookup combos as "frminvitem".
void registerinvitemdialog();

} // namespace bw
