// Controls bound to fields of a screen's tables: shown from the buffer on
// refresh, written to the buffer on change, never making a row pending by
// being shown.

#include "tst_screenfixture.h"

#include "data/values/decimal.h"
#include "framework/base/cbobw.h"
#include "framework/base/chkbw.h"
#include "framework/base/edtbw.h"
#include "framework/base/frmbw.h"
#include "framework/base/txtbw.h"
#include "framework/binding/fieldbinding.h"
#include "framework/binding/controlvalue.h"
#include "framework/binding/formbinder.h"
#include "framework/controls/cboampm.h"
#include "framework/controls/cbotime.h"
#include "framework/controls/cntdate.h"
#include "framework/controls/datebox.h"
#include "framework/controls/datetimepicker.h"
#include "framework/controls/maskededit.h"
#include "framework/lookup/cboaed.h"
#include "framework/controls/txttime.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QVBoxLayout>

#include <functional>

using namespace bw;
using bw::test::filltable;

// Each test that reads or writes a table creates its ScreenDatabase before the form. Locals are
// destroyed in reverse order, so the form and its cursors go while the database still exists.
class TestBinding : public QObject {
    Q_OBJECT
private slots:
    void readsthebufferonrefresh();
    void writesthebufferonchange();
    void othercontrolsbindtoo();
    void halftypednumberwaitsfortheend();
    void numbertoolargeisnamedbyitslabel();
    void everycontroldeclaresitsvalue_data();
    void everycontroldeclaresitsvalue();
    void formbinderfillslookupcombos();
};

namespace {

// A small contacts screen with one control of each basic kind, each bound to a field of the same
// row. Building it ends with a refresh, so the controls already show the first contact, Ann, when
// a test begins.
struct Screen {
    Screen()
    {
        form.opentables(QStringLiteral("cont_type,contacts"));
        // The contacts link to existing types (keys 1 and 2).
        filltable(*form.datasession(), QStringLiteral("cont_type"), {{{"contyp_dsc", "Phone"}}, {{"contyp_dsc", "E-mail"}}});
        // Ann's type key 2 stands for E-mail and Bob's key 1 for Phone, so moving between the rows
        // must change the combo as well as the name. Bob has no notes.
        cursor = filltable(*form.datasession(), QStringLiteral("contacts"),
                           {{{"cont_nme", "Ann"}, {"contyp_fk", 2}, {"follow_flg", true}, {"notes_txt", "Call back"}},
                            {{"cont_nme", "Bob"}, {"contyp_fk", 1}, {"follow_flg", false}}});
        auto *layout = new QVBoxLayout(&form);
        name = new txtbw(&form);
        name->setControlsource(QStringLiteral("contacts.cont_nme"));
        notes = new edtbw(&form);
        notes->setControlsource(QStringLiteral("contacts.notes_txt"));
        kind = new cbobw(&form);
        // The keys repeat those of the two cont_type rows filled above; the combo shows the text
        // whose key equals contyp_fk.
        kind->setrowsource([] { return QList<ComboItem>{{"Phone", 1}, {"E-mail", 2}}; });
        kind->setControlsource(QStringLiteral("contacts.contyp_fk"));
        follow = new chkbw(QStringLiteral("Follow up"), &form);
        follow->setControlsource(QStringLiteral("contacts.follow_flg"));
        // The casts give the braced list one element type; the four different pointer types could
        // not be deduced as one.
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(notes),
                           static_cast<QWidget *>(kind), static_cast<QWidget *>(follow)})
            layout->addWidget(w);
        form.show();
        form.refresh();
    }
    frmbw form;
    // Borrowed from the form's data session. The tests check it for null first, since nearly every
    // later line goes through it.
    Cursor *cursor = nullptr;
    // The four controls are children of the form, which deletes them; these pointers don't own
    // anything.
    txtbw *name;
    edtbw *notes;
    cbobw *kind;
    chkbw *follow;
};

} // namespace

