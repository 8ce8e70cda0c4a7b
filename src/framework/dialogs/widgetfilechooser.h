#pragma once

#include "filechooser.h"

namespace bw {

// The running program's file dialogs, owned by the active window.
class WidgetFileChooser : public FileChooser {
public:
    QString choose(const FileRequest &request) override;
};

} // namespace bw
