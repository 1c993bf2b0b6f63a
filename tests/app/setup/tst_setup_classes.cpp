// The two class setup screens: what they show and the records they write.

#include "../KeyboardInput.h"
#include "../shell/ShellHarness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ginrei;
using namespace ginrei::test;
using app::ScreenId;

namespace {

// kurasu.dat with a different spare text in every record, so that the
// screens' handling of the spare field shows.
QByteArray classesWithSpares(const QStringList& names) {
    // Builds ten records, k from 1 to 10, each a 32-wide spare field holding "spareK" followed by
    // a 32-wide name field. names.value returns an empty string past the end of the list, so with
    // two names records 1 and 2 are named and records 3 to 10 are blank.
    QByteArray all;
    for (int k = 1; k <= 10; ++k) {
        all += sjis(QStringLiteral("spare%1").arg(k).toUtf8().constData(), 32) +
               sjis(names.value(k - 1).toUtf8().constData(), 32);
    }
    return all;
}

// Widget object names on these screens are a base name, an underscore and a row index counted from
// 0, so row("部名", 2) gives "部名_2", the third row.
QString row(const char* name, int k) {
    return QString::fromUtf8(name) + u'_' + QString::number(k);
}

}  // namespace

// Each slot builds its own ShellHarness, so no files or session state carry over from one slot to
// the next.
class SetupClassesTest : public QObject {
    Q_OBJECT

private slots:
    void normalClassesWriteAllTenRecords();
    void normalBackWritesNothing();
    void rangeClassesWriteBothFiles();
    void rangeBackWritesNothing();
    void rangeRowTypedByKeysIsStoredAsShown();
};

void SetupClassesTest::normalClassesWriteAllTenRecords() {
    ShellHarness h;
    h.event.write(QStringLiteral("kurasu.dat"),
                  classesWithSpares({QStringLiteral("旧一般"), QStringLiteral("旧少年")}));
    // kurasu.dat is written before the folder is opened and the screens are shown, so the class
    // screen finds it when it opens.
    h.openFolder();
    h.show(ScreenId::Settings);
    // クラス_1 is chosen on the settings screen before クラスボタン is clicked; with the first-opening
    // choice クラス_0 the button is disabled.
    QVERIFY(h.click(QStringLiteral("クラス_1")));
    QVERIFY(h.click(QStringLiteral("クラスボタン")));
    QCOMPARE(h.window->windowTitle(), QStringLiteral("           通常クラス設定画面"));
    QCOMPARE(h.find<QLineEdit>(row("部名", 0))->text(), QStringLiteral("旧一般"));
    // Row index 2 is blank because the file was given only two names.
    QCOMPARE(h.find<QLineEdit>(row("部名", 2))->text(), QString());
    // The NO labels number rows from 1, so row index 9 shows 10.
    QCOMPARE(h.find<QLabel>(row("NO", 9))->text(), QStringLiteral("10"));

    // Rows 1, 2 and 4 named, row 3 blank.
    const QStringList names = {QStringLiteral("一般男子"), QStringLiteral("一般女子"), QString(),
                               QStringLiteral("少年")};
    // All ten rows are set; names.value(k) is empty from index 4 on, so rows 5 to 10 are cleared
    // as well as row 3.
    for (int k = 0; k < 10; ++k) h.find<QLineEdit>(row("部名", k))->setText(names.value(k));
    // Command1_0 saves and returns to the settings screen; Command1_1, used in the back tests,
    // returns without writing.
    QVERIFY(h.click(QStringLiteral("Command1_0")));

    QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
    // Every record is written; each takes the spare text of record 10, the
    // record read last.
    QByteArray expected;
    for (int k = 0; k < 10; ++k) {
        expected += sjis("spare10", 32) + sjis(names.value(k).toUtf8().constData(), 32);
    }
    QCOMPARE(h.event.read(QStringLiteral("kurasu.dat")), expected);
    // The save leaves classCount at 3, the number of named rows, while the table rebuilt below
    // counts only 2 because the rows after the blank row 3 are not reached.
    QCOMPARE(h.session.classes.classCount, 3);
    // The class table stops at the first blank name.
    h.session.settings.classOption = 1;
    // buildClassTable rebuilds the count from the stored records, here with classOption set to 1.
    store::buildClassTable(h.session);
    QCOMPARE(h.session.classes.classCount, 2);
}

