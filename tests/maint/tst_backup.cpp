/*
 * Tests backing up, restoring and checking a studio database, mostly by running the built program
 * as a separate process and partly by calling the backup functions directly. Tests that need data
 * create a Work folder and call prepare(), which lets the program set up the tables and then adds
 * three artists, one of them marked deleted. The helpers read the database through a Store and
 * compare rows before and after a job. A Store opened here has to be closed before a restore,
 * which is refused while another copy has the database. Tests with a backend column run once per
 * engine, and the PostgreSQL row is skipped without BW_TEST_PG.
 */
#include "maint/backup/databasebackup.h"

#include "data/schema/schema.h"
#include "data/store/store.h"
#include "data/values/fieldvalue.h"
#include "maintfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace bw;

namespace {

// A working folder with its settings file naming the engine, and the
// store the test reads and writes it through.
class Work {
public:
    // Any failure on the way leaves `ready` false instead of reporting it, so a test has to go
    // through prepare(), which looks at `ready` first. For SQLite the settings file holds no more
    // than the [FILE PATHS] heading.
    explicit Work(const QString &backend)
    {
        folder = m_dir.filePath(QStringLiteral("studio"));
        QDir().mkpath(folder + QStringLiteral("/data"));
        settings.dataFolder = folder + QStringLiteral("/data");
        QByteArray ini = "[FILE PATHS]\r\n";
        if (backend == QLatin1String("postgresql")) {
            const QString pg = qEnvironmentVariable("BW_TEST_PG");
            if (pg.isEmpty())
                return;
            static int serial = 0;
            // The process id keeps test programs running side by side apart, the counter keeps the
            // Work objects of one process apart: the second one in process 4711 gets
            // bwbackup_4711_2.
            m_schema = QStringLiteral("bwbackup_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
            if (!admin([&](Store &s) { return s.execute(QStringLiteral("CREATE SCHEMA %1").arg(m_schema)); }))
                return;
            settings.backend = StoreSettings::Backend::PostgreSQL;
            // The search path makes unqualified table names resolve to the fresh schema. The same
            // string goes into the settings file, so the program and the test's own Store work on
            // the same tables.
            settings.conninfo = pg + QStringLiteral(" options='-c search_path=%1'").arg(m_schema);
            ini += "[DATABASE]\r\nCONNECTION=" + settings.conninfo.toUtf8() + "\r\n";
        }
        QFile file(folder + QStringLiteral("/brindle.ini"));
        // A short write counts as failure. The file is flushed and closed when the constructor
        // returns, before any program run can read it.
        ready = file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size();
    }
    // Only the schema needs dropping by hand; the folder goes with m_dir. A Store declared after
    // its Work is destroyed before it, so its connection is gone by the time the schema is
    // dropped.
    ~Work()
    {
        if (!m_schema.isEmpty())
            admin([&](Store &s) { return s.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema)); });
    }
    QString path(const QString &name) const { return QDir(folder).filePath(name); }

    bool ready = false;
    QString folder;
    StoreSettings settings;

private:
    // Runs `f` on a short-lived connection without the search path, since the schema does not
    // exist yet when it is created and is about to go when it is dropped.
    template<typename F> static bool admin(F f)
    {
        StoreSettings a;
        a.backend = StoreSettings::Backend::PostgreSQL;
        a.conninfo = qEnvironmentVariable("BW_TEST_PG");
        Store s(a);
        return s.open() && f(s);
    }
    // Owns the folder on disk: `folder` and the settings point into it and are of use only as long
    // as this Work lives.
    QTemporaryDir m_dir;
    QString m_schema;
};

const TableDef &artist() { return *Schema::brindle().table(QStringLiteral("artist")); }

