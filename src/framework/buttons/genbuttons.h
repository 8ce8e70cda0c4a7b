/*
 * Gives each button role a C++ type of its own, so that a button can be declared by type without
 * passing a role. The template adds only the fixed role to cmdbase, and each name below is an
 * alias of one instantiation. Two roles are separate types that share cmdbase, so code handling
 * mixed buttons works through that base. Being aliases, the names cannot be forward-declared as
 * classes.
 */
#pragma once

#include "cmdbase.h"

namespace bw {

// A button class of one role: caption, access key, pictures, Escape and
// default action come from the role.
template <ButtonRole Role>
class cmdrole : public cmdbase {
public:
    // Qt's moc does not support Q_OBJECT in class templates, so new signals or slots belong in
    // cmdbase.
    explicit cmdrole(QWidget *parent = nullptr) : cmdbase(Role, parent) {}
};

using cmdadd = cmdrole<ButtonRole::Add>;
using cmdnew = cmdrole<ButtonRole::New>;
using cmdedit = cmdrole<ButtonRole::Edit>;
using cmddelete = cmdrole<ButtonRole::Delete>;
using cmdsave = cmdrole<ButtonRole::Save>;
using cmdundo = cmdrole<ButtonRole::Undo>;
using cmdclear = cmdrole<ButtonRole::Clear>;
using cmdsavenew = cmdrole<ButtonRole::SaveNew>;
using cmdexit = cmdrole<ButtonRole::Exit>;
using cmdreturn = cmdrole<ButtonRole::Return>;
using cmdok = cmdrole<ButtonRole::Ok>;
using cmdcancel = cmdrole<ButtonRole::Cancel>;
using cmdfind = cmdrole<ButtonRole::Find>;
using cmdprint = cmdrole<ButtonRole::Print>;
using cmdpreview = cmdrole<ButtonRole::Preview>;
using cmdpdf = cmdrole<ButtonRole::Pdf>;
using cmdexcel = cmdrole<ButtonRole::Excel>;
using cmdemailnew = cmdrole<ButtonRole::EmailNew>;
using cmdemailsend = cmdrole<ButtonRole::EmailSend>;
using cmdappgo = cmdrole<ButtonRole::AppGo>;
using cmdopen = cmdrole<ButtonRole::Open>;
using cmdprocess = cmdrole<ButtonRole::Process>;
using cmdclose = cmdrole<ButtonRole::Close>;
using cmdreview = cmdrole<ButtonRole::Review>;
using cmdnavnext = cmdrole<ButtonRole::NavNext>;
using cmdnavprevious = cmdrole<ButtonRole::NavPrevious>;
using cmdarrowtop = cmdrole<ButtonRole::ArrowTop>;
using cmdarrowup = cmdrole<ButtonRole::ArrowUp>;
using cmdarrowdown = cmdrole<ButtonRole::ArrowDown>;
using cmdarrowbottom = cmdrole<ButtonRole::ArrowBottom>;

} // namespace bw
