// Every form opens in Designer's own loader with the plugin: each promoted
// control is created as the class the program uses, and the properties the
// form sets reach it.

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QDirIterator>
#include <QFile>
#include <QPluginLoader>
#include <QSet>
#include <QTest>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>

namespace {

QString sourceDir()
{
    // Must name the source tree's root: if the variable is unset the result is empty, and forms()
    // would look in /src.
    return qEnvironmentVariable("BW_SOURCE_DIR");
}

QString pluginDir()
{
    return qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/plugins");
}

QStringList forms()
{
    QStringList found;
    QDirIterator it(sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    // The directory iterator promises no order; sorting keeps the test rows in the same order on
    // every machine.
    found.sort();
    return found;
}

// One widget element of a form file. strings holds only text set by a property of the widget
// itself, so numbers, flags and the texts of its columns or items are absent.
struct Declared {
    QString className;
    QString name;
    QHash<QString, QString> strings; // property -> text
};

// The widgets a form declares, with the text properties set on each.
QList<Declared> declared(const QString &path)
{
    QFile file(path);
    // A form that cannot be opened gives an empty list, the same as one without widgets.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QList<Declared> widgets;
    QList<int> open; // index into widgets of each open <widget>, -1 for others
    QString property;
    QStringList elements; // the open elements, innermost last
    while (!xml.atEnd()) {
        xml.readNext();
        // Read before the stack changes, so for a start element this is the element around it. At
        // the root the index is -1, and value() then gives an empty string.
        const QString parent = elements.value(elements.size() - 1);
        if (xml.isStartElement())
            elements.append(xml.name().toString());
        else if (xml.isEndElement() && !elements.isEmpty())
            elements.removeLast();
        if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
            widgets.append({xml.attributes().value(QLatin1String("class")).toString(),
                            xml.attributes().value(QLatin1String("name")).toString(),
                            {}});
            open.append(int(widgets.size()) - 1);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
            // Back to the enclosing widget, so that properties following a nested widget go to the
            // right entry.
            open.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
            // Only a widget's own properties: not those of its columns, rows or items.
            property = parent == QLatin1String("widget") ? xml.attributes().value(QLatin1String("name")).toString()
                                                         : QString();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("string") && !open.isEmpty()
                   && !property.isEmpty()) {
            // A text property with the string "Save" becomes strings["text"] = "Save". In a column
            // the property's parent is not a widget, so the name is empty and this branch is
            // passed over.
            widgets[open.last()].strings.insert(property, xml.readElementText());
            elements.removeLast(); // the text was read up to the element's end
        } else if (xml.isEndElement() && xml.name() == QLatin1String("property")) {
            // Cleared so that a later string outside any property, such as a tab's title
            // attribute, is not stored under the last name.
            property.clear();
        }
    }
    return widgets;
}

} // namespace

class tst_designerplugin : public QObject {
    Q_OBJECT
private slots:
    void pluginOffersEveryPromotedClass();
    void everyFormLoads_data();
    void everyFormLoads();
};

void tst_designerplugin::pluginOffersEveryPromotedClass()
{
    QPluginLoader loader(pluginDir() + QStringLiteral("/designer/libbwdesignerplugin.so"));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    // The cast gives null when the library loads but its root object does not offer the collection
    // interface.
    auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(loader.instance());
    QVERIFY(collection);
    QSet<QString> offered;
    for (QDesignerCustomWidgetInterface *control : collection->customWidgets()) {
        offered.insert(control->name());
        // Owns the control made below and deletes it at the end of each round.
        QWidget parent;
        QWidget *made = control->createWidget(&parent);
        QVERIFY2(made, qPrintable(control->name()));
        // The meta-object gives the name with its namespace, the same form in which the .ui files
        // name promoted classes.
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), control->name());
        QVERIFY(control->domXml().contains(control->name()));
    }
    const QStringList all = forms();
    // With no forms the loop below would pass without checking anything.
    QVERIFY(!all.isEmpty());
    for (const QString &path : all)
        for (const Declared &w : declared(path))
            if (w.className.startsWith(QLatin1String("bw::")))
                QVERIFY2(offered.contains(w.className), qPrintable(path + QStringLiteral(": ") + w.className));
}

void tst_designerplugin::everyFormLoads_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : forms())
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void tst_designerplugin::everyFormLoads()
{
    QFETCH(QString, path);
    QUiLoader loader;
    // Drops the default plugin folders, so the controls come from the plugin just built and not
    // from an installed one.
    loader.clearPluginPaths();
    loader.addPluginPath(pluginDir() + QStringLiteral("/designer"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> form(loader.load(&file));
    QVERIFY2(form, qPrintable(loader.errorString()));
    const QList<Declared> widgets = declared(path);
    // Entry 0 is the form itself, which findChild would not return, as it searches only the
    // descendants.
    for (int i = 1; i < widgets.size(); ++i) {
        const Declared &w = widgets.at(i);
        auto *made = form->findChild<QWidget *>(w.name);
        QVERIFY2(made, qPrintable(w.name));
        // The lookup by name accepts any QWidget, so the class is compared separately; a plain
        // widget in a control's place fails here.
        QCOMPARE(QString::fromLatin1(made->metaObject()->className()), w.className);
        // Each text in the file must come back from the live widget's property of the same name,
        // compared as a string.
        for (auto p = w.strings.cbegin(); p != w.strings.cend(); ++p)
            QCOMPARE(made->property(qPrintable(p.key())).toString(), p.value());
    }
}

// The tests create real widgets, which need the QApplication this macro sets up.
QTEST_MAIN(tst_designerplugin)
#include "tst_designerplugin.moc"
