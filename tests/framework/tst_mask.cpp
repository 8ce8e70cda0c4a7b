/*
 * Checks how an input mask turns a stored value into the text shown and back again, and then how
 * an edit box built on it behaves under typing. The first tests work on InputMask alone, with no
 * widget: display text, stored value, the mask string made for Qt's line edit, and the test of
 * single characters. The later ones give a MaskedEdit the same kinds of mask and compare what it
 * shows with the value it reports. A value that does not fit its mask is kept as it is throughout,
 * and an empty mask means free text.
 */
#include "framework/controls/maskededit.h"
#include "framework/masks/inputmask.h"

#include <QTest>

using namespace bw;
using Storage = InputMask::Storage;

// Lets the enum travel through the test data columns, which hold QVariants. The macro specialises
// a template, so it has to stand outside any namespace and use the full type name.
Q_DECLARE_METATYPE(bw::InputMask::Storage)

class TestMask : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: the one ending in _data fills a table, and its partner then
    // runs once for each row.
    void displayText_data();
    void displayText();
    void storedValue_data();
    void storedValue();
    void lineEditMask_data();
    void lineEditMask();
    void acceptsByPositionKind();
    void typedIntoBox_data();
    void typedIntoBox();
    void valueThatDoesNotFitIsKept();
    void changingFormatKeepsValueAndFreeModeEndsMask();
};

// In the masks, 9 takes a digit, A a letter, N either and X any character. An exclamation mark
// turns on upper case, a backslash makes the next character a literal, and other characters stand
// for themselves.
void TestMask::displayText_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Storage>("storage");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("fits");

    const QString phone = QStringLiteral("(999) 999-9999");
    QTest::newRow("phone digits") << phone << Storage::TypedOnly << "5551234567" << "(555) 123-4567" << true;
    // Six digits fill the first two groups; the four open places show as blanks, with the literals
    // still in position.
    QTest::newRow("phone partly typed") << phone << Storage::TypedOnly << "555123" << "(555) 123-    " << true;
    // A value saved with its punctuation is recognised although this mask stores typed characters
    // only, so the brackets are not doubled.
    QTest::newRow("phone kept with literals earlier") << phone << Storage::TypedOnly << "(555) 123-4567"
                                                      << "(555) 123-4567" << true;
    QTest::newRow("phone empty") << phone << Storage::TypedOnly << "" << "(   )    -    " << true;
    // Trailing blanks are ignored: these fifteen characters hold ten digits and fit the ten
    // places.
    QTest::newRow("phone padded field") << phone << Storage::TypedOnly << "5551234567     "
                                        << "(555) 123-4567" << true;
    // Twelve digits cannot go into ten places, so the text is shown unchanged instead of being cut
    // short.
    QTest::newRow("phone too long") << phone << Storage::TypedOnly << "555123456789" << "555123456789" << false;
    QTest::newRow("phone letters") << phone << Storage::TypedOnly << "call office" << "call office" << false;
    QTest::newRow("state upper-cased") << "!AA" << Storage::WithLiterals << "ny" << "NY" << true;
    QTest::newRow("state digits refused") << "AA" << Storage::WithLiterals << "12" << "12" << false;
    QTest::newRow("postal with literal") << "!A9A 9A9" << Storage::WithLiterals << "K1A 0B1" << "K1A 0B1" << true;
    // Six characters meet six places: the space is put in from the mask and the letters are
    // raised, giving K1A 0B1.
    QTest::newRow("postal kept without literal") << "!A9A 9A9" << Storage::WithLiterals << "k1a0b1"
                                                 << "K1A 0B1" << true;
    // The mask reads \9-99 once C++ has taken its escape. The first 9 and the dash are literals,
    // so 12 fills the last two places and shows as 9-12.
    QTest::newRow("escaped nine is a literal") << "\\9-99" << Storage::TypedOnly << "12" << "9-12" << true;
    QTest::newRow("letter or digit") << "NNN" << Storage::TypedOnly << "a1B" << "a1B" << true;
    QTest::newRow("any character") << "XX" << Storage::TypedOnly << "#!" << "#!" << true;
    QTest::newRow("free mode") << "" << Storage::TypedOnly << "anything 12" << "anything 12" << true;
}

// Text that does not fit comes back unchanged, just as free text does, so the display alone cannot
// tell the two apart. That is why fits is checked as well.
void TestMask::displayText()
{
    QFETCH(QString, mask);
    QFETCH(Storage, storage);
    QFETCH(QString, stored);
    QFETCH(QString, display);
    QFETCH(bool, fits);
    const InputMask m(mask, storage);
    QCOMPARE(m.displayText(stored), display);
    QCOMPARE(m.fits(stored), fits);
}

