/*
 * Checks a DBF reader and writer against two independent Python libraries, dbfread and python-dbf,
 * and against files damaged at chosen bytes. Tables travel in both directions: some are written
 * here and read by Python through runPython(), others are made by a Python script and opened here.
 * Further tests pin what is refused, with the exact message and with the table and memo files
 * compared before and after. Tests that touch files use a TempWorkDir of their own, so they pass
 * no data to each other and need no fixed order.
 */
#include "data/dbf/dbftable.h"
#include "data/dbf/dbfvalue.h"

#include "support/emptydbf.h"
#include "support/tempworkdir.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace bw;

namespace {
// The Debian readers live beside the system interpreter.
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

QString runPython(const QString &script, const QStringList &args)
{
    bool ok = false;
    // With -c, the arguments behind the script become sys.argv[1] onwards, which is where the
    // scripts look for the path and other values.
    const QByteArray out = test::runTool(python(), QStringList{QStringLiteral("-c"), script} + args, &ok);
    // The marker equals no expected output, so a missing interpreter or library fails the
    // comparing test instead of passing unseen. The output is trimmed because print() ends with a
    // newline that the expected strings do not have.
    return ok ? QString::fromUtf8(out).trimmed() : QStringLiteral("<python failed>");
}

// dbfread and python-dbf each print repr() of one field of the first record.
const char *kReadBoth = R"(
import sys, dbfread, dbf
path, field = sys.argv[1], sys.argv[2]
first = next(iter(dbfread.DBF(path, char_decode_errors='strict')))
table = dbf.Table(path)
table.open()
value = table[0][field.lower()]
if isinstance(value, str):
    value = value.rstrip()
print(repr(first[field]))
print(repr(value))
table.close()
)";

// Puts an integer column before the field under test, so that field does not start right behind
// the deletion mark and a wrong column offset would show in its value.
DbfFields withKey(const DbfField &field)
{
    return {DbfField::integer(QStringLiteral("ID")), field};
}
} // namespace

// Qt Test calls a slot once per row of the _data slot that bears its name. The slots are found
// through the meta-object, so a new test has to be declared here as a private slot to run at all.
class TestDbf : public QObject {
    Q_OBJECT
private slots:
    void independentReadersSeeOurValues_data();
    void independentReadersSeeOurValues();
    void readsTablesWrittenByPythonDbf();
    void readsEveryRecordOfALargeTable();
    void appendsToForeignTableAndMarksDeleted();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void invalidStructuresAreRefused_data();
    void invalidStructuresAreRefused();
    void damagedFilesAreReadAsFarAsPossible_data();
    void damagedFilesAreReadAsFarAsPossible();
    void wrongWidthsRefuseWrites_data();
    void wrongWidthsRefuseWrites();
    void exactNumbers_data();
    void exactNumbers();
};