void SetupClassesTest::normalBackWritesNothing() {
    ShellHarness h;
    h.event.write(QStringLiteral("kurasu.dat"), classesWithSpares({QStringLiteral("一般")}));
    h.openFolder();
    // classCount is set to 4 beforehand so the check below shows that back resets it to 0 rather
    // than leaving it alone.
    h.session.classes.classCount = 4;
    h.show(ScreenId::Settings);
    QVERIFY(h.click(QStringLiteral("クラス_1")));
    QVERIFY(h.click(QStringLiteral("クラスボタン")));
    // The snapshot is taken after the class screen opened, so any difference afterwards could only
    // come from the back button.
    const auto before = h.snapshot();
    h.find<QLineEdit>(row("部名", 0))->setText(QStringLiteral("変更"));
    QVERIFY(h.click(QStringLiteral("Command1_1")));
    QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
    QCOMPARE(h.snapshot(), before);
    QCOMPARE(h.session.classes.classCount, 0);
}

void SetupClassesTest::rangeClassesWriteBothFiles() {
    ShellHarness h;
    h.event.write(QStringLiteral("kurasu.dat"), classesWithSpares({QStringLiteral("成年男子")}));
    // zkurasu.dat names another class name: the screen shows kurasu.dat's.
    h.event.write(QStringLiteral("zkurasu.dat"),
                  sjis("古い名前", 20) + sjis("男", 4) + le16(1) + le16(50));
    // zkurasu.dat records are 28 bytes: a 20-wide name, a 4-wide sex field and two 16-bit numbers,
    // here 1 and 50.
    h.openFolder();
    h.show(ScreenId::Settings);
    QVERIFY(h.click(QStringLiteral("クラス_2")));
    QVERIFY(h.click(QStringLiteral("クラスボタン")));
    QCOMPARE(h.window->windowTitle(), QStringLiteral("　　　　　　　　　ゼッケン指定のクラス設定"));
    QCOMPARE(h.find<QLineEdit>(row("クラス名", 0))->text(), QStringLiteral("成年男子"));
    QCOMPARE(h.find<QComboBox>(row("性別コンボ", 0))->currentText(), QStringLiteral("男"));
    // The sex combo offers exactly two entries.
    QCOMPARE(h.find<QComboBox>(row("性別コンボ", 0))->count(), 2);
    QCOMPARE(h.find<QLineEdit>(row("スタートNO", 0))->text(), QStringLiteral("1"));
    QCOMPARE(h.find<QLineEdit>(row("フィニッシュNO", 0))->text(), QStringLiteral("50"));

    // A name of 25 bytes, and a range given backwards: stored as typed.
    const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    h.find<QLineEdit>(row("クラス名", 1))->setText(longName);
    h.find<QComboBox>(row("性別コンボ", 1))->setCurrentText(QStringLiteral("女"));
    h.find<QLineEdit>(row("スタートNO", 1))->setText(QStringLiteral("21"));
    // "10.5" for the finish number is stored as 10, and a start of 21 above a finish of 10 is not
    // rejected.
    h.find<QLineEdit>(row("フィニッシュNO", 1))->setText(QStringLiteral("10.5"));
    QVERIFY(h.click(QStringLiteral("Command1_0")));

    QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
    // In zkurasu.dat the 25-byte name keeps only its first 20 bytes, while kurasu.dat's 32-wide
    // field holds it whole.
    QByteArray ranges = sjis("成年男子", 20) + sjis("男", 4) + le16(1) + le16(50) +
                        sjis("ABCDEFGHIJKLMNOPQRST", 20) + sjis("女", 4) + le16(21) + le16(10);
    QByteArray classes = sjis("spare10", 32) + sjis("成年男子", 32) + sjis("spare10", 32) +
                         sjis("ABCDEFGHIJKLMNOPQRSTUVWXY", 32);
    // Untouched rows 3 to 10 are still written: 24 spaces and two zeros in zkurasu.dat, and
    // spare10 with 32 spaces in kurasu.dat.
    for (int k = 3; k <= 10; ++k) {
        ranges += QByteArray(24, ' ') + le16(0) + le16(0);
        classes += sjis("spare10", 32) + QByteArray(32, ' ');
    }
    QCOMPARE(h.event.read(QStringLiteral("zkurasu.dat")), ranges);
    QCOMPARE(h.event.read(QStringLiteral("kurasu.dat")), classes);
    // Two rows carry names, so classCount becomes 2.
    QCOMPARE(h.session.classes.classCount, 2);
}

