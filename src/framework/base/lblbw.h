#pragma once

#include <QLabel>

namespace bw {

// The application's label: transparent, the form shows through.
class lblbw : public QLabel {
    Q_OBJECT
public:
    explicit lblbw(QWidget *parent = nullptr);
    explicit lblbw(const QString &caption, QWidget *parent = nullptr);
};

} // namespace bw
