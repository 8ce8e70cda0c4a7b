#pragma once

#include <QLabel>

namespace bw {

// The application's label: transparent, the form shows through.
class lblbw : public QLabel {
    Q_OBJECT
public:
    explicit lblbw(const QString &caption = QString(), QWidget *parent = nullptr);
};

} // namespace bw
