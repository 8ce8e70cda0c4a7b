/*
 * Checks the default rows from three sides: the shipped files as an outside dBase reader sees
 * them, the install step checkprepopulated that loads them into a store, and the build step
 * defaultrows::generate that makes them from JSON sources. initTestCase runs first and leaves the
 * shipped folder in m_shipped, which the tests of the files and of the install step read. The
 * install tests run once for each backend, in a temporary folder, and compare the store's row
 * counts with the record counts of the files. The two tests that need no store skip every backend
 * but sqlite.
 */
#include "maint/defaultrows/checkprepopulated.h"
#include "maint/defaultrows/defaultrows.h"
#include "maint/defaultrows/rowsource.h"

#include "data/core/prompt.h"
#include "data/databackend.h"
#include "data/dbf/dbftable.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/schema/schema.h"
#include "data/store/store.h"
#include "support/tempworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <csignal>

using namespace bw;

// The shipped default rows and the install step that fills the lookup
// tables from them. The files are the ones the build put beside the
// program, found the way the program finds them.
class TestDefaultRows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // These rows are global data: Qt Test runs each test function once per backend, and once more
    // for each row of the function's own _data table.
    void initTestCase_data() { test::addBackends(); }

    void shippedFilesReadBack();
    void fillsEmptyTables();
    void tableWithRowsLeftAlone_data();
    void tableWithRowsLeftAlone();
    void badFileAddsNothing_data();
    void badFileAddsNothing();
    void ownFileInWorkingFolderWins();
    void secondRunAddsNothing();

    void sourceRefused_data();
    void sourceRefused();

private:
    QString shippedRows() const { return m_shipped; }
    QString m_programFolder;
    // Empty until initTestCase has run. It ends in /defaultrows and is handed to checkprepopulated
    // as a place to look in.
    QString m_shipped;
};

