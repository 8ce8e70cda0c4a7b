#pragma once

#include <QObject>
#include <QString>

namespace bw {

class gengrid;

// The header of a sortable grid column: a click orders the listed table by
// the tag `csortorder`, ascending or descending by `csortdir`; a click that
// repeats the active order reverses it. Each header keeps its own direction.
class dalm_header : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString csortorder READ csortorder WRITE setCsortorder)
    Q_PROPERTY(QString csortdir READ csortdir WRITE setCsortdir)
public:
    dalm_header(gengrid *grid, int column);

    QString csortorder() const { return m_order; }
    void setCsortorder(const QString &tag) { m_order = tag; }
    // "A" ascending or "D" descending: the direction of the next sort.
    QString csortdir() const { return m_dir; }
    void setCsortdir(const QString &dir) { m_dir = dir; }
    int column() const { return m_column; }

    void click();

private:
    gengrid *m_grid;
    int m_column;
    QString m_order;
    QString m_dir = QStringLiteral("A");
};

} // namespace bw
