#pragma once

#include <QPointer>
#include <QWidget>

class QObject;

namespace bw {

class DataSession;

// The walk over a screen's controls that finds empty mandatory (mode M)
// fields. Page frames are walked page by page, containers control by
// control; grids hold no controls of their own. A control's value is read
// from its source (the property usecontrolsource, else its bound field),
// i.e. the buffered value, not the text on screen.
class MandatoryWalk {
public:
    enum class Variant {
        EditingForm, // an empty unbound control fails too
        PlainForm,   // only bound controls are checked
    };

    MandatoryWalk(const DataSession *session, Variant variant) : m_session(session), m_variant(variant) {}

    // Walks from `start`; the result is shared by the whole walk.
    bool walk(QObject *start);
    // The walk from `start`; on failure tells the user which fields are
    // missing (unless `quiet`) and returns false.
    static bool validate(const DataSession *session, QObject *start, Variant variant, bool quiet = false);
    bool result() const { return m_result; }
    // The first control that failed, in walking order.
    QWidget *firstfailed() const { return m_first; }
    // The first control that failed in any walk since the last call: the
    // one the required-fields message puts the focus on.
    static QWidget *takefirstfailed();

private:
    void visit(QWidget *w);
    void visitchildren(QWidget *w);
    void check(QWidget *w);
    void remember(QWidget *w);

    const DataSession *m_session;
    Variant m_variant;
    bool m_result = true;
    QPointer<QWidget> m_first;
};

} // namespace bw
