/*
 * Drives CountrySet directly, without a screen, and compares what it shows with what the store
 * holds. A test goes to a country, calls showlines() to get its three format lines, edits the
 * country's row or a line, and ends with save() or a revert. shownLines() reads the set and
 * storedLines() reads the database; both give texts such as "CA:1=(999) 999-9999", made of code,
 * kind and format, and a deleted stored line has "(deleted)" after it. A second DataSession plays
 * the other user where one is needed.
 */
#include "referencerows.h"
#include "shownlines.h"

#include "clients/reference/countryset.h"
#include "clients/reference/getformat.h"

#include "data/core/prompt.h"
#include "data/databackend.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"

#include <QTest>

using namespace bw;

using test::shownLines;

// A studio's reference rows and the countries screen's set on them.
struct Opened {
    // The set is built on the session, so the session is declared first: it is constructed before
    // the set and destroyed after it.
    DataSession ds;
    CountrySet set{ds};
};
// A macro and not a function, because a failing QVERIFY has to return from the test itself, and
// because the tests go on using the names backend and prompter that it declares. It can therefore
// stand only once in a scope. The reference rows are stored before the set opens on them.
#define BW_OPENED(var)                                  \
    BW_BACKEND(backend);                                \
    ScopedScriptedPrompter prompter;                    \
    QVERIFY(test::storeReference(backend.store()));    \
    Opened var;                                         \
    QVERIFY(var.set.open())

// Notes every question asked while the store has a write transaction open.
class WatchingPrompter : public ScopedScriptedPrompter {
public:
    explicit WatchingPrompter(Store &store) : m_store(store) {}
    // Looks at the transaction first and then passes the question on, so queued answers and
    // asked() work as in the base class.
    Answer ask(const Message &message) override
    {
        if (m_store.inTransaction())
            askedInside << message.text;
        return ScopedScriptedPrompter::ask(message);
    }
    // Stays empty as long as no question is put while a write is open.
    QStringList askedInside;

private:
    // Only a reference, so the store must outlive the prompter.
    Store &m_store;
};

// Another copy of the countries screen changes Canada and saves it.
bool changeCanadaElsewhere(const std::function<bool(CountrySet &)> &change)
{
    // With a session of its own this set does not touch the caller's cursors: the caller keeps the
    // values it read earlier, as a user at another computer would.
    DataSession other;
    CountrySet theirs(other);
    // The chain stops at the first step that fails, so nothing is saved if the change returns
    // false. The lines are shown before the change because a change may set a format on them.
    return theirs.open() && theirs.gocountry("CA") && theirs.showlines() && change(theirs) && theirs.save();
}

// The countries and their format lines as the countries screen keeps them:
// one line per kind, saved with the country, following its code.
class tst_countryset : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void showingMakesOneLinePerKind();
    void deletedLineComesBack();
    void changedCodeTakesItsLines();
    void newCountryLinesTakeItsCode();
    void newCountryNotSavedLeavesNothing();
    void undoneNewCountryLeavesNoLines();
    void cancelledCodeChangeKeepsLines();
    void refused_data();
    void refused();
    void codeInUseIsKept();
    void refusedCountryStoresNoFormats_data();
    void refusedCountryStoresNoFormats();
    void questionsComeBeforeTheWrite_data();
    void questionsComeBeforeTheWrite();
};

void tst_countryset::showingMakesOneLinePerKind()
{
    BW_OPENED(o);
    CountrySet &set = o.set;
    // First in sort order.
    QCOMPARE(set.countries()->value("ctry_cde").toString(), QStringLiteral("US"));
    QVERIFY(set.gocountry("FR"));
    QVERIFY(set.showlines());
    // The country starts without lines, and showlines() adds an empty one for each of the three
    // kinds.
    QCOMPARE(shownLines(set), (QStringList{"FR:1=", "FR:2=", "FR:3="}));
    // Stored at once, nothing pending.
    QVERIFY(!set.haschanges());
    QCOMPARE(test::storedLines(backend.store()).filter("FR:").size(), 3);
    // Shown again: nothing more is made.
    QVERIFY(set.showlines());
    QCOMPARE(test::storedLines(backend.store()).filter("FR:").size(), 3);
    QCOMPARE(set.kinddescription(2), QStringLiteral("Zip/Postal Code"));
    QVERIFY(prompter.asked().isEmpty());
}

