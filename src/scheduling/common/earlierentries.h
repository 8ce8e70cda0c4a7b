#pragma once

#include <QObject>
#include <QString>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace bw {

// Offers a text box the earlier entries of its field from the completion
// store, read again each time the box gets the focus.
class EarlierEntries : public QObject {
    Q_OBJECT
public:
    EarlierEntries(QLineEdit *box, const QString &source);

    QString source() const { return m_source; }
    QCompleter *completer() const { return m_completer; }
    // Keeps the box's text as an earlier entry (after a save).
    void remember();
    void reload();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_box;
    QString m_source;
    QStringListModel *m_model;
    QCompleter *m_completer;
};

} // namespace bw
