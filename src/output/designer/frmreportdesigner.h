#pragma once

#include "output/designer/layoutstore.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace bw::output {

class PageSource;
struct SampleData;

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
    QPrintPreviewWidget *preview;
    QLabel *lblState;
    QPushButton *cmdSave;
    QPushButton *cmdRevert;

    bool open(const QString &name);
    bool dosave();
    bool dorevert();
    // Renders the edited text over sample rows; false with the reason in
    // the state line when the template is malformed.
    bool refreshPreview();
    int previewPages();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void layoutChosen();
    void fillList();
    bool checkForChanges();
    void paint(QPrinter *printer);

    LayoutStore m_store;
    QString m_current;
    bool m_changed = false;
    QTimer m_delay;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<SampleData> m_sample;
    std::unique_ptr<PageSource> m_report;
};

} // namespace bw::output