void TestBinding::readsthebufferonrefresh()
{
    test::ScreenDatabase db;
    Screen s;
    QVERIFY(s.cursor);
    QCOMPARE(s.name->text(), QStringLiteral("Ann"));
    QCOMPARE(s.notes->toPlainText(), QStringLiteral("Call back"));
    QCOMPARE(s.kind->currentText(), QStringLiteral("E-mail"));
    QVERIFY(s.follow->isChecked());
    QVERIFY2(!s.cursor->hasPending(), "showing a row changes nothing");
    // Moving the cursor does not touch the controls. The name stays Ann until the refresh, and
    // only then do all the controls change to Bob's row.
    s.cursor->skip(1);
    QCOMPARE(s.name->text(), QStringLiteral("Ann"));
    s.form.refresh();
    QCOMPARE(s.name->text(), QStringLiteral("Bob"));
    QCOMPARE(s.kind->currentText(), QStringLiteral("Phone"));
    QVERIFY(!s.follow->isChecked());
    // A proposed value is what the refresh shows.
    s.cursor->setValue(QStringLiteral("cont_nme"), QStringLiteral("Robert"));
    s.form.refresh();
    QCOMPARE(s.name->text(), QStringLiteral("Robert"));
    // This goes past the last row, not onto it: the box is expected to be empty, where the last
    // row would show Robert.
    s.cursor->goEnd();
    s.form.refresh();
    QCOMPARE(s.name->text(), QString());
}

void TestBinding::writesthebufferonchange()
{
    test::ScreenDatabase db;
    Screen s;
    QVERIFY(s.cursor);
    // With the whole text selected, the first key replaces Ann, and each further key writes the
    // longer text to the buffer until it holds Anna.
    s.name->setFocus();
    s.name->selectAll();
    QTest::keyClicks(s.name, QStringLiteral("Anna"));
    QCOMPARE(s.cursor->value(QStringLiteral("cont_nme")).toString(), QStringLiteral("Anna"));
    // Nothing has moved the text cursor in the notes, so it stands at the start and the mark lands
    // in front of the old text.
    QTest::keyClicks(s.notes, QStringLiteral("!"));
    QCOMPARE(s.cursor->value(QStringLiteral("notes_txt")).toString(), QStringLiteral("!Call back"));
    s.kind->setCurrentIndex(0);
    QCOMPARE(s.cursor->value(QStringLiteral("contyp_fk")).toLongLong(), 1);
    s.follow->click();
    QCOMPARE(s.cursor->value(QStringLiteral("follow_flg")).toBool(), false);
    // Four fields were changed, but pending changes are counted by row, so the count is 1.
    QCOMPARE(s.cursor->pendingCount(), 1);
    QVERIFY(s.cursor->commit(false, false).ok());
    // Reads the table through the store and not through the cursor, so the result shows that the
    // commit reached the database. Ann's row was added first and so comes first by key.
    QCOMPARE(Store::shared()->select(QStringLiteral("SELECT cont_nme FROM contacts ORDER BY cont_pk")).rows.first().first().toString(),
             QStringLiteral("Anna"));
}

// Controls without a setter call for their source are bound directly through FieldBinding::bind,
// which has to give the same two-way link: a refresh fills them without making the row pending,
// and a new value goes to the buffer.
void TestBinding::othercontrolsbindtoo()
{
    test::ScreenDatabase db;
    frmbw form;
    form.opentables(QStringLiteral("session"));
    Cursor *c = filltable(*form.datasession(), QStringLiteral("session"),
                          {{{"sess_tme", "08:30"}, {"ampm_cde", "PM"}}});
    QVERIFY(c);
    auto *time = new txttime(&form);
    // The expected values carry their colon, 08:30 and 09:15, so the format is set before the box
    // is bound and filled.
    time->setLstripcolon(false);
    time->setL24hrformat(false);
    FieldBinding::bind(time, QStringLiteral("session.sess_tme"));
    auto *ampm = new cboampm(&form);
    FieldBinding::bind(ampm, QStringLiteral("session.ampm_cde"));
    form.refresh();
    QCOMPARE(time->value(), QStringLiteral("08:30"));
    QCOMPARE(ampm->value(), QStringLiteral("PM"));
    QVERIFY(!c->hasPending());
    // The value is set by code and not by typing; the change must reach the buffer at once just
    // the same.
    ampm->setValue(QStringLiteral("AM"));
    QCOMPARE(c->value(QStringLiteral("ampm_cde")).toString(), QStringLiteral("AM"));
    time->setValue(QStringLiteral("09:15"));
    QCOMPARE(c->value(QStringLiteral("sess_tme")).toString(), QStringLiteral("09:15"));
}