// Rows give the field, the value written, what DbfTable reads back, and the repr() text expected
// from dbfread and from python-dbf. The last two are kept apart because the libraries differ: an
// empty memo is None to one and '' to the other, and only python-dbf shows currency with four
// decimals.
void TestDbf::independentReadersSeeOurValues_data()
{
    QTest::addColumn<DbfField>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("readBack");
    QTest::addColumn<QString>("dbfread");
    QTest::addColumn<QString>("pythonDbf");

    const QDateTime stamp(QDate(2024, 3, 1), QTime(13, 45, 30));
    // These ten characters take 18 bytes in UTF-8, too many for a width of 12, so they survive
    // only when stored with one byte per character.
    QTest::newRow("text") << DbfField::text("NAME", 12) << QVariant(QStringLiteral("Café “Ü” €"))
                          << QVariant(QStringLiteral("Café “Ü” €")) << "'Café “Ü” €'"
                          << "'Café “Ü” €'";
    // Text that is too wide is cut without an error, here from eight characters to five. Numbers
    // are treated differently: refusalsChangeNothing() expects a number that is too wide to be
    // refused.
    QTest::newRow("text cut to width") << DbfField::text("NAME", 5) << QVariant("abcdefgh")
                                       << QVariant("abcde") << "'abcde'" << "'abcde'";
    // A column with decimals is read back as text in the column's scale, so -1234.5 becomes
    // -1234.50. Without decimals, as in the whole-number row below, the result is a qlonglong.
    QTest::newRow("numeric decimals") << DbfField::numeric("AMOUNT", 10, 2) << QVariant("-1234.5")
                                      << QVariant("-1234.50") << "-1234.5" << "-1234.5";
    QTest::newRow("numeric rounding") << DbfField::numeric("AMOUNT", 10, 2) << QVariant("2.345")
                                      << QVariant("2.35") << "2.35" << "2.35";
    QTest::newRow("numeric whole") << DbfField::numeric("NUMBER", 10) << QVariant(1539)
                                   << QVariant(qlonglong(1539)) << "1539" << "1539";
    // An empty number is not zero: it must come back as an invalid QVariant, and as None in
    // Python.
    QTest::newRow("numeric empty") << DbfField::numeric("NUMBER", 10) << QVariant()
                                   << QVariant() << "None" << "None";
    QTest::newRow("integer") << DbfField::integer("COUNT") << QVariant(-70000)
                             << QVariant(qlonglong(-70000)) << "-70000" << "-70000";
    QTest::newRow("logical true") << DbfField::logical("FLAG") << QVariant(true) << QVariant(true)
                                  << "True" << "True";
    QTest::newRow("logical false") << DbfField::logical("FLAG") << QVariant(false)
                                   << QVariant(false) << "False" << "False";
    QTest::newRow("date") << DbfField::date("DAY") << QVariant(QDate(2024, 2, 29))
                          << QVariant(QDate(2024, 2, 29)) << "datetime.date(2024, 2, 29)"
                          << "datetime.date(2024, 2, 29)";
    // An empty date comes back as a null QDate inside the QVariant, unlike an empty number, which
    // gives a QVariant without a type. The comparison tells the two apart.
    QTest::newRow("date empty") << DbfField::date("DAY") << QVariant() << QVariant(QDate())
                                << "None" << "None";
    QTest::newRow("date-time") << DbfField::dateTime("STAMP") << QVariant(stamp) << QVariant(stamp)
                               << "datetime.datetime(2024, 3, 1, 13, 45, 30)"
                               << "datetime.datetime(2024, 3, 1, 13, 45, 30)";
    QTest::newRow("date-time empty") << DbfField::dateTime("STAMP") << QVariant()
                                     << QVariant(QDateTime()) << "None" << "None";
    QTest::newRow("currency") << DbfField::currency("PRICE") << QVariant("19.99")
                              << QVariant("19.9900") << "Decimal('19.99')" << "Decimal('19.9900')";
    // The text has 319 characters, more than the 254 a text column may hold, and its line break
    // must survive unchanged. The backslashes are doubled because repr() prints the break as
    // escape sequences.
    QTest::newRow("memo") << DbfField::memo("NOTES")
                          << QVariant(QString(QStringLiteral("first line\r\nsecond ") + QString(300, u'x')))
                          << QVariant(QString(QStringLiteral("first line\r\nsecond ") + QString(300, u'x')))
                          << QString("'first line\\r\\nsecond " + QString(300, u'x') + "'")
                          << QString("'first line\\r\\nsecond " + QString(300, u'x') + "'");
    QTest::newRow("memo empty") << DbfField::memo("NOTES") << QVariant(QString()) << QVariant(QString())
                                << "None" << "''";
}

void TestDbf::independentReadersSeeOurValues()
{
    QFETCH(DbfField, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, readBack);
    QFETCH(QString, dbfread);
    QFETCH(QString, pythonDbf);

    test::TempWorkDir dir;
    const QString path = dir.filePath("values.dbf");
    {
        // The writing table is destroyed at the end of this block, before the file is opened
        // again, so the values read afterwards come from the disk.
        DbfTable table = DbfTable::create(path, withKey(field));
        QVERIFY2(table.isOpen(), qPrintable(table.errorString()));
        QVERIFY2(table.append({{"ID", 1}, {field.name, value}}), qPrintable(table.errorString()));
        // A second row keeps the first one's memo from being the last block.
        QVERIFY2(table.append({{"ID", 2}, {field.name, value}}), qPrintable(table.errorString()));
    }
    DbfTable table = DbfTable::open(path);
    QVERIFY(table.isOpen());
    QCOMPARE(table.recordCount(), 2);
    QStringList problems;
    QCOMPARE(table.record(0, &problems).value(field.name), readBack);
    // An empty list matters most for rows that expect an empty value: without this check, a field
    // that could not be read might pass for an empty one.
    QCOMPARE(problems, QStringList());

    // The script prints dbfread's line first. value() gives an empty string for a line that is not
    // there, so a failed run ends in a failed comparison. The script strips trailing blanks from
    // python-dbf's strings, so the padding of a text column does not count.
    const QStringList seen = runPython(QString::fromLatin1(kReadBoth), {path, field.name}).split(u'\n');
    QCOMPARE(seen.value(0), dbfread);
    QCOMPARE(seen.value(1), pythonDbf);
}

