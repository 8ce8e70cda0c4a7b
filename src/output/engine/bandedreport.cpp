/*
 * Breaks a report into pages and paints them, driven by a Position that advance() moves from the
 * report header through groups and rows to the summary. prepare() must come first: it compiles the
 * templates, and a band without one is passed over. findPages() runs fillPage() without a painter
 * to learn where pages start, keeping position, group totals and page edges; paintPage() runs the
 * same function again from such a start. Both passes have to take the same decisions, or rows
 * would be lost or repeated at page breaks. Rendered bands are shared through caches keyed by
 * their html.
 */
#include "output/engine/bandedreport.h"

#include "output/engine/bandlayout.h"
#include "output/engine/reportvalues.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <array>

namespace bw::output {

namespace mu = kainjow::mustache;

namespace {

// Templates are indexed by BandKind, so Body has to stay the last of its values.
constexpr int BandKinds = int(BandKind::Body) + 1;
// Rendered bands kept for reuse: column headings, group bands and rows
// that come out the same.
constexpr int CachedBands = 256;

enum class Phase { ReportHeader, GroupHeader, Detail, GroupFooter, Summary, End };

// A place between two bands or, with an offset above 0, inside one. The page height travels along
// because a band continued on the next page must be laid out with the same page height again, or
// its lines would break elsewhere.
struct Position {
    Phase phase = Phase::ReportHeader;
    int row = 0;
    qreal offset = 0; // of a band taller than a page, the part already placed
    qreal pageHeight = 0; // the height that band's pages were laid out for
};

// Slot 0 becomes U+E000 and slot 2 U+E002; CellTemplate::layOut() subtracts the same base to find
// the value for a marker.
QString markerText(int slot)
{
    return QString(QChar(char16_t(0xE000 + slot)));
}

// Names of the tags of a template: {{name}} as values, sections apart.
struct TagUse {
    QSet<QString> values;
    QSet<QString> other; // sections, raw values, partials
    bool delimiters = false;
};

// A plain {{name}} goes to values, while {{#name}} and {{{name}}} go to other. A closing tag is
// passed over because its opening tag has been counted already.
TagUse tagsOf(const QString &text)
{
    static const QRegularExpression tag(QStringLiteral("\\{\\{(\\{|[&#^/!>=])?\\s*([^}\\s]*)\\s*\\}?\\}\\}"));
    TagUse use;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString sigil = m.captured(1);
        const QString name = m.captured(2).toLower();
        if (sigil.isEmpty())
            use.values.insert(name);
        else if (sigil == QLatin1String("="))
            use.delimiters = true;
        else if (sigil != QLatin1String("!") && sigil != QLatin1String("/"))
            use.other.insert(name);
    }
    return use;
}

} // namespace

struct BandedReport::Impl {
    // Enough to paint a page without the ones before it: group holds the totals of an open group's
    // rows that stand on earlier pages, and top and bottom are the edges the page was filled to.
    struct PageStart {
        Position at;
        Totals group;
        qreal top = 0;
        qreal bottom = 0;
    };

    Impl(ReportLayout l, const ReportRows &r, const QString &reportName, const QString &heading)
        : layout(std::move(l))
        , rows(r)
        , values(r, reportName, heading)
        , totals(r)
        , width(printableSize().width())
        , height(printableSize().height())
    {
    }

    ReportLayout layout;
    const ReportRows &rows;
    ReportValues values;
    std::array<std::unique_ptr<mu::mustache>, BandKinds> templates;
    int groupField = -1;
    QString error;
    const std::atomic_bool *cancelled = nullptr;

    // Pages found so far and where the next one starts.
    std::vector<PageStart> pages;
    bool complete = false;
    std::unique_ptr<PageStart> next;
    Totals totals; // over every row, added while the pages are found
    // While false, the totals in values are brought up to date before a summary is rendered; once
    // true they stay as they are.
    bool totalsFinal = false;

    qreal width;
    qreal height;
    QHash<QString, std::shared_ptr<LaidBand>> cache;
    QHash<QString, qreal> pageBandHeights;
    struct Numbered {
        std::shared_ptr<DocumentBand> band;
        QString html; // it is laid out for
    };
    QHash<QString, Numbered> numbered;
    bool cellTemplateTried = false;
    std::unique_ptr<CellTemplate> cellTemplate;
    std::vector<int> cellFields; // field of each marker; -1 for rownumber

