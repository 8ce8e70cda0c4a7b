/*
 * Shows the shipped release notes as plain text in a window of its own. openanother() gets the
 * path from help::releasenotesfile() and passes it to the constructor, which reads the file once;
 * the form then goes into the launcher's MDI area, or stands alone when there is none. The OK
 * button and pressescape() both end in closeform().
 */
#include "frmreleasenotes.h"

#include "shippedfiles.h"

#include "ui_frmreleasenotes.h"

#include "framework/launcher/launcher.h"
#include "framework/pictures/pictures.h"

#include <QFile>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace bw {

frmreleasenotes::frmreleasenotes(const QString &file, QWidget *parent)
    : genform(parent)
    , ui(std::make_unique<Ui::frmreleasenotes>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmreleasenotes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Release Notes"));
    setWindowIcon(picture(QStringLiteral("lightbulb.ico")));
    ui->edtnotes->setFont(notesfont());
    QFile notes(file);
    // An empty path or a file that does not open is passed over without a message, and the window
    // still appears.
    if (!file.isEmpty() && notes.open(QIODevice::ReadOnly))
        ui->edtnotes->setPlainText(QString::fromUtf8(notes.readAll()));
    connect(ui->cmdok, &QPushButton::clicked, this, &xfrm::closeform);
}

frmreleasenotes::~frmreleasenotes() = default;

QFont frmreleasenotes::notesfont()
{
    const QString courier = QStringLiteral("Courier New");
    QFont font = QFontDatabase::hasFamily(courier) ? QFont(courier)
                                                    : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

frmreleasenotes *frmreleasenotes::openanother()
{
    // Nobody here keeps the form: WA_DeleteOnClose frees it, so the returned pointer is good only
    // until the window closes.
    auto *form = new frmreleasenotes(help::releasenotesfile());
    if (QMdiArea *host = Launcher::instance().host()) {
        // Read before addSubWindow(), because the MDI area may resize the form.
        const QSize designed = form->size();
        QMdiSubWindow *sub = host->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(form->windowIcon());
        sub->show();
        // Adds the frame to the designed size: a form of 500x300 in a child window of 508x330 has
        // an 8x30 frame, so a design of 600x400 gives 608x430.
        sub->resize(designed + (sub->size() - form->size()));
        host->setActiveSubWindow(sub);
    } else {
        form->show();
    }
    return form;
}

QPlainTextEdit *frmreleasenotes::notes() const
{
    return ui->edtnotes;
}

void frmreleasenotes::pressescape()
{
    closeform();
}

} // namespace bw
