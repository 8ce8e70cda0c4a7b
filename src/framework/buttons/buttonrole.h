#pragma once

#include <QObject>
#include <QString>

namespace bw {

// The recurring actions of a button: one button class takes any of them as
// its `role` property, set in a form as an enum value.
class ButtonRoles {
    Q_GADGET
public:
    enum class Role {
        Plain, Add, New, Edit, Delete, Save, Undo, Clear, SaveNew, Exit, Return, Ok, Cancel, Find, Print,
        Preview, Pdf, Excel, EmailNew, EmailSend, AppGo, Open, Process, Close, Review, NavNext, NavPrevious,
        ArrowTop, ArrowUp, ArrowDown, ArrowBottom, First, Previous, Next, Last
    };
    Q_ENUM(Role)
};
using ButtonRole = ButtonRoles::Role;

// The fixed look and default action of a button class.
struct ButtonStyle {
    QString name;            // class name, also the button's default object name
    QString caption;         // without access-key marker; empty: picture only
    QChar key;               // access key, a letter of the caption
    QString picture;
    QString disabledPicture; // empty: the toolkit greys the picture
    bool escape = false;     // also pressed by the Escape key
    QString operation;       // container operation called on a click
};

const ButtonStyle &buttonstyle(ButtonRole role);
// The caption with the access key marked for the toolkit ("E&xit").
QString markedcaption(const ButtonStyle &style);

} // namespace bw
