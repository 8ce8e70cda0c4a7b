#pragma once

#include <QList>
#include <QString>

namespace bw {

// P primary, C candidate, U unique, B binary, R regular.
enum class TagType { Primary, Candidate, Unique, Binary, Regular };

// One part of a tag's key. Clock12 reads a "hh:mm" text of a 12-hour clock
// so that 12:xx sorts before 01:xx within AM or PM.
struct KeyPart {
    enum Kind { Plain, Clock12 };
    QString field;
    Kind kind = Plain;
};

struct Tag {
    QString name;        // as the application names it, e.g. "SESSDT"
    QString expression;  // key expression for the index metadata
    QList<KeyPart> parts;
    TagType type = TagType::Regular;
    bool ascending = true;
    QString filter;      // filter expression, empty for none
    QString collate = QStringLiteral("MACHINE"); // "GENERAL": case-insensitive text

    bool caseInsensitive() const { return collate.compare(QLatin1String("GENERAL"), Qt::CaseInsensitive) == 0; }
    bool isUniqueKey() const { return type == TagType::Primary || type == TagType::Candidate; }
    QChar typeLetter() const;
};

} // namespace bw
