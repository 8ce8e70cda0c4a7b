/*
 * Joins two date boxes into a from/through range and keeps their accepted dates in m_from and
 * m_through. The members follow the boxes: a setter writes to its box, whose valueChanged handler
 * then stores the date. An accepted entry in either box is passed on as the one validated signal.
 */
#include "daterange.h"

#include "datebox.h"
#include "daterules.h"

#include "data/core/prompt.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace bw {

daterange::daterange(QWidget *parent)
    : QWidget(parent), m_through(QDate::currentDate()),
      m_fromLabel(new QLabel(QCoreApplication::translate("bw::daterange", "From Date:"), this)),
      m_throughLabel(new QLabel(QCoreApplication::translate("bw::daterange", "Through Date:"), this)),
      m_fromBox(new DateBox(this)), m_throughBox(new DateBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fromLabel);
    layout->addWidget(m_fromBox);
    layout->addSpacing(12);
    layout->addWidget(m_throughLabel);
    layout->addWidget(m_throughBox);
    m_fromLabel->setBuddy(m_fromBox);
    m_throughLabel->setBuddy(m_throughBox);
    // Done before the handlers are connected; m_through already holds today, so box and member
    // agree from the start.
    m_throughBox->setValue(m_through);

    connect(m_fromBox, &DateBox::valueChanged, this, [this](const QDate &d) { m_from = d; });
    connect(m_throughBox, &DateBox::valueChanged, this, [this](const QDate &d) { m_through = d; });
    connect(m_fromBox, &DateBox::validated, this, &daterange::validated);
    connect(m_throughBox, &DateBox::validated, this, &daterange::validated);
}

// The boxes may report a last check while the range is taken down.
daterange::~daterange()
{
    disconnect(m_fromBox, nullptr, this, nullptr);
    disconnect(m_throughBox, nullptr, this, nullptr);
}

void daterange::setDfrom(const QDate &date)
{
    m_fromBox->setValue(date);
}

void daterange::setDthrough(const QDate &date)
{
    m_throughBox->setValue(date);
}

QDate daterange::dthrough()
{
    // Filling the box makes it emit valueChanged, and the handler connected in the constructor
    // stores the date in m_through before setValue returns.
    if (!m_through.isValid())
        m_throughBox->setValue(daterules::lastdate());
    return m_through;
}

bool daterange::checkdates()
{
    // Reading the upper end this way also fills a blank through box. Equal dates pass, as a range
    // of one day.
    const QDate through = dthrough();
    if (m_from.isValid() && m_from > through) {
        prompt::messagebox(QCoreApplication::translate("bw::daterange", "From Date cannot be greater than To Date."),
                           QCoreApplication::translate("bw::daterange", "Problem With Dates"), Icon::Exclamation, Buttons::Ok);
        m_fromBox->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

} // namespace bw
