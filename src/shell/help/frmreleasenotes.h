#pragma once

#include "framework/base/genform.h"

#include <memory>

class QPlainTextEdit;

namespace Ui {
class frmreleasenotes;
}

namespace bw {

// The release notes shipped with the program, read-only in a fixed-pitch
// font. Not a dialog: every choice of the menu entry opens another one.
class frmreleasenotes : public genform {
    Q_OBJECT
public:
    // Reads `file`; a missing file leaves the text empty.
    explicit frmreleasenotes(const QString &file, QWidget *parent = nullptr);
    ~frmreleasenotes() override;

    // Opens a new window of the running program's release notes, as a
    // child window of the main window when there is one.
    static frmreleasenotes *openanother();

    // "Courier New" when it is installed, else the system's fixed-pitch font.
    static QFont notesfont();

    QPlainTextEdit *notes() const;

protected:
    void pressescape() override;

private:
    std::unique_ptr<Ui::frmreleasenotes> ui;
};

} // namespace bw
