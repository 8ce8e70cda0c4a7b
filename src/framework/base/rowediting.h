#pragma once

#include <QString>

namespace bw {

class DataSession;

// The editing operations on the table named by `calias`, shared by the
// plain form and the editing page: add, save after the check, revert and
// delete, each followed by a refresh of the holder's controls.
class RowEditing {
public:
    virtual ~RowEditing() = default;

    QString calias() const { return m_calias; }
    void setCalias(const QString &alias) { m_calias = alias; }

protected:
    void newrow();
    bool saverow();
    void revertrow();
    void deleterow();

    virtual DataSession *editsession() const = 0;
    virtual void editrefresh() = 0;
    // The check before a save; false keeps the row pending.
    virtual bool editvalidate() = 0;

private:
    QString m_calias;
};

} // namespace bw
