#pragma once

#include <QCheckBox>

namespace bw {

// The application's check box: transparent, optionally bound; it has no
// display mode, so the mandatory walk never checks it.
class chkbw : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(bool value READ isChecked WRITE setChecked NOTIFY valueChanged USER true)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit chkbw(QWidget *parent = nullptr);
    explicit chkbw(const QString &caption, QWidget *parent = nullptr);

    QString controlsource() const;
    void setControlsource(const QString &source);

signals:
    void valueChanged(bool checked);
};

} // namespace bw
