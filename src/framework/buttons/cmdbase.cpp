/*
 * A push button that takes its look and its click action from the style of its role. A click
 * reaches clickaction(), which looks up the parent chain for an object whose meta-object has the
 * named operation. Holders therefore need no common base class, but the method must be a slot or
 * otherwise invokable through Qt's meta-object system. The names "exit" and "savenew" are handled
 * in clickaction() itself.
 */
#include "cmdbase.h"

#include "framework/base/displaymode.h"
#include "framework/base/refreshcontrols.h"
#include "framework/base/xfrm.h"
#include "framework/pictures/pictures.h"

#include <QMetaMethod>

namespace bw {

namespace {

// The nearest holder of `w` with a no-argument operation of that name.
QObject *holderwith(const QWidget *w, const QByteArray &signature, QMetaMethod *method)
{
    // The search starts at the parent, so the button's own methods are not considered.
    for (QObject *o = w->parent(); o; o = o->parent()) {
        const int index = o->metaObject()->indexOfMethod(signature.constData());
        if (index >= 0) {
            *method = o->metaObject()->method(index);
            return o;
        }
    }
    return nullptr;
}

} // namespace

cmdbase::cmdbase(QWidget *parent)
    : cmdbase(ButtonRole::Plain, parent)
{
}

cmdbase::cmdbase(ButtonRole role, QWidget *parent)
    : QPushButton(parent)
{
    // m_role is still Plain here, so setRole() takes this for a default name and replaces it: with
    // role Add, "cmdbase" becomes "cmdadd".
    setObjectName(buttonstyle(ButtonRole::Plain).name);
    setRole(role);
    // clickaction() is virtual, so this one connection also reaches an override in a subclass.
    connect(this, &QPushButton::clicked, this, &cmdbase::clickaction);
}

void cmdbase::setRole(ButtonRole role)
{
    const ButtonStyle &before = buttonstyle(m_role);
    const ButtonStyle &style = buttonstyle(role);
    m_role = role;
    // Only a name that is empty or the previous role's default is replaced. Going from Add to Edit
    // turns "cmdadd" into "cmdedit", while a name set by a form stays.
    if (objectName().isEmpty() || objectName() == before.name)
        setObjectName(style.name);
    setText(markedcaption(style));
    if (style.picture.isEmpty())
        setIcon(QIcon());
    else
        setpicture(style.picture, style.disabledPicture);
}

void cmdbase::setpicture(const QString &pictureName, const QString &disabledPicture)
{
    QIcon icon = picture(pictureName);
    const QString disabled = picturePath(disabledPicture);
    if (!disabled.isEmpty())
        icon.addFile(disabled, QSize(), QIcon::Disabled);
    setIcon(icon);
}

void cmdbase::refresh()
{
    refreshcontrol(this);
}

void cmdbase::refreshself()
{
    m_mode = displaymode::applybutton(this, m_mode);
}

bool cmdbase::callcontainer(const QString &operation, bool *result)
{
    QMetaMethod method;
    QObject *holder = holderwith(this, operation.toLatin1() + "()", &method);
    if (!holder)
        return false;
    // Only a method returning bool writes to the result, so a caller should set it beforehand. The
    // return value of callcontainer() tells that a holder was found, not that the operation
    // succeeded.
    if (method.returnType() == QMetaType::Bool) {
        bool answer = false;
        method.invoke(holder, Qt::DirectConnection, Q_RETURN_ARG(bool, answer));
        if (result)
            *result = answer;
    } else {
        method.invoke(holder, Qt::DirectConnection);
    }
    return true;
}

void cmdbase::clickaction()
{
    const QString operation = buttonstyle(m_role).operation;
    if (operation.isEmpty())
        return;
    if (operation == QLatin1String("exit")) {
        for (QObject *o = parent(); o; o = o->parent()) {
            if (auto *form = qobject_cast<xfrm *>(o)) {
                form->closeform();
                return;
            }
        }
        // Without an enclosing xfrm, the top-level window is closed instead.
        window()->close();
        return;
    }
    if (operation == QLatin1String("savenew")) {
        QMetaMethod method;
        QObject *holder = holderwith(this, "dosave()", &method);
        if (!holder)
            return;
        // Starts as false, so donew() follows only when dosave() has answered true. It is looked
        // up on the same holder that saved, not further up the chain.
        bool saved = false;
        method.invoke(holder, Qt::DirectConnection, Q_RETURN_ARG(bool, saved));
        const int donew = holder->metaObject()->indexOfMethod("donew()");
        if (saved && donew >= 0)
            holder->metaObject()->method(donew).invoke(holder, Qt::DirectConnection);
        return;
    }
    callcontainer(operation);
}

} // namespace bw
