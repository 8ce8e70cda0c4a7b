#include "listbuttons.h"

#include "framework/buttons/genbuttons.h"

#include <QHBoxLayout>

namespace bw {

QHBoxLayout *listbuttons(QWidget *page)
{
    auto *buttons = new QHBoxLayout;
    auto *add = new cmdadd(page);
    add->setObjectName(QStringLiteral("cmdAdd"));
    auto *edit = new cmdedit(page);
    edit->setObjectName(QStringLiteral("cmdEdit"));
    auto *del = new cmddelete(page);
    del->setObjectName(QStringLiteral("cmdDelete"));
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(del);
    buttons->addStretch();
    return buttons;
}

} // namespace bw
