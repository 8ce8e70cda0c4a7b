/*
 * Shows a help collection in a window with contents, index and search beside a page view.
 * frmhelp::open checks the shipped collection, tries to copy it to a folder of this process and
 * builds the window on the copy, or on the shipped file when there is no copy. Choices in the
 * three tabs lead to showpage, which sets the browser's source; HelpBrowser then takes the page
 * from the engine. The engine's read-only flag is shared state: open sets it when no copy is in
 * use, and the constructor and destructor go by it.
 */
#include "frmhelp.h"

#include "data/core/appfolders.h"
#include "framework/pictures/pictures.h"
#include "framework/shellopen/shellexec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bw {

namespace {

constexpr const char *Scheme = "qthelp";

// Where the working copy of the collection goes: the program's temporary
// folder, or the user's cache when that cannot be written.
QString workingCopyPath(const QString &collection)
{
    const QString name = QFileInfo(collection).fileName();
    for (const QString &base : {folders::temp(), QStandardPaths::writableLocation(QStandardPaths::CacheLocation)}) {
        if (base.isEmpty())
            continue;
        // One folder per running copy: copies sharing a working folder do
        // not write each other's search index.
        const QString folder =
            QDir(base).filePath(QStringLiteral("brwhelp-%1").arg(QCoreApplication::applicationPid()));
        // The first base folder that can be created and written wins. If neither can, the empty
        // path makes open use the shipped file.
        if (QDir().mkpath(folder) && QFileInfo(folder).isWritable())
            return QDir(folder).filePath(name);
    }
    return {};
}

} // namespace

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent)
    : QTextBrowser(parent)
    , m_engine(engine)
{
    // With external opening off, a click on a web link also goes through setSource and so reaches
    // doSetSource, where this class decides.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (name.scheme() == QLatin1String(Scheme))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl &url, QTextDocument::ResourceType type)
{
    // A relative address, such as a jump within the page, is left to the base class, which
    // resolves it against the current page. An external link returns without touching the source,
    // so the page and its history stay as they are.
    if (url.scheme() == QLatin1String(Scheme) || url.isRelative()) {
        QTextBrowser::doSetSource(url, type);
        return;
    }
    // Web addresses and mail links open in the user's own programs.
    shellexec(url.toString());
}

frmhelp *frmhelp::open(const QString &collection, QWidget *owner, QString *error)
{
    // The shipped collection may stand in a folder nobody can write to.
    QHelpEngineCore shipped(collection);
    // A collection can open well and still have no documentation registered; when the engine then
    // reports no error, the message falls back to a text of its own.
    if (!shipped.setupData() || shipped.registeredDocumentations().isEmpty()) {
        if (error)
            *error = shipped.error().isEmpty() ? tr("The help file holds no pages.") : shipped.error();
        return nullptr;
    }
    QString file = collection;
    const QString copy = workingCopyPath(collection);
    if (!copy.isEmpty()) {
        // copyCollectionFile refuses an existing target, such as one left by an earlier process
        // with the same id.
        QFile::remove(copy);
        if (shipped.copyCollectionFile(copy))
            file = copy;
    }
    auto *engine = new QHelpEngine(file);
    // Read-only means that the shipped file itself is open. The destructor deletes the
    // collection's whole folder when this flag is off, so it must never be off for the shipped
    // file.
    engine->setReadOnly(file == collection);
    if (!engine->setupData()) {
        if (error)
            *error = engine->error();
        // No window owns the engine yet, so it has to be deleted here.
        delete engine;
        return nullptr;
    }
    return new frmhelp(engine, owner);
}

frmhelp::frmhelp(QHelpEngine *engine, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_engine(engine)
{
    m_engine->setParent(this);
    setObjectName(QStringLiteral("frmhelp"));
    // Closing deletes the window and so runs the destructor; a plain pointer kept from open
    // dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Brindlework Help"));
    setWindowIcon(picture(QStringLiteral("lightbulb.ico")));
    resize(980, 680);
    if (owner) {
        // Over the window it helps with.
        QRect place(QPoint(), size());
        // For an owner window filling 1920 by 1080 at the origin the centre is (959, 539), which
        // puts this window's corner at (470, 200).
        place.moveCenter(owner->window()->geometry().center());
        move(place.topLeft());
    }

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("pgfhelp"));
    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("lstcontents"));
    m_tabs->addTab(contents, tr("&Contents"));

    auto *index = new QWidget;
    auto *indexLayout = new QVBoxLayout(index);
    indexLayout->setContentsMargins(4, 4, 4, 4);
    m_indexFilter = new QLineEdit;
    m_indexFilter->setObjectName(QStringLiteral("txtindex"));
    m_indexFilter->setPlaceholderText(tr("Type a word to look for"));
    m_indexFilter->setClearButtonEnabled(true);
    QHelpIndexWidget *keywords = m_engine->indexWidget();
    keywords->setObjectName(QStringLiteral("lstindex"));
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(keywords);
    m_tabs->addTab(index, tr("&Index"));

    auto *search = new QWidget;
    auto *searchLayout = new QVBoxLayout(search);
    searchLayout->setContentsMargins(4, 4, 4, 4);
    QHelpSearchEngine *searchEngine = m_engine->searchEngine();
    searchLayout->addWidget(searchEngine->queryWidget());
    searchLayout->addWidget(searchEngine->resultWidget(), 1);
    m_tabs->addTab(search, tr("&Search"));

    m_browser = new HelpBrowser(m_engine);
    m_browser->setObjectName(QStringLiteral("edtpage"));

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 720});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(contents, &QHelpContentWidget::linkActivated, this, &frmhelp::showpage);
    // Tab 1 is the index through the order of the addTab calls above; a tab put before it would
    // need this number changed, as would the 0 used for the contents.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 1)
            m_indexFilter->setFocus();
    });
    // The contents are read in the background, so the tree can be expanded only once the model
    // reports them. Depth 1 opens the top two levels.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(1); });
    // Filtering also makes the best match the current item, which is what Enter opens through the
    // next connection.
    connect(m_indexFilter, &QLineEdit::textChanged, keywords,
            [keywords](const QString &text) { keywords->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, keywords, &QHelpIndexWidget::activateCurrentItem);
    connect(keywords, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document, const QString &) { showpage(document.url); });
    // Sent when a keyword leads to several pages; the first is shown without asking.
    connect(keywords, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &documents, const QString &) {
                if (!documents.isEmpty())
                    showpage(documents.first().url);
            });
    // The query widget merely signals that a search is wanted; the engine has to be started with
    // its input.
    connect(searchEngine->queryWidget(), &QHelpSearchQueryWidget::search, searchEngine,
            [searchEngine] { searchEngine->search(searchEngine->queryWidget()->searchInput()); });
    connect(searchEngine->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &frmhelp::showpage);
    // Keeps the tree in step with pages reached by links, index or search. Selecting an item does
    // not activate it, so the page is not loaded a second time. A page missing from the contents
    // leaves the selection alone.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this, contents](const QUrl &url) {
        const QModelIndex at = contents->indexOf(url);
        if (at.isValid())
            contents->setCurrentIndex(at);
    });

    // The guide is small: indexing it takes a moment and runs in the
    // background.
    if (!m_engine->isReadOnly())
        searchEngine->reindexDocumentation();
}