// A line marked as deleted is taken back into use with its format, where an empty one might have
// been made in its place.
void tst_countryset::deletedLineComesBack()
{
    BW_OPENED(o);
    CountrySet &set = o.set;
    // The last argument stores the row as deleted, so at first it reads "FR:2=99999 (deleted)".
    QVERIFY(test::storeRows(backend.store(), "ctry_cfg", {{qint64(7), "FR", qint64(2), "99999"}}, true));
    QVERIFY(set.gocountry("FR"));
    QVERIFY(set.showlines());
    QCOMPARE(shownLines(set), (QStringList{"FR:1=", "FR:2=99999", "FR:3="}));
    // The mark must be gone from the stored row itself, not only from what the set shows.
    QVERIFY(!test::storedLines(backend.store()).contains("FR:2=99999 (deleted)"));
    QVERIFY(test::storedLines(backend.store()).contains("FR:2=99999"));
    QCOMPARE(getformat(o.ds, "FR", formatkind::PostalCode), QStringLiteral("99999"));
}

void tst_countryset::changedCodeTakesItsLines()
{
    BW_OPENED(o);
    CountrySet &set = o.set;
    // A deleted line of the old code goes along as well.
    QVERIFY(test::storeRows(backend.store(), "ctry_cfg", {{qint64(8), "CA", qint64(2), "old"}}, true));
    QVERIFY(set.gocountry("CA"));
    QVERIFY(set.showlines());
    // Only the country's row gets the new code here; moving the lines along is left to save().
    QVERIFY(set.countries()->setValue("ctry_cde", "CX"));
    QVERIFY(set.setformat(3, "!A9"));
    QVERIFY(set.save());
    QVERIFY(prompter.asked().isEmpty());
    QCOMPARE(test::storedLines(backend.store()).filter("CA:"), QStringList());
    // Four lines have moved: the three in use, one of them with its new format, and the deleted
    // one, which stays deleted. The set shows three of them.
    QCOMPARE(test::storedLines(backend.store()).filter("CX:"),
             (QStringList{"CX:1=(999) 999-9999", "CX:2=!A9A 9A9", "CX:2=old (deleted)", "CX:3=!A9"}));
    QCOMPARE(shownLines(set), (QStringList{"CX:1=(999) 999-9999", "CX:2=!A9A 9A9", "CX:3=!A9"}));
    QVERIFY(!set.haschanges());
    // What the clients and studio screens apply.
    DataSession other;
    QCOMPARE(getformat(other, "CX", formatkind::PostalCode), QStringLiteral("!A9A 9A9"));
    // A code without lines gives an empty format, not an error.
    QCOMPARE(getformat(other, "CA", formatkind::PostalCode), QString());
}

void tst_countryset::newCountryLinesTakeItsCode()
{
    BW_OPENED(o);
    CountrySet &set = o.set;
    QVERIFY(set.addcountry());
    QVERIFY(set.showlines());
    // The lines of a country being added have no code yet, so their texts begin with the colon.
    // That is why the searches below use "^:"; a plain ":" would match every line.
    QCOMPARE(shownLines(set), (QStringList{":1=", ":2=", ":3="}));
    // Nothing is stored under the empty code meanwhile.
    QCOMPARE(test::storedLines(backend.store()).filter(QRegularExpression("^:")), QStringList());
    QVERIFY(set.setformat(2, "9999"));
    // Typed in small letters on purpose: the country and its lines must both be stored under "NZ".
    QVERIFY(set.countries()->setValue("ctry_cde", "nz"));
    QVERIFY(set.countries()->setValue("country", "New Zealand"));
    QVERIFY(set.save());
    QVERIFY(prompter.asked().isEmpty());
    QCOMPARE(test::storedLines(backend.store()).filter("NZ:"), (QStringList{"NZ:1=", "NZ:2=9999", "NZ:3="}));
    QCOMPARE(test::storedLines(backend.store()).filter(QRegularExpression("^:")), QStringList());
    const QueryResult r = backend.store().select("SELECT ctry_cde, country FROM countries WHERE country = 'New Zealand'");
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows[0][0].toString(), QStringLiteral("NZ"));
    QCOMPARE(shownLines(set), (QStringList{"NZ:1=", "NZ:2=9999", "NZ:3="}));
}

