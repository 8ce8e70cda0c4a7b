#pragma once

#include <QList>
#include <QString>

namespace bw {

// The program's own record of active call levels: a procedure that can fail
// marks its entry with BW_SCOPE(), and the error logs list those levels.

struct CallLevel {
    const char *procedure; // function or method
    const char *file;      // source file
    int line;              // line of the scope marker
};

class CallScope {
public:
    CallScope(const char *procedure, const char *file, int line);
    ~CallScope();
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;
    // Moves the level's line to the statement about to run.
    static void mark(int line);
};

// Active levels of the calling thread, innermost first.
QList<CallLevel> activeCallLevels();

// The innermost level of the calling thread or nullptr; allocates nothing,
// so a fatal-signal report may call it.
const CallLevel *innermostCallLevel() noexcept;

// Text block per level, innermost first, in the error logs' format.
QString callStackText();

} // namespace bw

#define BW_SCOPE_CAT2(a, b) a##b
#define BW_SCOPE_CAT(a, b) BW_SCOPE_CAT2(a, b)
#define BW_SCOPE() ::bw::CallScope BW_SCOPE_CAT(bwCallScope_, __LINE__)(__func__, __FILE__, __LINE__)
#define BW_SCOPE_NAMED(name) ::bw::CallScope BW_SCOPE_CAT(bwCallScope_, __LINE__)(name, __FILE__, __LINE__)
#define BW_AT_LINE() ::bw::CallScope::mark(__LINE__)
