#pragma once

#include "data/cursor/cursor.h"
#include "data/store/storedrow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace bw {

class Store;

// A screen's private set of open tables: cursors by alias (compared without
// regard to case) and the selected alias. Dialogs that edit their caller's
// rows use the caller's session. Start-up uses main().
class DataSession : public QObject {
    Q_OBJECT
public:
    explicit DataSession(QObject *parent = nullptr);
    ~DataSession() override;

    static DataSession &main();

    // The store of the session's tables: the shared store unless set.
    Store *store() const;
    void setStore(Store *store) { m_store = store; }

    Cursor *cursor(const QString &alias) const;
    bool isOpen(const QString &alias) const { return cursor(alias) != nullptr; }
    QStringList aliases() const;
    Cursor *selected() const { return cursor(m_selected); }
    QString selectedAlias() const { return m_selected; }
    bool select(const QString &alias); // false when not open
    // Opens a table of the store under `alias` (the table name when empty)
    // and selects it. No messages: `error` says why it failed and
    // `errorNumber` is the err:: number (108 when another copy has it
    // exclusively, 2091 when fields are missing).
    Cursor *openTable(const QString &table, const QString &alias = QString(), bool exclusive = false,
                      QString *error = nullptr, int *errorNumber = nullptr);
    // A free cursor with these fields, replacing one of that alias.
    Cursor *createCursor(const QString &alias, const TableDef &def);
    bool close(const QString &alias);
    void closeAll();
    // Re-reads others' changes into every table cursor.
    void refreshAll();
    // Refreshes every table cursor at this interval (0 stops).
    void setAutoRefresh(int seconds);

signals:
    void selectionChanged(const QString &alias);
    void cursorOpened(const QString &alias);
    void cursorClosing(const QString &alias);

private:
    Cursor *adopt(Cursor *cursor);
    QList<QPointer<Cursor>> m_cursors;
    QString m_selected;
    Store *m_store = nullptr;
    QTimer m_refresh;
};

} // namespace bw