// Upper case can come from the mask's marker or from the separate flag, so both have a column or a
// row here.
void TestMask::storedValue_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Storage>("storage");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("stored");

    const QString phone = QStringLiteral("(999) 999-9999");
    QTest::newRow("phone literals not stored") << phone << Storage::TypedOnly << false << "(555) 123-4567"
                                               << "5551234567";
    QTest::newRow("phone literals stored") << phone << Storage::WithLiterals << false << "(555) 123-4567"
                                           << "(555) 123-4567";
    QTest::newRow("phone partly typed") << phone << Storage::TypedOnly << false << "(555) 12 -    " << "55512";
    // With literals stored, the text is cut after the last typed character, so the dash that
    // follows the gap is dropped: (555) 12.
    QTest::newRow("phone partly typed with literals") << phone << Storage::WithLiterals << false
                                                      << "(555) 12 -    " << "(555) 12";
    // A gap between typed characters is stored as a blank. Closing it up to 55 would move the
    // second 5 into the wrong place when shown again.
    QTest::newRow("phone gap kept in place") << phone << Storage::TypedOnly << false << "(5 5)    -    "
                                             << "5 5";
    // An untouched mask stores as empty, even where literals are kept, so a field nobody filled in
    // does not end up holding brackets.
    QTest::newRow("phone blank") << phone << Storage::TypedOnly << false << "(   )    -    " << "";
    QTest::newRow("phone blank with literals") << phone << Storage::WithLiterals << false << "(   )    -    "
                                               << "";
    QTest::newRow("state field upper") << "AA" << Storage::WithLiterals << true << "ny" << "NY";
    QTest::newRow("state mask marker") << "!AA" << Storage::WithLiterals << false << "ny" << "NY";
    // The marker works from its position onward: the n before it stays small and the y after it
    // becomes Y.
    QTest::newRow("marker from its place on") << "A!A" << Storage::WithLiterals << false << "ny" << "nY";
    QTest::newRow("state no case change") << "AA" << Storage::WithLiterals << false << "ny" << "ny";
    // A closing literal is kept once the places before it are filled, unlike the dash after a gap
    // above.
    QTest::newRow("trailing literal after complete") << "99)" << Storage::WithLiterals << false << "12)"
                                                     << "12)";
    QTest::newRow("zip plus four") << "99999-9999" << Storage::TypedOnly << false << "12345-    " << "12345";
    // Without a mask the upper flag has no effect either, and the outer spaces survive.
    QTest::newRow("free mode keeps text") << "" << Storage::TypedOnly << true << " as typed " << " as typed ";
}

void TestMask::storedValue()
{
    QFETCH(QString, mask);
    QFETCH(Storage, storage);
    QFETCH(bool, upper);
    QFETCH(QString, display);
    QFETCH(QString, stored);
    const InputMask m(mask, storage, upper);
    // The check after this one shows the stored text again and reads it back; 5 5, for example,
    // must return as 5 5 with its gap. Empty results and free masks are left out of that round
    // trip.
    QCOMPARE(m.storedValue(display), stored);
    // What is stored shows again as it was typed.
    if (!stored.isEmpty() && !m.isFree())
        QCOMPARE(m.storedValue(m.displayText(stored)), stored);
}

// The target is Qt's mask language. The lower-case kinds and 0 are those that allow an empty
// place, so a partly typed value is accepted; a leading > raises the letters that follow.
void TestMask::lineEditMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("lineEdit");
    QTest::newRow("phone") << "(999) 999-9999" << false << "(000) 000-0000";
    QTest::newRow("time") << "99:99" << false << "00:00";
    QTest::newRow("state marker") << "!AA" << false << ">aa";
    QTest::newRow("state field upper") << "AA" << true << ">aa";
    QTest::newRow("kinds") << "9ANX" << false << "0anx";
    // These literals mean something in a Qt mask, so each gets a backslash. The small a is a plain
    // character in our masks, where only the capital is a place for a letter.
    QTest::newRow("meta literals escaped") << "9#a>" << false << "0\\#\\a\\>";
    QTest::newRow("backslash literal") << "9\\\\9" << false << "0\\\\0";
    QTest::newRow("free") << "" << false << "";
}

void TestMask::lineEditMask()
{
    QFETCH(QString, mask);
    QFETCH(bool, upper);
    QFETCH(QString, lineEdit);
    QCOMPARE(InputMask(mask, Storage::TypedOnly, upper).lineEditMask(), lineEdit);
}

