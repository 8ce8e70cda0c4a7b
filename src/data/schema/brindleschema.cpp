/*
 * Small builder functions turn names and widths into Field, Tag and TableDef values; one function
 * lists the tables with them and another lists the links between those tables. Schema::brindle()
 * hands both lists to the Schema constructor on its first call and returns the same constant
 * object from then on. Tables, fields, tags and relations are tied together by spelling alone, so
 * a renamed field must change in its table, its tags and its relations together.
 */
#include "schema.h"

#include "data/values/decimal.h"

// The tables and relations of the studio database.

namespace bw {

namespace {

// The one builder that sets autoKey, which is how TableDef::autoKeyIndex() finds the column. A
// table without such a field, like projtype or countries, gives -1 there.
Field key(const char *name) { return Field{QLatin1String(name), FieldType::Integer, 10, 0, true, {}, {}}; }
// The table does not assign this value: with autoKey off and no default, initialValue() starts it
// at 0.
Field link(const char *name) { return Field{QLatin1String(name), FieldType::Integer, 10, 0, false, {}, {}}; }
// Builds the same Field as link(). The separate name sets apart plain numbers, such as sort_seq
// and trk_seq, that no relation uses.
Field num(const char *name) { return Field{QLatin1String(name), FieldType::Integer, 10, 0, false, {}, {}}; }
Field text(const char *name, int width) { return Field{QLatin1String(name), FieldType::Text, width, 0, false, {}, {}}; }
Field memo(const char *name) { return Field{QLatin1String(name), FieldType::Memo, 0, 0, false, {}, {}}; }
// The two decimals also reach blank(), which builds the zero of a new row with that scale.
Field amount(const char *name) { return Field{QLatin1String(name), FieldType::Decimal, 12, 2, false, {}, {}}; }
Field quantity(const char *name) { return Field{QLatin1String(name), FieldType::Decimal, 8, 2, false, {}, {}}; }
Field flag(const char *name) { return Field{QLatin1String(name), FieldType::Logical, 1, 0, false, {}, {}}; }
Field date(const char *name) { return Field{QLatin1String(name), FieldType::Date, 8, 0, false, {}, {}}; }
// Has the same width as date(), so only the type tells them apart: letter T and a null QDateTime
// here, D and a null QDate there.
Field stamp(const char *name) { return Field{QLatin1String(name), FieldType::DateTime, 8, 0, false, {}, {}}; }

// Takes the field by value and returns the changed copy, so it can wrap another builder inside a
// field list. With withDefault(flag("bill_flg"), true) a new row of sess_time starts as true,
// while the plain flag of the same name in session falls back to blank() and starts as false.
Field withDefault(Field f, QVariant value)
{
    f.defaultValue = std::move(value);
    return f;
}

// The tag takes its field's name in upper case, and rel() derives tag names the same way. So
// primary("artist_pk") yields the tag ARTIST_PK with the expression artist_pk, and relations to
// artist name ARTIST_PK as their parent tag. Changing the naming in one place alone would part the
// two.
Tag primary(const char *field)
{
    const QString name = QLatin1String(field);
    return Tag{name.toUpper(), name, {KeyPart{name}}, TagType::Primary, true, {}, QStringLiteral("MACHINE")};
}

// With caseless set, expression and collation change together while the key part stays the bare
// field: regular("artist_nme", true) gives the expression UPPER(artist_nme), the part artist_nme
// and the collation GENERAL, which is what Tag::caseInsensitive() tests.
Tag regular(const char *field, bool caseless = false)
{
    const QString name = QLatin1String(field);
    return Tag{name.toUpper(), caseless ? QStringLiteral("UPPER(%1)").arg(name) : name, {KeyPart{name}},
               TagType::Regular, true, {}, caseless ? QStringLiteral("GENERAL") : QStringLiteral("MACHINE")};
}

// A key that no two rows may share.
Tag candidate(const char *field)
{
    const QString name = QLatin1String(field);
    // Differs from primary() only in the type, and isUniqueKey() is true for both. On ts_hdr the
    // name comes out as SESSION_FK, the child tag that the relation to session expects.
    return Tag{name.toUpper(), name, {KeyPart{name}}, TagType::Candidate, true, {}, QStringLiteral("MACHINE")};
}

// For keys of several fields, or with a name or expression of their own. The key is given twice,
// as expression text and as parts, and nothing here compares the two, so both must list the same
// fields in the same order. The type is Regular, so isUniqueKey() is false.
Tag composite(const char *tagName, const char *expression, QList<KeyPart> parts)
{
    return Tag{QLatin1String(tagName), QLatin1String(expression), std::move(parts), TagType::Regular, true,
               {}, QStringLiteral("MACHINE")};
}

// The kind matters for clock texts: as plain text "12:30" sorts after "01:15", though within PM it
// is the earlier time. Only sess_tme in SESSDT asks for Clock12.
KeyPart part(const char *field, KeyPart::Kind kind = KeyPart::Plain)
{
    return KeyPart{QLatin1String(field), kind};
}

// The lists are taken by value and moved on. Only tblnextkeys passes true for freeTable.
TableDef table(const char *name, QList<Field> fields, QList<Tag> tags, bool freeTable = false)
{
    return TableDef{QLatin1String(name), std::move(fields), std::move(tags), freeTable};
}

// The order of the tables has no effect, since the Schema constructor sorts them by name. The
// order of the fields is kept and gives the positions that fieldIndex() returns. Field names must
// stay in lower case, because DataSession::openTable() looks them up among the stored names with a
// case-sensitive comparison.
QList<TableDef> brindleTables()
{
    // The order of a composite key's parts is its sort order. SESSDT puts ampm_cde before sess_tme
    // because AM sorts before PM: 11:30 AM then precedes 01:00 PM, which the time text alone would
    // reverse. STR pads numbers with spaces on the left, so in TSHDRSEQ track 2 becomes "  2" and
    // sorts before " 10"; without the fixed width, "10" would come first.
    return {
        table("artist",
              {key("artist_pk"), text("artist_nme", 30), text("first_nme", 30), text("last_nme", 30),
               text("addr1_dsc", 75), text("addr2_dsc", 75), text("city_nme", 30), text("state_cde", 10),
               text("zip_cde", 15), text("ctry_cde", 2), text("phone_num", 20), text("altpho_num", 20),
               memo("email_txt"), text("genre_dsc", 75), text("rship_dsc", 75), text("heard_dsc", 75),
               memo("influ_txt"), memo("perf_txt"), memo("artist_txt"), memo("memb_txt")},
              {primary("artist_pk"), regular("artist_nme", true)}),
        table("weburl", {key("weburl_pk"), text("web_dsc", 254), text("weburl_val", 254), link("webtyp_fk")},
              {primary("weburl_pk")}),
        table("artist_web", {key("artweb_pk"), link("artist_fk"), link("weburl_fk")},
              {primary("artweb_pk"), regular("artist_fk"), regular("weburl_fk")}),
        table("web_type", {key("webtyp_pk"), text("webtyp_dsc", 75)}, {primary("webtyp_pk")}),
        table("phone", {key("phone_pk"), text("phone_num", 20), link("phonetyp_fk")}, {primary("phone_pk")}),
        table("artist_phone", {key("artpho_pk"), link("artist_fk"), link("phone_fk")},
              {primary("artpho_pk"), regular("artist_fk"), regular("phone_fk")}),
        table("phone_type", {key("phonetyp_pk"), text("phntyp_dsc", 75)}, {primary("phonetyp_pk")}),
        table("session",
              {key("session_pk"), link("artist_fk"), link("project_fk"), link("sesstyp_fk"), date("sess_dte"),
               text("sess_tme", 5), withDefault(text("ampm_cde", 2), QStringLiteral("PM")), quantity("sess_qty"),
               text("sess_dsc", 75), memo("sess_txt"), memo("post_txt"), flag("tentat_flg"), flag("cancel_flg"),
               flag("bill_flg")},
              {primary("session_pk"),
               composite("SESSDT", "DTOS(sess_dte)+ampm_cde+sess_tme",
                         {part("sess_dte"), part("ampm_cde"), part("sess_tme", KeyPart::Clock12)}),
               regular("project_fk"), regular("artist_fk"), regular("sesstyp_fk")}),
        table("sess_time",
              {key("sesst_pk"), link("session_fk"), stamp("start_dte"), stamp("end_dte"), text("time_dsc", 75),
               withDefault(flag("bill_flg"), true), link("invitem_fk"), num("stordr_seq")},
              {primary("sesst_pk"),
               composite("SESS_TIME", "STR(session_fk,10)+STR(stordr_seq,5)+TTOC(start_dte,1)",
                         {part("session_fk"), part("stordr_seq"), part("start_dte")}),
               regular("invitem_fk")}),
        table("sess_type", {key("sesstyp_pk"), text("sestyp_dsc", 75), text("icon_nme", 30), num("sort_seq")},
              {primary("sesstyp_pk"), regular("sestyp_dsc", true)}),
        table("project",
              {key("project_pk"), link("artist_fk"), link("projtyp_fk"), text("proj_nme", 30), text("proj_dsc", 75),
               date("start_dte"), date("end_dte"), memo("proj_txt"), memo("pers_txt")},
              {primary("project_pk"), regular("artist_fk"), regular("projtyp_fk")}),
        // Keys of project types come from newid, not from the table.
        table("projtype", {link("projtyp_pk"), text("pjxtyp_dsc", 75)},
              {primary("projtyp_pk"), composite("PJXTYP_DSC", "UPPER(pjxtyp_dsc)", {part("pjxtyp_dsc")})}),
        table("ts_hdr",
              {key("tshdr_pk"), link("session_fk"), text("eng_nme", 75), text("clock_dsc", 75), text("samp_cde", 10),
               text("bitdep_cde", 15)},
              // One track sheet per session, whichever copy stores it first.
              {primary("tshdr_pk"), candidate("session_fk")}),
        table("ts_det",
              {key("tsdet_pk"), link("tshdr_fk"), num("trk_seq"), text("inst_nme", 30), text("micdi_nme", 30),
               text("micpre_nme", 30), text("adc_nme", 30), memo("trk_txt")},
              {primary("tsdet_pk"),
               composite("TSHDRSEQ", "STR(tshdr_fk,10)+STR(trk_seq,3)", {part("tshdr_fk"), part("trk_seq")})}),
        table("inv_hdr",
              {key("invhdr_pk"), date("inv_dte"), link("session_fk"), link("project_fk"), amount("invtot_amt"),
               amount("invpmt_amt"), amount("invbal_amt"), amount("invexp_amt"), amount("invnet_amt"),
               link("paytyp_fk"), flag("paid_flg")},
              {primary("invhdr_pk"), regular("session_fk"), regular("project_fk")}),
        table("inv_det",
              {key("invdet_pk"), link("invhdr_fk"), date("invdet_dte"), link("invitem_fk"), quantity("item_qty"),
               amount("item_amt"), amount("ext_amt"), link("sesst_fk")},
              {primary("invdet_pk"), regular("invhdr_fk"), regular("invitem_fk"), regular("sesst_fk")}),
        table("inv_item",
              {key("invitem_pk"), text("item_dsc", 75), link("itemtyp_fk"), amount("item_amt"), flag("lcredit"),
               flag("lexclude")},
              {primary("invitem_pk"), regular("item_dsc", true)}),
        table("item_type", {key("itemtyp_pk"), text("itmtyp_dsc", 75)},
              {primary("itemtyp_pk"), regular("itmtyp_dsc", true)}),
        table("paytype", {key("paytyp_pk"), text("paytyp_dsc", 75)},
              {primary("paytyp_pk"), regular("paytyp_dsc", true)}),
        table("contacts",
              {key("cont_pk"), date("cont_dte"), link("contyp_fk"), link("artist_fk"), text("artist_nme", 30),
               text("cont_nme", 30), memo("notes_txt"), text("email_val", 100), text("phone_num", 100),
               flag("follow_flg")},
              {primary("cont_pk"), regular("cont_dte"), regular("artist_fk")}),
        table("cont_type", {key("contyp_pk"), text("contyp_dsc", 75)},
              {primary("contyp_pk"), regular("contyp_dsc", true)}),
        table("countries", {text("ctry_cde", 2), text("country", 60), num("sort_seq")},
              {composite("CTRY_CDE", "ctry_cde", {part("ctry_cde")}), regular("sort_seq")}),
        table("ctrycfg_flds", {key("cfgfld_pk"), text("cfg_dsc", 75)}, {primary("cfgfld_pk")}),
        table("ctry_cfg", {key("ctrycfg_pk"), text("ctry_cde", 2), link("cfgfld_fk"), text("cfgfmt_dsc", 60)},
              {primary("ctrycfg_pk"),
               composite("CTRYCFG", "ctry_cde+STR(cfgfld_fk,10)", {part("ctry_cde"), part("cfgfld_fk")}),
               regular("ctry_cde")}),
        table("studio_info",
              {key("studio_pk"), text("studio_nme", 50), text("addr1_dsc", 75), text("addr2_dsc", 75),
               text("city_nme", 30), text("state_cde", 2), text("post_cde", 15), text("ctry_cde", 2),
               text("phone_num", 20), text("weburl_val", 100), text("emailval", 100), text("cont_nme", 50)},
              {primary("studio_pk")}),
        table("tblnextkeys", {text("ctable", 15), num("ilastkey")},
              {Tag{QStringLiteral("CTABLE"), QStringLiteral("ctable"), {KeyPart{QStringLiteral("ctable")}},
                   TagType::Candidate, true, {}, QStringLiteral("MACHINE")}},
              true),
    };
}

Relation rel(const char *child, const char *childField, const char *parent, const char *parentField,
             Rule onDelete, Rule onInsert = Rule::Restrict, Rule onUpdate = Rule::Restrict)
{
    // Each parent field used below has a tag of the upper-cased name, for countries the composite
    // CTRY_CDE. The last three values must follow the member order of Relation: they share one
    // type, so a swap would still compile.
    return Relation{QLatin1String(child), QLatin1String(childField), QLatin1String(parent),
                    QLatin1String(parentField), QString::fromLatin1(childField).toUpper(),
                    QString::fromLatin1(parentField).toUpper(), onUpdate, onDelete, onInsert};
}

// Cascades chain from table to table: deleting a session takes its sess_time and ts_hdr rows, and
// through ts_hdr the ts_det rows. Links from invoices to a session or project are Restrict on
// delete, so an invoiced session is held back from deletion. childRelations() and
// parentRelations() return their matches in the order of this list.
QList<Relation> brindleRelations()
{
    // These are the letters integrityCode() writes. The first one in a call below is for delete;
    // insert and update are Restrict where left out.
    const Rule R = Rule::Restrict, C = Rule::Cascade, I = Rule::Ignore;
    return {
        rel("session", "artist_fk", "artist", "artist_pk", R),
        rel("session", "project_fk", "project", "project_pk", R),
        rel("session", "sesstyp_fk", "sess_type", "sesstyp_pk", R),
        rel("sess_time", "session_fk", "session", "session_pk", C),
        rel("sess_time", "invitem_fk", "inv_item", "invitem_pk", R),
        rel("project", "artist_fk", "artist", "artist_pk", R),
        rel("project", "projtyp_fk", "projtype", "projtyp_pk", R),
        rel("ts_hdr", "session_fk", "session", "session_pk", C),
        rel("ts_det", "tshdr_fk", "ts_hdr", "tshdr_pk", C),
        rel("inv_hdr", "session_fk", "session", "session_pk", R),
        rel("inv_hdr", "project_fk", "project", "project_pk", R),
        rel("inv_hdr", "paytyp_fk", "paytype", "paytyp_pk", R),
        rel("inv_det", "invhdr_fk", "inv_hdr", "invhdr_pk", C),
        rel("inv_det", "invitem_fk", "inv_item", "invitem_pk", R),
        // An invoice line keeps its amounts when its time entry goes.
        rel("inv_det", "sesst_fk", "sess_time", "sesst_pk", I, I),
        rel("inv_item", "itemtyp_fk", "item_type", "itemtyp_pk", R),
        rel("contacts", "artist_fk", "artist", "artist_pk", R),
        rel("contacts", "contyp_fk", "cont_type", "contyp_pk", R),
        rel("artist_web", "artist_fk", "artist", "artist_pk", C),
        rel("artist_web", "weburl_fk", "weburl", "weburl_pk", C),
        rel("weburl", "webtyp_fk", "web_type", "webtyp_pk", R, I),
        rel("artist_phone", "phone_fk", "phone", "phone_pk", C),
        rel("artist_phone", "artist_fk", "artist", "artist_pk", C),
        // Country codes may be typed before the country list is loaded.
        rel("artist", "ctry_cde", "countries", "ctry_cde", R, I),
        rel("studio_info", "ctry_cde", "countries", "ctry_cde", R, I),
        // A country's input formats follow its code when the code changes,
        // in the transaction that changes it.
        rel("ctry_cfg", "ctry_cde", "countries", "ctry_cde", C, I, C),
        rel("ctry_cfg", "cfgfld_fk", "ctrycfg_flds", "cfgfld_pk", R, I),
    };
}

} // namespace

const Schema &Schema::brindle()
{
    // A function-local static is built once, even if several threads make the first call together.
    // As it is const and lives until program end, the table and field pointers it gives out stay
    // valid that long.
    static const Schema instance(brindleTables(), brindleRelations());
    return instance;
}

} // namespace bw