// Builds a row with one value per field in schema order, because readers find a value by the
// field's index. Fields without a case here get whatever normalize() makes of an empty QVariant.
// The note spans two lines, so a line break in a memo goes through every backup.
StoredRow artistRow(qint64 key, const QString &name, bool deleted = false)
{
    StoredRow row;
    row.deleted = deleted;
    for (const Field &f : artist().fields) {
        QVariant v;
        if (f.name == QLatin1String("artist_pk"))
            v = key;
        else if (f.name == QLatin1String("artist_nme"))
            v = name;
        else if (f.name == QLatin1String("artist_txt"))
            v = QStringLiteral("Notes of %1\nwith a second line").arg(name);
        row.values << fieldvalue::normalize(f, v);
    }
    return row;
}

// Live artist names by key, and the number of rows marked deleted.
QMap<qint64, QString> artists(const StoreSettings &settings, int *deleted = nullptr)
{
    // The Store is local, so the database is closed again on return and the next program run is
    // not refused because of it.
    Store store(settings);
    QMap<qint64, QString> names;
    // A database that does not open looks like one without artists, and `*deleted` stays
    // untouched.
    if (!store.open())
        return names;
    const int name = artist().fieldIndex(QStringLiteral("artist_nme"));
    const int key = artist().fieldIndex(QStringLiteral("artist_pk"));
    int marked = 0;
    store.loadPage(artist(), 0, 1000, [&](StoredRow &&row) {
        if (row.deleted)
            ++marked;
        else
            names.insert(row.values.value(key).toLongLong(), row.values.value(name).toString());
    });
    if (deleted)
        *deleted = marked;
    return names;
}

// Rows with every kind of value: dates and date-times at the ends of the
// years written with four digits and empty ones, amounts below zero and at
// their largest, flags both ways, text and memos beyond ASCII (a memo keeps
// its trailing blanks), empty text.
QList<QPair<QString, QList<StoredRow>>> everyKindOfValue()
{
    const auto rows = [](const char *table, const QList<QVariantMap> &values) {
        const TableDef &def = *Schema::brindle().table(QLatin1String(table));
        QList<StoredRow> out;
        for (const QVariantMap &given : values) {
            StoredRow row;
            // Numbers the rows from 1 in list order, as `out` does not hold the current row yet.
            // sameRows() later expects the same numbers back.
            row.rowid = out.size() + 1;
            // "deleted" is a key of the sample maps that sets the row's mark; it is not passed on
            // as a field value.
            row.deleted = given.value(QStringLiteral("deleted")).toBool();
            for (const Field &f : def.fields)
                row.values << fieldvalue::normalize(f, given.value(f.name));
            out << row;
        }
        return qMakePair(QString::fromLatin1(table), out);
    };
    const QString memo = QStringLiteral("Zürich, Ørjan & “the band” ✓\nノート, second line\ttab  ");
    // Amounts are given as text, so 999999999.99 reaches normalize() digit for digit and not as a
    // rounded double. Rows with little more than a key cover the fields left empty.
    return {
        rows("session", {{{"session_pk", 1}, {"artist_fk", 7}, {"sess_dte", QDate(2024, 2, 29)}, {"sess_tme", "10:30"},
                          {"ampm_cde", "AM"}, {"sess_qty", "-12.75"}, {"sess_dsc", QStringLiteral("Façade “take” ✓")},
                          {"sess_txt", memo}, {"tentat_flg", true}, {"bill_flg", true}},
                         {{"session_pk", 2}, {"deleted", true}},
                         {{"session_pk", 3}, {"sess_dte", QDate(1, 1, 1)}, {"sess_qty", "99999.99"}, {"cancel_flg", true},
                          {"post_txt", QStringLiteral("\n")}},
                         {{"session_pk", 4}, {"sess_dte", QDate(9999, 12, 31)}, {"sess_qty", "0.01"}}}),
        rows("sess_time", {{{"sesst_pk", 1}, {"session_fk", 1}, {"start_dte", QDateTime(QDate(2024, 2, 29), QTime(10, 30))},
                            {"end_dte", QDateTime(QDate(2024, 3, 1), QTime(0, 0))}, {"time_dsc", QStringLiteral("Mixdown ✓")},
                            {"bill_flg", true}, {"stordr_seq", -3}},
                           {{"sesst_pk", 2}, {"session_fk", 1}, {"start_dte", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))}},
                           {{"sesst_pk", 3}, {"start_dte", QDateTime(QDate(1, 1, 1), QTime(0, 0))},
                            {"end_dte", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))}, {"deleted", true}}}),
        rows("inv_hdr", {{{"invhdr_pk", 1}, {"inv_dte", QDate(2024, 3, 1)}, {"invtot_amt", "999999999.99"},
                          {"invpmt_amt", "-0.01"}, {"invbal_amt", "-999999999.99"}, {"paid_flg", true}},
                         {{"invhdr_pk", 2}}}),
    };
}

