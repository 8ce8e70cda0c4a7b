#pragma once

#include "framework/base/cbobw.h"

namespace bw {

class Cursor;

// The lookup combo that extends its list in place: a right-click offers
// Add New, Edit Selection and Delete Selection (or a manage entry) on the
// lookup table `ctable`; entries are added and edited in the dialog named
// by `cformtocall`, and the list is reloaded afterwards.
class cboaed : public cbobw {
    Q_OBJECT
    Q_PROPERTY(bool lallownew READ lallownew WRITE setLallownew)
    Q_PROPERTY(bool lallowedit READ lallowedit WRITE setLallowedit)
    Q_PROPERTY(bool lallowdelete READ lallowdelete WRITE setLallowdelete)
    Q_PROPERTY(QString ctable READ ctable WRITE setCtable)
    Q_PROPERTY(QString ckeyfield READ ckeyfield WRITE setCkeyfield)
    Q_PROPERTY(QString cdescfield READ cdescfield WRITE setCdescfield)
    Q_PROPERTY(bool lgetpk READ lgetpk WRITE setLgetpk)
public:
    explicit cboaed(QWidget *parent = nullptr);

    bool lallownew() const { return m_allownew; }
    void setLallownew(bool allow) { m_allownew = allow; }
    bool lallowedit() const { return m_allowedit; }
    void setLallowedit(bool allow) { m_allowedit = allow; }
    bool lallowdelete() const { return m_allowdelete; }
    void setLallowdelete(bool allow) { m_allowdelete = allow; }
    QString ctable() const { return m_table; }
    void setCtable(const QString &table) { m_table = table; }
    QString ckeyfield() const { return m_keyfield; }
    void setCkeyfield(const QString &field) { m_keyfield = field; }
    QString cdescfield() const { return m_descfield; }
    void setCdescfield(const QString &field) { m_descfield = field; }
    // True: a new entry's key comes from the key table; false: the table
    // assigns it on append.
    bool lgetpk() const { return m_getpk; }
    void setLgetpk(bool get) { m_getpk = get; }

    // The list as the rows of `ctable`: `cdescfield` shown, `ckeyfield` stored.
    void setlookuptable(const QString &table, const QString &descField, const QString &keyField);

    void showmenu() override;
    // Makes the item the combo shows the current row of `ctable`, so that
    // Edit and Delete act on it.
    void selectshown();
    // The rows of a query (description first, key second) run into the
    // cursor `alias` of the combo's session: a list for setrowsource.
    QList<ComboItem> queryitems(const QString &sql, const QString &alias) const;

protected:
    bool emptymodeleaveslook() const override { return true; }

private:
    Cursor *lookupcursor() const;
    QString source() const;
    void addnew();
    void editselection();
    void deleteselection();
    void manage();

    bool m_allownew = false;
    bool m_allowedit = false;
    bool m_allowdelete = false;
    QString m_table;
    QString m_keyfield;
    QString m_descfield;
    bool m_getpk = true;
};

} // namespace bw
