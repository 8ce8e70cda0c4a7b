#pragma once

#include "framework/base/frmbw.h"
#include "framework/binding/fieldsource.h"

#include <memory>

namespace bw {

class cmdbase;
class txtbw;

namespace Ui {
class frmlookup;
}

// The general dialog that adds or edits the description of a lookup entry
// on its caller's open tables. OK commits the current row of the source's
// table and sets plOK; Cancel, Escape and the close box discard the row's
// pending changes (a row appended for Add New disappears).
class frmlookup : public frmbw {
    Q_OBJECT
public:
    frmlookup(DataSession *callerSession, const QString &source, QWidget *parent = nullptr);
    ~frmlookup() override;

    txtbw *txtLookup() const;
    cmdbase *cmdOK() const;
    cmdbase *cmdCancel() const;

    bool ok();
    void cancel();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void discard();

    FieldSource m_source;
    std::unique_ptr<Ui::frmlookup> ui;
    bool m_done = false;
};

} // namespace bw