namespace {

// Counts the stored rows, those marked deleted included: tableWithRowsLeftAlone expects 1 for a
// table whose only row is deleted. The count starts at -1, so a call that leaves it untouched
// cannot pass for an empty table.
qint64 rowCount(Store &store, const QString &table)
{
    qint64 count = -1, version = 0;
    store.tableState(table, &count, &version);
    return count;
}

// Selecting by table name leaves out rows marked deleted, unlike rowCount. A query that fails
// gives the same empty list as one that finds nothing.
QList<QVariantList> liveRows(Store &store, const QString &sql)
{
    const QueryResult r = store.select(sql);
    return r.ok ? r.rows : QList<QVariantList>{};
}

// A file that cannot be opened gives -1, which keeps it apart from an empty one with 0 records.
int shippedCount(const QString &folder, const QString &table)
{
    const DbfTable file = DbfTable::open(QDir(folder).filePath(defaultrows::fileName(table)));
    return file.isOpen() ? file.recordCount() : -1;
}

// A default-rows file written by the program's own writer.
void writeRows(const QString &path, const QString &table, const QList<QVariantList> &rows)
{
    // The values of each row must stand in the field order of this definition. A failed check
    // returns from this helper only; the calling test is marked as failed but runs on.
    const TableDef *def = Schema::brindle().table(table);
    QVERIFY(def);
    QString error;
    QVERIFY2(defaultrows::writeFile(*def, rows, path, &error), qPrintable(error));
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content; comparing the number of bytes written catches a short write.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs no test function after a failed initTestCase, so a missing shipped file is reported
// once, by table name, instead of upsetting each later count. BW_BINARY_DIR must be set in the
// environment.
void TestDefaultRows::initTestCase()
{
    // The build tree keeps the program where the installed tree does,
    // relative to its shipped files.
    m_programFolder = qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/src/shell");
    const QString shared = defaultrows::shippedFolder(m_programFolder);
    QVERIFY2(!shared.isEmpty(), qPrintable(m_programFolder));
    m_shipped = shared + QStringLiteral("/defaultrows");
    for (const QString &table : defaultrows::tables())
        QVERIFY2(QFileInfo::exists(QDir(m_shipped).filePath(defaultrows::fileName(table))), qPrintable(table));
}

// A Python script reads the files and prints one JSON object, with a list of records in file order
// under each table name. The checks then go by position in those lists, so the order of the
// records matters as much as their content.
void TestDefaultRows::shippedFilesReadBack()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("the files do not depend on the store");
    // An outside reader of dBase files sees what the program wrote.
    const QString script = QStringLiteral(
        "import dbfread, json, sys\n"
        "out = {}\n"
        "for t in sys.argv[2:]:\n"
        "    out[t] = [dict(r) for r in dbfread.DBF(sys.argv[1] + '/_' + t + '.dbf', encoding='cp1252')]\n"
        "print(json.dumps(out))\n");
    bool ok = false;
    // With -c, sys.argv[1] is the shipped folder and the table names follow from sys.argv[2]. The
    // Python found here needs the dbfread module. json.dumps escapes letters outside ASCII, so the
    // output does not depend on the locale.
    const QByteArray output = test::runTool(
        QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
        QStringList{QStringLiteral("-c"), script, m_shipped} + defaultrows::tables(), &ok);
    QVERIFY2(ok, output.constData());
    // Output that is not JSON gives an empty object, and the count of item_type below then fails
    // with 0 instead of 3.
    const QJsonObject tables = QJsonDocument::fromJson(output).object();

    const QJsonArray items = tables.value("item_type").toArray();
    QCOMPARE(items.size(), 3);
    const char *kinds[] = {"Charge", "Payment", "Expense"};
    // The key follows the position: index 0 is key 1, Charge, and index 2 is key 3, Expense. The
    // field names are asked for in upper case, as the file holds them, because the lookup in a
    // JSON object minds the case.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(items[i].toObject().value("ITEMTYP_PK").toInt(), i + 1);
        QCOMPARE(items[i].toObject().value("ITMTYP_DSC").toString(), QString::fromLatin1(kinds[i]));
    }
    const QJsonArray fields = tables.value("ctrycfg_flds").toArray();
    QCOMPARE(fields.size(), 3);
    QCOMPARE(fields[0].toObject().value("CFGFLD_PK").toInt(), 1);
    QCOMPARE(fields[2].toObject().value("CFGFLD_PK").toInt(), 3);

    // Every country once; the common studio countries first, the rest on
    // one position in name order.
    const QJsonArray countries = tables.value("countries").toArray();
    // Only a lower bound, so the list of countries may gain or lose an entry without breaking this
    // test.
    QVERIFY(countries.size() > 240);
    const QStringList first{"US", "CA", "GB", "IE", "AU", "NZ"};
    QSet<QString> codes;
    for (int i = 0; i < countries.size(); ++i) {
        const QJsonObject c = countries[i].toObject();
        const QString code = c.value("CTRY_CDE").toString();
        QCOMPARE(code.size(), 2);
        QVERIFY2(!codes.contains(code), qPrintable(code));
        codes.insert(code);
        QVERIFY(!c.value("COUNTRY").toString().isEmpty());
        // NZ at index 5 has position 6; from index 6 on, every country has 99.
        QCOMPARE(c.value("SORT_SEQ").toInt(), i < first.size() ? i + 1 : 99);
        if (i < first.size())
            QCOMPARE(code, first[i]);
    }
    QCOMPARE(countries[0].toObject().value("COUNTRY").toString(), QStringLiteral("United States"));
    // The ç lies outside ASCII, so the name matches only if the file's bytes are in the code page
    // the script reads with.
    bool accented = false;
    for (const QJsonValue &c : countries)
        accented = accented || c.toObject().value("COUNTRY").toString() == QStringLiteral("Curaçao");
    QVERIFY(accented);

