#pragma once

// A studio database in a fresh temporary folder for screen tests, with
// questions answered from a queue, and helpers to fill tables.

#include "data/core/appfolders.h"
#include "data/core/prompt.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "data/store/store.h"

#include "support/failurewatch.h"

#include <QTemporaryDir>
#include <QTest>

namespace bw::test {

class ScreenDatabase {
public:
    ScreenDatabase()
    {
        appFolders().datapath = m_dir.path();
        appFolders().temppath = m_dir.path();
        appFolders().progpath = m_dir.path();
        StoreSettings settings;
        settings.dataFolder = m_dir.path();
        Store::setSharedSettings(settings);
    }
    ~ScreenDatabase()
    {
        DataSession::main().closeAll();
        Store::closeShared();
        Store::setSharedSettings(StoreSettings());
    }
    ScreenDatabase(const ScreenDatabase &) = delete;
    ScreenDatabase &operator=(const ScreenDatabase &) = delete;

    bool ready() const { return Store::shared() != nullptr; }
    QString folder() const { return m_dir.path(); }
    ScriptedPrompter &prompter() { return m_prompter; }
    // Failures reported meanwhile fail the test unless it expects them here.
    FailureWatch &failures() { return m_failures; }

private:
    QTemporaryDir m_dir;
    ScopedScriptedPrompter m_prompter;
    FailureWatch m_failures;
};

// Opens the table in the session with table buffering and stores the rows
// (field name to value), leaving the first row current.
inline Cursor *filltable(DataSession &ds, const QString &table, const QList<QVariantMap> &rows)
{
    if (!usetable(ds, table))
        return nullptr;
    Cursor *c = ds.cursor(table);
    c->setBufferMode(5);
    for (const QVariantMap &row : rows) {
        c->append();
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            c->setValue(it.key(), it.value());
    }
    if (!rows.isEmpty() && !c->commit(true, true).ok())
        return nullptr;
    c->goTop();
    return c;
}

} // namespace bw::test
