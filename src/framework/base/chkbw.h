#pragma once

#include <QCheckBox>

namespace bw {

// The application's check box: transparent, optionally bound; it has no
// display mode, so the mandatory walk never checks it.
class chkbw : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit chkbw(const QString &caption = QString(), QWidget *parent = nullptr);

    QString controlsource() const;
    void setControlsource(const QString &source);
};

} // namespace bw
