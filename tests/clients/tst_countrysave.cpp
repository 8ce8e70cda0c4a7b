#include "referencerows.h"

#include "data/databackend.h"

#include "support/helperprocess.h"

using namespace bw;

namespace {

// Another copy of the countries screen.
class Copy : public test::HelperProcess {
public:
    explicit Copy(const QString &connection) : HelperProcess(QStringLiteral("bw_countryhelper"), {connection}) {}
};

const QString kAsked = QStringLiteral("Another user also changed this record. Do you want to overwrite their changes "
                                      "(OK), or cancel your own changes (Cancel)?");

} // namespace

// Two copies of the countries screen on one country, each saving through
// its own set of open tables.
class tst_countrysave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addBackends(); }
    void formatOfRenamedCountry();
    void sameFormatTwice_data();
    void sameFormatTwice();
};

void tst_countrysave::formatOfRenamedCountry()
{
    // A gives Canada another code; B, who showed Canada before, changes its
    // phone format: the format lands on the line that moved, nothing is
    // left under the old code, and nobody is asked.
    BW_BACKEND(backend);
    QVERIFY(test::storeReference(backend.store()));
    Copy a(backend.connection()), b(backend.connection());
    for (Copy *copy : {&a, &b}) {
        QCOMPARE(copy->send("open"), QStringLiteral("ok"));
        QCOMPARE(copy->send("go CA"), QStringLiteral("ok"));
    }
    QCOMPARE(a.send("code CX"), QStringLiteral("ok"));
    QCOMPARE(a.send("save"), QStringLiteral("saved"));
    QCOMPARE(a.send("lines"), QStringLiteral("CX:1=(999) 999-9999;CX:2=!A9A 9A9;CX:3=!AA"));
    QCOMPARE(b.send("line 1 999-999-9999"), QStringLiteral("ok"));
    QCOMPARE(b.send("save"), QStringLiteral("saved"));
    QCOMPARE(b.send("asked"), QString());
    QCOMPARE(a.send("asked"), QString());
    QCOMPARE(test::storedLines(backend.store()).filter(QRegularExpression("^C[AX]:")),
             (QStringList{"CX:1=999-999-9999", "CX:2=!A9A 9A9", "CX:3=!AA"}));
}

void tst_countrysave::sameFormatTwice_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("overwrite") << "ok" << "US:2=22222";
    QTest::newRow("cancel") << "cancel" << "US:2=11111";
}

void tst_countrysave::sameFormatTwice()
{
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    BW_BACKEND(backend);
    QVERIFY(test::storeReference(backend.store()));
    Copy a(backend.connection()), b(backend.connection());
    for (Copy *copy : {&a, &b}) {
        QCOMPARE(copy->send("open"), QStringLiteral("ok"));
        QCOMPARE(copy->send("go US"), QStringLiteral("ok"));
    }
    QCOMPARE(a.send("line 2 11111"), QStringLiteral("ok"));
    QCOMPARE(a.send("save"), QStringLiteral("saved"));
    QCOMPARE(b.send("line 2 22222"), QStringLiteral("ok"));
    QCOMPARE(b.send("answer " + answer), QStringLiteral("ok"));
    QCOMPARE(b.send("save"), QStringLiteral("saved"));
    QCOMPARE(b.send("asked"), kAsked);
    QVERIFY(test::storedLines(backend.store()).contains(stored));
    // B shows what is stored now.
    QVERIFY(b.send("lines").contains(stored));
}

QTEST_MAIN(tst_countrysave)
#include "tst_countrysave.moc"
