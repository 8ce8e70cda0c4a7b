// The program's texts reach translators: the build gathers every tr() and
// form text into brindlework_en.ts with lupdate, never behind the code, and
// a language compiled from it with lrelease changes what the program says.

#include "shell/app/commandline.h"
#include "shell/app/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace bw;

namespace {

using Text = QPair<QString, QString>; // context, source

// Walks the file once and pairs each source text with the name of the context around it. `error`
// is written only on failure and never cleared, so one string can serve several calls. A file that
// breaks off halfway still returns the pairs read before the break.
QList<Text> textsOf(const QString &file, QString *error)
{
    QList<Text> texts;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = file + QStringLiteral(": ") + f.errorString();
        return texts;
    }
    QXmlStreamReader xml(&f);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Emptying the name at each new context lets the next name element fill it, and later ones
        // are passed over while it is set. Child elements are allowed inside a source because
        // readElementText otherwise raises an error on the first one.
        if (xml.name() == QLatin1String("context"))
            context.clear();
        else if (xml.name() == QLatin1String("name") && context.isEmpty())
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts.append({context, xml.readElementText(QXmlStreamReader::IncludeChildElements)});
    }
    // atEnd() is also true after a parse error, so the loop ends the same way for a broken file as
    // for a whole one.
    if (xml.hasError())
        *error = file + QStringLiteral(": ") + xml.errorString();
    return texts;
}

QString builtSource() { return qEnvironmentVariable("BW_BINARY_DIR") + QStringLiteral("/translations/brindlework_en.ts"); }

// True only if the program started, ended by itself within two minutes and returned 0. `output` is
// filled either way, so a caller can show what a failed run printed.
bool runTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess p;
    // Warnings may come on the error stream; merged, they land in the one text upToDateAndClean()
    // searches.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

} // namespace

// Slots run in the order declared. aLanguageIsUsed() does not undo its German install, so a slot
// added after it would start with whatever that leaves in place.
class tst_translations : public QObject {
    Q_OBJECT
private slots:
    void textsAreGathered_data();
    void textsAreGathered();
    void upToDateAndClean();
    void aLanguageIsUsed();
};

void tst_translations::textsAreGathered_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::newRow("command line") << "bw::CommandLine" << "Only one working folder may be given.";
    // The same words as the row above under another context: a text counts as gathered only as a
    // pair of context and source.
    QTest::newRow("designer job") << "bw::designerjob" << "Only one working folder may be given.";
    // Written as the program has it: the XML reader turns the file's "&amp;File" back into "&File"
    // before the comparison.
    QTest::newRow("menu") << "bw::bwmenu" << "&File";
    QTest::newRow("toolbar") << "bw::tbrbw" << "Calendar";
    QTest::newRow("data layer") << "bw::dalmupdate" << "Problem Saving Record!";
    QTest::newRow("form") << "frmabout" << "About Brindlework";
    QTest::newRow("print heading") << "bw::projectprint" << "Project List";
    QTest::newRow("store") << "bw::Store" << "The data folder %1 does not exist.";
    QTest::newRow("report engine") << "bw::bandedreport" << "The report was cancelled.";
    QTest::newRow("maintenance") << "bw::dbcmaint" << "Indexing Error";
    QTest::newRow("maintenance screen") << "bw::frmdbcmaint" << "Indexes Rebuilt";
    QTest::newRow("help window") << "bw::frmhelp" << "Brindlework Help";
    QTest::newRow("total row") << "bw::ProjectSet" << "TOTAL PROJECT HOURS";
}

