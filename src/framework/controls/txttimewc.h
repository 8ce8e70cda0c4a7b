#pragma once

#include "checkededit.h"

namespace bw {

// A 24-hour time of day in the mask "99:99"; the value always keeps the colon.
class txttimewc : public CheckedEdit {
    Q_OBJECT
public:
    explicit txttimewc(QWidget *parent = nullptr);

protected:
    TimeCheck check(const QString &shown) const override;
    void refuse() override;
};

} // namespace bw
