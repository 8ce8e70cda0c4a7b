#pragma once

#include "refreshing.h"

#include <QPlainTextEdit>

namespace bw {

// The application's edit box for long text: display mode (default "E")
// with the looks of the text box, and a bound field. Tab moves on to the
// next control as in every other box; Ctrl+Tab types a tab character.
class edtbw : public QPlainTextEdit, public Refreshing {
    Q_OBJECT
    Q_PROPERTY(QString value READ toPlainText WRITE setPlainText NOTIFY valueChanged USER true)
    Q_PROPERTY(QString cobjmode READ cobjmode WRITE setCobjmode)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit edtbw(QWidget *parent = nullptr);

    QString cobjmode() const { return m_mode; }
    void setCobjmode(const QString &mode) { m_mode = mode; }
    QString controlsource() const;
    void setControlsource(const QString &source);

    void refresh();
    void refreshself() override;

signals:
    void valueChanged();

protected:
    bool event(QEvent *event) override;

private:
    QString m_mode = QStringLiteral("E");
};

} // namespace bw
