#pragma once

#include <QString>

namespace bw {

enum class Rule { Ignore, Restrict, Cascade };

// A persistent relation from a child's link field to a parent's key, with
// the integrity rules the store enforces inside every commit.
struct Relation {
    QString childTable;
    QString childField;
    QString parentTable;
    QString parentField;
    QString childTag;
    QString parentTag;
    Rule onUpdate = Rule::Restrict; // parent key changed while children point to it
    Rule onDelete = Rule::Restrict; // parent deleted while children point to it
    Rule onInsert = Rule::Restrict; // child written with a link to no live parent

    // Up to three letters for update, delete, insert: "RCR".
    QString integrityCode() const;
};

} // namespace bw