void SetupClassesTest::rangeBackWritesNothing() {
    ShellHarness h;
    h.openFolder();
    // No class files are written first, and classCount starts at 2, so the check below shows that
    // back resets it to 0.
    h.session.classes.classCount = 2;
    h.show(ScreenId::Settings);
    QVERIFY(h.click(QStringLiteral("クラス_2")));
    QVERIFY(h.click(QStringLiteral("クラスボタン")));
    const auto before = h.snapshot();
    h.find<QLineEdit>(row("クラス名", 0))->setText(QStringLiteral("変更"));
    QVERIFY(h.click(QStringLiteral("Command1_1")));
    QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
    QCOMPARE(h.snapshot(), before);
    QCOMPARE(h.session.classes.classCount, 0);
}

void SetupClassesTest::rangeRowTypedByKeysIsStoredAsShown() {
    ShellHarness h;
    h.openFolder();
    h.show(ScreenId::Settings);
    QVERIFY(h.click(QStringLiteral("クラス_2")));
    QVERIFY(h.click(QStringLiteral("クラスボタン")));
    // Each field is cleared by selecting all and pressing Delete before typeText enters the new
    // text as key input.
    const auto type = [&h](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        typeText(box, text);
    };
    // The name stops at its 20 bytes, the sex at 4; registration numbers
    // typed in full-width digits are numbers.
    type(h.find<QLineEdit>(row("クラス名", 0)), QStringLiteral("ジュニア男子高校生の部"));
    // The sex combo is editable: its line edit takes the typed "男子生徒", and only "男子", 4 bytes,
    // reaches the file.
    type(h.find<QComboBox>(row("性別コンボ", 0))->lineEdit(), QStringLiteral("男子生徒"));
    type(h.find<QLineEdit>(row("スタートNO", 0)), QStringLiteral("１"));
    type(h.find<QLineEdit>(row("フィニッシュNO", 0)), QStringLiteral("２５"));
    // Ten full-width characters take 2 bytes each in Shift_JIS, so the box holds exactly 20 bytes.
    QCOMPARE(h.find<QLineEdit>(row("クラス名", 0))->text(), QStringLiteral("ジュニア男子高校生の"));
    // The save is triggered by Return on the focused button rather than h.click, and h.flush runs
    // before the screen is checked.
    auto* execute = h.find<QPushButton>(QStringLiteral("Command1_0"));
    execute->setFocus();
    QTest::keyClick(execute, Qt::Key_Return);
    h.flush();
    QCOMPARE(h.currentName(), QStringLiteral("基本設定画面"));
    // left(28) is the first zkurasu.dat record: 20 + 4 + 2 + 2 bytes.
    QCOMPARE(h.event.read(QStringLiteral("zkurasu.dat")).left(28),
             sjis("ジュニア男子高校生の", 20) + sjis("男子", 4) + le16(1) + le16(25));
}

QTEST_MAIN(SetupClassesTest)
#include "tst_setup_classes.moc"
