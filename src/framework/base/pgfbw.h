#pragma once

#include <QTabWidget>

namespace bw {

class pgbw;

// A page frame whose pages are editing pages. Leaving an edit page runs
// its change check; a false result keeps the page active. The page that
// becomes active is refreshed.
class pgfbw : public QTabWidget {
    Q_OBJECT
public:
    explicit pgfbw(QWidget *parent = nullptr);

    pgbw *addpage(const QString &caption);
    pgbw *page(int index) const;
    pgbw *activepage() const;
    int activepageindex() const { return m_active; }
    // Switches to the page; false when the page being left refused.
    bool setactivepage(int index);
    bool setactivepage(pgbw *page);

private:
    void changed(int index);

    int m_active = -1;
    bool m_restoring = false;
};

} // namespace bw
