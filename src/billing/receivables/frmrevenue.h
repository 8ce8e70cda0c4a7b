#pragma once

#include "framework/base/frmbw.h"

#include <memory>

class QCheckBox;
class QSpinBox;

namespace bw {

namespace Ui {
class frmrevenue;
}

// "Revenue by Month": the year to report on and whether per client; the
// report goes to the preview, from where it is printed or saved.
class frmrevenue : public frmbw {
    Q_OBJECT
public:
    explicit frmrevenue(QWidget *parent = nullptr);
    ~frmrevenue() override;

    QSpinBox *yearbox() const;
    QCheckBox *perclientbox() const;
    // The report of the chosen year to the preview.
    void preview();

private:
    std::unique_ptr<Ui::frmrevenue> ui;
};

// Makes "frmrevenue" known to the launcher and the Tools menu's
// "Unpaid Invoices by Age" command known to the menu.
void registerreceivablesreports();

} // namespace bw
