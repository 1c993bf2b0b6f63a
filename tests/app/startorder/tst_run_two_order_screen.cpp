#include "../competitors/CompetitorFixture.h"
#include "EventRecords.h"
#include "ProgramRun.h"
#include "app/print/PrintChoices.h"
#include "app/startorder/RunTwoOrderScreen.h"
#include "core/shell/Menus.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ginrei;
using test::ScreenFixture;

namespace {

// An event between the runs: the official came from the run-1 menu.
struct Event : ScreenFixture {
    // classNames empty: no classes; otherwise classes 1..n with those names.
    explicit Event(const QStringList& classNames = {}) {
        session.settings.classOption = classNames.isEmpty() ? 0 : 1;
        for (int k = 1; k <= classNames.size(); ++k) {
            store::ClassRecord c;
            c.className = classNames[k - 1];
            session.folder.saveClass(k, c);
        }
        session.menuMode = Phase::Run1;
        // Printed lists go into PDFs of a folder of the test's own.
        printChoices->printerName = app::pdfPrinterName();
        printChoices->pdfFolder = pdfDir.path();
    }

    test::TempFolder pdfDir;
    std::shared_ptr<app::PrintChoices> printChoices = app::makePrintChoices();

    // A competitor under his bib with a run-1 time in hundredths (0: none)
    // and a run-1 status.
    void runner(int bib, int hundredths, int status = 0, int classNo = 0) {
        test::enterCompetitor(session.folder, bib, QString::number(classNo));
        const QByteArray time = hundredths == 0
                                    ? QByteArray()
                                    : QStringLiteral("%1%2.%3 ")
                                          .arg(hundredths / 6000)
                                          .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(hundredths % 100, 2, 10, QLatin1Char('0'))
                                          .toLatin1();
        test::saveRace(session.folder, bib, time.constData(), status, "", 0,
                       status == 3 ? "12" : "");
    }
    // Bibs first..first+n-1 finishing in bib order.
    void finishers(int first, int n, int classNo = 0) {
        for (int bib = first; bib < first + n; ++bib) runner(bib, 6000 + 10 * bib, 0, classNo);
    }

