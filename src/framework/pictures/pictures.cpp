/*
 * Turns the picture names used by the program into resource paths by way of a fixed lookup table,
 * and keeps a record of the names it could not resolve. Every lookup, whether for a path or for an
 * icon, passes through picturePath(), which is also the one place that adds to that record. The
 * table and the record are function-local statics: each is built on first use and then lives until
 * the program ends. unknownpictures() therefore reports only the misses that happened before it
 * was called.
 */
#include "pictures.h"

#include <QHash>

namespace bw {

namespace {

// Keys must be written in lower case, because picturePath() lowers the requested name before the
// lookup; a key with a capital letter would never be found. Different keys may share one picture,
// as "microphone.bmp" and "mic.ico" do. The targets are not checked here, so a new entry also
// needs its image under ":/images/".
const QHash<QString, QString> &table()
{
    // There is no fallback to the requested name, so a picture that keeps its own name, such as
    // "form_background_square.jpg", still needs an entry mapping it to itself.
    static const QHash<QString, QString> map = {
        // toolbar and windows
        {QStringLiteral("calendar.bmp"), QStringLiteral("x-office-calendar.png")},
        {QStringLiteral("microphone.bmp"), QStringLiteral("microphone-sensitivity-high.png")},
        {QStringLiteral("user_star.bmp"), QStringLiteral("avatar-default.png")},
        {QStringLiteral("phone.bmp"), QStringLiteral("call-start.png")},
        {QStringLiteral("report_magnify.bmp"), QStringLiteral("edit-find.png")},
        {QStringLiteral("door_in.bmp"), QStringLiteral("system-log-out.png")},
        {QStringLiteral("mic.ico"), QStringLiteral("microphone-sensitivity-high.png")},
        {QStringLiteral("lightbulb.ico"), QStringLiteral("dialog-information.png")},
        {QStringLiteral("sess_type.ico"), QStringLiteral("media-tape.png")},
        {QStringLiteral("form_background_square.jpg"), QStringLiteral("form_background_square.jpg")},
        // command buttons
        {QStringLiteral("accept.bmp"), QStringLiteral("emblem-default.png")},
        {QStringLiteral("add.bmp"), QStringLiteral("list-add.png")},
        {QStringLiteral("page_add.bmp"), QStringLiteral("document-new.png")},
        {QStringLiteral("savenew.bmp"), QStringLiteral("document-save-as.png")},
        {QStringLiteral("disk.bmp"), QStringLiteral("document-save.png")},
        {QStringLiteral("application_edit.bmp"), QStringLiteral("accessories-text-editor.png")},
        {QStringLiteral("application_go.bmp"), QStringLiteral("document-send.png")},
        {QStringLiteral("application_go_disabled.bmp"), QStringLiteral("document-send.png")},
        {QStringLiteral("arrow_undo.bmp"), QStringLiteral("edit-undo.png")},
        {QStringLiteral("arrow_top.bmp"), QStringLiteral("go-top.png")},
        {QStringLiteral("arrow_up.bmp"), QStringLiteral("go-up.png")},
        {QStringLiteral("arrow_down.bmp"), QStringLiteral("go-down.png")},
        {QStringLiteral("arrow_bottom.bmp"), QStringLiteral("go-bottom.png")},
        {QStringLiteral("cancel.bmp"), QStringLiteral("process-stop.png")},
        {QStringLiteral("cancel.png"), QStringLiteral("process-stop.png")},
        {QStringLiteral("clear.bmp"), QStringLiteral("edit-clear.png")},
        {QStringLiteral("computer_go.bmp"), QStringLiteral("system-run.png")},
        {QStringLiteral("delete.bmp"), QStringLiteral("edit-delete.png")},
        {QStringLiteral("email_add.bmp"), QStringLiteral("mail-message-new.png")},
        {QStringLiteral("email_go.bmp"), QStringLiteral("mail-send.png")},
        {QStringLiteral("folder_open.bmp"), QStringLiteral("document-open.png")},
        {QStringLiteral("folder_open_disabled.bmp"), QStringLiteral("document-open.png")},
        {QStringLiteral("folder_page.bmp"), QStringLiteral("window-close.png")},
        {QStringLiteral("magnifier.bmp"), QStringLiteral("system-search.png")},
        {QStringLiteral("page_excel.bmp"), QStringLiteral("x-office-spreadsheet.png")},
        {QStringLiteral("page_white_acrobat.bmp"), QStringLiteral("x-office-document.png")},
        {QStringLiteral("printer.bmp"), QStringLiteral("document-print.png")},
        {QStringLiteral("printer_disabled.bmp"), QStringLiteral("document-print.png")},
        {QStringLiteral("resultset_first.bmp"), QStringLiteral("nav-first.png")},
        {QStringLiteral("resultset_previous.bmp"), QStringLiteral("nav-previous.png")},
        {QStringLiteral("resultset_previous_disabled.bmp"), QStringLiteral("nav-previous-disabled.png")},
        {QStringLiteral("resultset_next.bmp"), QStringLiteral("nav-next.png")},
        {QStringLiteral("resultset_next_disabled.bmp"), QStringLiteral("nav-next-disabled.png")},
        {QStringLiteral("resultset_last.bmp"), QStringLiteral("nav-last.png")},
        {QStringLiteral("table.bmp"), QStringLiteral("x-office-spreadsheet.png")},
        // calendar
        {QStringLiteral("admin_clock_16.png"), QStringLiteral("appointment-soon.png")},
    };
    return map;
}

// Returned by reference so that picturePath() can append to the same list that unknownpictures()
// reads.
QStringList &unknown()
{
    static QStringList names;
    return names;
}

} // namespace

QString picturePath(const QString &name)
{
    // " MIC.ICO " becomes "mic.ico" and finds "microphone-sensitivity-high.png". A missing key
    // gives an empty string, so no entry may have an empty target: it would count as unknown.
    const QString file = table().value(name.trimmed().toLower());
    if (file.isEmpty()) {
        // A blank name returns an empty path like a miss but is not recorded, as it names no
        // picture. Other names are recorded trimmed but in the caller's spelling, which makes them
        // easier to find in the calling code.
        if (!name.trimmed().isEmpty() && !unknown().contains(name.trimmed()))
            unknown().append(name.trimmed());
        return QString();
    }
    return QStringLiteral(":/images/") + file;
}

// Returns a copy, so the caller can change its list without touching the record.
QStringList unknownpictures()
{
    return unknown();
}

// Goes through picturePath(), so a failed icon request is recorded as well; the caller can tell it
// by isNull() on the result.
QIcon picture(const QString &name)
{
    const QString path = picturePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

} // namespace bw
