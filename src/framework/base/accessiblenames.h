#pragma once

class QWidget;

namespace bw::accessiblenames {

// Gives the controls of a form the names a screen reader says, where Qt
// finds none by itself: the part of a control made of parts that takes
// the focus (the box of a date control) gets the caption of the label
// whose buddy the control is; a button that shows only a picture gets its
// tool tip; a grid or calendar that fills its page gets the page's title,
// else the form's. A name set in the form is kept. Run once the form is
// built (xfrm does so when it is first shown).
void name(QWidget *form);

} // namespace bw::accessiblenames
