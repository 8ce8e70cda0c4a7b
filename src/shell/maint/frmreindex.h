#pragma once

#include "maint/structure/dbcmaint.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmreindex;
}

namespace bw {

// "Choose Files to Reindex": every table ticked at first, with the time
// of its last reindex. Alt+P shows the hidden pack box.
class frmreindex : public QDialog {
    Q_OBJECT
public:
    frmreindex(QList<ReindexChoice> tables, QWidget *parent = nullptr);
    ~frmreindex() override;

    QList<ReindexChoice> tables() const { return m_tables; }
    bool pack() const;

    // Shows the dialog and waits; false when it was cancelled.
    static bool choose(QList<ReindexChoice> &tables, bool *pack);

private:
    void fill();
    void tickAll(bool tick);
    void accept() override;
    void reject() override;

    std::unique_ptr<Ui::frmreindex> m_ui;
    QList<ReindexChoice> m_tables;
};

} // namespace bw