    int status1(int bib) { return session.folder.loadRace(bib).status1(); }
    std::vector<int> runTwoBibs() const {
        std::vector<int> bibs;
        for (const auto& s : printChoices->report.runTwo.runTwoSequence) bibs.push_back(s.bib);
        return bibs;
    }
    QMap<QString, QByteArray> snapshot() const {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            files.insert(name, dir.read(name));
        return files;
    }
};

// The screen made as the program makes it, sharing the event's print
// choices.
app::ScreenRegistry registryFor(Event& event) {
    app::ScreenRegistry registry;
    app::registerStartOrderScreens(registry, event.printChoices);
    return registry;
}

struct Screen : test::FixtureScreen {
    explicit Screen(Event& event)
        : FixtureScreen(event, registryFor(event), app::ScreenId::SecondRunOrder) {
        widget->show();
        if (!QTest::qWaitForWindowActive(widget.get()))
            qFatal("the screen did not become active");
    }
    QString text(const QString& name) const {
        if (auto* l = widget->findChild<QLabel*>(name))
            return l->text();
        return get<QLineEdit>(name)->text();
    }
    bool visible(const QString& name) const { return get(name)->isVisible(); }
    QCheckBox* check(const QString& name) const { return get<QCheckBox>(name); }
    QRadioButton* classButton(int i) const {
        return get<QRadioButton>(QStringLiteral("クラス選択ボタン_%1").arg(i));
    }
    QPushButton* button(int i) const {
        return get<QPushButton>(QStringLiteral("選択ボタン_%1").arg(i));
    }
    app::RunTwoOrderScreen* screen() const {
        return static_cast<app::RunTwoOrderScreen*>(widget.get());
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    QString focusName() const { return focus() ? focus()->objectName() : QString(); }
    void key(Qt::Key k) const { QTest::keyClick(focus(), k); }
    // Types each character as a key with that text, full-width ones too.
    void type(const QString& s) const {
        for (QChar c : s) {
            QTest::sendKeyEvent(QTest::Press, focus(), Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, focus(), Qt::Key_unknown, QString(c), {});
        }
    }
    // Tabs on to the control `name`, as a keyboard user gets there.
    void tabTo(const QString& name) const {
        for (int i = 0; i < 30 && focusName() != name; ++i) key(Qt::Key_Tab);
        if (focusName() != name)
            qFatal("Tab never reaches %s", qPrintable(name));
    }
};

const QString Done = QStringLiteral("２本目スタートリストの設定が完了しました。");

// The running number and bib of each row of a start list PDF, in the order
// printed.
QList<QPair<int, int>> printedRows(const QString& pdf) {
    const test::ProgramRun r = test::runProgram(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    static const QRegularExpression row(QStringLiteral(R"(^\s*(\d+)\s+(\d+)\s+\S)"));
    QList<QPair<int, int>> rows;
    for (const QString& line : r.out.split(u'\n')) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            rows.append({m.captured(1).toInt(), m.captured(2).toInt()});
    }
    return rows;
}

// The PDF the only message says was written.
QString writtenPdf(const QStringList& messages) {
    static const QRegularExpression written(
        QStringLiteral("^PDFファイル「(.*)」に書き出しました。$"));
    const QRegularExpressionMatch m =
        messages.size() == 1 ? written.match(messages[0]) : QRegularExpressionMatch();
    if (!m.hasMatch())
        qFatal("no PDF written: %s", qPrintable(messages.join(u'|')));
    return m.captured(1);
}

QList<QPair<int, int>> numbered(std::initializer_list<int> bibs) {
    QList<QPair<int, int>> rows;
    for (int bib : bibs) rows.append({static_cast<int>(rows.size()) + 1, bib});
    return rows;
}

}  // namespace

class RunTwoOrderScreenTest : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheListsFiguresAndTheStoredParameters();
    void buildByKeyboardAlone();
    void refusals_data();
    void refusals();
    void sameOrderCutsNoOneAndTheMenuModeComesBack();
    void builtOrderIsPrintedThenThePassingTable();
    void wholeFieldThenAClassMustBeChosen();
};

