#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;

namespace bw {

// Shows the pages of a help collection; links to the web or a mail
// program leave through shellexec.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;
    void doSetSource(const QUrl &url, QTextDocument::ResourceType type) override;

private:
    QHelpEngine *m_engine;
};

// The help window: the user guide with its contents, index and full-text
// search. The collection it opens is a working copy of the shipped one in
// a writable folder, so that the search index can be written beside it.
class frmhelp : public QWidget {
    Q_OBJECT
public:
    // False, with `error` set, when the collection cannot be read.
    static frmhelp *open(const QString &collection, QWidget *owner, QString *error);
    ~frmhelp() override;

    // The table of contents' first page.
    void showcontents();
    // The page that describes the screen named `screen` ("frmcalendar");
    // false when the guide has none.
    bool showscreen(const QString &screen);
    void showpage(const QUrl &url);

    QUrl currentpage() const;
    QHelpEngine *engine() const { return m_engine; }
    // The tab of the contents, index or search: 0, 1 or 2.
    QTabWidget *tabs() const { return m_tabs; }
    HelpBrowser *browser() const { return m_browser; }
    QLineEdit *indexfilter() const { return m_indexFilter; }
    QString collectionfile() const;

private:
    frmhelp(QHelpEngine *engine, QWidget *owner);
    QUrl homepage() const;

    QHelpEngine *m_engine;
    QTabWidget *m_tabs = nullptr;
    HelpBrowser *m_browser = nullptr;
    QLineEdit *m_indexFilter = nullptr;
};

} // namespace bw
