// Start-up benchmark: the program from its start until its main window is
// usable (start-up done, the window painted; BW_EXIT_WHEN_SHOWN=1 ends it
// there), next to a bare Qt program showing a main window with an MDI area
// (bench_bare_window), each run a whole process under Xvfb, the two taking
// turns. On a working folder with SQLite, and on one whose database is on
// PostgreSQL when BW_BENCH_PG names one. Also counts the shared libraries
// each has loaded by then.
//
//   bench_startup [runs=15]
// Runs on an Xvfb of its own, so that no window manager or other program
// on a display takes part.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString program()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/shell/brindlework");
}

QString bare()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
}

QProcessEnvironment environment(const QString &display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("BW_NO_SPLASH_WAIT"), QStringLiteral("1"));
    env.insert(QStringLiteral("BW_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    return env;
}

// Milliseconds of one whole run, or -1 when it failed.
double run(const QString &command, const QStringList &arguments, const QProcessEnvironment &env,
           const QString &folder, QString *failure = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(command, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        if (failure)
            *failure = QString::fromLocal8Bit(p.readAll()).left(400);
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// Shared objects loaded by the end of a run, as the dynamic loader lists them.
int libraries(const QString &command, const QStringList &arguments, QProcessEnvironment env,
              const QString &folder)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("ld"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), log);
    if (run(command, arguments, env, folder) < 0)
        return -1;
    QSet<QString> files;
    for (const QString &name : QDir(dir.path()).entryList({QStringLiteral("ld.*")})) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextStream in(&f);
        for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
            const qsizetype at = line.indexOf(QLatin1String("file="));
            if (at >= 0 && line.contains(QLatin1String("generating link map")))
                files.insert(line.mid(at + 5).section(QLatin1Char(' '), 0, 0).section(QLatin1Char(';'), 0, 0));
        }
    }
    return int(files.size());
}

struct Spread {
    double best = 0;
    double median = 0;
    double worst = 0;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return Spread{v.front(), v[v.size() / 2], v.back()};
}

bool figures(const char *name, const QString &folder, const QProcessEnvironment &env, int runs)
{
    QString failure;
    // The first run prepares the working folder (install steps); the next
    // one warms the caches.
    for (int i = 0; i < 2; ++i)
        if (run(program(), {folder}, env, folder, &failure) < 0) {
            std::fprintf(stderr, "%s: the program failed: %s\n", name, qPrintable(failure));
            return false;
        }
    std::vector<double> ours, theirs;
    for (int i = 0; i < runs; ++i) {
        const double b = run(bare(), {}, env, folder, &failure);
        const double p = run(program(), {folder}, env, folder, &failure);
        if (b < 0 || p < 0) {
            std::fprintf(stderr, "%s: a run failed: %s\n", name, qPrintable(failure));
            return false;
        }
        theirs.push_back(b);
        ours.push_back(p);
    }
    const Spread o = spread(ours), t = spread(theirs);
    std::printf("%s\n", name);
    std::printf("  %-28s best %7.1f ms  median %7.1f ms  worst %7.1f ms\n", "program", o.best, o.median, o.worst);
    std::printf("  %-28s best %7.1f ms  median %7.1f ms  worst %7.1f ms\n", "bare window", t.best, t.median,
                t.worst);
    std::printf("  %-28s best %5.2f  median %5.2f\n", "ratio", o.best / t.best, o.median / t.median);
    std::printf("  %-28s %d against %d\n", "shared objects loaded", libraries(program(), {folder}, env, folder),
                libraries(bare(), {}, env, folder));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = qMax(3, app.arguments().value(1).toInt() > 0 ? app.arguments().value(1).toInt() : 15);
    QProcess xvfb;
    // Xvfb tells the display it took on the descriptor given.
    xvfb.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                      QStringLiteral("exec Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp")});
    if (!xvfb.waitForReadyRead(20000)) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const QString display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine().trimmed());
    std::printf("Start-up to a usable main window, %d runs each, display %s\n", runs, qPrintable(display));
    const QProcessEnvironment env = environment(display);
    QTemporaryDir sqlite;
    int status = figures("SQLite", sqlite.path(), env, runs) ? 0 : 1;
    const QString pg = qEnvironmentVariable("BW_BENCH_PG");
    if (!pg.isEmpty()) {
        QTemporaryDir folder;
        QFile ini(QDir(folder.path()).filePath(QStringLiteral("brindle.ini")));
        if (ini.open(QIODevice::WriteOnly)) {
            ini.write("[DATABASE]\r\nCONNECTION=" + pg.toUtf8() + "\r\n");
            ini.close();
        }
        status = figures("PostgreSQL", folder.path(), env, runs) ? status : 1;
    }
    xvfb.terminate();
    xvfb.waitForFinished(5000);
    return status;
}
