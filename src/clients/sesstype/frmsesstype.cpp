#include "frmsesstype.h"

#include "framework/base/lblbw.h"
#include "framework/base/txtbw.h"
#include "framework/launcher/launcher.h"

#include <QGridLayout>

namespace bw {

frmsesstype::frmsesstype(DataSession *callerSession, const QString &source, QWidget *parent)
    : frmlookup(callerSession, source, parent)
{
    setObjectName(QStringLiteral("frmsesstype"));
    txtLookup()->setMaxLength(75);
    auto *grid = qobject_cast<QGridLayout *>(layout());
    const auto hidden = [&](const QString &caption, const QString &name, const QString &field, int width) {
        auto *label = new lblbw(caption, this);
        label->hide();
        auto *box = new txtbw(this);
        box->setObjectName(name);
        if (width > 0)
            box->setMaxLength(width);
        box->setCobjmode(QStringLiteral("H"));
        box->setControlsource(field);
        if (grid) {
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(box, row, 1);
        }
        return box;
    };
    m_sort = hidden(QStringLiteral("Sort Sequence:"), QStringLiteral("txtSortSeq"), QStringLiteral("sess_type.sort_seq"), 0);
    m_icon = hidden(QStringLiteral("Icon:"), QStringLiteral("txtIcon"), QStringLiteral("sess_type.icon_nme"), 30);
    refresh();
}

void registersesstypedialog()
{
    Launcher::instance().registerLookupDialog(QStringLiteral("frmsesstype"),
                                  [](DataSession *session, const QString &source, QWidget *parent) -> xfrm * {
                                      return new frmsesstype(session, source, parent);
                                  });
}

} // namespace bw
