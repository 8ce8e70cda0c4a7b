/*
 * Prints the three pages of the clients form through their own doprint() and checks the text read
 * back from the PDF. A Studio comes first in each test: it points the application's folders into
 * the test's data folder and stores the studio's name and one client. Then a scripted prompter is
 * set up to take the form's questions, and only then is the form built. The checks look for stored
 * values, their order and a total, not for the layout on the paper.
 */
#include "scheduling/schedfixture.h"

#include "support/printedpdf.h"

#include "clients/clients/clientdetailspage.h"
#include "clients/clients/clientlistpage.h"
#include "clients/clients/clientsessionspage.h"
#include "clients/clients/frmclients.h"
#include "data/cursor/cursor.h"
#include "framework/base/pgfbw.h"
#include "framework/context/contextvalues.h"
#include "output/engine/shippedlayouts.h"

using namespace bw;

namespace {

struct Studio {
    test::StudioData data;
    // Members are initialised in the order they are declared, so data must stay above band, whose
    // initialiser already adds a row through it.
    qint64 band = data.add(QStringLiteral("artist"), {{QStringLiteral("artist_nme"), QStringLiteral("The Band")},
                                                     {QStringLiteral("first_nme"), QStringLiteral("Ann")},
                                                     {QStringLiteral("last_nme"), QStringLiteral("Lee")},
                                                     {QStringLiteral("ctry_cde"), QStringLiteral("US")},
                                                     {QStringLiteral("memb_txt"), QStringLiteral("Ann, Bo and Cy")}});
    Studio()
    {
        // The layouts as start-up puts them into a working folder.
        appFolders().reptpath = data.filePath(QStringLiteral("reports"));
        QString error;
        // A failed install only warns and the test goes on, so look for this text in the log when
        // a page prints nothing.
        if (!output::shippedlayouts::install(appFolders().reptpath, &error))
            qWarning("%s", qPrintable(error));
        appFolders().custpath = data.filePath(QStringLiteral("custom"));
        appFolders().pdfspath = data.folder();
        data.add(QStringLiteral("studio_info"), {{QStringLiteral("studio_nme"), QStringLiteral("Brindle Sound Rooms")}});
    }
};

} // namespace

class tst_clientprint : public QObject {
    Q_OBJECT
private slots:
    void listOfEveryClient();
    void detailsAsShown();
    void sessionsWithTotal();
};

void tst_clientprint::listOfEveryClient()
{
    Studio s;
    // Stored after "The Band" but expected before it in print. Byte order would put "T" (84)
    // before "a" (97), so the check below holds only if the list is sorted without regard to case.
    s.data.client(QStringLiteral("alpha act"), QStringLiteral("Max"), QStringLiteral("Roe"));
    ScopedScriptedPrompter prompter;
    frmclients form;
    const QString text = test::printedPdfText([&] { form.listpage()->doprint(); });
    // If nothing was printed, the first question asked is shown as the reason; value(0) gives an
    // empty message when there was none.
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    QVERIFY(text.contains(QStringLiteral("Client List")));
    QVERIFY(text.contains(QStringLiteral("Brindle Sound Rooms")));
    QVERIFY(text.indexOf(QStringLiteral("alpha act")) < text.indexOf(QStringLiteral("The Band")));
    QVERIFY(text.contains(QStringLiteral("Max Roe")));
    // Printing must close its work cursor again in the form's own session.
    QVERIFY(!form.datasession()->isOpen(QStringLiteral("tmpPrint")));
}

void tst_clientprint::detailsAsShown()
{
    Studio s;
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    // The client's key is put into the context before the form is constructed.
    scope.declare(cv::piArtist, s.band);
    frmclients form;
    // Printed as the screen shows it, the unsaved change too.
    form.clientset().clients()->setValue(QStringLiteral("genre_dsc"), QStringLiteral("Swamp pop"));
    const QString text = test::printedPdfText([&] { form.detailspage()->doprint(); });
    QVERIFY(text.contains(QStringLiteral("Client Details")));
    QVERIFY(text.contains(QStringLiteral("The Band")));
    QVERIFY(text.contains(QStringLiteral("Ann, Bo and Cy")));
    QVERIFY(text.contains(QStringLiteral("Swamp pop")));
}

void tst_clientprint::sessionsWithTotal()
{
    Studio s;
    const qint64 type = s.data.sessionType(QStringLiteral("Tracking"));
    s.data.session(s.band, type, QDate(2026, 3, 2), QStringLiteral("11:00"), QStringLiteral("AM"),
                   {{QStringLiteral("sess_qty"), 2}, {QStringLiteral("sess_dsc"), QStringLiteral("Drums")}});
    // By the text of the time alone "01:00" would come before "11:00" and Bass before Drums. The
    // checks want the order of the clock, 11 AM and then 1 PM.
    s.data.session(s.band, type, QDate(2026, 3, 2), QStringLiteral("01:00"), QStringLiteral("PM"),
                   {{QStringLiteral("sess_qty"), 3}, {QStringLiteral("sess_dsc"), QStringLiteral("Bass")}});
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    scope.declare(cv::piArtist, s.band);
    frmclients form;
    form.show();
    // Queued before the page is activated, as the scripted prompter can only give answers it
    // already holds.
    prompter.queue(Answer::No);
    QVERIFY(form.pages()->setactivepage(form.sessionspage()));
    const QString text = test::printedPdfText([&] { form.sessionspage()->doprint(); });
    QVERIFY(text.contains(QStringLiteral("Client Sessions")));
    QVERIFY(text.indexOf(QStringLiteral("Drums")) < text.indexOf(QStringLiteral("Bass")));
    QVERIFY(text.indexOf(QStringLiteral("Bass")) < text.indexOf(QStringLiteral("Total Hours")));
    // The quantities 2 and 3 of the two sessions, added up and printed with two decimals.
    QVERIFY(text.contains(QStringLiteral("5.00")));
}

QTEST_MAIN(tst_clientprint)
#include "tst_clientprint.moc"