// BW_OPENED is not used here because the set and its session have to be gone before the store is
// read. The inner block ends them, so a write made on closing would show up too.
void tst_countryset::newCountryNotSavedLeavesNothing()
{
    BW_BACKEND(backend);
    ScopedScriptedPrompter prompter;
    QVERIFY(test::storeReference(backend.store()));
    const QStringList before = test::storedLines(backend.store());
    {
        DataSession ds;
        CountrySet set(ds);
        QVERIFY(set.open());
        QVERIFY(set.addcountry());
        QVERIFY(set.showlines());
        QVERIFY(set.setformat(1, "999"));
        QVERIFY(set.haschanges());
        // Drops the added country together with its three lines and the format typed into one of
        // them.
        set.revertall();
        QVERIFY(!set.haschanges());
    }
    QCOMPARE(test::storedLines(backend.store()), before);
    // The three reference countries and no fourth.
    QCOMPARE(backend.store().select("SELECT count(*) FROM countries_rows").rows[0][0].toInt(), 3);
}

void tst_countryset::undoneNewCountryLeavesNoLines()
{
    // Undo on a country being added takes its lines along: a later save of
    // the country shown then stores nothing under an empty code.
    BW_OPENED(o);
    CountrySet &set = o.set;
    QVERIFY(set.addcountry());
    QVERIFY(set.showlines());
    QVERIFY(set.setformat(1, "999"));
    set.revertcountry();
    QVERIFY(!set.haschanges());
    QVERIFY(set.countries()->hasRow());
    // The test does not lay down which country is shown after the undo; it notes the code and
    // expects the lines of just that country.
    const QString shown = set.countries()->value("ctry_cde").toString().trimmed();
    // With nothing pending, a save still reports success.
    QVERIFY(set.save());
    QCOMPARE(test::storedLines(backend.store()).filter(QRegularExpression("^:")), QStringList());
    QCOMPARE(shownLines(set).filter(QRegularExpression("^:")), QStringList());
    // The undo also brings back the lines of the country now shown, three as for any country.
    QCOMPARE(shownLines(set).size(), 3);
    QVERIFY(shownLines(set).first().startsWith(shown + ":"));
}

void tst_countryset::cancelledCodeChangeKeepsLines()
{
    // Another copy renamed the country meanwhile; this copy also renamed it
    // and changed its code, and cancels its own changes when asked: the
    // country keeps its code, and its lines stay with it.
    BW_OPENED(o);
    CountrySet &set = o.set;
    QVERIFY(set.gocountry("CA"));
    QVERIFY(set.showlines());
    QVERIFY(changeCanadaElsewhere([](CountrySet &theirs) {
        return theirs.countries()->setValue("country", "Canada (theirs)");
    }));
    // Taken after the other copy has saved, so the comparison below sees only what this set's own
    // save does.
    const QStringList before = test::storedLines(backend.store());
    QVERIFY(set.countries()->setValue("ctry_cde", "CX"));
    QVERIFY(set.countries()->setValue("country", "Canada (mine)"));
    prompter.queue(Answer::Cancel);
    set.save();
    // One question covers the whole record. The code was changed by this copy alone, yet Cancel
    // gives it up along with the name.
    QCOMPARE(prompter.asked().size(), 1);
    // Asking for both codes shows that the country exists once, under the old one, and that no
    // second row was made under CX.
    const QueryResult r = backend.store().select("SELECT ctry_cde, country FROM countries WHERE ctry_cde IN ('CA', 'CX')");
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows[0][0].toString().trimmed(), QStringLiteral("CA"));
    QCOMPARE(test::storedLines(backend.store()), before);
    QCOMPARE(test::storedLines(backend.store()).filter("CA:").size(), 3);
    // A new session has read nothing yet, so the format comes from the store and not from this
    // set's cursors.
    DataSession fresh;
    QCOMPARE(getformat(fresh, "CA", formatkind::PostalCode), QStringLiteral("!A9A 9A9"));
}