// The opposite direction: python-dbf fills eight columns of different types, and DbfTable must
// return the values with no problem noted. The second record is mostly empty and marked as
// deleted.
void TestDbf::readsTablesWrittenByPythonDbf()
{
    test::TempWorkDir dir;
    const QString path = dir.filePath("made.dbf");
    const QString made = runPython(QString::fromLatin1(test::EmptyTablePython) + QStringLiteral(R"(
import sys, dbf, datetime, decimal
empty_table(sys.argv[1], [('name', 'C', 20, 0), ('amount', 'N', 10, 2), ('count', 'I', 4, 0), ('flag', 'L', 1, 0),
                          ('day', 'D', 8, 0), ('stamp', 'T', 8, 0), ('price', 'Y', 8, 4), ('notes', 'M', 4, 0)])
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_WRITE)
t.append(('Café', 12.5, -7, True, datetime.date(2024, 2, 29), datetime.datetime(2024, 3, 1, 13, 45, 30),
          decimal.Decimal('19.99'), 'long text\r\nline 2'))
t.append(('Second', None, 0, False, None, None, 0, ''))
dbf.delete(t[1])
t.close()
print('made')
)"), {path});
    // The script prints this word last, so a Python error fails here and does not surface later as
    // a puzzling read error.
    QCOMPARE(made, QStringLiteral("made"));

    DbfTable table = DbfTable::open(path);
    QVERIFY2(table.isOpen(), qPrintable(table.errorString()));
    QCOMPARE(table.problems(), QStringList());
    QCOMPARE(table.codePage(), dbfcodepage::Windows1252);
    QCOMPARE(table.recordCount(), 2);
    QStringList names;
    for (const DbfField &f : table.fields())
        names << f.name + u' ' + QChar::fromLatin1(f.type);
    // The script names its columns in lower case, yet they are expected in upper case, which is
    // how the lookups below spell them.
    QCOMPARE(names, QStringList({"NAME C", "AMOUNT N", "COUNT I", "FLAG L", "DAY D", "STAMP T",
                                 "PRICE Y", "NOTES M"}));
    QStringList problems;
    const QVariantMap first = table.record(0, &problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(first.value("NAME"), QVariant("Café"));
    QCOMPARE(first.value("AMOUNT"), QVariant("12.50"));
    QCOMPARE(first.value("COUNT"), QVariant(qlonglong(-7)));
    QCOMPARE(first.value("FLAG"), QVariant(true));
    QCOMPARE(first.value("DAY"), QVariant(QDate(2024, 2, 29)));
    QCOMPARE(first.value("STAMP"), QVariant(QDateTime(QDate(2024, 3, 1), QTime(13, 45, 30))));
    QCOMPARE(first.value("PRICE"), QVariant("19.9900"));
    QCOMPARE(first.value("NOTES"), QVariant("long text\r\nline 2"));
    QVERIFY(!table.isDeleted(0));
    QVERIFY(table.isDeleted(1));
    // None was stored in this column, so the result is an invalid QVariant and not 0.00. The
    // record stays readable although it is marked as deleted.
    QCOMPARE(table.record(1).value("AMOUNT"), QVariant());
}

void TestDbf::readsEveryRecordOfALargeTable()
{
    // More than a megabyte of records, read in blocks: records that cross
    // a block's end come whole, deleted marks and dates with them.
    test::TempWorkDir dir;
    // A record takes 259 bytes: the deletion mark, 250 for the name and 8 for the date. 5000 of
    // them make 1,295,000 bytes.
    const QString path = dir.filePath("large.dbf");
    const int records = 5000;
    // The contents follow from the row number, so the loop below can compute them again: i % 200
    // letters, no date when 3 divides i, deleted when 7 divides it. Row 21, for example, has 21
    // letters, no date and a deletion mark.
    QCOMPARE(runPython(QString::fromLatin1(test::EmptyTablePython) + QStringLiteral(R"(
import sys, dbf, datetime
empty_table(sys.argv[1], [('name', 'C', 250, 0), ('day', 'D', 8, 0)])
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_WRITE)
for i in range(int(sys.argv[2])):
    t.append(('row %d:' % i + 'x' * (i % 200), datetime.date(2000, 1, 1) + datetime.timedelta(days=i) if i % 3 else None))
for i in range(0, int(sys.argv[2]), 7):
    dbf.delete(t[i])
t.close()
print('made')
)"), {path, QString::number(records)}),
             QStringLiteral("made"));
    DbfTable table = DbfTable::open(path);
    QVERIFY2(table.isOpen(), qPrintable(table.errorString()));
    // Deleted records still count. Marking one leaves it in its place, so the index i stays in
    // step with the script's row numbers.
    QCOMPARE(table.recordCount(), records);
    QVariantList values;
    for (int i = 0; i < records; ++i) {
        bool deleted = false;
        QStringList problems;
        QVERIFY(table.recordValues(i, &values, &deleted, &problems));
        QCOMPARE(problems, QStringList());
        QCOMPARE(deleted, i % 7 == 0);
        // The mark can be asked for in two ways, together with the values or alone, and both must
        // agree.
        QCOMPARE(table.isDeleted(i), deleted);
        QCOMPARE(values.value(0).toString(), QStringLiteral("row %1:").arg(i) + QString(i % 200, u'x'));
        QCOMPARE(values.value(1).toDate(), i % 3 ? QDate(2000, 1, 1).addDays(i) : QDate());
    }
    // Reading backwards or again finds the same records.
    QCOMPARE(table.record(records - 1).value("NAME").toString(), QStringLiteral("row %1:").arg(records - 1) + QString((records - 1) % 200, u'x'));
    // Row 1 lies almost the whole file before the record just read. Its date is 1 January 2000
    // plus one day.
    QCOMPARE(table.record(1).value("DAY").toDate(), QDate(2000, 1, 2));
}

// Changes a table that python-dbf made and lets dbfread judge the result, so the header, the
// records and the memo file must still suit a reader that shares no code with DbfTable.
void TestDbf::appendsToForeignTableAndMarksDeleted()
{
    test::TempWorkDir dir;
    const QString path = dir.filePath("foreign.dbf");
    QCOMPARE(runPython(QString::fromLatin1(test::EmptyTablePython) + QStringLiteral(R"(
import sys, dbf
empty_table(sys.argv[1], [('name', 'C', 10, 0), ('notes', 'M', 4, 0)])
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_WRITE)
t.append(('theirs', 'their memo'))
t.close()
print('ok')
)"), {path}),
             QStringLiteral("ok"));
    {
        DbfTable table = DbfTable::open(path, DbfTable::Mode::ReadWrite);
        QVERIFY2(table.isOpen(), qPrintable(table.errorString()));
        // Field names are matched without regard to case: "name" and "NOTES" both find their
        // columns.
        QVERIFY(table.append({{"name", "ours"}, {"NOTES", "our memo"}}));
        // Only the memo is given, so the name "theirs" must still be in the record when dbfread
        // lists it.
        QVERIFY(table.update(0, {{"NOTES", "their memo, edited"}}));
        QVERIFY(table.markDeleted(0));
    }
    const QString seen = runPython(QStringLiteral(R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1])
print([(r['NAME'], r['NOTES']) for r in t])
print([(r['NAME'], r['NOTES']) for r in t.deleted])
)"), {path});
    // dbfread lists live and deleted records separately, so the appended record comes first
    // although it is the second in the file.
    QCOMPARE(seen, QStringLiteral("[('ours', 'our memo')]\n[('theirs', 'their memo, edited')]"));
}

