/*
 * Decides what happens after a failure and answers the failing code with Retry, Ignore or Abort.
 * on_error() installs handleerror(), which guards against nested failures and passes the case to
 * decide(). Lock conflicts are waited out and retried without a log entry; everything else is
 * logged first and then handled by its error number. The branches end by going on, by asking the
 * user, or in contact(), which offers a report and a mail and ends the application.
 */
#include "errorhandler.h"

#include "errorcase.h"
#include "errorhooks.h"
#include "errorlogtable.h"
#include "errorlogtext.h"
#include "lockwait.h"
#include "programfiles.h"
#include "supportmail.h"
#include "tablerepair.h"
#include "validatedblog.h"

#include "data/core/prompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

#include <exception>

namespace bw {

namespace {
// Compared with the failure's message as well as its number, so the text must match exactly.
const QLatin1String MissingIndexMessage("Structural .CDX file is not found.");

// A failure while the handler runs is not handled again: it is noted and
// the handler goes on with what it was doing.
bool g_handling = false;

// Sets the flag for one scope, so it is cleared on every way out of the handler, exceptions
// included.
struct Handling {
    Handling() { g_handling = true; }
    ~Handling() { g_handling = false; }
    Handling(const Handling &) = delete;
    Handling &operator=(const Handling &) = delete;
};

Resolution endApplication()
{
    // The hook the shell installs returns to its caller: it only asks the event loop to end, or
    // notes the end during start-up. The failing code therefore still needs an answer, and Abort
    // is it.
    errorhooks::endApplication(1);
    return Resolution::Abort;
}

Resolution continueAfter()
{
    // Puts the handler in place again before work goes on.
    on_error();
    return Resolution::Ignore;
}

// Step 8: the error message with Abort, Retry and Ignore.
Resolution askAbortRetryIgnore(const Failure &f)
{
    // Any answer other than Retry or Ignore ends the application.
    switch (prompt::messagebox(f.message, QString(), Icon::None, Buttons::AbortRetryIgnore)) {
    case Answer::Retry:
        return Resolution::Retry;
    case Answer::Ignore:
        return Resolution::Ignore;
    default:
        return endApplication();
    }
}

Resolution contact(const ErrorCase &c, const QString &table, int row, const QString &programFiles)
{
    const Answer print = prompt::messagebox(
        QCoreApplication::translate("bw::errorhandler", "A program error has occured. Please print a copy of the error message\r"
                       "that follows, and contact Technical Support. Do you want to print the Error Report?"),
        QCoreApplication::translate("bw::errorhandler", "Program Error"), Icon::Stop, Buttons::YesNo);
    // From here on the program is on its way out: no failure comes back here.
    failure::install(nullptr);
    // A negative row means that the log table holds no record to print, so the report hook is not
    // called and the message follows directly.
    if (print == Answer::Yes
        && (row < 0 || !errorhooks::printErrorReport(table, row, errorlogtable::wholeValues(c))))
        prompt::messagebox(QCoreApplication::translate("bw::errorhandler", "Report file RptErr.frx could not be found."),
                           QCoreApplication::translate("bw::errorhandler", "Report File Not Found"), Icon::Exclamation, Buttons::Ok);
    const Answer mail = prompt::messagebox(QCoreApplication::translate("bw::errorhandler", "Do you want to e-mail the error to Technical Support?"),
                                           QCoreApplication::translate("bw::errorhandler", "E-mail Error Message"), Icon::Question, Buttons::YesNo);
    const QString subject = supportmail::subject(errorhooks::studioName());
    if (mail == Answer::Yes)
        errorhooks::openLink(supportmail::link(errorhooks::supportAddress(), subject, c, programFiles));
    // decide() may have written the text entry already; the flag keeps the same error from being
    // entered twice.
    if (!c.inTextLog && !addtoerrorslog(c))
        qWarning().noquote() << "errorlog.log could not be written:" << errorlogtext::path();
    return endApplication();
}

Resolution optimizeAdvice(const Failure &f)
{
    // Two error numbers lead here, so whatever is not IndexMismatch is RecordNotInIndex.
    const QString text = f.number == err::IndexMismatch ? QCoreApplication::translate("bw::errorhandler", "Index does not match the Table.")
                                                        : QCoreApplication::translate("bw::errorhandler", "Record is not in Index.");
    prompt::messagebox(text + QCoreApplication::translate("bw::errorhandler", " Please exit out to the main application window and Optimize the data files."),
                       QCoreApplication::translate("bw::errorhandler", "Optimize Data Files"), Icon::Stop, Buttons::Ok);
    return askAbortRetryIgnore(f);
}

Resolution damagedIndex()
{
    prompt::messagebox(
        QCoreApplication::translate("bw::errorhandler", "An Index File has been damaged, please go to the main menu and Optimize your files.\r"
                       "If you cannot get back into the regular application, you may run the Redezive.exe\r"
                       "(located in the application folder) and Optimize from the menu there."),
        QCoreApplication::translate("bw::errorhandler", "Damaged Index"), Icon::Stop, Buttons::Ok);
    return endApplication();
}

bool repairAndReport(const QString &file, const QDateTime &when)
{
    // This copy's own use of the file ends first: the repair needs the file
    // to itself, and the next use opens the repaired file.
    errorhooks::releaseForRepair(file);
    // `when` is the time of the logged error, so the repair works with the same moment as the log
    // entry.
    const RepairResult result = tablerepair::repair(file, when);
    if (!result.repaired) {
        // For a file in use the error text is shown as it stands; other errors are put into a
        // sentence that names the file.
        prompt::messagebox(result.inUse ? result.error
                                        : QCoreApplication::translate("bw::errorhandler", "The file %1 could not be repaired: %2").arg(file, result.error),
                           QCoreApplication::translate("bw::errorhandler", "Corrupt Table Detected"), Icon::Stop, Buttons::Ok);
        return false;
    }
    QString text = QCoreApplication::translate("bw::errorhandler", "The file %1 was repaired; %2 rows were kept. The damaged file was saved as %3.")
                       .arg(file)
                       .arg(result.recovered)
                       .arg(QDir::toNativeSeparators(result.backup));
    if (!result.lost.isEmpty()) {
        // At most ten losses are listed, to keep the message box readable: with 14, ten are shown
        // and then "(and 4 more)".
        const QStringList shown = result.lost.mid(0, 10);
        text += QCoreApplication::translate("bw::errorhandler", "\rWhat could not be read:\r") + shown.join(u'\r');
        if (result.lost.size() > shown.size())
            text += QStringLiteral("\r(and %1 more)").arg(result.lost.size() - shown.size());
    }
    prompt::messagebox(text, QCoreApplication::translate("bw::errorhandler", "Corrupt Table Detected"),
                       result.lost.isEmpty() ? Icon::Information : Icon::Exclamation, Buttons::Ok);
    // Reached after a successful repair only; a failed one returned above without reopening the
    // file.
    errorhooks::reopenRepaired(file);
    return true;
}

Resolution corruptedFile(const ErrorCase &c, const QString &selected, const QString &table, int row,
                         const QString &programFiles)
{
    // The damaged file comes with the failure; without one, the file of the
    // table selected when it happened. Nothing named: nothing to repair.
    const QString file = c.failure.file.isEmpty() ? selected : c.failure.file;
    if (file.isEmpty())
        return contact(c, table, row, programFiles);
    const Answer answer = prompt::messagebox(
        QCoreApplication::translate("bw::errorhandler", "The file %1 has become corrupted--do you want the system to repair it?")
            .arg(QDir::toNativeSeparators(file)),
        QCoreApplication::translate("bw::errorhandler", "Corrupt Table Detected"), Icon::Question, Buttons::YesNo);
    // A refused repair and a failed one both end in contact(); only a repaired file lets the
    // program go on.
    if (answer == Answer::Yes && repairAndReport(file, c.when))
        return continueAfter();
    return contact(c, table, row, programFiles);
}

Resolution decide(const Failure &f)
{
    // Taken first, so that nothing done below, such as writing the log table, can affect which
    // table counts as selected.
    const QString selected = errorhooks::selectedTableFile();
    // Somebody else holds the file or record, which is no program error. The random wait makes it
    // less likely that two stations waiting for each other retry in step.
    if (f.number == err::FileInUse || f.number == err::RecordInUse) {
        LockWait().wait(LockWait::randomSeconds());
        return Resolution::Retry;
    }
    // One time stamp serves the log entries, the repair and the validation log, so their records
    // can be matched.
    ErrorCase c = ErrorCase::now(f);
    const QString table = errorlogtable::path();
    const QString programFiles = programFileList(QDir::currentPath());
    QString why;
    // A negative row tells that the write failed, with the reason in `why`. It is passed on
    // because contact() prints from that row.
    const int row = errorlogtable::append(table, c, &why);
    if (row < 0)
        qWarning().noquote() << "errorlog.dbf could not be written:" << why;
    // What the table had to cut or could not spell is kept whole in the
    // text log, whatever the handling.
    if (row < 0 || !errorlogtable::holdsWhole(c))
        c.inTextLog = addtoerrorslog(c);

    // These cases are logged but show no message. They are tested ahead of the switch because one
    // of them is recognised by its text.
    if (f.number == err::IndexFileMissing || f.message == MissingIndexMessage || f.number == 1001)
        return continueAfter();
    switch (f.number) {
    case err::IndexMismatch:
    case err::RecordNotInIndex:
        return optimizeAdvice(f);
    case err::IndexDamaged:
        return damagedIndex();
    case err::TableCorrupted:
        return corruptedFile(c, selected, table, row, programFiles);
    case err::TriggerFailed:
        // The integrity failure is recorded before contact(), which does not let the program go
        // on.
        errorhooks::logIntegrityFailure(QString());
        return contact(c, table, row, programFiles);
    case err::InvalidDatabase:
        // The validation runs now, and its result is filed under the time of the error; the user
        // is not asked anything.
        validatedblog::append(c.when, errorhooks::validateDatabase());
        return continueAfter();
    case err::TableNotAccessible:
        return askAbortRetryIgnore(f);
    default:
        return contact(c, table, row, programFiles);
    }
}
} // namespace

void on_error()
{
    // Calling this again is harmless, as it names the same function; contact() takes the handler
    // out when the program is to end.
    failure::install(&handleerror);
}

Resolution handleerror(const Failure &failure)
{
    // Ignore lets the inner operation go on, so the outer handling can finish; handling it in full
    // could recurse without end.
    if (g_handling) {
        qWarning().noquote() << "Error" << failure.number << failure.message << "while handling an error";
        return Resolution::Ignore;
    }
    Handling handling;
    // An exception must not escape into the failing code, which expects a Resolution.
    try {
        return decide(failure);
    } catch (const std::exception &e) {
        qCritical().noquote() << "The error handler failed:" << e.what();
    } catch (...) {
        qCritical().noquote() << "The error handler failed.";
    }
    // The handler itself failed: keep what can be kept, then end.
    addtoerrorslog(ErrorCase::now(failure));
    // `handling` is still alive here, so a failure while writing the text log above is merely
    // noted and the end is still reached.
    return endApplication();
}

} // namespace bw
