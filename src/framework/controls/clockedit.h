#pragma once

#include "checkededit.h"

#include <QTime>

namespace bw {

// The time part of the date-and-time picker: hh:mm:ss on the 24-hour clock.
class ClockEdit : public CheckedEdit {
    Q_OBJECT
public:
    explicit ClockEdit(QWidget *parent = nullptr);

    QTime time() const;
    void setTime(const QTime &time);

protected:
    TimeCheck check(const QString &shown) const override;
    void refuse() override;
};

} // namespace bw
