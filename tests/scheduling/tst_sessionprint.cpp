/*
 * Prints the session list and the details of one session from the sessions form and searches the
 * text of the resulting PDF. A test first stores its rows through Studio, then builds the form,
 * which loads its sessions as it is constructed, and runs doprint() inside printedPdfText(). The
 * prompter is in place before the form, so that a message is recorded and can explain an empty
 * print.
 */
#include "schedfixture.h"

#include "support/printedpdf.h"
#include "support/workinglayouts.h"

#include "framework/context/contextvalues.h"
#include "output/engine/shippedlayouts.h"
#include "output/print/outputhooks.h"
#include "scheduling/screens/frmsessions.h"
#include "scheduling/screens/sessiondetailspage.h"
#include "scheduling/screens/sessionlistpage.h"

#include <QFile>

using namespace bw;

namespace {

// A studio with one client, one session type, the print layouts and its own name. data is declared
// first because the other members are initialised through it.
struct Studio {
    test::StudioData data;
    qint64 band = data.client(QStringLiteral("The Band"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    qint64 tracking = data.sessionType(QStringLiteral("Tracking"), QStringLiteral("tracking.png"));
    Studio()
    {
        // Put into the fixture's folder before a test builds the form and prints from it.
        test::installLayouts(data.folder());
        data.add(QStringLiteral("studio_info"), {{QStringLiteral("studio_nme"), QStringLiteral("Brindle Sound Rooms")},
                                                {QStringLiteral("cont_nme"), QStringLiteral("Pat")}});
    }
};

} // namespace

class tst_sessionprint : public QObject {
    Q_OBJECT
private slots:
    void listHoldsHiddenSessions();
    void detailsOfCurrentSession();
};

void tst_sessionprint::listHoldsHiddenSessions()
{
    Studio s;
    // Lies in the past, so the form's list leaves it out. The print is expected to hold it all the
    // same.
    s.data.session(s.band, s.tracking, QDate(2015, 3, 2), QStringLiteral("07:30"), QStringLiteral("PM"),
                   {{QStringLiteral("sess_dsc"), QStringLiteral("Drums long ago")}});
    s.data.session(s.band, s.tracking, QDate::currentDate().addDays(1), QStringLiteral("10:00"), QStringLiteral("AM"),
                   {{QStringLiteral("sess_dsc"), QStringLiteral("Vocals soon")}});
    ScopedScriptedPrompter prompter;
    frmsessions form;
    QCOMPARE(form.workset().work()->count(), 1);
    const QString text = test::printedPdfText([&] { form.listpage()->doprint(); });
    // When nothing was printed, the first message the form showed becomes the failure text.
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    QVERIFY(text.contains(QStringLiteral("Session List")));
    QVERIFY(text.contains(QStringLiteral("Brindle Sound Rooms")));
    QVERIFY(text.contains(QStringLiteral("Drums long ago")));
    QVERIFY(text.contains(QStringLiteral("Vocals soon")));
    // The print runs from the earliest session to the latest, the reverse of the work set's order
    // on the screen.
    QVERIFY(text.indexOf(QStringLiteral("Drums long ago")) < text.indexOf(QStringLiteral("Vocals soon")));
    QVERIFY(text.contains(QStringLiteral("03/02/2015")));
    QVERIFY(text.contains(QStringLiteral("Tracking")));
    // The cursor made for printing must be closed again afterwards.
    QVERIFY(!form.datasession()->isOpen(QStringLiteral("tmpPrint")));
}

void tst_sessionprint::detailsOfCurrentSession()
{
    Studio s;
    s.data.add(QStringLiteral("projtype"), {{QStringLiteral("projtyp_pk"), 1}, {QStringLiteral("pjxtyp_dsc"), QStringLiteral("Album")}});
    const qint64 project = s.data.add(QStringLiteral("project"), {{QStringLiteral("artist_fk"), s.band},
                                                                 {QStringLiteral("projtyp_fk"), 1},
                                                                 {QStringLiteral("proj_nme"), QStringLiteral("First Record")},
                                                                 {QStringLiteral("start_dte"), QDate(2015, 1, 5)}});
    const qint64 key = s.data.session(s.band, s.tracking, QDate::currentDate().addDays(1), QStringLiteral("07:30"),
                                      QStringLiteral("PM"), {{QStringLiteral("project_fk"), project},
                                                             {QStringLiteral("sess_txt"), QStringLiteral("Bring spare strings")}});
    ScopedScriptedPrompter prompter;
    ContextScope scope;
    // Declared before the form is built, so that the session's key is already there when the form
    // is constructed.
    scope.declare(QStringLiteral("piSession"), key);
    frmsessions form;
    const QString text = test::printedPdfText([&] { form.detailspage()->doprint(); });
    QVERIFY2(!text.isEmpty(), qPrintable(prompter.asked().value(0).text));
    // Some of these are put together from several fields: "Ann Lee" from the client's two name
    // parts, "07:30 PM" from the time and its code. 01/05/2015 is the project's start, 5 January,
    // written month first.
    for (const char *expected : {"Session Details", "Brindle Sound Rooms", "The Band", "Ann Lee", "Tracking",
                                 "07:30 PM", "First Record", "01/05/2015", "Bring spare strings"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
}

QTEST_MAIN(tst_sessionprint)
#include "tst_sessionprint.moc"
