#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace bw::test {

// A fresh temporary folder made current for the lifetime of the object, so
// that files the program keeps in its current folder land there.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Runs an outside program (a reader used to check our files) and returns
// its standard output; `ok` tells whether it ran and exited with 0.
QByteArray runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr,
                   const QByteArray &input = QByteArray());

} // namespace bw::test
