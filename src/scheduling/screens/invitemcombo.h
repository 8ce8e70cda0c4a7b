#pragma once

#include "framework/lookup/cboaed.h"

#include <functional>

namespace bw {

// "Invoice Item Type:" of a time entry: the charge items, mandatory while
// the entry is billable and read-only otherwise. Its add, edit and delete
// menu acts on the item shown.
class InvItemCombo : public cboaed {
    Q_OBJECT
public:
    explicit InvItemCombo(QWidget *parent = nullptr);
    // Whether the entry is billable now.
    void setbillable(std::function<bool()> billable) { m_billable = std::move(billable); }
    void showmenu() override;
    void refreshself() override;

private:
    std::function<bool()> m_billable;
};

} // namespace bw
