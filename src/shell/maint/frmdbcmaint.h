#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmdbcmaint;
}

namespace bw {

// "Database File Maintenance": rebuilding the indexes, checking the table
// structures and moving in an older data folder, each on the program's
// store with the tables to itself.
class frmdbcmaint : public QDialog {
    Q_OBJECT
public:
    explicit frmdbcmaint(QWidget *parent = nullptr);
    ~frmdbcmaint() override;

    bool rebuildIndexes();
    bool checkStructures();
    bool importOlderFolder(const QString &folder);

private:
    void progress(const QString &note);

    std::unique_ptr<Ui::frmdbcmaint> m_ui;
};

// The File menu's "Database File Maintenance": every screen closed, then
// the maintenance screen.
void runmaint();

} // namespace bw
