/*
 * Reads and edits settings text held in memory; opening, locking and saving the file are left to
 * the caller. Both readValue() and writeValue() split the content into lines and let locate() find
 * the section and key, so a value is written to the same line it would be read from. Nothing is
 * kept between calls.
 */
#include "iniformat.h"

#include <QList>

namespace bw::iniformat {

namespace {

const QByteArray crlf("\r\n");

// Accepts CR LF, a lone CR and a lone LF, even mixed in one content. "a\r\nb" gives "a" and "b":
// the CR at index 1 ends the first line, the LF is skipped, and the rest starts at 3.
QList<QByteArray> splitLines(const QByteArray &content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = content.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(content.mid(start, i - start));
        if (c == '\r' && i + 1 < n && content.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last line break makes a final line. Content ending in a break gets no
    // extra empty line, so repeated writes do not make the file grow.
    if (start < n)
        lines.append(content.mid(start));
    return lines;
}

// The section name of a header line, or a null string for other lines.
QString headerName(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return QString();
    return QString::fromUtf8(t.mid(1, t.size() - 2)).trimmed();
}

// The key of an entry line, or a null string for other lines.
QString entryKey(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('['))
        return QString();
    const qsizetype eq = t.indexOf('=');
    // Rejects lines without "=" and lines that begin with it. The first "=" separates, so "A=B=C"
    // has the key "A" and the value "B=C".
    if (eq <= 0)
        return QString();
    return QString::fromUtf8(t.left(eq)).trimmed();
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Indexes into the list of lines; -1 means not found.
struct Location {
    qsizetype header = -1;    // line of the section header
    qsizetype entry = -1;     // line of the key inside it
    qsizetype lastEntry = -1; // last entry line of the section
};

// The first match wins for sections and for keys, so later duplicates are neither read nor
// changed. Entries above the first header belong to no section and are passed over.
Location locate(const QList<QByteArray> &lines, const QString &section, const QString &key)
{
    Location at;
    bool inside = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString header = headerName(lines.at(i));
        if (!header.isNull()) {
            if (inside)
                break; // only the first section of that name counts
            if (same(header, section)) {
                inside = true;
                at.header = i;
            }
            continue;
        }
        if (!inside)
            continue;
        const QString k = entryKey(lines.at(i));
        if (k.isNull())
            continue;
        // Blank lines and comments do not move this mark, so a new key lands right below the last
        // entry and not after the blank lines that precede the next header.
        at.lastEntry = i;
        if (at.entry < 0 && same(k, key))
            at.entry = i;
    }
    return at;
}

} // namespace

QString readValue(const QByteArray &content, const QString &section, const QString &key)
{
    const QList<QByteArray> lines = splitLines(content);
    const Location at = locate(lines, section, key);
    if (at.entry < 0)
        return QString();
    const QByteArray line = lines.at(at.entry);
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
}

// Nothing is escaped here: the caller must keep line breaks out of all three names and values, and
// "=" out of the key.
QByteArray writeValue(const QByteArray &content, const QString &section, const QString &key,
                      const QString &value)
{
    QList<QByteArray> lines = splitLines(content);
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const Location at = locate(lines, section, key);
    if (at.entry >= 0) {
        lines[at.entry] = entry;
    } else if (at.header >= 0) {
        // With the lines "[A]", "X=1", "" and "[B]", adding Y to A finds lastEntry 1 and inserts
        // at 2, ahead of the blank line. A section without entries gets the key directly below its
        // header.
        const qsizetype after = at.lastEntry >= 0 ? at.lastEntry : at.header;
        lines.insert(after + 1, entry);
    } else {
        lines.append('[' + section.toUtf8() + ']');
        lines.append(entry);
    }
    QByteArray out;
    for (const QByteArray &line : std::as_const(lines))
        out += line + crlf;
    return out;
}

bool containsHeader(const QByteArray &content, const QString &name)
{
    // A search of the raw bytes, not of header lines, so "[name]" inside a value counts too.
    const QByteArray needle = '[' + name.toUtf8() + ']';
    return content.toUpper().contains(needle.toUpper());
}

} // namespace bw::iniformat