    // One format line per country and kind; fixed patterns only where set.
    const QJsonArray lines = tables.value("ctry_cfg").toArray();
    // Kinds 1 to 3 for each country. Together with the check for repeated keys below, this leaves
    // no room for a doubled line.
    QCOMPARE(lines.size(), countries.size() * 3);
    QHash<QString, QString> formats;
    for (const QJsonValue &v : lines) {
        const QJsonObject l = v.toObject();
        // Country code and kind make the key, such as US1 or CA2. The codes have two letters, so
        // two different pairs cannot give the same key.
        const QString key = l.value("CTRY_CDE").toString() + QString::number(l.value("CFGFLD_FK").toInt());
        QVERIFY2(!formats.contains(key), qPrintable(key));
        formats.insert(key, l.value("CFGFMT_DSC").toString());
    }
    QCOMPARE(formats.value("US1"), QStringLiteral("(999) 999-9999"));
    QCOMPARE(formats.value("US2"), QStringLiteral("99999"));
    QCOMPARE(formats.value("US3"), QStringLiteral("!AA"));
    QCOMPARE(formats.value("CA2"), QStringLiteral("!A9A 9A9"));
    // A country without a fixed pattern has an empty text here; an empty and a null QString
    // compare as equal.
    QCOMPARE(formats.value("GB1"), QString());
    QCOMPARE(formats.value("GB2"), QString());

    const QJsonArray types = tables.value("sess_type").toArray();
    QVERIFY(types.size() >= 6);
    for (const QJsonValue &v : types) {
        const QJsonObject t = v.toObject();
        QVERIFY(!t.value("SESTYP_DSC").toString().isEmpty());
        QVERIFY(t.value("SORT_SEQ").toInt() > 0);
        QVERIFY(t.value("ICON_NME").toString().endsWith(QStringLiteral(".png")));
    }
    for (const char *table : {"phone_type", "projtype", "cont_type"})
        QVERIFY2(tables.value(QLatin1String(table)).toArray().size() >= 3, table);
}

// Runs the step on a store without tables, then looks at the result in four ways: the report, the
// row counts, the rows read through SQL and a cursor, and the next automatic key.
void TestDefaultRows::fillsEmptyTables()
{
    BW_BACKEND(backend);
    test::TempWorkDir dir;
    // Collects the notices the step sends; the end of this test reads them back.
    ScopedScriptedPrompter prompter;
    Store &store = backend.store();
    // The tables are missing altogether: the step creates them.
    const PrepopulateReport report = checkprepopulated(store, {m_shipped});
    QVERIFY2(report.ok(), qPrintable(report.problemTexts().join('\n')));
    // Compares lists, so the tables must also be reported in the order of defaultrows::tables().
    QCOMPARE(report.filled, defaultrows::tables());
    for (const QString &table : defaultrows::tables())
        QCOMPARE(rowCount(store, table), qint64(shippedCount(m_shipped, table)));
    QCOMPARE(liveRows(store, "SELECT itemtyp_pk, itmtyp_dsc FROM item_type ORDER BY itemtyp_pk"),
             (QList<QVariantList>{{1, "Charge"}, {2, "Payment"}, {3, "Expense"}}));
    const QList<QVariantList> us =
        liveRows(store, "SELECT cfgfld_fk, cfgfmt_dsc FROM ctry_cfg WHERE ctry_cde = 'US' ORDER BY cfgfld_fk");
    QCOMPARE(us.size(), 3);
    QCOMPARE(us[0].value(1).toString(), QStringLiteral("(999) 999-9999"));
    // A list in sort_seq order: the common studio countries, then the rest by name.
    DataSession ds;
    QVERIFY(usetable(ds, "countries"));
    Cursor *countries = ds.cursor("countries");
    // Walks the table by its SORT_SEQ order, not in the order of the records, so this also needs
    // the index that the step made along with the table.
    QVERIFY(countries->setOrder("SORT_SEQ"));
    QStringList order;
    for (countries->goTop(); !countries->eof(); countries->skip())
        order << countries->value("ctry_cde").toString();
    // The six countries with positions 1 to 6, then AF, the first by name of those that share
    // position 99.
    QCOMPARE(order.mid(0, 7), (QStringList{"US", "CA", "GB", "IE", "AU", "NZ", "AF"}));
    // By plain character code Å would come after Z. Its place right behind Afghanistan shows that
    // the names are sorted by letter.
    QCOMPARE(order.at(7), QStringLiteral("AX")); // Åland Islands, among the A's
    QCOMPARE(order.last(), QStringLiteral("ZW"));
    ds.closeAll();
    // Keys given by the file are never handed out again.
    const TableDef *types = store.schema().table("sess_type");
    // If the file's n rows hold keys 1 to n, the next key must be n + 1 or more. A counter that
    // ignored the inserted keys would start at one already in use.
    QVERIFY(store.reserveAutoKey(*types) > rowCount(store, "sess_type"));
    // The progress note names each table in the data folder.
    QCOMPARE(prompter.notices().size(), defaultrows::tables().size());
    QVERIFY(prompter.notices().first().startsWith(QStringLiteral("Checking for default values in ")));
    QVERIFY(prompter.notices().first().endsWith(QStringLiteral("phone_type")));
}

