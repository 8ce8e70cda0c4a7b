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
    InvItemCombo(std::function<bool()> billable, QWidget *parent = nullptr);
    void showmenu() override;
    void refreshself() override;

private:
    std::function<bool()> m_billable;
};

} // namespace bw
