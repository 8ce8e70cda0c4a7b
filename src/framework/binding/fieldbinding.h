#pragma once

#include "fieldsource.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace bw {

struct Field;

// Ties a control to a field of its screen's open tables: each refresh shows
// the field's buffered value of the current row, each change of the control
// writes the buffer. The binding is a child of the control.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    // Binds `control` to "table.field" (replacing an earlier binding); an
    // empty source removes the binding.
    static FieldBinding *bind(QWidget *control, const QString &source);
    static FieldBinding *of(const QWidget *control);
    // The control source of a control, empty when unbound.
    static QString controlsource(const QWidget *control);

    const FieldSource &source() const { return m_source; }
    QWidget *control() const { return m_control; }
    DataSession *session() const;
    // Shows the buffered value in the control.
    void read();
    // The definition of the bound field; false while its table is not open.
    bool fielddef(Field *out) const;

public slots:
    // Writes the control's value into the buffer of the current row.
    void write();
    // The entry is complete: writes it, telling the user when it does not fit.
    void finish();

private:
    void store(bool final);
    FieldBinding(QWidget *control, const QString &source);

    QPointer<QWidget> m_control;
    FieldSource m_source;
    bool m_reading = false;
};

} // namespace bw
