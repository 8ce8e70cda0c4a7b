#pragma once

#include "refreshing.h"

#include <QLineEdit>

namespace bw {

// The application's text box: display mode (default "E"), a bound field,
// and on to the next control once the last character it takes is typed.
class txtbw : public QLineEdit, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit txtbw(QWidget *parent = nullptr);

    QString cobjmode() const { return m_mode; }
    void setCobjmode(const QString &mode) { m_mode = mode; }
    QString controlsource() const;
    void setControlsource(const QString &source);

    void refresh();
    void refreshself() override;

private:
    void movewhenfull();

    QString m_mode = QStringLiteral("E");
};

} // namespace bw
