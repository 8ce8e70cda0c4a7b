/*
 * Reports changes of the stored value rather than of the text: a textChanged that leaves value()
 * equal to m_last emits nothing.
 */
#include "maskededit.h"

namespace bw {

MaskedEdit::MaskedEdit(QWidget *parent) : txtbase(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QString now = value();
        if (now == m_last)
            return;
        m_last = now;
        emit valueChanged(now);
    });
}

void MaskedEdit::setFormat(const QString &notation, InputMask::Storage storage, bool upperCase)
{
    setinputmask(InputMask(notation.trimmed(), storage, upperCase));
}

} // namespace bw