void tst_countryset::refused_data()
{
    QTest::addColumn<QString>("country");  // the country edited, "" for a new one
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("kind");         // the line given `format`, 0 for none
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("three letters") << "FR" << "FRA" << 0 << "" << "Country Code"
                                   << "\"FRA\" is no country code: a code is two letters, as in ISO 3166-1 (\"US\", \"GB\").";
    QTest::newRow("a digit") << "FR" << "F1" << 0 << "" << "Country Code"
                             << "\"F1\" is no country code: a code is two letters, as in ISO 3166-1 (\"US\", \"GB\").";
    QTest::newRow("new without a code") << "" << "" << 2 << "99999" << "Country Code"
                                        << "Please enter the country's code: two letters, as in ISO 3166-1 (\"US\", \"GB\").";
    QTest::newRow("code of another country") << "FR" << "CA" << 0 << "" << "Country Code"
                                             << "Another country already has the code CA.";
    // "us" counts as the code US, so a different case does not get round the check, and the
    // message names the code in capitals.
    QTest::newRow("new with the code of another") << "" << "us" << 0 << "" << "Country Code"
                                                  << "Another country already has the code US.";
    // 61 nines are one character more than a format may hold.
    QTest::newRow("format longer than its field")
        << "US" << "US" << 1 << QString(61, QLatin1Char('9')) << "Country Formats"
        << "Phone Number: The format \"" + QString(61, QLatin1Char('9')) + "\" is 61 characters long; a format holds at most 60.";
    // The leading "!" takes no character, so "!AAA" lets 3 through where the field holds 2; "!AA"
    // would just fit. UT is a well-formed code that no reference country has, so it is the format
    // that gets refused.
    QTest::newRow("state of three letters") << "US" << "UT" << 3 << "!AAA" << "Country Formats"
                                            << "State/Province: The format \"!AAA\" takes 3 characters; studio_info.state_cde holds 2.";
}

void tst_countryset::refused()
{
    QFETCH(QString, country);
    QFETCH(QString, code);
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QString, title);
    QFETCH(QString, message);
    BW_OPENED(o);
    CountrySet &set = o.set;
    // Sorted by code, so that the rows before and after can be compared as whole lists.
    const QueryResult countriesBefore = backend.store().select("SELECT ctry_cde, country FROM countries ORDER BY 1");
    if (country.isEmpty())
        QVERIFY(set.addcountry());
    else
        QVERIFY(set.gocountry(country));
    QVERIFY(set.showlines());
    // Taken after showlines(), which itself stores the missing lines of a country such as FR. An
    // earlier snapshot would differ even though the refused save wrote nothing.
    const QStringList before = test::storedLines(backend.store());
    QVERIFY(set.countries()->setValue("ctry_cde", code));
    if (kind != 0)
        QVERIFY(set.setformat(kind, format));
    QVERIFY(!set.save());
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].title, title);
    QCOMPARE(prompter.asked()[0].text, message);
    QCOMPARE(prompter.asked()[0].icon, Icon::Exclamation);
    // Nothing stored, the typing kept.
    QCOMPARE(test::storedLines(backend.store()), before);
    QCOMPARE(backend.store().select("SELECT ctry_cde, country FROM countries ORDER BY 1").rows, countriesBefore.rows);
    QVERIFY(set.haschanges());
    // Compared without regard to case or padding: the row with "us" checks that the entry is still
    // there, not how it is written.
    QCOMPARE(set.countries()->value("ctry_cde").toString().trimmed().toUpper(), code.toUpper());
}

