#pragma once

class QHBoxLayout;
class QWidget;

namespace bw {

// The Add, Edit and Delete buttons of a list page (cmdAdd, cmdEdit,
// cmdDelete), which call the page's donew, doedit and dodelete.
QHBoxLayout *listbuttons(QWidget *page);

} // namespace bw
