#pragma once

#include "checkededit.h"

namespace bw {

// A month and day "MM/DD" without a year; the value keeps the slash.
class txtmonday : public CheckedEdit {
    Q_OBJECT
public:
    explicit txtmonday(QWidget *parent = nullptr);

    void displayerrmsg();

protected:
    TimeCheck check(const QString &shown) const override;
    void refuse() override { displayerrmsg(); }
};

} // namespace bw