void tst_countryset::codeInUseIsKept()
{
    // A client of the country: its code stays, and so do its lines.
    BW_OPENED(o);
    CountrySet &set = o.set;
    const TableDef *artist = backend.store().schema().table("artist");
    QVERIFY(artist);
    // One value for each field of the table, in the order of the schema. Those not set below stay
    // null, and looking up the index by name keeps this right when fields are added.
    QVariantList values(artist->fields.size());
    values[artist->fieldIndex("artist_pk")] = qint64(1);
    values[artist->fieldIndex("artist_nme")] = QStringLiteral("The Band");
    values[artist->fieldIndex("ctry_cde")] = QStringLiteral("CA");
    // Written straight to the store, so the set learns of this client only by looking for uses of
    // the code when it saves.
    QVERIFY(test::storeRows(backend.store(), "artist", {values}));
    const QStringList before = test::storedLines(backend.store());
    QVERIFY(set.gocountry("CA"));
    QVERIFY(set.showlines());
    QVERIFY(set.countries()->setValue("ctry_cde", "CX"));
    QVERIFY(set.setformat(1, "999-999-9999"));
    // The new format alone would be allowed, but the save is refused as a whole, so the stored
    // lines stay as they were.
    QVERIFY(!set.save());
    QCOMPARE(prompter.asked().size(), 1);
    QCOMPARE(prompter.asked()[0].text,
             QStringLiteral("The code CA is used by clients or by the studio's information, so it cannot be changed."));
    QCOMPARE(test::storedLines(backend.store()), before);
    // With the code put back, the format is saved.
    QVERIFY(set.countries()->setValue("ctry_cde", "CA"));
    // The format typed before the refusal is still pending and is stored now, without being
    // entered again.
    QVERIFY(set.save());
    QVERIFY(test::storedLines(backend.store()).contains("CA:1=999-999-9999"));
}

void tst_countryset::refusedCountryStoresNoFormats_data()
{
    // With the same code only the name and a format change; with a new one the lines have to move
    // as well. A refusal must undo either.
    QTest::addColumn<QString>("code");
    QTest::newRow("same code") << "CA";
    QTest::newRow("new code") << "CX";
}

void tst_countryset::refusedCountryStoresNoFormats()
{
    // The database refuses the country's own write (a rule the studio's
    // administrator put on the table): its formats are not stored without
    // it, and what the user typed stays for the next save.
    QFETCH(QString, code);
    BW_OPENED(o);
    CountrySet &set = o.set;
    Store &store = backend.store();
    if (backend.isPostgres()) {
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the statement
        // inside the trigger. Both refuse updates only, so reading the country and its lines still
        // works.
        QVERIFY(store.execute("CREATE FUNCTION refuse_country() RETURNS trigger AS $$ BEGIN "
                              "RAISE EXCEPTION 'countries are locked'; END $$ LANGUAGE plpgsql"));
        QVERIFY(store.execute("CREATE TRIGGER refuse_country BEFORE UPDATE ON countries_rows "
                              "FOR EACH ROW EXECUTE FUNCTION refuse_country()"));
    } else {
        QVERIFY(store.execute("CREATE TRIGGER refuse_country BEFORE UPDATE ON countries_rows "
                              "BEGIN SELECT RAISE(ABORT, 'countries are locked'); END"));
    }
    QVERIFY(set.gocountry("CA"));
    QVERIFY(set.showlines());
    // Both snapshots are taken before the edits, with the trigger already in place.
    const QStringList before = test::storedLines(store);
    const QueryResult countriesBefore = store.select("SELECT ctry_cde, country FROM countries ORDER BY 1");
    QVERIFY(set.countries()->setValue("ctry_cde", code));
    QVERIFY(set.countries()->setValue("country", "Canada (mine)"));
    QVERIFY(set.setformat(1, "999-999-9999"));
    // SQLite counts a trigger's refusal as a broken rule, which is told;
    // PostgreSQL's goes to the error handler.
    if (backend.isPostgres())
        backend.failures().expect(err::TableNotAccessible);
    QVERIFY(!set.save());
    // The two databases report the refusal in different ways, so one branch checks that the
    // expected failure arrived and the other checks the message shown.
    if (backend.isPostgres())
        QVERIFY(backend.failures().expectationsMet());
    else
        QCOMPARE(prompter.asked().value(0).text,
                 QStringLiteral("This operation could not be completed due to Database Integrity constraints."));
    QCOMPARE(test::storedLines(store), before);
    QCOMPARE(store.select("SELECT ctry_cde, country FROM countries ORDER BY 1").rows, countriesBefore.rows);
    QVERIFY(set.haschanges());
    QCOMPARE(set.countries()->value("ctry_cde").toString().trimmed(), code);
    QCOMPARE(set.countries()->value("country").toString().trimmed(), QStringLiteral("Canada (mine)"));
    QVERIFY(shownLines(set).contains("CA:1=999-999-9999"));
    // Once the rule is gone the same save stores both, under the new code.
    QVERIFY(store.execute(backend.isPostgres() ? "DROP TRIGGER refuse_country ON countries_rows"
                                               : "DROP TRIGGER refuse_country"));
    QVERIFY(set.save());
    QVERIFY(test::storedLines(store).contains(code + ":1=999-999-9999"));
    // Both codes are counted together: 3 lines mean that they were moved, while 6 would mean that
    // copies were left under CA.
    QCOMPARE(test::storedLines(store).filter(QRegularExpression("^C[AX]:")).size(), 3);
    const QueryResult r = store.select("SELECT country FROM countries WHERE ctry_cde = ?", {code});
    QCOMPARE(r.rows.value(0).value(0).toString().trimmed(), QStringLiteral("Canada (mine)"));
}