void TestDefaultRows::tableWithRowsLeftAlone_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("a live row") << false;
    QTest::newRow("only a deleted row") << true;
}

// Puts one row into sess_type before the step runs. Even a row marked deleted keeps the table from
// being filled, because what counts is whether rows are stored, not whether they are live.
void TestDefaultRows::tableWithRowsLeftAlone()
{
    QFETCH(bool, deleted);
    BW_BACKEND(backend);
    test::TempWorkDir dir;
    ScopedScriptedPrompter prompter;
    Store &store = backend.store();
    const TableDef *def = store.schema().table("sess_type");
    QVERIFY(store.createTable(*def) && store.createIndexes(*def));
    StoredRow own;
    own.deleted = deleted;
    // The values stand in the field order of the definition, one for each field.
    own.values = {qint64(40), QStringLiteral("Our Own Type"), QString(), qint64(1)};
    QVERIFY(store.insertRows(*def, {own}));

    const PrepopulateReport report = checkprepopulated(store, {m_shipped});
    QVERIFY2(report.ok(), qPrintable(report.problemTexts().join('\n')));
    QCOMPARE(report.leftAlone, QStringList{"sess_type"});
    QVERIFY(!report.filled.contains("sess_type"));
    // The stored count is 1 in both cases: nothing was added, and the deleted row was not cleared
    // away either. The live count on the next line is what tells the cases apart.
    QCOMPARE(rowCount(store, "sess_type"), qint64(1));
    QCOMPARE(liveRows(store, "SELECT sestyp_dsc FROM sess_type").size(), deleted ? 0 : 1);
    // The others are filled all the same.
    QCOMPARE(rowCount(store, "cont_type"), qint64(shippedCount(m_shipped, "cont_type")));
}

// The damage word picks the branch in badFileAddsNothing that spoils the file, and expected is a
// part of the problem's message. A word that no branch there knows acts like "missing", as the
// file is removed before the branches.
void TestDefaultRows::badFileAddsNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << "missing" << "_projtype.dbf was not found";
    QTest::newRow("a bad value in the last record") << "value" << "record 3";
    QTest::newRow("cut short") << "cut" << "cannot be read";
    QTest::newRow("not a table file") << "garbage" << "cannot be read";
    QTest::newRow("text longer than the field") << "wide" << "longer than the 75 characters";
}