// The length counts the dash as well, giving 5, while the slot count covers the four places that
// can be typed into.
void TestMask::acceptsByPositionKind()
{
    const InputMask m(QStringLiteral("9ANX-"));
    QCOMPARE(m.length(), 5);
    QCOMPARE(m.slotCount(), 4);
    QVERIFY(m.accepts(0, u'7'));
    QVERIFY(!m.accepts(0, u'x'));
    // Letters are judged by Unicode, so an accented one passes.
    QVERIFY(m.accepts(1, u'é'));
    QVERIFY(!m.accepts(1, u'3'));
    QVERIFY(m.accepts(2, u'3') && m.accepts(2, u'q') && !m.accepts(2, u'-'));
    // An X place takes even a dash, whereas the literal in position 4 accepts the dash and refuses
    // x.
    QVERIFY(m.accepts(3, u'-'));
    QVERIFY(m.isLiteral(4));
    QVERIFY(m.accepts(4, u'-') && !m.accepts(4, u'x'));
    // A blank is allowed in a digit place because it stands for one not filled yet. The last two
    // checks show that such a gap does make the whole text incomplete.
    QVERIFY(m.accepts(0, InputMask::blank));
    QVERIFY(m.isComplete(QStringLiteral("1a2?-")));
    QVERIFY(!m.isComplete(QStringLiteral("1 2?-")));
}

void TestMask::typedIntoBox_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Storage>("storage");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::newRow("phone, literals shown not stored")
        << "(999) 999-9999" << Storage::TypedOnly << false << "5551234567" << "(555) 123-4567" << "5551234567";
    // The x is dropped without using up a place, so the next 5 still lands in the third one.
    QTest::newRow("phone refuses letters")
        << "(999) 999-9999" << Storage::TypedOnly << false << "55x5" << "(555)    -    " << "555";
    QTest::newRow("state upper-cased, stored with literals")
        << "AA" << Storage::WithLiterals << true << "ny" << "NY" << "NY";
    // Nobody types the space: the box steps over the literal, and the value includes it because
    // this storage keeps literals.
    QTest::newRow("postal code with literal stored")
        << "!A9A 9A9" << Storage::WithLiterals << false << "k1a0b1" << "K1A 0B1" << "K1A 0B1";
    QTest::newRow("free text") << "" << Storage::TypedOnly << true << "ab 12" << "ab 12" << "ab 12";
}

void TestMask::typedIntoBox()
{
    QFETCH(QString, mask);
    QFETCH(Storage, storage);
    QFETCH(bool, upper);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, value);

    MaskedEdit edit;
    edit.setFormat(mask, storage, upper);
    // Connected after setFormat, so the list records changes made by the typing. The comparison at
    // the end takes the last entry, and so needs at least one signal to have come.
    QStringList changes;
    connect(&edit, &MaskedEdit::valueChanged, &edit, [&](const QString &v) { changes << v; });
    // Puts the cursor at the first place without selecting anything, since typing into a masked
    // box starts where the cursor stands.
    edit.home(false);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.displayText(), shown);
    QCOMPARE(edit.value(), value);
    QVERIFY(!edit.isEmpty());
    QCOMPARE(changes.constLast(), value);
}

// Under a phone mask Qt's line edit would strip these letters, so the box has to show them without
// it. The second value fits, and the mask must then be back in force.
void TestMask::valueThatDoesNotFitIsKept()
{
    MaskedEdit edit;
    edit.setFormat(QStringLiteral("(999) 999-9999"), Storage::TypedOnly);
    edit.setValue(QStringLiteral("ask for Sam"));
    QCOMPARE(edit.text(), QStringLiteral("ask for Sam"));
    QCOMPARE(edit.value(), QStringLiteral("ask for Sam"));
    edit.setValue(QStringLiteral("5551234567"));
    QCOMPARE(edit.displayText(), QStringLiteral("(555) 123-4567"));
    QCOMPARE(edit.value(), QStringLiteral("5551234567"));
}

void TestMask::changingFormatKeepsValueAndFreeModeEndsMask()
{
    MaskedEdit edit;
    edit.setFormat(QStringLiteral("999-9999"), Storage::TypedOnly);
    edit.setValue(QStringLiteral("5551234"));
    QCOMPARE(edit.displayText(), QStringLiteral("555-1234"));
    // Both masks have seven places, so the same digits are regrouped: 555-1234 becomes (555) 123 4
    // and the value stays 5551234.
    edit.setFormat(QStringLiteral("(999) 999 9"), Storage::TypedOnly);
    QCOMPARE(edit.displayText(), QStringLiteral("(555) 123 4"));
    QCOMPARE(edit.value(), QStringLiteral("5551234"));
    edit.setFormat(QString(), Storage::TypedOnly);
    // The line edit's own mask must be gone too, or it would go on limiting what can be typed,
    // while the value outlives the change.
    QVERIFY(edit.inputMask().isEmpty());
    QCOMPARE(edit.value(), QStringLiteral("5551234"));
    edit.clear();
    QVERIFY(edit.isEmpty());
}

// The main made here starts a full QApplication, which the tests that create a MaskedEdit need
// because it is a widget.
QTEST_MAIN(TestMask)
#include "tst_mask.moc"