void TestBinding::halftypednumberwaitsfortheend()
{
    test::ScreenDatabase db;
    Screen s;
    QVERIFY(s.cursor);
    auto *number = new txtbw(&s.form);
    // The field holds a whole number, and from it the box learns to accept digits and refuse
    // letters. The combo of the screen is bound to the same field.
    number->setControlsource(QStringLiteral("contacts.contyp_fk"));
    s.form.layout()->addWidget(number);
    s.form.refresh();
    QCOMPARE(number->text(), QStringLiteral("2"));
    number->setFocus();
    number->selectAll();
    // The letter cannot be typed into a number box at all.
    QTest::keyClicks(number, QStringLiteral("1x"));
    QVERIFY(db.prompter().asked().isEmpty());
    QCOMPARE(number->text(), QStringLiteral("1"));
    // The buffer follows each valid key without waiting for the end of the entry, so it already
    // holds 1 here.
    QCOMPARE(s.cursor->value(QStringLiteral("contyp_fk")).toLongLong(), 1);
    // A lone sign may stand while typing; at the end of the entry the screen
    // says why and shows the buffer again.
    number->setLnegative(true);
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("-"));
    QVERIFY(db.prompter().asked().isEmpty());
    // Return ends the entry. A lone minus is no number, so one message appears, the buffer keeps
    // the 1 typed before, and the box is filled from the buffer again.
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(db.prompter().asked().first().title, QStringLiteral("Invalid Value"));
    QCOMPARE(s.cursor->value(QStringLiteral("contyp_fk")).toLongLong(), 1);
    QCOMPARE(number->text(), QStringLiteral("1"));
}

// A box without a number rule lets the user type a number its field cannot
// hold; the end of the entry says so by the label beside the box, and the
// buffer keeps what it held.
void TestBinding::numbertoolargeisnamedbyitslabel()
{
    test::ScreenDatabase db;
    frmbw form;
    form.opentables(QStringLiteral("session"));
    Cursor *c = filltable(*form.datasession(), QStringLiteral("session"), {{{"sess_qty", "2.50"}}});
    QVERIFY(c);
    auto *layout = new QVBoxLayout(&form);
    // The message names the field by this text without the access key mark and the colon, as "Est.
    // Duration".
    auto *label = new QLabel(QStringLiteral("Est. &Duration:"), &form);
    auto *hours = new QLineEdit(&form);
    // The buddy link ties the label to the box; it is how the message can find a name for a plain
    // QLineEdit.
    label->setBuddy(hours);
    layout->addWidget(label);
    layout->addWidget(hours);
    FieldBinding::bind(hours, QStringLiteral("session.sess_qty"));
    form.show();
    form.refresh();
    QVERIFY(!c->hasPending());
    hours->setFocus();
    hours->selectAll();
    // Typed key by key, the box passes through 1, 10, 100, 1000 and 10000, which all fit and go to
    // the buffer. The sixth digit makes 100000, above the limit of 99999.99, and is not written.
    QTest::keyClicks(hours, QStringLiteral("100000"));
    QVERIFY(db.prompter().asked().isEmpty()); // nothing said while typing
    QTest::keyClick(hours, Qt::Key_Return);
    QCOMPARE(db.prompter().asked().size(), 1);
    QCOMPARE(db.prompter().asked().first().title, QStringLiteral("Invalid Value"));
    QCOMPARE(db.prompter().asked().first().text,
             QStringLiteral("\"100000\" does not fit Est. Duration: the largest number it takes is 99999.99."));
    // The buffer holds the last number typed that fitted.
    QCOMPARE(c->value(QStringLiteral("sess_qty")).value<Decimal>(), Decimal::fromInt(10000));
    QCOMPARE(hours->text().remove(QLatin1Char(',')).toDouble(), 10000.0);
}

using MakeControl = std::function<QWidget *(QWidget *)>;
// Lets a std::function travel through a test table column. It has to stand at global scope and
// before the first addColumn that uses the type.
Q_DECLARE_METATYPE(MakeControl)