void TestDbf::refusalsChangeNothing_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("message");
    // One known name does not rescue the map: the unknown one refuses the whole record.
    QTest::newRow("unknown field") << QVariantMap{{"NAME", "x"}, {"NAEM", "typo"}}
                                   << "The table refuse.dbf has no field NAEM.";
    // With two decimals the number reads 123456789.00, which is 12 characters for a width of 8.
    // The valid memo beside it checks that no memo text is left in the memo file when the number
    // is refused.
    QTest::newRow("number too wide") << QVariantMap{{"NOTES", "memo"}, {"AMOUNT", "123456789"}}
                                     << "The number 123456789.00 does not fit the field AMOUNT (8 digits).";
    QTest::newRow("not a number") << QVariantMap{{"AMOUNT", "12,5"}}
                                  << "The value \"12,5\" is no number for the field AMOUNT.";
    // An integer column holds a signed 32-bit number, at most 2147483647.
    QTest::newRow("integer overflow") << QVariantMap{{"COUNT", "3000000000"}}
                                      << "The number 3000000000 does not fit the integer field COUNT.";
}

void TestDbf::refusalsChangeNothing()
{
    QFETCH(QVariantMap, values);
    QFETCH(QString, message);
    test::TempWorkDir dir;
    const QString path = dir.filePath("refuse.dbf");
    DbfTable table = DbfTable::create(path, {DbfField::text("NAME", 10), DbfField::numeric("AMOUNT", 8, 2),
                                             DbfField::integer("COUNT"), DbfField::memo("NOTES")});
    QVERIFY(table.append({{"NAME", "kept"}}));
    // Table and memo file are compared together, so a memo block written ahead of a refusal would
    // show even if the record itself never appeared.
    const QByteArray before = dir.read("refuse.dbf") + dir.read("refuse.fpt");
    QVERIFY(!table.append(values));
    // The message is compared before update() is called, since that call is refused too and may
    // set a message of its own.
    QCOMPARE(table.errorString(), message);
    QVERIFY(!table.update(0, values));
    QCOMPARE(dir.read("refuse.dbf") + dir.read("refuse.fpt"), before);
    QCOMPARE(table.recordCount(), 1);
}

