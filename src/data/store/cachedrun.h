#pragma once

#include <QSqlQuery>

namespace bw {

// One run of a statement the store keeps prepared: it is reset when the run
// goes out of scope, so that an unread result holds no lock (SQLite keeps
// its read transaction while a statement is active).
class CachedRun {
public:
    explicit CachedRun(QSqlQuery *query) : m_query(query) {}
    ~CachedRun()
    {
        if (m_query)
            m_query->finish();
    }
    CachedRun(const CachedRun &) = delete;
    CachedRun &operator=(const CachedRun &) = delete;

    explicit operator bool() const { return m_query != nullptr; }
    QSqlQuery *operator->() const { return m_query; }
    QSqlQuery &operator*() const { return *m_query; }

private:
    QSqlQuery *m_query;
};

} // namespace bw
