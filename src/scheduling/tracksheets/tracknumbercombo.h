#pragma once

#include "framework/base/refreshing.h"

#include <QComboBox>
#include <QVariant>

namespace bw {

// The track number of a line: the numbers 1 to 128 to choose from, and any
// other number of up to three digits typed. Empty or 0 is no number.
class TrackNumberCombo : public QComboBox, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit TrackNumberCombo(QWidget *parent = nullptr);

    QVariant value() const;
    void setValue(const QVariant &value);

    QString cobjmode() const { return m_mode; }
    void setCobjmode(const QString &mode) { m_mode = mode; }
    QString controlsource() const;
    void setControlsource(const QString &source);

    void refreshself() override;

signals:
    void valueChanged();

private:
    QString m_mode = QStringLiteral("E");
    bool m_setting = false;
};

} // namespace bw