void TestDbf::invalidStructuresAreRefused_data()
{
    QTest::addColumn<DbfFields>("fields");
    QTest::addColumn<QString>("message");
    QTest::newRow("no fields") << DbfFields{} << "A table needs 1 to 255 fields.";
    // ELEVENCHARS has 11 characters, one more than a column name may have.
    QTest::newRow("long name") << DbfFields{DbfField::text("ELEVENCHARS", 3)}
                               << "The field name \"ELEVENCHARS\" is not valid: 1 to 10 letters, "
                                  "digits or underscores, starting with a letter.";
    // The names differ only in case and still count as the same column.
    QTest::newRow("twice") << DbfFields{DbfField::text("A", 3), DbfField::date("a")}
                           << "The field A is named twice.";
    QTest::newRow("wide text") << DbfFields{DbfField::text("A", 255)}
                               << "The text field A must be 1 to 254 characters wide.";
    // Three decimals, the point and one digit before it need 5 characters, but the width is 4.
    QTest::newRow("decimals") << DbfFields{DbfField::numeric("A", 4, 3)}
                              << "The numeric field A has too many decimals for its width.";
}

void TestDbf::invalidStructuresAreRefused()
{
    QFETCH(DbfFields, fields);
    QFETCH(QString, message);
    test::TempWorkDir dir;
    DbfTable table = DbfTable::create(dir.filePath("bad.dbf"), fields);
    QVERIFY(!table.isOpen());
    QCOMPARE(table.errorString(), message);
    // A refused structure must leave no file behind, not even an empty one.
    QVERIFY(!QFile::exists(dir.filePath("bad.dbf")));
}

