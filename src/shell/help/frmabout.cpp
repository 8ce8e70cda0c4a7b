/*
 * Fills the About dialog once, in the constructor, from the class's constants, the given date and
 * the application's version. The OK button and pressescape both end in closeform. The year and
 * version texts come from static methods that need no window.
 */
#include "frmabout.h"

#include "ui_frmabout.h"

#include "framework/pictures/pictures.h"

#include <QCoreApplication>
#include <QPushButton>

namespace bw {

frmabout::frmabout(QWidget *parent, const QDate &today)
    : genform(parent)
    , ui(std::make_unique<Ui::frmabout>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmabout"));
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("About %1").arg(QLatin1String(cappname)));
    const QIcon icon = picture(QStringLiteral("lightbulb.ico"));
    setWindowIcon(icon);
    ui->imgicon->setPixmap(icon.pixmap(64, 64));

    QFont big = ui->lblappname->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    ui->lblappname->setFont(big);
    ui->lblappname->setText(QLatin1String(cappname));
    ui->lblcopyright->setText(yearnotice(today.year()));
    ui->lblcompany->setText(QLatin1String(ccompanyname));
    ui->lblweburl->setText(QLatin1String(cweburl));
    ui->lblversion->setText(versiontext(QCoreApplication::applicationVersion()));
    ui->lblcredit->setText(QLatin1String(ciconcredit));
    ui->lbliconurl->setText(QLatin1String(ciconurl));
    connect(ui->cmdok, &QPushButton::clicked, this, &xfrm::closeform);
    // Taken after the texts are set, so that the minimum size has room for them.
    setMinimumSize(sizeHint());
}

// Defined here because unique_ptr needs the complete Ui::frmabout to delete it, and the header
// merely declares that type.
frmabout::~frmabout() = default;

QString frmabout::yearnotice(int thisyear)
{
    // A clock set to 2010 still gives the single year 2012 and not a range that runs backwards.
    const QString years = thisyear > nyearreleased
        ? QStringLiteral("%1–%2").arg(nyearreleased).arg(thisyear)
        : QString::number(nyearreleased);
    return tr("Copyright © %1 %2").arg(years, QLatin1String(ccompanyname));
}

QString frmabout::versiontext(const QString &version)
{
    return version.trimmed().isEmpty() ? QString() : tr("Version ") + version.trimmed();
}

void frmabout::pressescape()
{
    closeform();
}

lblhotlink *frmabout::weblink() const
{
    return ui->lblweburl;
}

lblhotlink *frmabout::iconlink() const
{
    return ui->lbliconurl;
}

} // namespace bw