    bool has(BandKind kind) const { return templates[size_t(kind)] != nullptr; }

    bool fail(const QString &why)
    {
        error = why;
        return false;
    }

    // Names are looked up in extra first, then in the row, then in the values common to the
    // report, since the context searches what was pushed last first. The context holds pointers,
    // so the data must live until the rendering is done.
    bool render(BandKind kind, const MustacheData *row, const MustacheData *extra, QString &html)
    {
        mu::mustache &tmpl = *templates[size_t(kind)];
        mu::context<std::string> context(&values.common());
        if (row)
            context.push(row);
        if (extra)
            context.push(extra);
        html = QString::fromStdString(tmpl.render(context));
        if (!tmpl.error_message().empty())
            return fail(QCoreApplication::translate("bw::bandedreport", "The %1 of the report layout could not be rendered: %2")
                            .arg(bandName(kind), QString::fromStdString(tmpl.error_message())));
        return true;
    }

    bool layable(BandKind kind, const QString &html)
    {
        QString why;
        if (checkBandHtml(html, &why))
            return true;
        return fail(QCoreApplication::translate("bw::bandedreport", "The %1 of the report layout %2 cannot be laid out: %3")
                        .arg(bandName(kind), layout.name, why));
    }

    // The key is the html itself, with the page height added for a band laid out in pages: at
    // height 900 a line break and @900 follow the html. Style and width are the same for the whole
    // report and need no part in it. Null means that the html was refused and the reason is in
    // error.
    std::shared_ptr<LaidBand> document(BandKind kind, const QString &html, qreal pageHeight = 0)
    {
        const QString key = pageHeight > 0 ? html + QStringLiteral("\n@") + QString::number(pageHeight) : html;
        if (auto found = cache.value(key))
            return found;
        if (!layable(kind, html))
            return nullptr;
        auto band = std::make_shared<DocumentBand>(html, layout.style, width, pageHeight);
        if (cache.size() >= CachedBands)
            cache.clear();
        cache.insert(key, band);
        return band;
    }

    // Renders the detail band once with a marker in place of each field and lets CellTemplate turn
    // the result into cells. Where that does not work, cellTemplate stays null and rowBand() lays
    // out each row as a document; the attempt is not repeated.
    void prepareCellTemplate()
    {
        cellTemplateTried = true;
        const TagUse use = tagsOf(layout.detail);
        if (use.delimiters)
            return;
        const QStringList &fields = values.fieldNames();
        // A section or raw value of a field can change the structure of the html from row to row,
        // which a single rendering cannot stand for.
        for (const QString &name : use.other)
            if (name == QLatin1String("rownumber") || fields.contains(name))
                return;
        MustacheData markers{mu::data::type::object};
        for (const QString &name : use.values) {
            const int field = name == QLatin1String("rownumber") ? -1 : values.fieldIndex(name);
            if (field < 0 && name != QLatin1String("rownumber"))
                continue;
            // The slot is the present size of cellFields, so the marker has to be made before the
            // field is appended: marker k then belongs to cellFields[k].
            markers.set(utf8(name), utf8(markerText(int(cellFields.size()))));
            cellFields.push_back(field);
        }
        QString html;
        if (!render(BandKind::Detail, &markers, nullptr, html)) {
            error.clear();
            return;
        }
        cellTemplate = CellTemplate::make(html, layout.style, width);
    }

    std::shared_ptr<LaidBand> rowBand(BandKind kind, int row, const Totals *group)
    {
        if (kind == BandKind::Detail) {
            if (!cellTemplateTried)
                prepareCellTemplate();
            // Cells are tried first, as they need no html for the row. layOut() gives null for
            // values it cannot place as the document would, and then this one row takes the
            // ordinary way below.
            if (cellTemplate) {
                std::vector<QString> texts;
                texts.reserve(cellFields.size());
                for (int field : cellFields)
                    texts.push_back(field < 0 ? QString::number(row + 1) : values.text(row, field));
                if (auto band = cellTemplate->layOut(texts))
                    return std::shared_ptr<LaidBand>(std::move(band));
            }
        }
        const MustacheData data = values.row(row);
        MustacheData extra{mu::data::type::object};
        if (group) {
            MustacheData groupData{mu::data::type::object};
            groupData.set("count", utf8(QString::number(group->count())));
            groupData.set("totals", group->data());
            extra.set("group", groupData);
        }
        QString html;
        if (!render(kind, &data, group ? &extra : nullptr, html))
            return nullptr;
        return document(kind, html);
    }

