// Contacts log benchmark: the screen opened on 50,000 contacts, timed from
// creating it until its list is shown, next to the plain query of the same
// table in the same run, the two taking turns; then typing into the
// details page of a new contact with that list open, per key. SQLite, and
// PostgreSQL when BW_BENCH_PG names an empty database.
//
//   QT_QPA_PLATFORM=offscreen bench_contacts_log

#include "generator.h"

#include "clients/contacts/contactdetailspage.h"
#include "clients/contacts/contactlistpage.h"
#include "clients/contacts/frmcontacts.h"
#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/store/store.h"
#include "framework/base/edtbw.h"
#include "framework/base/txtbw.h"
#include "framework/grid/gengrid.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "benchsupport.h"

#include <cstdio>

using namespace bw;
using bw::benchtiming::inTurns;
using bw::benchtiming::timed;
using bw::benchsupport::plain;
using bw::benchsupport::row;

namespace {

constexpr int Contacts = 50000;

bool fillContacts(Store &store)
{
    // Creates the contacts and cont_type tables and fills them. The first failing step returns
    // false, and the caller then reads the reason from the store's lastError.
    const TableDef *def = store.schema().table(QStringLiteral("contacts"));
    if (!store.createTable(*def) || !store.createTable(*store.schema().table(QStringLiteral("cont_type"))))
        return false;
    QList<StoredRow> methods;
    // Four contact methods with keys 1 to 4, the range that 1 + i % 4 yields for the contacts
    // below.
    for (int i = 1; i <= 4; ++i)
        methods << StoredRow{0, 0, false, {i, QStringLiteral("Method %1").arg(i)}};
    if (!store.insertRows(*store.schema().table(QStringLiteral("cont_type")), methods))
        return false;
    // Eight years are about 2,922 days and the offset stays below 2,900, so the latest contact
    // lies some three weeks before today. Each date gets 17 or 18 of the 50,000 contacts.
    const QDate start = QDate::currentDate().addYears(-8);
    QList<StoredRow> batch;
    for (int i = 1; i <= Contacts; ++i) {
        StoredRow r;
        // The values follow the field order of the contacts table, so a change to that table must
        // be matched here. Every third contact carries a client key from 1 to 2000 (i = 3 gives
        // 4), the others 0. The note is repeated one to six times, so that text lengths vary: i =
        // 5 gives six copies, i = 6 one.
        r.values = {i, start.addDays(i % 2900), 1 + i % 4, i % 3 == 0 ? i % 2000 + 1 : 0,
                    QStringLiteral("Caller %1").arg(i), QStringLiteral("Person %1").arg(i),
                    QStringLiteral("Asked about rates and free days, call %1. ").arg(i).repeated(1 + i % 6),
                    QStringLiteral("caller%1@example.com").arg(i), QStringLiteral("5125550%1").arg(i % 1000), i % 7 == 0};
        batch << r;
        // Rows go in by batches of 10,000 to bound the memory held. The second test writes the
        // remainder when Contacts is not a multiple of that.
        if (batch.size() == 10000 || i == Contacts) {
            if (!store.insertRows(*def, batch))
                return false;
            batch.clear();
        }
    }
    return true;
}



// The slowest and the mean time of one key typed into `box`.
void typing(const char *what, QWidget *box, const QString &keys)
{
    box->setFocus();
    double worst = 0, total = 0;
    for (const QChar ch : keys) {
        const double ms = timed([&] {
            // The key code is 0 and the character travels as the event's text. sendEvent delivers
            // straight to the box and returns once it is handled; the processEvents call then adds
            // the repaint and other queued work to the key's time.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
            QApplication::processEvents();
        });
        worst = qMax(worst, ms);
        total += ms;
    }
    // The mean divides by the number of keys, so the text passed in must not be empty.
    std::printf("  %-46s %10.2f ms   slowest %7.2f ms\n", what, total / keys.size(), worst);
}

void figures(Store &store)
{
    // Runs once for each backend, on a store that eachBackend hands over. If the contacts can't be
    // written, there is nothing to measure and the function ends after printing the error.
    if (!fillContacts(store)) {
        std::fprintf(stderr, "contacts: %s\n", qPrintable(store.lastError()));
        return;
    }
    int listed = 0;
    const auto open = inTurns(
        3,
        [&](int) {
            frmcontacts form;
            form.show();
            QApplication::processEvents();
            listed = form.listpage()->grid()->model()->rowCount();
        },
        [&](int) { plain(store, QStringLiteral("SELECT * FROM contacts ORDER BY cont_dte DESC")); });
    row("contacts log, every contact listed", open.work, open.plain);
    std::printf("  %-46s %10d\n", "  contacts listed", listed);

    frmcontacts form;
    form.show();
    QApplication::processEvents();
    // The new contact is started before typing and outside the timing, so the per-key figures hold
    // only the handling of keys.
    form.listpage()->donew();
    QApplication::processEvents();
    typing("typing a client name, per key", form.detailspage()->clientname(), QStringLiteral("The Late Night Trio"));
    typing("typing notes, per key", form.detailspage()->notesbox(),
           QStringLiteral("Wants a weekend of tracking and a mix, call back on Monday."));
    form.close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Comes before eachBackend, so that the folders already point to the temporary one when the
    // screens are created.
    bw::benchsupport::enter(dir);
    ScopedScriptedPrompter prompter;
    std::printf("Data set: realistic with %d contacts\n", Contacts);
    return bench::eachBackend(dir.path(), bench::Realistic, figures);
}
