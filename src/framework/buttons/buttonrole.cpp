/*
 * Holds the table of button styles by role and marks the access key in a caption. The table is
 * built on the first lookup and never changes after that, so the references buttonstyle() hands
 * out stay valid and callers need not copy them. A style only names its operation; running it is
 * left to the button.
 */
#include "buttonrole.h"

#include <QHash>

namespace bw {

namespace {

// A key of 0 becomes a null QChar, which markedcaption() takes as no access key. Escape and
// operation are independent: Cancel answers to Escape but names no operation, so its click does
// nothing until a screen connects to it.
ButtonStyle style(const char *name, const char *caption, char key, const char *picture,
                  const char *disabled = "", bool escape = false, const char *operation = "")
{
    return ButtonStyle{QLatin1String(name), QLatin1String(caption), key ? QChar::fromLatin1(key) : QChar(),
                       QLatin1String(picture), QLatin1String(disabled), escape, QLatin1String(operation)};
}

const QHash<ButtonRole, ButtonStyle> &styles()
{
    using R = ButtonRole;
    // Each value of the Role enum needs a row here, because buttonstyle() dereferences the result
    // of find() directly. A new role must be added in both places.
    static const QHash<ButtonRole, ButtonStyle> table = {
        {R::Plain, style("cmdbase", "", 0, "")},
        {R::Add, style("cmdadd", "Add", 'A', "add.bmp", "", false, "donew")},
        {R::New, style("cmdnew", "New", 0, "page_add.bmp", "", false, "donew")},
        {R::Edit, style("cmdedit", "Edit", 'E', "application_edit.bmp", "", false, "doedit")},
        {R::Delete, style("cmddelete", "Delete", 'D', "delete.bmp", "", false, "dodelete")},
        {R::Save, style("cmdsave", "Save", 'S', "disk.bmp", "", false, "dosave")},
        {R::Undo, style("cmdundo", "Undo", 'U', "arrow_undo.bmp", "", false, "dorevert")},
        {R::Clear, style("cmdclear", "Clear", 'C', "clear.bmp", "", false, "doclear")},
        {R::SaveNew, style("cmdsavenew", "Save/New", 'N', "savenew.bmp", "", false, "savenew")},
        {R::Exit, style("cmdexit", "Exit", 'x', "door_in.bmp", "", true, "exit")},
        {R::Return, style("cmdreturn", "Return", 'R', "door_in.bmp", "", true, "exit")},
        {R::Ok, style("cmdok", "OK", 'O', "accept.bmp")},
        {R::Cancel, style("cmdcancel", "Cancel", 'C', "cancel.bmp", "", true)},
        {R::Find, style("cmdfind", "Find", 'F', "magnifier.bmp")},
        {R::Print, style("cmdprint", "Print", 'P', "printer.bmp", "printer_disabled.bmp")},
        {R::Preview, style("cmdpreview", "Preview", 'v', "report_magnify.bmp")},
        {R::Pdf, style("cmdpdf", "PDF", 0, "page_white_acrobat.bmp")},
        {R::Excel, style("cmdexcel", "Export", 'E', "page_excel.bmp")},
        {R::EmailNew, style("cmdemailnew", "E-mail", 0, "email_add.bmp")},
        {R::EmailSend, style("cmdemailsend", "Send", 0, "email_go.bmp")},
        {R::AppGo, style("cmdappgo", "Send", 'S', "application_go.bmp", "application_go_disabled.bmp")},
        {R::Open, style("cmdopen", "Open", 0, "folder_open.bmp", "folder_open_disabled.bmp")},
        {R::Process, style("cmdprocess", "Process", 'P', "computer_go.bmp")},
        {R::Close, style("cmdclose", "Close", 'C', "folder_page.bmp")},
        {R::Review, style("cmdreview", "Review", 'v', "table.bmp")},
        {R::NavNext, style("cmdnavnext", "", 0, "resultset_next.bmp", "resultset_next_disabled.bmp")},
        {R::NavPrevious,
         style("cmdnavprevious", "", 0, "resultset_previous.bmp", "resultset_previous_disabled.bmp")},
        {R::ArrowTop, style("cmdarrowtop", "", 0, "arrow_top.bmp")},
        {R::ArrowUp, style("cmdarrowup", "", 0, "arrow_up.bmp")},
        {R::ArrowDown, style("cmdarrowdown", "", 0, "arrow_down.bmp")},
        {R::ArrowBottom, style("cmdarrowbottom", "", 0, "arrow_bottom.bmp")},
        {R::First, style("cmdFirst", "", 0, "resultset_first.bmp")},
        {R::Previous, style("cmdprevious", "", 0, "resultset_previous.bmp")},
        {R::Next, style("cmdnext", "", 0, "resultset_next.bmp")},
        {R::Last, style("cmdlast", "", 0, "resultset_last.bmp")},
    };
    return table;
}

} // namespace

const ButtonStyle &buttonstyle(ButtonRole role)
{
    return *styles().find(role);
}

// Builds the text in two steps whose order matters: literal ampersands are doubled first, then the
// single marker is inserted. The other way round, the marker would be doubled too and show as a
// plain ampersand. For example, "Save & New" with key N becomes "Save && New" and then "Save &&
// &New".
QString markedcaption(const ButtonStyle &style)
{
    QString caption = style.caption;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    if (style.key.isNull())
        return caption;
    // An exact match of the letter's case wins over an earlier letter in the other case. Key x in
    // "Exit" is found at index 1 and gives "E&xit"; key X would miss here and find the same place
    // through the search that ignores case.
    const qsizetype at = caption.indexOf(style.key, 0, Qt::CaseSensitive);
    const qsizetype pos = at >= 0 ? at : caption.indexOf(style.key, 0, Qt::CaseInsensitive);
    // A key that does not occur in the caption leaves the caption unmarked.
    if (pos >= 0)
        caption.insert(pos, QLatin1Char('&'));
    return caption;
}

} // namespace bw
