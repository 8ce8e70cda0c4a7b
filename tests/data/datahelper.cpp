// A second copy of the program for the tests: opens the same database and
// draws keys, changes rows, holds tables open or commits until killed.
//
//   bw_datahelper <connection> keys <table> <count>
//   bw_datahelper <connection> set <table> <key field> <key> <field> <value>
//   bw_datahelper <connection> delete <table> <key field> <key>
//   bw_datahelper <connection> hold <table> <seconds>
//   bw_datahelper <connection> open <tables, comma-separated>
//   bw_datahelper <connection> commits <count>
// <connection>: "sqlite:<folder>" or "pg:<conninfo>".

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

#include "support/helperconnection.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

using namespace bw;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    test::useConnection(args[1]);
    ScopedScriptedPrompter prompter;
    DataSession ds;
    const QString command = args[2];
    if (command == QLatin1String("keys") && args.size() == 5) {
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i)
            std::printf("%lld\n", static_cast<long long>(newid(ds, args[3])));
        return 0;
    }
    if (command == QLatin1String("set") && args.size() == 8) {
        if (!usetable(ds, args[3]))
            return 3;
        Cursor *c = ds.cursor(args[3]);
        c->setBufferMode(5);
        bool found = false;
        for (c->goTop(); !c->eof(); c->skip())
            if (c->value(args[4]).toString() == args[5]) {
                found = true;
                break;
            }
        if (!found || !c->setValue(args[6], args[7]))
            return 4;
        return dalmupdate(ds, false) ? 0 : 5;
    }
    if (command == QLatin1String("delete") && args.size() == 6) {
        if (!usetable(ds, args[3]))
            return 3;
        Cursor *c = ds.cursor(args[3]);
        c->setBufferMode(5);
        bool found = false;
        for (c->goTop(); !c->eof() && !found; found || c->skip())
            found = c->value(args[4]).toString() == args[5];
        if (!found || !c->deleteRow())
            return 4;
        return dalmupdate(ds, false) ? 0 : 5;
    }
    if (command == QLatin1String("open") && args.size() == 4) {
        if (!usetable(ds, args[3]))
            return 3;
        for (const Message &m : prompter.asked())
            std::fprintf(stderr, "asked: %s\n", qPrintable(m.text));
        return 0;
    }
    if (command == QLatin1String("hold") && args.size() == 5) {
        if (!usetable(ds, args[3]))
            return 3;
        std::printf("ready\n");
        std::fflush(stdout);
        QThread::sleep(args[4].toULong());
        return 0;
    }
    if (command == QLatin1String("edits") && args.size() == 5) {
        // Changes one field of the first client again and again, as a user
        // saving now and then while others save other fields of the row.
        if (!usetable(ds, QStringLiteral("artist")))
            return 3;
        Cursor *c = ds.cursor(QStringLiteral("artist"));
        c->setBufferMode(5);
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i) {
            if (!c->goRecno(1) || !c->setValue(args[3], QStringLiteral("%1 %2").arg(args[3]).arg(i)))
                return 4;
            if (!dalmupdate(ds, false))
                return 5;
        }
        for (const Message &m : prompter.asked())
            std::fprintf(stderr, "asked: %s\n", qPrintable(m.text));
        return prompter.asked().isEmpty() ? 0 : 6;
    }
    if (command == QLatin1String("commits") && args.size() == 4) {
        if (!usetable(ds, QStringLiteral("artist")))
            return 3;
        Cursor *c = ds.cursor(QStringLiteral("artist"));
        c->setBufferMode(5);
        const int count = args[3].toInt();
        for (int i = 0; i < count; ++i) {
            c->append();
            c->setValue(QStringLiteral("artist_nme"), QStringLiteral("Band %1").arg(i));
            c->setValue(QStringLiteral("artist_txt"), QString(2000, QLatin1Char('x')));
            if (!dalmupdate(ds, false))
                return 5;
            // Printed only after the commit returned: this key is on disk.
            std::printf("%lld\n", static_cast<long long>(c->value(QStringLiteral("artist_pk")).toLongLong()));
            std::fflush(stdout);
        }
        return 0;
    }
    return 2;
}
