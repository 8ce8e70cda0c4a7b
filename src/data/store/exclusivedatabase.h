#pragma once

#include <QString>

#include <memory>

namespace bw {

class LockFileUsage;

// Exclusive use of a whole SQLite database file, for work that replaces
// the file (a repair): held only when no other copy of the program has the
// database open, and while it is held no copy can open it. This copy's own
// store must be closed first.
class ExclusiveDatabase {
public:
    explicit ExclusiveDatabase(const QString &databaseFile);
    ~ExclusiveDatabase();
    ExclusiveDatabase(const ExclusiveDatabase &) = delete;
    ExclusiveDatabase &operator=(const ExclusiveDatabase &) = delete;

    bool held() const { return m_held; }

private:
    std::unique_ptr<LockFileUsage> m_lock;
    bool m_held = false;
};

} // namespace bw