// Spoils the file of one table and checks that the step reports exactly one problem, leaves that
// table empty and still fills the others.
void TestDefaultRows::badFileAddsNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    BW_BACKEND(backend);
    test::TempWorkDir dir;
    ScopedScriptedPrompter prompter;
    // The shipped files, with the one of projtype missing or damaged.
    const QString rows = dir.filePath("rows");
    QVERIFY(QDir().mkpath(rows));
    for (const QString &table : defaultrows::tables())
        QVERIFY(QFile::copy(QDir(m_shipped).filePath(defaultrows::fileName(table)),
                            QDir(rows).filePath(defaultrows::fileName(table))));
    const QString file = QDir(rows).filePath("_projtype.dbf");
    // Removed in every case. QFile::copy takes over the permissions, so a copy of a read-only file
    // could not be written in place. For "missing" nothing more is done.
    QVERIFY(QFile::remove(file));
    if (damage == QLatin1String("value") || damage == QLatin1String("cut")) {
        writeRows(file, "projtype", {{1, "Album"}, {2, "Single"}, {3, "Demo"}});
        QByteArray bytes = readAll(file);
        // A dBase header holds its own length at byte 8 and the length of a record at byte 10,
        // both as 16-bit little-endian numbers. Reading them here keeps the offsets below right if
        // the writer's layout changes.
        const int header = qFromLittleEndian<quint16>(bytes.constData() + 8);
        const int record = qFromLittleEndian<quint16>(bytes.constData() + 10);
        // Each record starts with a one-byte deletion flag, hence the + 1. With a header of 97
        // bytes and records of 86, the third key starts at 97 + 172 + 1 = 270. The cut keeps 97 +
        // 86 + 43 = 226 bytes: one whole record and half of the second, while the header still
        // counts three.
        if (damage == QLatin1String("value"))
            bytes.replace(header + 2 * record + 1, 4, "ab#x"); // the key of the third record
        else
            bytes.truncate(header + record + record / 2);
        writeAll(file, bytes);
    } else if (damage == QLatin1String("garbage")) {
        // This makes 900 bytes, more than a dBase header needs, so the file is refused for its
        // content and not for being too short.
        writeAll(file, QByteArray("this is no table file at all, only some text\n").repeated(20));
    } else if (damage == QLatin1String("wide")) {
        // A file of another make whose column is wider than the table's.
        DbfTable wide = DbfTable::create(file, {DbfField::numeric("PROJTYP_PK", 10), DbfField::text("PJXTYP_DSC", 120)});
        QVERIFY(wide.isOpen());
        // The first row fits the table. The second, with 100 characters, fits the file's column of
        // 120 but not the table's 75, so the file itself is sound and only the comparison with the
        // table's field can refuse it.
        QVERIFY(wide.append({{"PROJTYP_PK", 1}, {"PJXTYP_DSC", "Album"}}));
        QVERIFY(wide.append({{"PROJTYP_PK", 2}, {"PJXTYP_DSC", QString(100, QLatin1Char('x'))}}));
        wide.close();
    }
    Store &store = backend.store();
    // The spoiled folder is the only place given. With the shipped folder in the list, a missing
    // file would be found there and no problem reported.
    const PrepopulateReport report = checkprepopulated(store, {rows});
    QCOMPARE(report.problems.size(), 1);
    const Failure &problem = report.problems.first();
    QVERIFY2(problem.message.startsWith(QStringLiteral("projtype: ")), qPrintable(problem.message));
    QVERIFY2(problem.message.contains(expected), qPrintable(problem.message));
    // Only a missing file has a number of its own; unreadable files, bad values and texts that are
    // too long share TableCorrupted.
    QCOMPARE(problem.number, damage == QLatin1String("missing") ? err::FileNotFound : err::TableCorrupted);
    QCOMPARE(problem.procedure, QStringLiteral("checkprepopulated"));
    // Nothing of the bad file, every other table filled.
    QCOMPARE(rowCount(store, "projtype"), qint64(0));
    QVERIFY(!report.filled.contains("projtype"));
    for (const QString &table : defaultrows::tables()) {
        if (table != QLatin1String("projtype"))
            QCOMPARE(rowCount(store, table), qint64(shippedCount(m_shipped, table)));
    }
}