// The damage column holds small commands, split at the colons by the test. "cut" shortens the
// table file, "u16" and "u32" write a number at an offset in it, "memo" replaces the first
// record's memo pointer, "memolength" replaces the length stored with that memo, and "nomemo"
// removes the memo file.
void TestDbf::damagedFilesAreReadAsFarAsPossible_data()
{
    // A table of 3 rows (ID, NAME, NOTES), header 360 bytes, records 19 bytes.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("finding");
    // A record is the deletion mark, 4 bytes of ID, 10 of NAME and 4 of NOTES, 19 in all. Losing
    // 10 bytes at the end spoils only the third.
    QTest::newRow("cut in last record") << "cut:-10" << true << 2
                                        << "The table claims 3 records but holds only 2 complete ones.";
    QTest::newRow("cut in header") << "cut:100" << false << 0
                                   << "The column list of the table is cut short.";
    QTest::newRow("empty file") << "cut:0" << false << 0 << "The file is too short to be a table.";
    // The header stores its own length at byte 8. 60000 lies beyond the end of this small file and
    // 10 is shorter than the column list, so in both rows the reader has to fall back on 392.
    QTest::newRow("header length too large") << "u16:8:60000" << true << 3
                                             << "The header length 60000 is wrong; 392 is used.";
    QTest::newRow("header length too small") << "u16:8:10" << true << 3
                                             << "The header length 10 is wrong; 392 is used.";
    QTest::newRow("record length too small") << "u16:10:3" << true << 3
                                             << "The record length 3 is shorter than the columns; 19 is used.";
    // 4000000000 does not fit a signed 32-bit integer, so the claimed count must not be narrowed
    // before it is checked against the file size.
    QTest::newRow("record count huge") << "u32:4:4000000000" << true << 3
                                       << "The table claims 4000000000 records but holds only 3 complete ones.";
    QTest::newRow("memo pointer outside") << "memo:999999" << true << 3
                                          << "Record 1: NOTES: The memo pointer 999999 lies outside the memo file.";
    QTest::newRow("memo length too long") << "memolength:70000" << true << 3
                                          << "Record 1: NOTES: The memo at block 8 claims 70000 bytes, more than the file holds.";
    QTest::newRow("memo file missing") << "nomemo" << true << 3
                                       << "The memo file of the table is missing.";
}

void TestDbf::damagedFilesAreReadAsFarAsPossible()
{
    QFETCH(QString, damage);
    QFETCH(bool, opens);
    QFETCH(int, records);
    QFETCH(QString, finding);

    test::TempWorkDir dir;
    const QString path = dir.filePath("hurt.dbf");
    {
        DbfTable table = DbfTable::create(path, {DbfField::integer("ID"), DbfField::text("NAME", 10),
                                                 DbfField::memo("NOTES")});
        for (int i = 1; i <= 3; ++i)
            QVERIFY(table.append({{"ID", i}, {"NAME", QString::number(i)}, {"NOTES", "memo"}}));
    }
    QByteArray bytes = dir.read("hurt.dbf");
    QByteArray memo = dir.read("hurt.fpt");
    const QStringList how = damage.split(u':');
    if (how[0] == "cut") {
        const int at = how[1].toInt();
        // A negative number counts from the end: -10 drops the last ten bytes, while 100 keeps the
        // first hundred.
        bytes.truncate(at < 0 ? bytes.size() + at : at);
    } else if (how[0] == "u16") {
        qToLittleEndian<quint16>(quint16(how[2].toUInt()), bytes.data() + how[1].toInt());
    } else if (how[0] == "u32") {
        qToLittleEndian<quint32>(quint32(how[2].toUInt()), bytes.data() + how[1].toInt());
    } else if (how[0] == "memo") {
        // 392 is the length of the header, and 15 skips the deletion mark, ID and NAME (1 + 4 +
        // 10), which leads to the NOTES pointer of the first record.
        qToLittleEndian<quint32>(quint32(how[1].toUInt()), bytes.data() + 392 + 15);
    } else if (how[0] == "memolength") {
        // The memo file stores its numbers big-endian, unlike the table. Block 8 starts at byte
        // 512, with blocks of 64 bytes, and the length follows the block's four-byte type.
        qToBigEndian<quint32>(quint32(how[1].toUInt()), memo.data() + 512 + 4);
    }
    dir.write("hurt.dbf", bytes);
    if (how[0] == "nomemo")
        QVERIFY(QFile::remove(dir.filePath("hurt.fpt")));
    else
        dir.write("hurt.fpt", memo);

    DbfTable table = DbfTable::open(path);
    QCOMPARE(table.isOpen(), opens);
    // Damage that leaves no usable column list refuses the file, and the finding becomes part of
    // the error message. Other damage is only noted.
    if (!opens) {
        QCOMPARE(table.errorString(), "The table " + path + " is damaged: " + finding);
        return;
    }
    QCOMPARE(table.recordCount(), records);
    // Starts with the problems noted on opening. record() has to add to this list and not clear
    // it, because the finding may come from either step.
    QStringList found = table.problems();
    for (int i = 0; i < table.recordCount(); ++i) {
        const QVariantMap row = table.record(i, &found);
        // ID and NAME must be right in the records that remain, whatever happened to the header or
        // to the memo.
        QCOMPARE(row.value("ID"), QVariant(qlonglong(i + 1)));
        QCOMPARE(row.value("NAME"), QVariant(QString::number(i + 1)));
    }
    QVERIFY2(found.contains(finding), qPrintable(found.join(u'\n')));
    // The index just past the last usable record gives an empty map.
    QVERIFY(table.record(records).isEmpty());
}