    std::shared_ptr<LaidBand> band(BandKind kind, int row, const Totals *group)
    {
        if (kind == BandKind::GroupHeader || kind == BandKind::Detail || kind == BandKind::GroupFooter)
            return rowBand(kind, row, group);
        MustacheData extra{mu::data::type::object};
        QString html;
        if (kind == BandKind::Body) {
            extra.set("rows", values.allRows());
            if (!render(kind, nullptr, &extra, html))
                return nullptr;
        } else if (!render(kind, nullptr, nullptr, html)) {
            return nullptr;
        }
        return document(kind, html);
    }

    // Height and (when painting) the band of a page header or footer. The
    // height is kept by the band's text with its digits set aside, so that
    // finding the pages lays out one footer, not one per page.
    qreal pageBand(BandKind kind, int page, int pageTotal, std::shared_ptr<LaidBand> *paint)
    {
        // Gives 0 for a band the layout does not have and -1 for a failure, so callers test for
        // values below 0.
        if (!has(kind))
            return 0;
        MustacheData extra{mu::data::type::object};
        extra.set("page", utf8(QString::number(page)));
        // Until the last page is found the page's own number stands for the total: a footer that
        // prints both shows 7 of 7 on page 7.
        extra.set("pages", utf8(pageTotal > 0 ? QString::number(pageTotal) : QString::number(page)));
        QString html;
        if (!render(kind, nullptr, &extra, html))
            return -1;
        static const QRegularExpression digits(QStringLiteral("[0-9]"));
        // Page 12 of 40 and Page 35 of 40 share the key Page 00 of 00; Page 9 of 40 becomes Page 0
        // of 00 and is measured separately, as another number of digits may wrap differently.
        const QString key = QString(html).replace(digits, QStringLiteral("0"));
        if (paint) {
            *paint = numberedBand(kind, html, key);
            return *paint ? (*paint)->height() : -1;
        }
        const auto found = pageBandHeights.constFind(key);
        if (found != pageBandHeights.cend())
            return *found;
        const auto laid = document(kind, html);
        if (!laid)
            return -1;
        pageBandHeights.insert(key, laid->height());
        return laid->height();
    }

    // A page band painted: the last one with the same text but its
    // numbers, renumbered, rather than one laid out anew for every page.
    std::shared_ptr<LaidBand> numberedBand(BandKind kind, const QString &html, const QString &key)
    {
        Numbered &last = numbered[key];
        // Renumbering changes the document in place, so it is done only when no one but this map
        // still holds the band.
        if (last.band && last.band.use_count() == 1 && last.band->renumber(last.html, html)) {
            last.html = html;
            return last.band;
        }
        if (!layable(kind, html))
            return nullptr;
        if (numbered.size() >= CachedBands)
            numbered.clear();
        // Looked up anew because clear() may have removed the entry that last refers to.
        Numbered &slot = numbered[key];
        slot.band = std::make_shared<DocumentBand>(html, layout.style, width, 0);
        slot.html = html;
        return slot.band;
    }

    // A group is a run of neighbouring rows with equal values, so the rows must come ordered by
    // the field: A, B, A makes three groups. Needs a groupField of 0 or more.
    bool startsGroup(int row) const
    {
        return row == 0 || rows.value(row, groupField) != rows.value(row - 1, groupField);
    }
    bool endsGroup(int row) const
    {
        return row + 1 >= rows.rowCount() || rows.value(row, groupField) != rows.value(row + 1, groupField);
    }

    // Past the last row comes the summary, so a report without rows goes there straight from its
    // header.
    Position atRow(int row) const
    {
        Position p;
        p.row = row;
        if (row >= rows.rowCount())
            p.phase = Phase::Summary;
        else
            p.phase = groupField >= 0 && startsGroup(row) ? Phase::GroupHeader : Phase::Detail;
        return p;
    }

