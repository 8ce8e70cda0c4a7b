#pragma once

// Driving screens that open as modal dialogs: a step runs on the window
// once it is shown, while the opener waits in the dialog's event loop.

#include "framework/launcher/launcher.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace bw::test {

template <typename T>
T *openwindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Runs `step` on the first visible window of type T once it is open.
template <typename T>
void whenopen(std::function<void(T *)> step, int tries = 400)
{
    QTimer::singleShot(5, [step, tries] {
        if (T *t = openwindow<T>())
            step(t);
        else if (tries > 0)
            whenopen<T>(step, tries - 1);
    });
}

// Runs `step` on the popup menu once it is shown.
inline void whenmenu(std::function<void(QMenu *)> step, int tries = 400)
{
    QTimer::singleShot(5, [step, tries] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            step(menu);
        else if (tries > 0)
            whenmenu(step, tries - 1);
    });
}

// Triggers the menu entry with that text, or closes the menu without a choice.
inline void choose(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text && a->isEnabled()) {
            menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    menu->close();
}

// Stands in for a screen of another part of the program: records what it
// was handed, does its work and closes.
inline void standin(const QString &name, std::function<void()> work)
{
    Launcher::instance().registerScreen(name, [work](Failure &) -> QWidget * {
        work();
        auto *screen = new QWidget;
        QTimer::singleShot(0, screen, &QWidget::close);
        return screen;
    });
}

} // namespace bw::test