void RunTwoOrderScreenTest::openingShowsTheListsFiguresAndTheStoredParameters() {
    Event f({QStringLiteral("男子"), QStringLiteral("女子  ")});
    f.finishers(1, 6, 1);
    f.runner(7, 0, 1, 1);     // DS
    f.runner(8, 6500, 3, 1);  // DQ
    f.finishers(11, 3, 2);
    f.runner(20, 6400, 0, 3);  // a class outside the table: only in the field
    f.session.folder.saveCutParameters(1, 4, 2);
    f.session.folder.saveCutParameters(2, 3, 0);
    // A longer list from before: its tail is no part of the first-run order.
    f.session.folder.saveRankEntries(store::EventFolder::RankList::Run1Class, 1,
                                     QList<store::RankEntryRecord>(20, {1, 999}));
    Screen s(f);

    QCOMPARE(s.widget->windowTitle(), QStringLiteral("２本目スタート順オプション"));
    QCOMPARE(s.classButton(0)->text(), QStringLiteral("男子"));
    QCOMPARE(s.classButton(1)->text(), QStringLiteral("女子"));
    QVERIFY(s.classButton(1)->isVisible());
    QVERIFY(!s.classButton(2)->isVisible());
    QCOMPARE(s.text(QStringLiteral("数")), QStringLiteral("12"));
    QCOMPARE(s.text(QStringLiteral("棄権数")), QStringLiteral("2"));
    QCOMPARE(s.text(QStringLiteral("人数枠")), QStringLiteral("10"));
    // Class 1 is selected: its figures and its parameters.
    QVERIFY(s.classButton(0)->isChecked());
    QCOMPARE(s.get<QGroupBox>(QStringLiteral("フレームクラス"))->title(), QStringLiteral("男子"));
    QCOMPARE(s.get<QGroupBox>(QStringLiteral("フレーム2"))->title(),
             QStringLiteral("２本目（男子）"));
    QCOMPARE(s.text(QStringLiteral("数クラス")), QStringLiteral("8"));
    QCOMPARE(s.text(QStringLiteral("棄権クラス")), QStringLiteral("2"));
    QCOMPARE(s.text(QStringLiteral("OKクラス")), QStringLiteral("6"));
    QCOMPARE(s.text(QStringLiteral("制限")), QStringLiteral("4"));
    QCOMPARE(s.text(QStringLiteral("逆数")), QStringLiteral("2"));
    QVERIFY(!s.visible(QStringLiteral("無クラス枠")));
    QVERIFY(f.messenger.messages.isEmpty());

    // The per-class first-run order was written for the reports, and the
    // class ranking table holds it.
    const auto entry = [&](int k) {
        const auto e = f.session.folder.loadRankEntry(store::EventFolder::RankList::Run1Class, k);
        return std::pair<int, int>(e.entryClass, e.entryBib);
    };
    QCOMPARE(entry(1), std::pair(1, 1));
    QCOMPARE(entry(7), std::pair(1, 7));  // DS, then DQ
    QCOMPARE(entry(8), std::pair(1, 8));
    QCOMPARE(entry(9), std::pair(2, 11));
    QCOMPARE(entry(12), std::pair(1, 999));  // the old tail stays
    QCOMPARE(s.screen()->runOneRanking().classRankCount[2], 3);
    QCOMPARE(int(s.screen()->runOneRanking().classRankTable[2][1]), 11);

    // Down arrow on the class options selects the next class.
    QCOMPARE(s.focus(), s.classButton(0));
    s.key(Qt::Key_Down);
    QVERIFY(s.classButton(1)->isChecked());
    QCOMPARE(s.text(QStringLiteral("数クラス")), QStringLiteral("3"));
    QCOMPARE(s.text(QStringLiteral("OKクラス")), QStringLiteral("3"));
    QCOMPARE(s.text(QStringLiteral("制限")), QStringLiteral("3"));
    QCOMPARE(s.text(QStringLiteral("逆数")), QString());  // 0 shows as empty

    // 再設定 empties the boxes and stores nothing.
    const auto before = f.snapshot();
    s.tabTo(QStringLiteral("選択ボタン_0"));
    s.key(Qt::Key_Space);
    QCOMPARE(s.text(QStringLiteral("制限")), QString());
    QCOMPARE(f.snapshot(), before);
}

