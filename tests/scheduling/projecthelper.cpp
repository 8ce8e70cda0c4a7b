// Another copy of the projects screen and the track sheet for the tests,
// saving through the screens' own working sets. Reads one command a line
// from standard input and answers each with one line:
//
//   project <key>            the projects of every client, that project current
//   set <field> <text>       changes a field of the current project
//   saveproject              "saved" or "not saved"
//   get <field>              the current project's value
//   sheet <session key>      the session's track sheet (its header made when new)
//   header <field> <text>    changes a field of the sheet's header
//   addline                  "added <track number>" or "not added"
//   line <field> <text>      changes a field of the current line
//   saveline                 "saved" or "not saved"
//   hget <field>             the header's value
//   answer ok|cancel         the answer to the next question
//   asked                    the texts asked since the last "asked", " | " between
//   quit

#include "data/core/prompt.h"
#include "data/cursor/cursor.h"
#include "data/session/datasession.h"
#include "scheduling/projects/projectset.h"
#include "scheduling/tracksheets/tracksheetset.h"

#include "support/helperconnection.h"
#include "support/helpercommands.h"

#include <QCoreApplication>

using namespace bw;

namespace {

using test::reply;

QString saved(bool ok) { return ok ? QStringLiteral("saved") : QStringLiteral("not saved"); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 2;
    test::useConnection(args[1]);
    ScopedScriptedPrompter prompter;
    DataSession projectDs, sheetDs;
    ProjectSet projects(projectDs);
    TrackSheetSet sheet(sheetDs);
    test::readcommands(prompter, [&](const QString &command, const QString &first, const QString &rest) {
        if (command == QLatin1String("project")) {
            const bool ok = projects.open();
            projects.restrict(0);
            reply(ok && projects.gotoproject(first.toLongLong()) ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("set")) {
            reply(projects.projects()->setValue(first, rest) ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("saveproject")) {
            reply(saved(projects.saveproject({})));
        } else if (command == QLatin1String("get")) {
            reply(projects.projects()->value(first).toString());
        } else if (command == QLatin1String("sheet")) {
            reply(sheet.open(first.toLongLong()) && sheet.hasHeader() ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("header")) {
            reply(sheet.header()->setValue(first, rest) ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("addline")) {
            reply(sheet.addline() ? QStringLiteral("added %1").arg(sheet.lines()->value(QStringLiteral("trk_seq")).toInt())
                                  : QStringLiteral("not added"));
        } else if (command == QLatin1String("line")) {
            reply(sheet.lines()->setValue(first, rest) ? QStringLiteral("ok") : QStringLiteral("failed"));
        } else if (command == QLatin1String("saveline")) {
            reply(saved(sheet.saveline({})));
        } else if (command == QLatin1String("hget")) {
            reply(sheet.header()->value(first).toString());
        } else {
            return false;
        }
        return true;
    });
    return 0;
}