    // Rows A, A, B take this course: header of A, row 0, row 1, footer of A, header of B, row 2,
    // footer of B, summary, end. A row joins the group's totals as it is left, hence before its
    // footer is rendered. Counting is on while pages are found and off while painting, or painted
    // rows would go into the report's totals a second time.
    void advance(Position &at, Totals &group, bool counting)
    {
        switch (at.phase) {
        case Phase::ReportHeader:
            at = atRow(0);
            if (at.phase == Phase::GroupHeader)
                group.clear();
            return;
        case Phase::GroupHeader:
            at.phase = Phase::Detail;
            at.offset = 0;
            return;
        case Phase::Detail:
            group.add(at.row);
            if (counting)
                totals.add(at.row);
            if (groupField >= 0 && endsGroup(at.row)) {
                at.phase = Phase::GroupFooter;
                at.offset = 0;
                return;
            }
            break;
        case Phase::GroupFooter:
            group.clear();
            break;
        case Phase::Summary:
            at.phase = Phase::End;
            return;
        case Phase::End:
            return;
        }
        at = atRow(at.row + 1);
        if (at.phase == Phase::GroupHeader)
            group.clear();
    }

    static BandKind kindAt(Phase phase, bool banded)
    {
        switch (phase) {
        case Phase::ReportHeader:
            return banded ? BandKind::ReportHeader : BandKind::Body;
        case Phase::GroupHeader:
            return BandKind::GroupHeader;
        case Phase::Detail:
            return BandKind::Detail;
        case Phase::GroupFooter:
            return BandKind::GroupFooter;
        case Phase::Summary:
        case Phase::End:
            break;
        }
        return BandKind::Summary;
    }

    // Lays out one page from `start`, painting it when a painter is given;
    // `following` is where the next page starts.
    bool fillPage(const PageStart &start, int page, int pageTotal, QPainter *painter, PageStart &following)
    {
        const bool banded = layout.banded();
        qreal top = start.top;
        qreal bottom = start.bottom;
        // While pages are found the edges come from the heights of the page bands. With a height
        // of 1000 the gap is 10, so a header of 80 and a footer of 50 leave the body from 90 to
        // 940.
        if (!painter) {
            const qreal gap = height * 0.01;
            const qreal header = pageBand(BandKind::PageHeader, page, 0, nullptr);
            const qreal footer = pageBand(BandKind::PageFooter, page, 0, nullptr);
            if (header < 0 || footer < 0)
                return false;
            top = header > 0 ? header + gap : 0;
            bottom = height - (footer > 0 ? footer + gap : 0);
            // A header and footer taking the whole page leave the body a third.
            if (bottom - top < height / 3)
                return fail(QCoreApplication::translate("bw::bandedreport", "The page header and footer of the report layout %1 leave no room "
                                           "for the report.")
                                .arg(layout.name));
        } else {
            std::shared_ptr<LaidBand> header;
            std::shared_ptr<LaidBand> footer;
            if (pageBand(BandKind::PageHeader, page, pageTotal, &header) < 0
                || pageBand(BandKind::PageFooter, page, pageTotal, &footer) < 0)
                return false;
            // Clipped at top: with the real page total the header may come out taller than when it
            // was measured, and it must not run into the body.
            if (header)
                header->paintRepeated(*painter, 0, 0, qMin(header->height(), top));
            if (footer)
                footer->paintRepeated(*painter, height - footer->height(), 0, footer->height());
        }
        // Carries this page's own edges back to findPages(), which moves them into the page's
        // start.
        following.top = top;
        following.bottom = bottom;

        Position at = start.at;
        Totals group = start.group;
        qreal y = top;
        // Once true, a band that does not fit goes to the next page; while false, one is put down
        // regardless, so that a page does not end without progress.
        bool placed = false;
        bool columnShown = false;
        std::shared_ptr<LaidBand> column;
        while (at.phase != Phase::End) {
            // The empty text leaves the message to errorString(), which looks at the flag first.
            if (cancelled && *cancelled)
                return fail(QString());
            if (at.phase == Phase::ReportHeader && !banded && !has(BandKind::Body)) {
                at.phase = Phase::End;
                break;
            }
            const BandKind kind = kindAt(at.phase, banded);
            if (!banded && at.phase != Phase::ReportHeader) {
                at.phase = Phase::End;
                break;
            }
            // An absent band takes no space, but its step still counts: rows enter the totals even
            // when the layout has no detail band.
            if (!has(kind)) {
                advance(at, group, !painter);
                continue;
            }
            if (kind == BandKind::Summary && !totalsFinal)
                values.setTotals(totals.data());
            // A body of the whole report is laid out in pages at once.
            std::shared_ptr<LaidBand> laid = kind == BandKind::Body
                                                 ? tallBand(kind, at.row, at.offset > 0 ? at.pageHeight : bottom - top, group)
                                                 : band(kind, at.row, kind == BandKind::GroupFooter ? &group : nullptr);
            if (!laid)
                return false;
            // The column heading waits for the first band of a row or group, so a page holding
            // only the report header or the summary goes without it.
            const bool wantsColumn = has(BandKind::ColumnHeader) && !columnShown
                                     && (kind == BandKind::GroupHeader || kind == BandKind::Detail
                                         || kind == BandKind::GroupFooter);
            if (wantsColumn && !column && !(column = band(BandKind::ColumnHeader, -1, nullptr)))
                return false;
            const qreal columnHeight = wantsColumn ? column->height() : 0;
            qreal room = bottom - top - columnHeight; // on an empty page
            if (room < (bottom - top) / 3)
                return fail(QCoreApplication::translate("bw::bandedreport", "The column heading of the report layout %1 leaves no room for the rows.")
                                .arg(layout.name));
            const auto placeColumn = [&] {
                if (!wantsColumn)
                    return;
                if (painter)
                    column->paintRepeated(*painter, y, 0, columnHeight);
                y += columnHeight;
                columnShown = true;
            };
            if (laid->height() > room + 0.5 || at.offset > 0 || kind == BandKind::Body) {
                // Taller than a page: it starts on a page of its own and
                // flows over as many as it needs.
                if (placed && at.offset == 0)
                    break;
                // The band is laid out again in pages of this height so that its breaks fall
                // between lines. With a room of 800 a band 2000 high shows 0 to 800, 800 to 1600
                // and 1600 to 2000 on three pages; the last 400 is less than the room, so the next
                // band follows below it.
                if (at.offset == 0)
                    at.pageHeight = room;
                room = at.pageHeight;
                if (kind != BandKind::Body)
                    laid = tallBand(kind, at.row, room, group);
                if (!laid)
                    return false;
                const qreal rest = laid->height() - at.offset;
                placeColumn();
                const qreal visible = qMin(rest, room);
                if (painter)
                    laid->paint(*painter, y, at.offset, visible);
                placed = true;
                if (rest <= room + 0.5) {
                    y += rest;
                    at.offset = 0;
                    advance(at, group, !painter);
                    continue;
                }
                at.offset += room;
                break;
            }
            // With y at 700, the bottom at 750 and the column heading already shown, a band of 60
            // would end at 760, beyond 750.5, and moves to the next page.
            if (y + columnHeight + laid->height() > bottom + 0.5 && placed)
                break;
            placeColumn();
            if (painter)
                laid->paint(*painter, y, 0, laid->height());
            y += laid->height();
            placed = true;
            advance(at, group, !painter);
        }
        following.at = at;
        following.group = group;
        return true;
    }

