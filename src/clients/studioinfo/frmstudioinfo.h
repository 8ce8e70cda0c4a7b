#pragma once

#include "clients/reference/studioinfoset.h"
#include "framework/base/frmbw.h"

#include <memory>

namespace bw {

class cbobw;
class cmdbase;
class MaskedEdit;
class txtbw;

namespace Ui {
class frmstudioinfo;
}

// The studio information screen: the studio's name, address and contact
// data. Its country is the program's default country gccountry, which
// follows the choice at once; the phone and postal-code boxes type through
// that country's formats.
class frmstudioinfo : public frmbw {
    Q_OBJECT
public:
    explicit frmstudioinfo(QWidget *parent = nullptr);
    ~frmstudioinfo() override;

    // False when the screen's tables could not be opened.
    bool loaded() const { return m_loaded; }

    StudioInfoSet &studioset() { return m_set; }
    txtbw *namebox() const;
    txtbw *contactbox() const;
    MaskedEdit *statebox() const;
    MaskedEdit *postcodebox() const;
    MaskedEdit *phonebox() const;
    cbobw *countrycombo() const;
    cmdbase *cmdOK() const;
    cmdbase *cmdCancel() const;

    // OK: the mandatory walk, then the studio row is stored; false (the
    // screen stays open) when either refused.
    Q_INVOKABLE bool dosave();

private:
    void countrychosen();
    // The box takes the format of `kind` for the studio's country.
    void applyformat(MaskedEdit *box, int kind);

    StudioInfoSet m_set;
    bool m_loaded = false;
    std::unique_ptr<Ui::frmstudioinfo> ui;
};

} // namespace bw
