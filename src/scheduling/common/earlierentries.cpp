/*
 * Attaches a case-insensitive completion popup to a line edit and fills it from the shared
 * completion store under one source name. An event filter on the box triggers the reload at
 * focus-in, while remembering is left to the caller.
 */
#include "earlierentries.h"

#include "data/autocomp/autocompstore.h"

#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStringListModel>

namespace bw {

// The box is the parent, so this object, its model and its completer are destroyed along with it.
EarlierEntries::EarlierEntries(QLineEdit *box, const QString &source)
    : QObject(box), m_box(box), m_source(source), m_model(new QStringListModel(this)),
      m_completer(new QCompleter(m_model, this))
{
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    box->setCompleter(m_completer);
    box->installEventFilter(this);
}

void EarlierEntries::reload()
{
    m_model->setStringList(AutoCompStore::shared().entries(m_source));
}

void EarlierEntries::remember()
{
    const QString text = m_box->text().trimmed();
    if (text.isEmpty() || text == QLatin1String(":"))
        return;
    AutoCompStore::shared().remember(m_source, text);
}

bool EarlierEntries::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::FocusIn)
        reload();
    // The event is passed on, so the box still handles its focus itself.
    return QObject::eventFilter(watched, event);
}

} // namespace bw