void tst_countryset::questionsComeBeforeTheWrite_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("overwrite theirs") << true;
    QTest::newRow("cancel mine") << false;
}

void tst_countryset::questionsComeBeforeTheWrite()
{
    // Another copy changed the name and the phone format that this copy
    // changes too: both are asked about before the write, none while the
    // store holds the write open.
    QFETCH(bool, overwrite);
    BW_OPENED(o);
    CountrySet &set = o.set;
    QVERIFY(set.gocountry("CA"));
    QVERIFY(set.showlines());
    // Runs after this set has read the country, so both of its own edits below meet values changed
    // since then.
    QVERIFY(changeCanadaElsewhere([](CountrySet &theirs) {
        return theirs.countries()->setValue("country", "Canada (theirs)") && theirs.setformat(1, "111-111-1111");
    }));
    // Created after the prompter of BW_OPENED, and from here on it is the one that is asked, as
    // the count of its questions shows. Answers must be queued on this one.
    WatchingPrompter watching(backend.store());
    QVERIFY(set.countries()->setValue("country", "Canada (mine)"));
    QVERIFY(set.setformat(1, "222-222-2222"));
    const Answer answer = overwrite ? Answer::Ok : Answer::Cancel;
    // One answer for the country's name and one for its phone format, the same for both.
    watching.queue({answer, answer});
    // Cancel is an answer and not a failure: the save succeeds in both rows of the data, and
    // nothing stays pending afterwards.
    QVERIFY(set.save());
    QCOMPARE(watching.asked().size(), 2);
    QCOMPARE(watching.askedInside, QStringList());
    // Overwriting leaves "Canada (mine)" with 222-222-2222, cancelling leaves "Canada (theirs)"
    // with 111-111-1111; name and format never end up mixed.
    const QString who = overwrite ? QStringLiteral("mine") : QStringLiteral("theirs");
    QVERIFY(test::storedLines(backend.store()).contains(overwrite ? "CA:1=222-222-2222" : "CA:1=111-111-1111"));
    const QueryResult r = backend.store().select("SELECT country FROM countries WHERE ctry_cde = 'CA'");
    QCOMPARE(r.rows.value(0).value(0).toString().trimmed(), QStringLiteral("Canada (%1)").arg(who));
    QVERIFY(!set.haschanges());
}

QTEST_MAIN(tst_countryset)
#include "tst_countryset.moc"