// Rows name the column by position, the false width, the values to write and the field the message
// must blame. In the memo row NAME is valid, so the refusal has to cover the whole record.
void TestDbf::wrongWidthsRefuseWrites_data()
{
    // The columns ID (integer), NAME and NOTES (memo); each descriptor is 32 bytes.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("field");
    QTest::newRow("integer of 2 bytes") << 0 << 2 << QVariantMap{{"ID", 7}} << "ID";
    QTest::newRow("integer of 9 bytes") << 0 << 9 << QVariantMap{{"ID", 7}} << "ID";
    QTest::newRow("memo of 3 bytes") << 2 << 3 << QVariantMap{{"NAME", "x"}, {"NOTES", "text"}} << "NOTES";
}

void TestDbf::wrongWidthsRefuseWrites()
{
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(QVariantMap, values);
    QFETCH(QString, field);
    test::TempWorkDir dir;
    const QString path = dir.filePath("odd.dbf");
    {
        DbfTable table = DbfTable::create(path, {DbfField::integer("ID"), DbfField::text("NAME", 10),
                                                 DbfField::memo("NOTES")});
        QVERIFY(table.append({{"ID", 1}, {"NAME", "one"}}));
    }
    QByteArray bytes = dir.read("odd.dbf");
    // The header takes 32 bytes, and byte 16 of a descriptor is the column width. For column 2
    // this is byte 32 + 64 + 16 = 112.
    bytes[32 + 32 * column + 16] = char(width);
    dir.write("odd.dbf", bytes);
    // Taken after the width was changed but before the table is opened, so the comparison at the
    // end also shows that opening for writing repairs nothing on the disk.
    const QByteArray before = dir.read("odd.dbf") + dir.read("odd.fpt");

    DbfTable table = DbfTable::open(path, DbfTable::Mode::ReadWrite);
    QVERIFY(table.isOpen());
    QVERIFY(!table.append(values));
    QCOMPARE(table.errorString(), "The field " + field + " has a width its type cannot have.");
    QVERIFY(!table.update(0, values));
    QCOMPARE(dir.read("odd.dbf") + dir.read("odd.fpt"), before);
}

// An empty expected text stands for a number that parseFixed() refuses.
void TestDbf::exactNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("half up") << "0.125" << 2 << "0.13";
    QTest::newRow("half away from zero") << "-0.125" << 2 << "-0.13";
    QTest::newRow("below half") << "-0.124" << 2 << "-0.12";
    QTest::newRow("padded") << " +7 " << 3 << "7.000";
    QTest::newRow("no digits") << "." << 2 << "";
    // Exponents are not accepted, although QString's own conversion to double would read this
    // text.
    QTest::newRow("letters") << "1e5" << 0 << "";
    QTest::newRow("too large") << "99999999999999999999" << 0 << "";
    QTest::newRow("largest") << "-9223372036854775807" << 0 << "-9223372036854775807";
    // The digits before the point are the largest 64-bit value. Rounding the half up would exceed
    // it, so the range must be checked after rounding too.
    QTest::newRow("overflow by rounding") << "9223372036854775807.5" << 0 << "";
}

void TestDbf::exactNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QString, formatted);
    const std::optional<qint64> units = dbfvalue::parseFixed(text, decimals);
    // parseFixed() counts in units of the last decimal: 0.125 with two decimals becomes 13 units,
    // which formatFixed() writes as 0.13.
    QCOMPARE(units ? dbfvalue::formatFixed(*units, decimals) : QString(), formatted);
}

QTEST_GUILESS_MAIN(TestDbf)
#include "tst_dbf.moc"