void tst_translations::textsAreGathered()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QString error;
    const QList<Text> texts = textsOf(builtSource(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(texts.contains(Text(context, source)), qPrintable(context + QStringLiteral(": ") + source));
}

// What lupdate finds in the sources now is what the build wrote, and it
// found no tr() it could not place (a class without Q_OBJECT, a call
// without a context).
void tst_translations::upToDateAndClean()
{
    // A new folder means lupdate has no earlier file to merge with, so now.ts holds just what the
    // sources give today.
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("now.ts"));
    QString output;
    QVERIFY2(runTool(QStringLiteral(BW_LUPDATE),
                     {QStringLiteral("-recursive"), QStringLiteral("-no-obsolete"), QStringLiteral("-source-language"),
                      QStringLiteral("en"), QStringLiteral("-target-language"), QStringLiteral("en"),
                      qEnvironmentVariable("BW_SOURCE_DIR") + QStringLiteral("/src"), QStringLiteral("-ts"), fresh},
                     &output),
             qPrintable(output));
    QStringList warnings;
    // Whatever is not a progress line counts as a warning. The "Found" lines are indented, hence
    // the trim for them alone.
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1String("Scanning")) && !line.startsWith(QLatin1String("Updating"))
            && !line.trimmed().startsWith(QLatin1String("Found")))
            warnings << line;
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    QString error;
    const QList<Text> now = textsOf(fresh, &error);
    const QList<Text> built = textsOf(builtSource(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Two empty lists would compare equal below, so a run that gathered next to nothing has to
    // fail here.
    QVERIFY(now.size() > 100);
    // As sets, order and repeats do not matter, but a text missing on either side fails.
    QCOMPARE(QSet<Text>(built.cbegin(), built.cend()), QSet<Text>(now.cbegin(), now.cend()));
}

// A translator fills in a text of the English source, lrelease compiles it;
// the program then says it in that language.
void tst_translations::aLanguageIsUsed()
{
    QFile english(builtSource());
    QVERIFY(english.open(QIODevice::ReadOnly));
    QString ts = QString::fromUtf8(english.readAll());
    const QString source = QStringLiteral("<source>Only one working folder may be given.</source>");
    // Finds the first place these words stand. They occur in more than one context, so the German
    // check at the end relies on the first being the one CommandLine::parse looks up.
    const qsizetype at = ts.indexOf(source);
    QVERIFY(at > 0);
    const QString open = QStringLiteral("<translation type=\"unfinished\"></translation>");
    // Searches onward from the source, so the slot is this message's own as long as it is still
    // untranslated.
    const qsizetype slot = ts.indexOf(open, at);
    QVERIFY(slot > at);
    ts.replace(slot, open.size(), QStringLiteral("<translation>Nur ein Arbeitsordner darf angegeben werden.</translation>"));
    ts.replace(QStringLiteral("language=\"en\""), QStringLiteral("language=\"de\""));
    QTemporaryDir dir;
    QFile german(dir.filePath(QStringLiteral("brindlework_de.ts")));
    QVERIFY(german.open(QIODevice::WriteOnly));
    german.write(ts.toUtf8());
    // Closing writes out the buffered text before lrelease, another process, reads the file.
    german.close();
    QString output;
    QVERIFY2(runTool(QStringLiteral(BW_LRELEASE), {german.fileName(), QStringLiteral("-qm"), dir.filePath(QStringLiteral("brindlework_de.qm"))}, &output),
             qPrintable(output));

    // The German file already lies in the folder, yet an English locale must leave the text as it
    // is in the source.
    translations::install(QLocale(QLocale::English), dir.path());
    QCOMPARE(CommandLine::parse({QStringLiteral("a"), QStringLiteral("b")}).error,
             QStringLiteral("Only one working folder may be given."));
    // The locale is de_DE while the file is named only for "de". Parsing the same two arguments
    // again must now give the German text.
    QVERIFY(translations::install(QLocale(QLocale::German, QLocale::Germany), dir.path()) >= 1);
    QCOMPARE(CommandLine::parse({QStringLiteral("a"), QStringLiteral("b")}).error,
             QStringLiteral("Nur ein Arbeitsordner darf angegeben werden."));
}

// No window is made here, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(tst_translations)
#include "tst_translations.moc"
