/*
 * Builds the button row of a list page. The page is the buttons' parent and so deletes them, while
 * the layout is returned without a parent for the caller to install.
 */
#include "listbuttons.h"

#include "framework/buttons/cmdbase.h"

#include <QHBoxLayout>

namespace bw {

QHBoxLayout *listbuttons(QWidget *page)
{
    auto *buttons = new QHBoxLayout;
    auto *add = new cmdbase(ButtonRole::Add, page);
    add->setObjectName(QStringLiteral("cmdAdd"));
    auto *edit = new cmdbase(ButtonRole::Edit, page);
    edit->setObjectName(QStringLiteral("cmdEdit"));
    auto *del = new cmdbase(ButtonRole::Delete, page);
    del->setObjectName(QStringLiteral("cmdDelete"));
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(del);
    buttons->addStretch();
    return buttons;
}

} // namespace bw