frmhelp::~frmhelp()
{
    // Path and flag are read before the engine is deleted. The engine goes before the folder so
    // that its files are closed when they are removed, and deleting it here also takes it off the
    // window's list of children.
    const QString file = m_engine->collectionFile();
    const bool copy = !m_engine->isReadOnly();
    delete m_engine;
    // The working copy and its search index go with the window.
    if (copy)
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
}

QString frmhelp::collectionfile() const
{
    return m_engine->collectionFile();
}

QUrl frmhelp::homepage() const
{
    // The address is built from the namespace of the first registered documentation, so the guide
    // must keep its start page as index.html in the virtual folder doc.
    const QString space = m_engine->registeredDocumentations().value(0);
    return QUrl(QStringLiteral("qthelp://%1/doc/index.html").arg(space));
}

void frmhelp::showcontents()
{
    m_tabs->setCurrentIndex(0);
    showpage(homepage());
}

bool frmhelp::showscreen(const QString &screen)
{
    // The name is trimmed and lower-cased first, so " FrmCalendar" is looked up as "frmcalendar".
    // When nothing is found, tab and page stay as they were.
    const QList<QHelpLink> pages = m_engine->documentsForIdentifier(screen.trimmed().toLower());
    if (pages.isEmpty())
        return false;
    m_tabs->setCurrentIndex(0);
    showpage(pages.first().url);
    return true;
}

void frmhelp::showpage(const QUrl &url)
{
    // An invalid address is ignored and the current page stays.
    if (url.isValid())
        m_browser->setSource(url);
}

QUrl frmhelp::currentpage() const
{
    return m_browser->source();
}

} // namespace bw