    // Renders the band with the same data as rowBand() and band() would, but lays it out in pages
    // of the given height and never from cells, which cannot be split.
    std::shared_ptr<LaidBand> tallBand(BandKind kind, int row, qreal pageHeight, const Totals &group)
    {
        QString html;
        MustacheData extra{mu::data::type::object};
        if (kind == BandKind::Body)
            extra.set("rows", values.allRows());
        if (kind == BandKind::GroupFooter) {
            MustacheData groupData{mu::data::type::object};
            groupData.set("count", utf8(QString::number(group.count())));
            groupData.set("totals", group.data());
            extra.set("group", groupData);
        }
        const bool ofRow = kind == BandKind::GroupHeader || kind == BandKind::Detail || kind == BandKind::GroupFooter;
        const MustacheData data = ofRow ? values.row(row) : MustacheData{mu::data::type::object};
        if (!render(kind, ofRow ? &data : nullptr, &extra, html))
            return nullptr;
        return document(kind, html, pageHeight);
    }

    // Finds pages until `wanted` are known or the report ends.
    bool findPages(int wanted)
    {
        if (!next) {
            next = std::make_unique<PageStart>(PageStart{Position(), Totals(rows), 0, 0});
            if (!layout.banded()) {
                // A layout of one body prints its totals anywhere in it.
                for (int r = 0; r < rows.rowCount(); ++r)
                    totals.add(r);
                values.setTotals(totals.data());
                totalsFinal = true;
            }
        }
        while (!complete && int(pages.size()) < wanted) {
            PageStart start = *next;
            PageStart following{Position(), Totals(rows), 0, 0};
            if (!fillPage(start, int(pages.size()) + 1, 0, nullptr, following))
                return false;
            start.top = following.top;
            start.bottom = following.bottom;
            pages.push_back(start);
            *next = following;
            // Only now have the last rows been added, so a summary painted later shows the full
            // totals whichever page is painted first.
            if (following.at.phase == Phase::End) {
                complete = true;
                if (!totalsFinal) {
                    values.setTotals(totals.data());
                    totalsFinal = true;
                }
            }
        }
        return true;
    }
};

