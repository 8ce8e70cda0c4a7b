#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace bw::output {

class PageSource;

// Images of a report's pages, shown one at a time with the page number.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // The page's image at `width` pixels; a null image when it cannot be
    // painted (yet).
    using PageImage = std::function<QImage(int index, int width)>;
    void setSource(PageImage image, int pages, bool countComplete);
    void setPageCount(int pages, bool countComplete);
    void showPage(int index);
    int currentPage() const { return m_page; }
    int pageCount() const { return m_pages; }
    QString pageText() const;

    QPushButton *cmdPrevious;
    QPushButton *cmdNext;
    QLabel *lblPage;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QScrollArea *m_area;
    QLabel *m_image;
    PageImage m_source;
    int m_page = 0;
    int m_pages = 0;
    bool m_complete = false;
};

// The modal preview of a report: the first page at once, the others laid
// out in the background while it is shown. Printing asks for the printer
// first; the file actions are the print container's.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> savePdf;
        std::function<void()> exportExcel;
        std::function<void()> emailPdf;
    };

    ReportPreview(PageSource &report, const QString &title, Actions actions, QWidget *parent = nullptr);

    PageView *view;
    QPushButton *cmdPrint;
    QPushButton *cmdSavePdf;
    QPushButton *cmdExcel;
    QPushButton *cmdEmail;
    QPushButton *cmdClose;

    // Prints every page on the printer the user picks; false when
    // cancelled or failed (the user has been told why).
    bool print();

private:
    void layOutMore();
    QImage pageImage(int index, int width);

    PageSource &m_report;
    QString m_title;
    Actions m_actions;
    QTimer m_layout;
    bool m_failed = false;
};

// Shows a report in the modal preview window, opened maximised.
void showPreview(PageSource &report, const QString &title, ReportPreview::Actions actions = {});

} // namespace bw::output
