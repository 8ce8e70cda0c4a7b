#pragma once

#include "storedrow.h"

#include "data/schema/field.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace bw {

// Takes the rows of a query value by value in the packed form of
// data/values/cellcode.h, so that a large result fills a column store
// without building a QVariant for each value.
class CellSink {
public:
    virtual ~CellSink() = default;
    // Called once the query has run, before its first row, with the
    // result's columns: the field each column fills (nullptr for a column
    // not taken). Values come for those columns only, already canonical for
    // that field.
    virtual QList<const Field *> begin(const QList<ResultColumn> &columns) = 0;
    virtual void number(int column, qint64 value) = 0;
    virtual void text(int column, QByteArrayView utf8) = 0;
    // The same text as a string, for sinks that can encode it in place.
    virtual void string(int column, const QString &text) { this->text(column, text.toUtf8()); }
    virtual void endRow() = 0;
    // Whether text keeps its trailing blanks as stored: a table cursor's
    // rows, which commits compare with the stored ones, hold what is
    // stored; everything else gets canonical text.
    virtual bool keepsStoredText() const { return false; }

    // Hands over a value in any form for `column`, made canonical for
    // `target` first; a date-time may come as its stamp number.
    void put(int column, const Field &target, const QVariant &value);
};

} // namespace bw
