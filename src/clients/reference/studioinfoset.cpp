/*
 * Opens the studio's row and the country list in the screen's session, and writes the studio row
 * back on request. The country choice bypasses the buffered row and goes straight to
 * StudioCountry.
 */
#include "studioinfoset.h"

#include "data/core/callstack.h"
#include "data/cursor/cursor.h"
#include "data/procs/procedures.h"
#include "data/session/datasession.h"
#include "framework/app/studiocountry.h"

namespace bw {

namespace {
const QString kStudio = QStringLiteral("studio_info");
const QString kCountries = QStringLiteral("countries");
} // namespace

StudioInfoSet::StudioInfoSet(DataSession &ds) : m_ds(ds) {}

Cursor *StudioInfoSet::studio() const { return m_ds.cursor(kStudio); }
Cursor *StudioInfoSet::countries() const { return m_ds.cursor(kCountries); }

bool StudioInfoSet::open()
{
    BW_SCOPE();
    if (!usetable(m_ds, kCountries) || !usetable(m_ds, kStudio))
        return false;
    countries()->setOrder(QStringLiteral("SORT_SEQ"));
    countries()->goTop();
    // Buffering is switched on before the append below, so that a first row made for an empty
    // table is pending too.
    setbuff(m_ds, 5, kStudio);
    Cursor *s = studio();
    s->goTop();
    m_ds.select(kStudio);
    if (!s->hasRow() || s->eof())
        return s->append();
    return true;
}

void StudioInfoSet::choosecountry(const QString &code)
{
    StudioCountry::choose(code);
}

bool StudioInfoSet::save()
{
    BW_SCOPE();
    // The selected alias is put back whether or not the update succeeded.
    const QString selected = m_ds.selectedAlias();
    const bool saved = dalmupdate(m_ds, false, false, kStudio);
    m_ds.select(selected);
    return saved;
}

} // namespace bw