void TestBinding::everycontroldeclaresitsvalue_data()
{
    // Each bindable control: a value it can show, and whether it carries a
    // display mode.
    QTest::addColumn<MakeControl>("make");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("hasmode");
    // The parameter type turns each lambda into a MakeControl. Passed to the row directly, a
    // lambda would have its own type and not match the column.
    const auto row = [](const char *name, MakeControl make, const QVariant &value, bool mode) {
        QTest::newRow(name) << make << value << mode;
    };
    row("txtbw", [](QWidget *p) { return new txtbw(p); }, QStringLiteral("Ann"), true);
    row("edtbw", [](QWidget *p) { return new edtbw(p); }, QStringLiteral("Notes"), true);
    row("chkbw", [](QWidget *p) { return new chkbw(p); }, true, false);
    // This combo needs its list before it can take a value: key 2 has to be found among the rows.
    row("cbobw", [](QWidget *p) {
        auto *c = new cbobw(p);
        c->setrowsource([] { return QList<ComboItem>{{"Phone", 1}, {"E-mail", 2}}; });
        return c;
    }, 2, true);
    row("txttime", [](QWidget *p) { return new txttime(p); }, QStringLiteral("0930"), true);
    row("cboampm", [](QWidget *p) { return new cboampm(p); }, QStringLiteral("PM"), true);
    row("cbotime", [](QWidget *p) { return new cbotime(p); }, QStringLiteral("10:30 AM"), false);
    row("cntdate", [](QWidget *p) { return new cntdate(p); }, QDate(2026, 12, 24), true);
    row("DateBox", [](QWidget *p) { return new DateBox(p); }, QDate(2026, 12, 24), true);
    row("DateTimePicker", [](QWidget *p) { return new DateTimePicker(p); },
        QDateTime(QDate(2026, 12, 24), QTime(19, 30)), true);
    row("MaskedEdit", [](QWidget *p) { return new MaskedEdit(p); }, QStringLiteral("abc"), true);
}

void TestBinding::everycontroldeclaresitsvalue()
{
    // What a form binds through: the USER property, its change signal, the
    // control source and (where the control has one) the display mode.
    QFETCH(MakeControl, make);
    QFETCH(QVariant, value);
    QFETCH(bool, hasmode);
    QWidget holder;
    QWidget *control = make(&holder);
    const QMetaProperty user = control->metaObject()->userProperty();
    QVERIFY(user.isValid());
    QVERIFY(user.isWritable());
    QVERIFY(user.hasNotifySignal());
    // The value must be declared by the control's own class or a Qt control class it derives from,
    // not by plain QWidget.
    QVERIFY(user.enclosingMetaObject() != &QWidget::staticMetaObject);
    const int source = control->metaObject()->indexOfProperty("controlsource");
    QVERIFY(source >= 0);
    QVERIFY(control->metaObject()->property(source).isWritable());
    // Checked both ways: chkbw and cbotime must lack the property just as the other controls must
    // have it.
    QCOMPARE(control->metaObject()->indexOfProperty("cobjmode") >= 0, hasmode);
    // The value has to come back equal and with a matching type, for example a QDate from the date
    // controls and the key 2, not its text, from the combo.
    QVERIFY(controlvalue::set(control, value));
    QCOMPARE(controlvalue::get(control), value);
    // Set by name, as a form does, the source binds the control.
    QVERIFY(control->setProperty("controlsource", QStringLiteral("contacts.cont_nme")));
    QCOMPARE(FieldBinding::controlsource(control), QStringLiteral("contacts.cont_nme"));
}

void TestBinding::formbinderfillslookupcombos()
{
    test::ScreenDatabase db;
    Screen s;
    QVERIFY(s.cursor);
    // As a form leaves it: the table named, no list yet.
    auto *types = new cboaed(&s.form);
    types->setCtable(QStringLiteral("cont_type"));
    types->setCdescfield(QStringLiteral("contyp_dsc"));
    types->setCkeyfield(QStringLiteral("contyp_pk"));
    types->setProperty("controlsource", QStringLiteral("contacts.contyp_fk"));
    QVERIFY(!types->hasrowsource());
    // The binder sees that the combo names a table but has no list, and gives it a row source
    // built from that table.
    formbinder::bind(&s.form);
    QVERIFY(types->hasrowsource());
    QCOMPARE(types->rowsourcealias(), QStringLiteral("cont_type"));
    // Ann's contyp_fk is 2, the key of the second type, so the combo shows E-mail once the refresh
    // has read the buffer.
    s.form.refresh();
    QCOMPARE(types->currentText(), QStringLiteral("E-mail"));
}

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
