#pragma once

#include <QString>

#include <functional>

namespace bw {

// Error numbers of failures that are not handled where they happen. The
// error log keeps these numbers; the handler decides by them.
namespace err {
constexpr int FileNotFound = 1;
constexpr int DataTypeMismatch = 9;
constexpr int VariableNotFound = 12;
constexpr int AliasNotFound = 13;
constexpr int IndexMismatch = 19;
constexpr int RecordNotInIndex = 20;
constexpr int FileInUse = 108;
constexpr int ExclusiveRequired = 110;
constexpr int RecordInUse = 109;
constexpr int IndexDamaged = 114;
constexpr int TableNotAccessible = 1152;
constexpr int TriggerFailed = 1539;
constexpr int InvalidDatabase = 1561;
constexpr int UpdateConflict = 1585;
constexpr int IndexFileMissing = 1707;
constexpr int TableCorrupted = 2091;
} // namespace err

struct Failure {
    int number = 0;
    QString message;
    QString source;    // the failing statement, as text
    QString procedure; // the running procedure
    int line = 0;
    // The file the failure is about, when it names one: the damaged
    // database or table of error 2091, for the repair.
    QString file;
};

// What the user (or the handler) decided: run the failing operation again,
// continue after it, or end the program.
enum class Resolution { Retry, Ignore, Abort };

using FailureHandler = std::function<Resolution(const Failure &)>;

namespace failure {
// Installs the one handler of failures not handled where they happen and
// returns the one it replaces. Without one, failures are written to the
// debug log and ignored.
FailureHandler install(FailureHandler handler);
bool installed();
Resolution report(const Failure &failure);

// Runs `operation` until it succeeds or the handler says otherwise. The
// operation fills `failure` and returns false when it fails. Returns true
// when it succeeded, false when the failure was ignored; Abort is the
// handler's to carry out.
bool guarded(const std::function<bool(Failure &)> &operation);
} // namespace failure

// Installs a handler for the lifetime of the object and then puts back the
// one it replaced, as ScopedScriptedPrompter does for questions.
class ScopedFailureHandler {
public:
    explicit ScopedFailureHandler(FailureHandler handler) : m_previous(failure::install(std::move(handler))) {}
    ~ScopedFailureHandler() { failure::install(std::move(m_previous)); }
    ScopedFailureHandler(const ScopedFailureHandler &) = delete;
    ScopedFailureHandler &operator=(const ScopedFailureHandler &) = delete;

private:
    FailureHandler m_previous;
};

} // namespace bw
