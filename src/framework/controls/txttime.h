#pragma once

#include "checkededit.h"

namespace bw {

// A time of day typed as four digits in the mask "99:99". On a 12-hour
// clock the AM/PM part is kept by another control.
class txttime : public CheckedEdit {
    Q_OBJECT
    Q_PROPERTY(bool lstripcolon READ lstripcolon WRITE setLstripcolon)
    Q_PROPERTY(bool l24hrformat READ l24hrformat WRITE setL24hrformat)
public:
    explicit txttime(QWidget *parent = nullptr);

    // True: the value is hhmm, the colon shown by the mask only; false: hh:mm.
    bool lstripcolon() const { return m_stripColon; }
    void setLstripcolon(bool strip);
    // True: hours 00 to 23; false: 00 to 12.
    bool l24hrformat() const { return m_twentyFourHour; }
    void setL24hrformat(bool twentyFourHour) { m_twentyFourHour = twentyFourHour; }

protected:
    TimeCheck check(const QString &shown) const override;
    void refuse() override;

private:
    bool m_stripColon = true;
    bool m_twentyFourHour = true;
};

} // namespace bw
