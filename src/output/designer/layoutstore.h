#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace bw::output {

// The layouts of the reports and custom folders as the report designer
// edits them: a customised copy is saved into the custom folder; reverting
// removes it, uncovering the shipped layout again.
class LayoutStore {
    Q_DECLARE_TR_FUNCTIONS(LayoutStore)

public:
    LayoutStore(QString customFolder, QString reportsFolder);

    QStringList names() const; // "invoice", ... of both folders, sorted
    bool isCustomised(const QString &name) const;
    bool hasShipped(const QString &name) const;
    // The text used for printing: the custom copy when there is one.
    bool load(const QString &name, QString *text, QString *error) const;
    bool save(const QString &name, const QString &text, QString *error) const;
    bool revert(const QString &name, QString *error) const;

    QString customPath(const QString &name) const;
    QString shippedPath(const QString &name) const;

private:
    QString m_custom;
    QString m_reports;
};

} // namespace bw::output