// Places are searched in the order given, for each table by itself: phone_type comes from the
// working folder, projtype from the shipped one.
void TestDefaultRows::ownFileInWorkingFolderWins()
{
    BW_BACKEND(backend);
    test::TempWorkDir dir;
    ScopedScriptedPrompter prompter;
    // A studio's own list in the working folder comes before the shipped one.
    writeRows(dir.filePath("_PHONE_TYPE.DBF"), "phone_type", {{1, "Studio line"}, {2, "Old line"}, {3, "Manager"}});
    {
        // A row deleted in the file is not taken.
        DbfTable own = DbfTable::open(dir.filePath("_PHONE_TYPE.DBF"), DbfTable::Mode::ReadWrite);
        // Records count from 0 here, so this marks "Old line", the second one. The block ends the
        // life of the file object before the step reads the file.
        QVERIFY(own.markDeleted(1));
    }
    // TempWorkDir makes its folder the current one, which is why the path expected below lies in
    // dir.
    const QStringList places{QDir::currentPath(), m_shipped};
    // The file on disk is named in upper case, so the search must ignore case and return the name
    // as it is stored.
    QCOMPARE(defaultrows::find("phone_type", places), dir.filePath("_PHONE_TYPE.DBF"));
    QCOMPARE(defaultrows::find("projtype", places), QDir(m_shipped).filePath("_projtype.dbf"));
    Store &store = backend.store();
    const PrepopulateReport report = checkprepopulated(store, places);
    QVERIFY2(report.ok(), qPrintable(report.problemTexts().join('\n')));
    // Keys 1 and 3 remain, in that order, and none of the shipped phone types is mixed in.
    QCOMPARE(liveRows(store, "SELECT phntyp_dsc FROM phone_type ORDER BY phonetyp_pk"),
             (QList<QVariantList>{{"Studio line"}, {"Manager"}}));
}

// The first run fills every table, so the second finds rows in each one and must leave them all
// alone. The count at the end would be doubled if the rows had been added again.
void TestDefaultRows::secondRunAddsNothing()
{
    BW_BACKEND(backend);
    test::TempWorkDir dir;
    ScopedScriptedPrompter prompter;
    Store &store = backend.store();
    QVERIFY(checkprepopulated(store, {m_shipped}).ok());
    const PrepopulateReport again = checkprepopulated(store, {m_shipped});
    QVERIFY(again.ok());
    QVERIFY(again.filled.isEmpty());
    QCOMPARE(again.leftAlone, defaultrows::tables());
    QCOMPARE(rowCount(store, "countries"), qint64(shippedCount(m_shipped, "countries")));
}

