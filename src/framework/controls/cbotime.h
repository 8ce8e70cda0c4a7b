#pragma once

#include <QComboBox>

namespace bw {

// The half-hour times of a day to choose from; a time typed that is not in
// the list is added at its end when the user leaves the box.
class cbotime : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString controlsource READ controlsource WRITE setControlsource)
public:
    explicit cbotime(QWidget *parent = nullptr);

    void populatevalues();
    // Keeps a typed time: selects the matching item or adds the text as one.
    void validateentry();

    QString value() const { return currentText(); }
    void setValue(const QString &value);
    bool isEmpty() const { return currentText().isEmpty(); }
    QString controlsource() const;
    void setControlsource(const QString &source);

signals:
    void valueChanged(const QString &value);
};

} // namespace bw