void RunTwoOrderScreenTest::buildByKeyboardAlone() {
    Event f;
    f.finishers(1, 10);
    Screen s(f);
    QCOMPARE(s.focusName(), QStringLiteral("クラス選択ボタン_0"));
    // Tab walks the form; boxes hidden for the whole field are skipped.
    const QStringList order = {
        QStringLiteral("制限"),
        QStringLiteral("逆数"),
        QStringLiteral("ヘッダーチェック"),
        QStringLiteral("同順チェックボタン"),
        QStringLiteral("クラス有無チェックボタン"),
        QStringLiteral("印刷チェック"),
        QStringLiteral("選択ボタン_0"),
        QStringLiteral("選択ボタン_1"),
        QStringLiteral("選択ボタン_2"),
    };
    for (const QString& name : order) {
        s.key(Qt::Key_Tab);
        QCOMPARE(s.focusName(), name);
    }

    s.tabTo(QStringLiteral("制限"));
    s.type(QStringLiteral("８"));  // full-width digits are numbers
    QCOMPARE(s.text(QStringLiteral("制限")), QStringLiteral("8"));
    s.key(Qt::Key_Return);  // Enter moves on
    QCOMPARE(s.focusName(), QStringLiteral("逆数"));
    s.type(QStringLiteral("3x456"));  // letters do not go in, nor a fourth digit
    QCOMPARE(s.text(QStringLiteral("逆数")), QStringLiteral("345"));
    s.key(Qt::Key_Backspace);
    s.key(Qt::Key_Backspace);
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Space);

    QCOMPARE(f.messenger.take(), QStringList{Done});
    QCOMPARE(f.runTwoBibs(), (std::vector<int>{3, 2, 1, 4, 5, 6, 7, 8}));
    QCOMPARE(f.printChoices->report.runTwo.cutCount, 2);
    QCOMPARE(f.status1(9), 99);
    QCOMPARE(f.status1(8), 0);
    QCOMPARE(f.session.folder.loadCutParameters(1).startLimit, 8);
    QCOMPARE(f.session.folder.loadCutParameters(1).reverseCount, 3);
    QCOMPARE(f.session.folder.loadProgress().secondRunState, 1);
    QCOMPARE(f.session.menuMode, Phase::Run1);
    // The figures follow the list just built.
    QCOMPARE(s.text(QStringLiteral("人数枠")), QStringLiteral("10"));

    // A rebuild with every finisher admitted returns the cut ones.
    s.tabTo(QStringLiteral("制限"));
    s.type(QStringLiteral("10"));
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Return);
    QCOMPARE(f.messenger.take(), QStringList{Done});
    QCOMPARE(f.status1(9), 0);
    QCOMPARE(f.printChoices->report.runTwo.admittedCount(), 10);

    s.tabTo(QStringLiteral("選択ボタン_2"));
    s.key(Qt::Key_Return);
    QCOMPARE(f.navigator.shown, QList<app::ScreenId>{app::ScreenId::Run1Menu});
    QCOMPARE(f.session.menuMode, Phase::Run1);
    QVERIFY(!f.printChoices->report.runTwo.sameOrderAsRunOne);
}

void RunTwoOrderScreenTest::refusals_data() {
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("reverse");
    QTest::addColumn<bool>("unprocessed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("emptied");  // the box emptied and focused
    QTest::newRow("empty limit") << ""
                                 << "" << false << QStringLiteral("制限の人数確認をしてください。")
                                 << "制限";
    QTest::newRow("reverse above the limit")
        << "5"
        << "6" << false << QStringLiteral("逆数の人数確認をしてください。") << "逆数";
    QTest::newRow("unprocessed competitor")
        << "5"
        << "2" << true << QStringLiteral(" NO.  12の選手のﾃﾞｰﾀｰは未処理です。") << "";
}

void RunTwoOrderScreenTest::refusals() {
    QFETCH(QString, limit);
    QFETCH(QString, reverse);
    QFETCH(bool, unprocessed);
    QFETCH(QString, message);
    QFETCH(QString, emptied);
    Event f;
    f.finishers(1, 10);
    if (unprocessed)
        f.runner(12, 0);
    Screen s(f);
    const auto before = f.snapshot();
    s.get<QLineEdit>(QStringLiteral("制限"))->setText(limit);
    s.get<QLineEdit>(QStringLiteral("逆数"))->setText(reverse);
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Space);

    QCOMPARE(f.messenger.take(), QStringList{message});
    QCOMPARE(f.snapshot(), before);
    QVERIFY(f.printChoices->report.runTwo.runTwoSequence.empty());
    QCOMPARE(f.session.menuMode, Phase::Run1);
    if (emptied.isEmpty()) {
        QCOMPARE(s.text(QStringLiteral("制限")), limit);
    } else {
        QCOMPARE(s.text(emptied), QString());
        QCOMPARE(s.focusName(), emptied);
    }
    if (emptied == u"逆数")
        QCOMPARE(s.text(QStringLiteral("制限")), limit);
}

