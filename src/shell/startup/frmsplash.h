#pragma once

#include <QWidget>

namespace bw {

// The splash screen: the program's name, picture and version, shown
// centred on the desktop while start-up runs.
class frmsplash : public QWidget {
    Q_OBJECT
public:
    explicit frmsplash(QWidget *parent = nullptr);

    static QString versionText();
    // Shows the splash centred on the desktop.
    void open();
    // Holds start-up until the clock, read in whole seconds, has passed the
    // moment of opening by more than one second: one to two seconds.
    void holdUntilSeen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 m_openedAt = 0; // whole seconds
};

} // namespace bw