// The rows of a table as the SQLite file of `store` holds them, bookkeeping
// included but for the row version: each value with its stored type.
QStringList storedForm(Store &store, const QString &table)
{
    QSqlQuery q(store.database());
    QStringList rows;
    // The fixed order lets two databases be compared line by line. If the query fails, its error
    // text is returned as the only row.
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY bw_rowid").arg(Store::rowsTable(table))))
        return {q.lastError().text()};
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            // The type name makes differences visible that the text alone would hide: the number 5
            // gives "qlonglong:5" and the text 5 gives "QString:5", while NULL and an empty text
            // become "NULL" and "QString:".
            const QVariant v = q.value(i);
            if (q.record().fieldName(i) != QLatin1String("bw_rowver"))
                values << q.record().fieldName(i) + QLatin1Char('=')
                        + (v.isNull() ? QStringLiteral("NULL") : QLatin1String(v.typeName()) + QLatin1Char(':') + v.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// The rows of a table as the studio reads them.
QList<StoredRow> readBack(Store &store, const QString &table)
{
    QList<StoredRow> rows;
    // Rows marked deleted are included, unlike in artists(), because a backup has to carry them
    // too.
    store.loadPage(*Schema::brindle().table(table), 0, 1000, [&](StoredRow &&row) { rows << std::move(row); });
    return rows;
}

// Compares position by position, so both lists must be in the same order. Row number and deleted
// mark have to agree as well as the values.
bool sameRows(const QString &table, const QList<StoredRow> &a, const QList<StoredRow> &b)
{
    const TableDef &def = *Schema::brindle().table(table);
    if (a.size() != b.size())
        return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a[r].rowid != b[r].rowid || a[r].deleted != b[r].deleted)
            return false;
        // Equality is decided by the field's definition, not by comparing the QVariants. The first
        // differing value is logged with its table, row index and field, since the caller's
        // QVERIFY shows only that something differed.
        for (int f = 0; f < def.fields.size(); ++f)
            if (!fieldvalue::equal(def.fields[f], a[r].values.value(f), b[r].values.value(f))) {
                qWarning().noquote() << table << r << def.fields[f].name << a[r].values.value(f) << b[r].values.value(f);
                return false;
            }
    }
    return true;
}

} // namespace

// The backup, restore and check jobs of the command line, run as the
// program itself on a working folder of either engine.
class tst_backup : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows of a test by the suffix _data, so the two names of a pair have to be
    // changed together.
    void backupAndRestore_data();
    void backupAndRestore();
    void backupKeepsEveryKindOfValue_data();
    void backupKeepsEveryKindOfValue();
    void defaultBackupIsDatedInBackupsFolder();
    void restoreRefusedWhileAnotherCopyHasTheDatabase_data();
    void restoreRefusedWhileAnotherCopyHasTheDatabase();
    void failuresSayWhatFailed();
    void checkRestoresStructureAndKeepsRows();
    void checkFailsOnDamagedDatabase();
    void helpListsTheJobs();

private:
    // A working folder whose tables the program has set up, with artists.
    bool prepare(Work &work);
};

