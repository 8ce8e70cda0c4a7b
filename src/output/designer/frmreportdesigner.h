#pragma once

#include "output/designer/layoutstore.h"

#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace bw::output {

class PageView;
struct PreviewJob;

// The report designer: pick a layout, edit its template beside a live
// preview over sample rows, save it into the custom folder, or go back to
// the shipped layout.
class frmreportdesigner : public QMainWindow {
    Q_OBJECT
public:
    frmreportdesigner(const QString &customFolder, const QString &reportsFolder, QWidget *parent = nullptr);
    ~frmreportdesigner() override;

    QListWidget *lstLayouts;
    QPlainTextEdit *edtTemplate;
    PageView *preview;
    QLabel *lblState;
    QPushButton *cmdSave;
    QPushButton *cmdRevert;

    bool open(const QString &name);
    bool dosave();
    bool dorevert();
    // Checks the edited text and lays it out over sample rows in the
    // background, cancelling a preview that is out of date; false with the
    // reason in the state line when the template is malformed.
    bool refreshPreview();
    // Pages of the last preview that was laid out.
    int previewPages() const { return int(m_pages.size()); }
    // True while a preview is being laid out.
    bool previewRunning() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void layoutChosen();
    void fillList();
    bool checkForChanges();
    void previewDone(int generation, std::vector<QImage> pages, QString error);

    LayoutStore m_store;
    QString m_current;
    bool m_changed = false;
    QTimer m_delay;
    std::shared_ptr<PreviewJob> m_job;
    int m_generation = 0;
    std::vector<QImage> m_pages;
};

} // namespace bw::output
