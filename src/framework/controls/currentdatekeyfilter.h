#pragma once

#include <QObject>

namespace bw {

// Installed on the application: F3 fills the current date (or date and
// time) into the field that has the focus; elsewhere the key goes on as usual.
class CurrentDateKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit CurrentDateKeyFilter(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace bw