bool tst_backup::prepare(Work &work)
{
    // Nothing is run on a folder that was not set up completely.
    if (!work.ready)
        return false;
    // On a new folder the check job creates the tables, which the insert below relies on. The
    // program is started from another directory, so the folder is passed as an absolute path.
    const test::JobRun check = test::runProgram({QStringLiteral("--check"), work.folder});
    if (check.status != 0) {
        qWarning().noquote() << check.out << check.err;
        return false;
    }
    // Leaves keys 1 and 2 live and key 3 marked deleted; the counts in the tests below build on
    // that. The Store closes on return, so the jobs that follow find the database free.
    Store store(work.settings);
    return store.open()
        && store.insertRows(artist(),
                            {artistRow(1, QStringLiteral("Ørjan Fält")), artistRow(2, QStringLiteral("The Quiet")),
                             artistRow(3, QStringLiteral("Gone Band"), true)},
                            false);
}

void tst_backup::backupAndRestore_data()
{
    test::addBackendRows();
}

void tst_backup::backupAndRestore()
{
    BW_FETCH_BACKEND(backend)
    Work work(backend);
    QVERIFY(prepare(work));
    QDir().mkpath(work.path(QStringLiteral("custom")));
    QFile layout(work.path(QStringLiteral("custom/invoice.html")));
    QVERIFY(layout.open(QIODevice::WriteOnly));
    layout.write("<p>{{studio}}</p>");
    // Closing writes the buffered text to disk, where the program run below looks for it.
    layout.close();
    // A file of zero bytes must be saved like the other one and not be taken for a failed read.
    QFile empty(work.path(QStringLiteral("custom/empty.html")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    const QString file = work.path(QStringLiteral("nightly.db"));
    const test::JobRun backup = test::runProgram({QStringLiteral("--backup"), file, work.folder});
    QVERIFY2(backup.status == 0, qPrintable(backup.err));
    QVERIFY(backup.out.contains(QStringLiteral("The Database has been backed up to")));
    // Two live artists and the deleted one: the count in the report is of stored rows, not of live
    // ones.
    QVERIFY(backup.out.contains(QRegularExpression(QStringLiteral("artist\\s+3 rows"))));
    QVERIFY(backup.out.contains(QStringLiteral("custom/invoice.html saved")));
    QVERIFY(backup.out.contains(QStringLiteral("custom/empty.html saved")));
    QVERIFY(backup::verify(file).ok);

    // Work goes on after the backup.
    {
        // The block ends the Store's life before the restore, which would otherwise be refused.
        Store store(work.settings);
        QVERIFY(store.open());
        QVERIFY(store.insertRows(artist(), {artistRow(4, QStringLiteral("Late Addition"))}, false));
    }
    // Two live artists from prepare() and the late one.
    QCOMPARE(artists(work.settings).size(), 3);
    // With the layout gone, finding it again after the restore shows that it came out of the
    // backup.
    QVERIFY(QFile::remove(layout.fileName()));

    const test::JobRun restore = test::runProgram({QStringLiteral("--restore"), file, work.folder});
    QVERIFY2(restore.status == 0, qPrintable(restore.err + restore.out));
    QVERIFY(restore.out.contains(QStringLiteral("The Database has been restored from")));
    int deleted = 0;
    const QMap<qint64, QString> names = artists(work.settings, &deleted);
    QCOMPARE(names.value(1), QStringLiteral("Ørjan Fält"));
    QCOMPARE(names.value(2), QStringLiteral("The Quiet"));
    // Key 4 was added after the backup and must be gone, while key 3 must come back still marked
    // deleted and not as a live artist.
    QCOMPARE(names.size(), 2);
    QCOMPARE(deleted, 1);
    QVERIFY(QFile::exists(layout.fileName()));

    // The replaced database is kept, with the row added after the backup.
    const QRegularExpressionMatch kept =
        QRegularExpression(QStringLiteral("kept as (.*brindle-replaced-\\d{8}-\\d{6}\\.db)\\.")).match(restore.out);
    // The file's path is captured from the program's own message; the full stop that ends the
    // sentence stays outside the group.
    QVERIFY2(kept.hasMatch(), qPrintable(restore.out));
    const backup::Outcome replaced = backup::verify(kept.captured(1));
    QVERIFY2(replaced.ok, qPrintable(replaced.error));
    // Three live rows and the deleted one, so the kept file is the state just before the restore,
    // not a copy of the backup, which has 3 rows.
    QVERIFY(replaced.lines.filter(QRegularExpression(QStringLiteral("^artist\\s+4 rows$"))).size() == 1);

    // New keys continue above the restored ones.
    Store store(work.settings);
    QVERIFY(store.open());
    const qint64 next = store.reserveAutoKey(artist());
    // The highest restored key is 3, and its row is marked deleted. A counter set from live rows
    // alone would hand out 3 again.
    QVERIFY2(next > 3, qPrintable(QString::number(next)));
}

void tst_backup::backupKeepsEveryKindOfValue_data()
{
    test::addBackendRows();
}

void tst_backup::backupKeepsEveryKindOfValue()
{
    BW_FETCH_BACKEND(backend)
    Work work(backend);
    QVERIFY(prepare(work));
    // The same rows written into a new SQLite database: how that engine
    // stores each value, which the backup file of either engine must hold.
    QTemporaryDir written;
    StoreSettings writtenSettings;
    writtenSettings.dataFolder = written.path();
    // The reference never goes through a backup, so a difference from it can be put down to the
    // backup code.
    Store reference(writtenSettings);
    QVERIFY(reference.open());
    const auto samples = everyKindOfValue();
    QMap<QString, QList<StoredRow>> before;
    {
        Store source(work.settings);
        QVERIFY(source.open());
        for (const auto &[table, rows] : samples) {
            const TableDef &def = *Schema::brindle().table(table);
            // Only the reference needs its tables created; those of the source were made by the
            // check job in prepare().
            QVERIFY(reference.createTable(def));
            QVERIFY2(reference.insertRows(def, rows, true), qPrintable(reference.lastError()));
            QVERIFY2(source.insertRows(def, rows, true), qPrintable(source.lastError()));
            // What the source gives back is compared with the samples before any backup is made,
            // so a value lost by the engine itself is not blamed on the backup.
            before.insert(table, readBack(source, table));
            QVERIFY(sameRows(table, before[table], rows));
        }
        const QString file = work.path(QStringLiteral("values.db"));
        const backup::Outcome made = backup::make(source, file, {});
        QVERIFY2(made.ok, qPrintable(made.error));
        QTemporaryDir opened;
        // A Store finds its SQLite database by a fixed file name within the data folder, so the
        // backup is copied under that name into an empty folder. The file to be restored later is
        // not opened here.
        QVERIFY(QFile::copy(file, opened.filePath(QLatin1String(StoreSettings::DatabaseFile))));
        StoreSettings backedSettings;
        backedSettings.dataFolder = opened.path();
        Store backed(backedSettings);
        QVERIFY(backed.open());
        for (const auto &[table, rows] : samples) {
            // Two comparisons: first the stored values and their types against the reference, then
            // the rows as read against those of the source. A value of the wrong stored type could
            // still read back as equal, and only the first would notice.
            QCOMPARE(storedForm(backed, table), storedForm(reference, table));
            QVERIFY(sameRows(table, readBack(backed, table), before[table]));
        }
    }
    // Restored onto the engine it came from, every value is as it was.
    const backup::Outcome restored =
        backup::restore(work.settings, work.path(QStringLiteral("values.db")), work.path(QStringLiteral("kept")),
                        QDateTime::currentDateTime());
    // The source Store went out of scope above, so no connection of this test stands in the way of
    // the restore.
    QVERIFY2(restored.ok, qPrintable(restored.error));
    Store again(work.settings);
    QVERIFY(again.open());
    for (const auto &[table, rows] : samples)
        QVERIFY(sameRows(table, readBack(again, table), before[table]));
}

void tst_backup::defaultBackupIsDatedInBackupsFolder()
{
    Work work(QStringLiteral("sqlite"));
    QVERIFY(prepare(work));
    // The single argument is an existing folder and is taken as the working folder, leaving the
    // program to choose the name of the backup.
    const test::JobRun backup = test::runProgram({QStringLiteral("--backup"), work.folder});
    QVERIFY2(backup.status == 0, qPrintable(backup.err));
    const QStringList files = QDir(work.path(QStringLiteral("backups"))).entryList({QStringLiteral("*.db")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^brindle-\\d{8}-\\d{6}\\.db$")).match(files[0]).hasMatch());
    QFile ini(work.path(QStringLiteral("brindle.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Work wrote nothing below the [FILE PATHS] heading, so this entry comes from the program.
    QVERIFY(ini.readAll().contains("BACKPATH="));
    // A second backup in the same second gets a name of its own.
    QCOMPARE(test::runProgram({QStringLiteral("--backup"), work.folder}).status, 0);
    // Two files show that the second run did not write over the first. The wide pattern leaves
    // open what the second name looks like.
    QCOMPARE(QDir(work.path(QStringLiteral("backups"))).entryList({QStringLiteral("*.db")}, QDir::Files).size(), 2);
}

void tst_backup::restoreRefusedWhileAnotherCopyHasTheDatabase_data()
{
    backupAndRestore_data();
}

void tst_backup::restoreRefusedWhileAnotherCopyHasTheDatabase()
{
    BW_FETCH_BACKEND(backend)
    Work work(backend);
    QVERIFY(prepare(work));
    const QString file = work.path(QStringLiteral("b.db"));
    QCOMPARE(test::runProgram({QStringLiteral("--backup"), file, work.folder}).status, 0);
    // Stays open during the program run and plays the other copy.
    Store other(work.settings);
    QVERIFY(other.open());
    QVERIFY(other.insertRows(artist(), {artistRow(4, QStringLiteral("Still Working"))}, false));
    const test::JobRun restore = test::runProgram({QStringLiteral("--restore"), file, work.folder});
    QVERIFY(restore.status != 0);
    // The status alone proves little, because runProgram() also gives -1 for a crash or a timeout.
    // The message shows that the job was refused for the expected reason.
    QVERIFY2(restore.err.contains(QStringLiteral("in use by another copy")), qPrintable(restore.err));
    QVERIFY(!restore.out.contains(QStringLiteral("restored from")));
    other.close();
    // The backup was made before key 4 was added, so a restore that had gone through in spite of
    // its message would have lost this row.
    QCOMPARE(artists(work.settings).value(4), QStringLiteral("Still Working"));
}

void tst_backup::failuresSayWhatFailed()
{
    Work work(QStringLiteral("sqlite"));
    QVERIFY(prepare(work));
    // A backups folder that cannot be made: a file is in its way.
    QFile blocker(work.path(QStringLiteral("blocked")));
    // The target is blocked/b.db, which needs a folder called "blocked" where this empty file now
    // stands.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const test::JobRun backup = test::runProgram({QStringLiteral("--backup"), work.path(QStringLiteral("blocked/b.db")), work.folder});
    QVERIFY(backup.status != 0);
    QVERIFY2(backup.err.contains(QStringLiteral("could not be created")), qPrintable(backup.err));
    QVERIFY(!backup.out.contains(QStringLiteral("backed up")));

    // A file that is no backup restores nothing.
    const QString junk = work.path(QStringLiteral("junk.db"));
    QFile bad(junk);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the refusal has to come from looking at its content.
    bad.write(QByteArray(8192, 'x'));
    bad.close();
    const test::JobRun restore = test::runProgram({QStringLiteral("--restore"), junk, work.folder});
    QVERIFY(restore.status != 0);
    QVERIFY2(restore.err.contains(QStringLiteral("cannot be restored")), qPrintable(restore.err));
    QCOMPARE(artists(work.settings).size(), 2);
    // Either there is no backups folder or it holds no replaced database: the file was turned down
    // before the current database was set aside.
    QVERIFY(!QDir(work.path(QStringLiteral("backups"))).exists()
            || QDir(work.path(QStringLiteral("backups"))).entryList({QStringLiteral("brindle-replaced*")}).isEmpty());

    const test::JobRun missing = test::runProgram({QStringLiteral("--restore"), work.path(QStringLiteral("none.db")), work.folder});
    QVERIFY(missing.status != 0);
    QVERIFY(missing.err.contains(QStringLiteral("does not exist")));
    // A missing FILE argument is an error in the command line and has an exit code of its own; an
    // exact 2 also rules out the -1 of a crash.
    QCOMPARE(test::runProgram({QStringLiteral("--restore")}).status, 2);
}

void tst_backup::checkRestoresStructureAndKeepsRows()
{
    Work work(QStringLiteral("sqlite"));
    QVERIFY(prepare(work));
    {
        Store store(work.settings);
        QVERIFY(store.open());
        QVERIFY(store.dropTable(QStringLiteral("artist_web")));
        QVERIFY(store.dropIndexes(QStringLiteral("artist")));
        // Makes sure the damage was done, as otherwise the check would pass with nothing to
        // repair. The block then closes the Store before the program starts.
        QVERIFY(!store.hasIndexes(QStringLiteral("artist")));
    }
    const test::JobRun check = test::runProgram({QStringLiteral("--check"), work.folder});
    QVERIFY2(check.status == 0, qPrintable(check.err));
    QVERIFY(check.out.contains(QStringLiteral("Table ARTIST_WEB created")));
    QVERIFY(check.out.contains(QStringLiteral("Indexes of ARTIST rebuilt")));
    QVERIFY(check.out.contains(QStringLiteral("Integrity check: ok")));
    QVERIFY(check.out.contains(QStringLiteral("The database is in order.")));
    Store store(work.settings);
    QVERIFY(store.open());
    QVERIFY(store.hasTable(QStringLiteral("artist_web")));
    QVERIFY(store.hasIndexes(QStringLiteral("artist")));
    // Closed first, since artists() opens the database anew; the row it finds shows that the
    // rebuilt indexes did not cost the table its content.
    store.close();
    QCOMPARE(artists(work.settings).value(1), QStringLiteral("Ørjan Fält"));
}

void tst_backup::checkFailsOnDamagedDatabase()
{
    Work work(QStringLiteral("sqlite"));
    QVERIFY(prepare(work));
    QFile db(work.settings.databaseFile());
    QVERIFY(db.open(QIODevice::ReadWrite));
    const qint64 size = db.size();
    // The file must be well beyond the 4096 bytes that stay intact, so that the overwritten part
    // holds real content.
    QVERIFY(size > 16384);
    // Everything after the first page is overwritten.
    QVERIFY(db.seek(4096));
    // The length stays the same: of a file of 20480 bytes, the 16384 from offset 4096 on are
    // replaced. The SQLite header at the start survives, so the file still looks like a database
    // and the damage shows only when its pages are read.
    db.write(QByteArray(int(size - 4096), '\x5a'));
    db.close();
    const test::JobRun check = test::runProgram({QStringLiteral("--check"), work.folder});
    QVERIFY(check.status != 0);
    QVERIFY(!check.out.contains(QStringLiteral("The database is in order.")));
    // A failing check also has to say something on the error channel, whatever the wording.
    QVERIFY(!check.err.isEmpty());
}

void tst_backup::helpListsTheJobs()
{
    const test::JobRun help = test::runProgram({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // The argument forms are part of the text looked for, so a change to a job's arguments has to
    // be made here as well.
    for (const char *option : {"--backup [FILE] [folder]", "--restore FILE [folder]", "--check [folder]"})
        QVERIFY2(help.out.contains(QLatin1String(option)), option);
}

// Starts the tests with a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(tst_backup)
#include "tst_backup.moc"
