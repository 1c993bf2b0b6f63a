// Text and number boxes that hold what their field on disk holds, typed
// from the keyboard.

#include "../KeyboardInput.h"
#include "app/shell/FieldBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace ginrei::app;
using namespace Qt::StringLiterals;

class FieldBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void textBoxStopsAtFieldWidth_data();
    void textBoxStopsAtFieldWidth();
    void numberBoxTakesFullWidthForms_data();
    void numberBoxTakesFullWidthForms();
    void pasteLongerThanFieldIsRefusedWhole();
};

void FieldBoxesTest::textBoxStopsAtFieldWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("single bytes stop at the width") << 6 << u"20010203"_s << u"200102"_s;
    QTest::newRow("double-byte characters count two") << 6 << u"長野県庁"_s << u"長野県"_s;
    // The odd byte left over takes a single-byte character, not half of a
    // double-byte one.
    QTest::newRow("an odd byte takes a single-byte character") << 5 << u"長野県a"_s << u"長野a"_s;
    QTest::newRow("half-width katakana is one byte") << 4 << u"ｽｷｰ部"_s << u"ｽｷｰ"_s;
    // The wave dash of Linux input methods is cp932's full-width tilde.
    QTest::newRow("the input method's wave dash is double-byte") << 3 << u"1〜2"_s << u"1〜"_s;
    QTest::newRow("a character cp932 lacks counts two")
        << 3 << u"a\U0001F600b"_s << u"a\U0001F600"_s;
}

void FieldBoxesTest::textBoxStopsAtFieldWidth() {
    QFETCH(int, width);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QWidget screen;
    QLineEdit* box = fieldBox(&screen, width);
    screen.show();
    box->setFocus();
    ginrei::test::typeText(box, typed);
    QCOMPARE(box->text(), kept);
    QVERIFY(fieldBytes(box->text()) <= width);
}

void FieldBoxesTest::numberBoxTakesFullWidthForms_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<double>("maximum");
    QTest::newRow("F value in full-width digits")
        << 4 << int(NumberForm::Whole) << u"１０１０"_s << u"1010"_s << 0.0;
    QTest::newRow("full-width digits count one byte")
        << 2 << int(NumberForm::Whole) << u"１２３"_s << u"12"_s << 0.0;
    QTest::newRow("letters are refused")
        << 4 << int(NumberForm::Whole) << u"1a2ｂ"_s << u"12"_s << 0.0;
    QTest::newRow("sign and point of a signed decimal")
        << 6 << int(NumberForm::SignedDecimal) << u"－１２．５"_s << u"-12.5"_s << 0.0;
    QTest::newRow("a whole number takes no sign or point")
        << 6 << int(NumberForm::Whole) << u"-1.5"_s << u"15"_s << 0.0;
    QTest::newRow("one point only")
        << 6 << int(NumberForm::Decimal) << u"1.2.3"_s << u"1.23"_s << 0.0;
    QTest::newRow("the sign only in front")
        << 6 << int(NumberForm::Signed) << u"1-2"_s << u"12"_s << 0.0;
    // A 16-bit field holds 32767: a fifth digit that would pass it is
    // refused rather than stored as another number.
    QTest::newRow("a 16-bit field stops at 32767")
        << 5 << int(NumberForm::Signed) << u"40000"_s << u"4000"_s << Int16Maximum;
    QTest::newRow("a 16-bit field takes 32767")
        << 6 << int(NumberForm::Signed) << u"－32767"_s << u"-32767"_s << Int16Maximum;
}

void FieldBoxesTest::numberBoxTakesFullWidthForms() {
    QFETCH(int, width);
    QFETCH(int, form);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(double, maximum);
    QWidget screen;
    QLineEdit* box = numberBox(&screen, width, NumberForm(form));
    limitToNumber(box, width, NumberForm(form), maximum);
    screen.show();
    box->setFocus();
    ginrei::test::typeText(box, typed);
    QCOMPARE(box->text(), kept);
}

void FieldBoxesTest::pasteLongerThanFieldIsRefusedWhole() {
    // A pasted text that does not fit is not cut at some point the user
    // never sees: the box keeps what it had.
    QWidget screen;
    QLineEdit* box = fieldBox(&screen, 8);
    screen.show();
    box->setFocus();
    QTest::keyClicks(box, u"ab"_s);
    box->insert(u"長野県白馬村"_s);
    QCOMPARE(box->text(), u"ab"_s);
    box->insert(u"白馬村"_s);
    QCOMPARE(box->text(), u"ab白馬村"_s);
}

QTEST_MAIN(FieldBoxesTest)
#include "tst_field_boxes.moc"
