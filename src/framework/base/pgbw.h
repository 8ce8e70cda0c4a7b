#pragma once

#include "rowediting.h"

#include <QWidget>

namespace bw {

class DataSession;
class frmbw;
class pgfbw;

// An editing page: add, save, revert and delete on the table named by
// `calias`, the change check, a refresh whenever it becomes the active page
// and, with `ledittab`, the change check when the user leaves it.
class pgbw : public QWidget, public RowEditing {
    Q_OBJECT
    Q_PROPERTY(QString calias READ calias WRITE setCalias)
    Q_PROPERTY(bool ledittab READ ledittab WRITE setLedittab)
    Q_PROPERTY(bool lactivated READ lactivated WRITE setLactivated)
public:
    explicit pgbw(QWidget *parent = nullptr);

    bool ledittab() const { return m_edittab; }
    void setLedittab(bool edit) { m_edittab = edit; }
    // Free for the screen; the framework never reads it.
    bool lactivated() const { return m_activated; }
    void setLactivated(bool activated) { m_activated = activated; }

    frmbw *form() const;
    pgfbw *pageframe() const;
    DataSession *datasession() const;
    void refresh();

    Q_INVOKABLE virtual void donew() { newrow(); }
    Q_INVOKABLE virtual bool dosave() { return saverow(); }
    Q_INVOKABLE virtual void dorevert() { revertrow(); }
    Q_INVOKABLE virtual void dodelete() { deleterow(); }
    virtual bool validatedata();
    virtual bool checkforchanges();

    // Called by the page frame when the page becomes the active page.
    virtual void activate();

signals:
    // After the page became the active page and was refreshed.
    void pageactivated();

protected:
    DataSession *editsession() const override { return datasession(); }
    void editrefresh() override { refresh(); }
    bool editvalidate() override { return validatedata(); }

private:
    bool m_edittab = false;
    bool m_activated = false;
};

} // namespace bw