// Each row names the source file to replace, its new content and a part of the message that
// generate must give. The other sources stay good, so the refusal can only come from that file.
void TestDefaultRows::sourceRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    // The pattern has 61 characters, one more than the field holds, so this tests the limit
    // itself.
    const QByteArray longFormat = "[{\"ctry_cde\": \"US\", \"cfgfld_fk\": 1, \"cfgfmt_dsc\": \"" + QByteArray(61, '9') + "\"}]";
    QTest::newRow("format line longer than its field") << "ctry_cfg.json" << longFormat
                                                       << "longer than the 60 characters of the field cfgfmt_dsc";
    QTest::newRow("format for no country") << "ctry_cfg.json"
                                           << QByteArray("[{\"ctry_cde\": \"QQ\", \"cfgfld_fk\": 1, \"cfgfmt_dsc\": \"99\"}]")
                                           << "\"QQ\" is no country";
    // The kinds run from 1 to 3, so 4 is the first number past the end.
    QTest::newRow("format of no kind") << "ctry_cfg.json"
                                       << QByteArray("[{\"ctry_cde\": \"US\", \"cfgfld_fk\": 4, \"cfgfmt_dsc\": \"99\"}]")
                                       << "4 is no format kind";
    QTest::newRow("two lines of one kind")
        << "ctry_cfg.json"
        << QByteArray("[{\"ctry_cde\": \"US\", \"cfgfld_fk\": 1, \"cfgfmt_dsc\": \"99\"},"
                      " {\"ctry_cde\": \"US\", \"cfgfld_fk\": 1, \"cfgfmt_dsc\": \"999\"}]")
        << "a second line for US, kind 1";
    // A field name must be one of the table's own; the table has phntyp_dsc, and phone_dsc is not
    // dropped quietly.
    QTest::newRow("unknown field") << "phone_type.json" << QByteArray("[{\"phone_dsc\": \"Home\"}]")
                                   << "has no field \"phone_dsc\"";
    QTest::newRow("key used twice") << "item_type.json"
                                    << QByteArray("[{\"itemtyp_pk\": 1, \"itmtyp_dsc\": \"Charge\"},"
                                                  " {\"itemtyp_pk\": 1, \"itmtyp_dsc\": \"Payment\"}]")
                                    << "used twice";
    QTest::newRow("text in a number") << "sess_type.json"
                                      << QByteArray("[{\"sestyp_dsc\": \"Mixing\", \"sort_seq\": \"first\"}]")
                                      << "is not a value";
    // The name is looked up among the session type pictures, the third entry of the Sources that
    // sourceRefused passes.
    QTest::newRow("picture not shipped") << "sess_type.json"
                                         << QByteArray("[{\"sestyp_dsc\": \"Mixing\", \"icon_nme\": \"nope.png\"}]")
                                         << "the picture \"nope.png\"";
    // 99 is the highest position allowed, so 100 is one past the limit.
    QTest::newRow("sort position of three digits") << "countries.json"
                                                   << QByteArray("{\"first\": [], \"others\": 100}")
                                                   << "not between 1 and 99";
    QTest::newRow("first country not in the list")
        << "countries.json" << QByteArray("{\"first\": [{\"ctry_cde\": \"XX\", \"sort_seq\": 1}], \"others\": 99}")
        << "\"XX\" is no country of the ISO list";
    // The three escaped bytes are one UTF-8 character that cp1252, the code page of the files,
    // does not have.
    QTest::newRow("character outside the code page") << "cont_type.json"
                                                     << QByteArray("[{\"contyp_dsc\": \"Telegram \xe2\x9c\x88\"}]")
                                                     << "code page";
    // The comma before the closing bracket is what breaks it; JSON allows none there.
    QTest::newRow("not JSON") << "projtype.json" << QByteArray("[{\"pjxtyp_dsc\": \"Album\",]") << "not readable JSON";
}

// Calls the build step directly on a copy of the JSON sources with one file replaced. It must
// return false with a message that holds both the reason and the name of the file.
void TestDefaultRows::sourceRefused()
{
    QFETCH_GLOBAL(QString, backendName);
    if (backendName != QLatin1String("sqlite"))
        QSKIP("the build step does not use the store");
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    test::TempWorkDir dir;
    // The project's sources with one file replaced.
    const QString source = qEnvironmentVariable("BW_SOURCE_DIR") + QStringLiteral("/resources/defaultrows");
    const QString copy = dir.filePath("sources");
    QVERIFY(QDir().mkpath(copy));
    for (const QString &name : QDir(source).entryList({"*.json"}, QDir::Files))
        QVERIFY(QFile::copy(QDir(source).filePath(name), QDir(copy).filePath(name)));
    // Removed before writing, since the copy may have taken over read-only permissions from the
    // source tree. The result is not needed: writeAll checks that the new file can be written.
    QFile::remove(QDir(copy).filePath(file));
    writeAll(QDir(copy).filePath(file), content);
    // The order is the folder of JSON files, the ISO country list and the folder of pictures. The
    // list's path is fixed when the test is compiled; the other two come from the environment or
    // the temporary folder at run time.
    defaultrows::Sources sources{copy, QStringLiteral(BW_ISO_3166_JSON),
                                 qEnvironmentVariable("BW_SOURCE_DIR") + QStringLiteral("/resources/images/sessiontypes")};
    // Not created here. If generate stops before making it, the loop at the end has no names to
    // check. Finished files from before the failure may stay; only names ending in .part are ruled
    // out.
    const QString out = dir.filePath("out");
    QString error;
    QVERIFY(!defaultrows::generate(sources, out, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY2(error.contains(file), qPrintable(error));
    // Nothing half written.
    for (const QString &name : QDir(out).entryList(QDir::Files))
        QVERIFY2(!name.endsWith(QStringLiteral(".part")), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestDefaultRows)
#include "tst_defaultrows.moc"