void RunTwoOrderScreenTest::sameOrderCutsNoOneAndTheMenuModeComesBack() {
    Event f;
    for (int bib = 1; bib <= 6; ++bib) f.runner(bib, 7000 - 10 * bib);  // bib 6 fastest
    f.runner(7, 0, 2);                                                  // DF
    Screen s(f);
    s.get<QLineEdit>(QStringLiteral("制限"))->setText(QStringLiteral("2"));
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Space);
    QCOMPARE(f.messenger.take(), QStringList{Done});
    QCOMPARE(f.status1(1), 99);

    // Ticked, the numbers are not used: the limit box is hidden and emptied
    // here, and still nobody is cut.
    s.get<QLineEdit>(QStringLiteral("制限"))->clear();
    s.tabTo(QStringLiteral("同順チェックボタン"));
    s.key(Qt::Key_Space);
    QVERIFY(s.check(QStringLiteral("同順チェックボタン"))->isChecked());
    QVERIFY(!s.visible(QStringLiteral("フレーム2")));
    QVERIFY(!s.visible(QStringLiteral("選択ボタン_0")));
    QCOMPARE(s.button(1)->text(), QStringLiteral("印刷"));
    QVERIFY(s.check(QStringLiteral("印刷チェック"))->isChecked());
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Return);

    // The same-order list is printed: everyone who ran, in bib order; the
    // passing-record table screen follows it.
    const QString pdf = writtenPdf(f.messenger.take());
    QCOMPARE(printedRows(pdf), numbered({1, 2, 3, 4, 5, 6}));
    QVERIFY(s.screen()->passingTable() && s.screen()->passingTable()->isVisible());
    QCOMPARE(f.runTwoBibs(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int bib = 1; bib <= 6; ++bib) QCOMPARE(f.status1(bib), 0);
    QCOMPARE(f.status1(7), 2);
    QVERIFY(f.printChoices->report.runTwo.sameOrderAsRunOne);
    QCOMPARE(f.session.menuMode, Phase::Run2InRun1Order);

    // 戻る: the run-1 menu again, in its own phase; the same order is kept
    // by sameOrderAsRunOne.
    s.tabTo(QStringLiteral("選択ボタン_2"));
    s.key(Qt::Key_Return);
    QCOMPARE(f.navigator.shown, QList<app::ScreenId>{app::ScreenId::Run1Menu});
    QCOMPARE(f.session.menuMode, Phase::Run1);
    QVERIFY(f.printChoices->report.runTwo.sameOrderAsRunOne);

    // Unticked, the screen is as before.
    s.tabTo(QStringLiteral("同順チェックボタン"));
    s.key(Qt::Key_Space);
    QVERIFY(s.visible(QStringLiteral("フレーム2")));
    QVERIFY(s.visible(QStringLiteral("選択ボタン_0")));
    QCOMPARE(s.button(1)->text(), QStringLiteral("ｿｰﾄ"));
    QVERIFY(!s.check(QStringLiteral("印刷チェック"))->isChecked());
}

void RunTwoOrderScreenTest::builtOrderIsPrintedThenThePassingTable() {
    Event f({QStringLiteral("A"), QStringLiteral("B")});
    f.finishers(1, 10, 1);  // bib 1 fastest
    f.finishers(11, 3, 2);
    Screen s(f);
    s.tabTo(QStringLiteral("制限"));
    s.type(QStringLiteral("8"));
    s.tabTo(QStringLiteral("逆数"));
    s.type(QStringLiteral("３"));
    s.tabTo(QStringLiteral("ヘッダーチェック"));
    s.key(Qt::Key_Space);
    s.tabTo(QStringLiteral("印刷チェック"));
    s.key(Qt::Key_Space);
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Return);

    // The list follows the built order of class A (no one of class B), and
    // nothing says the print is missing.
    const QString list = writtenPdf(f.messenger.take());
    QVERIFY2(list.contains(QStringLiteral("スタートリスト")), qPrintable(list));
    QCOMPARE(printedRows(list), numbered({3, 2, 1, 4, 5, 6, 7, 8}));
    QCOMPARE(f.printChoices->report.currentClass, 1);

    // The passing-record table screen is open over it and prints the same
    // bibs.
    QPointer<app::PassingTableScreen> passing = s.screen()->passingTable();
    QVERIFY(passing && passing->isVisible());
    QCOMPARE(passing->objectName(), QStringLiteral("通過記録表作成画面"));
    auto* printButton = passing->findChild<QPushButton*>(QStringLiteral("印刷ボタン"));
    printButton->setFocus();
    QTest::keyClick(printButton, Qt::Key_Space);
    const QStringList said = f.messenger.take();
    QCOMPARE(said.size(), 2);
    QCOMPARE(said[1], QStringLiteral("通過記録表の印刷が終了しました。"));
    const QString table = writtenPdf({said[0]});
    const test::ProgramRun text =
        test::runProgram(QStringLiteral("pdftotext"), {table, QStringLiteral("-")});
    QStringList bibs;
    for (const QString& word : text.out.split(QRegularExpression(QStringLiteral("\\s+"))))
        if (!word.isEmpty() && word.toInt() > 0 && word == QString::number(word.toInt()))
            bibs << word;
    QCOMPARE(bibs.join(u' '), QStringLiteral("3 2 1 4 5 6 7 8"));

    // A second print replaces the table screen; one closed by its 戻る is
    // gone and no longer counted as open.
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Return);
    writtenPdf(f.messenger.take());
    QPointer<app::PassingTableScreen> second = s.screen()->passingTable();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second && !passing);
    second->findChild<QPushButton*>(QStringLiteral("戻るボタン"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);
    QVERIFY(!s.screen()->passingTable());
}