BandedReport::BandedReport(ReportLayout layout, const ReportRows &rows, const QString &reportName,
                           const QString &heading)
    : d(std::make_unique<Impl>(std::move(layout), rows, reportName, heading))
{
    d->cancelled = &m_cancelled;
}

BandedReport::~BandedReport() = default;

// A blank band is left without a template, which makes has() false for it. The reason for a
// refusal is stored for errorString() too, and error may be null.
bool BandedReport::prepare(QString *error)
{
    const ReportLayout &layout = d->layout;
    const auto refuse = [&](const QString &why) {
        d->error = why;
        if (error)
            *error = why;
        return false;
    };
    if (layout.banded() && !layout.body.trimmed().isEmpty())
        return refuse(QCoreApplication::translate("bw::bandedreport", "The report layout %1 has a body as well as a detail row; put the text of "
                                     "the body into its report heading.")
                          .arg(layout.name));
    for (int k = 0; k < BandKinds; ++k) {
        const auto kind = BandKind(k);
        if (kind == BandKind::Body && layout.banded())
            continue;
        const QString &text = layout.band(kind);
        if (text.trimmed().isEmpty())
            continue;
        auto tmpl = std::make_unique<mu::mustache>(utf8(text));
        if (!tmpl->is_valid())
            return refuse(QCoreApplication::translate("bw::bandedreport", "The %1 of the report layout is malformed: %2")
                              .arg(bandName(kind), QString::fromStdString(tmpl->error_message())));
        d->templates[size_t(k)] = std::move(tmpl);
    }
    if (!layout.groupField.isEmpty()) {
        d->groupField = d->values.fieldIndex(layout.groupField);
        if (d->groupField < 0)
            return refuse(QCoreApplication::translate("bw::bandedreport", "The report layout %1 groups by %2, which its rows do not have.")
                              .arg(layout.name, layout.groupField));
    }
    return true;
}

// Asks for more pages than there can be, so the whole report is read; -1 on failure.
int BandedReport::pageCount()
{
    return layOutPages(std::numeric_limits<int>::max());
}

int BandedReport::layOutPages(int wanted)
{
    if (!d->findPages(wanted))
        return -1;
    return qMin(wanted, int(d->pages.size()));
}

bool BandedReport::layoutComplete() const
{
    return d->complete;
}

bool BandedReport::paintPage(QPainter &painter, int index)
{
    // Page index 4 needs five pages found. A failure gives -1 and a shorter report a smaller
    // count, and both end here.
    if (index < 0 || layOutPages(index + 1) <= index)
        return false;
    const int total = d->complete ? int(d->pages.size()) : 0;
    Impl::PageStart following{Position(), Totals(d->rows), 0, 0};
    painter.save();
    const bool painted = d->fillPage(d->pages[size_t(index)], index + 1, total, &painter, following);
    painter.restore();
    return painted;
}

QString BandedReport::errorString() const
{
    return m_cancelled ? QCoreApplication::translate("bw::bandedreport", "The report was cancelled.") : d->error;
}

// Gives an empty text for a band the layout lacks and for a failed rendering alike; after the
// second, errorString() has the reason.
QString BandedReport::bandHtml(BandKind kind, int row)
{
    if (!d->has(kind))
        return {};
    QString html;
    const MustacheData data = row >= 0 ? d->values.row(row) : MustacheData{};
    MustacheData extra{mu::data::type::object};
    if (kind == BandKind::Body)
        extra.set("rows", d->values.allRows());
    if (!d->render(kind, row >= 0 ? &data : nullptr, &extra, html))
        return {};
    return html;
}

} // namespace bw::output
