#pragma once

#include "framework/base/refreshing.h"

#include <QFrame>

namespace bw {

class cmdbase;
class Cursor;

// The record navigator: First, Previous, Next and Last over one open table
// or cursor of the screen, emitting `beforeskip` before each move (a
// receiver may stop it) and `afterskip` after it; its buttons enable
// themselves by position.
class cntnav : public QFrame, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString ccursor READ ccursor WRITE setCcursor)
    Q_PROPERTY(QString centity READ centity WRITE setCentity)
public:
    enum Direction { First = 1, Previous = 2, Next = 3, Last = 4 };

    explicit cntnav(QWidget *parent = nullptr);

    QString ccursor() const { return m_cursor; }
    void setCcursor(const QString &alias) { m_cursor = alias; }
    QString centity() const { return m_entity; }
    // The word for one row in the tool tips ("Move to the next session").
    void setCentity(const QString &entity);
    bool lfirstrec() const { return m_firstrec; }
    bool llastrec() const { return m_lastrec; }

    cmdbase *cmdFirst() const { return m_buttons[0]; }
    cmdbase *cmdprevious() const { return m_buttons[1]; }
    cmdbase *cmdnext() const { return m_buttons[2]; }
    cmdbase *cmdlast() const { return m_buttons[3]; }

    // Moves by direction (1 first, 2 previous, 3 next, 4 last).
    void navigate(int direction);
    bool checkcursor() const;
    void refresh();
    void refreshself() override;

signals:
    // Before each move: a receiver that sets `*proceed` to false stops it.
    void beforeskip(bool *proceed);
    // After each move; without a receiver the navigator refreshes its page.
    void afterskip();

private:
    Cursor *cursor() const;

    QString m_cursor;
    QString m_entity = QStringLiteral("record");
    bool m_firstrec = false;
    bool m_lastrec = false;
    bool m_begin = false; // the last move ran into the begin marker
    cmdbase *m_buttons[4] = {};
};

} // namespace bw
