#pragma once

#include <QDate>
#include <QWidget>

class QLabel;

namespace bw {

class DateBox;

// A from/through pair of dates. An empty from date is no lower limit; an
// empty through date reads as 31 December 9999, so a range used in a query
// never lacks its upper limit.
class daterange : public QWidget {
    Q_OBJECT
public:
    explicit daterange(QWidget *parent = nullptr);
    ~daterange() override;

    QDate dfrom() const { return m_from; }
    void setDfrom(const QDate &date);
    // Fills an empty through date with 31 December 9999 first.
    QDate dthrough();
    void setDthrough(const QDate &date);

    DateBox *txtFrom() const { return m_fromBox; }
    DateBox *txtThrough() const { return m_throughBox; }

    // False, after telling the user, when the from date is later than the
    // through date; the focus is then on the from box.
    bool checkdates();

signals:
    // One of the boxes was checked on leaving; screens reload on it.
    void validated();

private:
    QDate m_from;
    QDate m_through;
    QLabel *m_fromLabel;
    QLabel *m_throughLabel;
    DateBox *m_fromBox;
    DateBox *m_throughBox;
};

} // namespace bw