void RunTwoOrderScreenTest::wholeFieldThenAClassMustBeChosen() {
    Event f({QStringLiteral("A"), QStringLiteral("B")});
    f.finishers(1, 4, 1);
    f.finishers(5, 4, 2);
    f.session.folder.saveCutParametersTotal(3, 1);
    f.session.folder.saveCutParameters(2, 2, 0);
    Screen s(f);

    s.tabTo(QStringLiteral("クラス有無チェックボタン"));
    s.key(Qt::Key_Space);
    QVERIFY(s.visible(QStringLiteral("無クラス枠")));
    for (const char16_t* hidden : {u"クラス枠", u"フレームクラス", u"フレーム2"})
        QVERIFY(!s.visible(QString::fromUtf16(hidden)));
    QCOMPARE(s.text(QStringLiteral("クラス無制限")), QStringLiteral("3"));
    QCOMPARE(s.text(QStringLiteral("クラス無逆数")), QStringLiteral("1"));
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Space);
    QCOMPARE(f.messenger.take(), QStringList{Done});
    QCOMPARE(f.runTwoBibs(), (std::vector<int>{1, 2, 3}));
    QVERIFY(f.printChoices->report.runTwo.scope.isWholeField());
    QCOMPARE(f.status1(8), 99);
    QCOMPARE(f.session.folder.loadRankEntry(store::EventFolder::RankList::Total, 5).entryBib, 5);

    // Back to the classes: none is selected after a whole-field build.
    s.tabTo(QStringLiteral("クラス有無チェックボタン"));
    s.key(Qt::Key_Space);
    QVERIFY(s.visible(QStringLiteral("クラス枠")));
    QVERIFY(!s.classButton(0)->isChecked() && !s.classButton(1)->isChecked());
    const auto before = f.snapshot();
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Space);
    QCOMPARE(f.messenger.take(), QStringList{QStringLiteral("クラスの選択をしてください。")});
    QCOMPARE(f.snapshot(), before);

    s.classButton(1)->setFocus();
    s.key(Qt::Key_Space);
    QVERIFY(s.classButton(1)->isChecked());
    QCOMPARE(s.text(QStringLiteral("制限")), QStringLiteral("2"));
    s.tabTo(QStringLiteral("選択ボタン_1"));
    s.key(Qt::Key_Space);
    QCOMPARE(f.messenger.take(), QStringList{Done});
    QCOMPARE(f.runTwoBibs(), (std::vector<int>{5, 6}));
    QCOMPARE(f.status1(8), 99);
    QCOMPARE(f.status1(4), 99);  // class 1 keeps what the whole-field build left
}

QTEST_MAIN(RunTwoOrderScreenTest)
#include "tst_run_two_order_screen.moc"
