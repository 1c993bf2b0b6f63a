// The penalty screen by keyboard alone, opened from both menus that lead to
// it: tabs stepped with Ctrl+Tab, the sheet printed into a PDF, back to the
// menu. With GINREI_SCREENSHOT set, the class tab is also saved as a PNG
// there (for a look at the screen at 1366x768 under xvfb-run).

#include "../shell/ShellHarness.h"
#include "EventRecords.h"
#include "app/print/PrintChoices.h"
#include "core/store/SessionStore.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace ginrei;
using namespace ginrei::test;
using app::ScreenId;

Q_DECLARE_METATYPE(app::ScreenId)

namespace {

// Two classes, giant slalom, F 1010, minimum penalty 15.00. Class 1: bibs
// 1-3 with 10.00, 20.00 and 30.00 points in 1:00.00, 1:01.00 and 1:02.00
// (both runs of a two-run event 0:30.00 + 0:30.00 and so on). Class 2:
// bib 4, not timed.
//   A = B = 10 + 20 + 30 = 60.00
//   C = 100 x 1010 / 6000 = 16.83 (bib 2) + 200 x 1010 / 6000 = 33.67 (bib 3)
//     = 50.50
//   (60.00 + 60.00 - 50.50) / 10 = 6.95, below the minimum: 15.00 adopted
void writeEvent(ShellHarness& h, int runs) {
    h.openFolder();
    Session& s = h.session;
    store::EventFolder& f = s.folder;
    store::EventSettings settings;
    settings.eventName = QStringLiteral("第５回ぎんれいカップ");
    settings.venue = QStringLiteral("ぎんれいスキー場");
    settings.disciplineOption = 3;
    settings.fValueGS = 1010;
    settings.minPenalty = 15.0f;
    settings.classOption = 1;
    settings.runsOption = runs == 2 ? 1 : 0;
    f.saveEventSettings(settings);
    f.savePointsOrScore(0);
    for (int k = 1; k <= 2; ++k) {
        store::ClassRecord c = f.loadClass(k);
        c.className = k == 1 ? QStringLiteral("Ａクラス") : QStringLiteral("Ｂクラス");
        f.saveClass(k, c);
    }
    const char* oneRun[] = {"100.00 ", "101.00 ", "102.00 "};
    const char* halves[] = {"030.00 ", "030.50 ", "031.00 "};
    for (int bib = 1; bib <= 4; ++bib) {
        enterCompetitor(f, bib, bib <= 3 ? QStringLiteral("1") : QStringLiteral("2"));
        store::CompetitorRecord c = f.loadCompetitor(bib);
        c.sajPointsGS = QString::number(bib * 1000);
        f.saveCompetitor(bib, c);
        if (bib <= 3)
            saveRace(f, bib, runs == 2 ? halves[bib - 1] : oneRun[bib - 1], 0,
                     runs == 2 ? halves[bib - 1] : "", 0);
    }
    store::ProgressRecord progress = f.loadProgress();
    progress.timeDataCleared = 1;
    progress.settingsSaved = 1;
    progress.startListRegistered = 1;
    progress.secondRunState = runs == 2 ? 1 : 0;
    f.saveProgress(progress);
    s.settings = f.loadEventSettings();
    store::buildClassTable(s);
    s.eventRuns = runs == 2 ? EventRuns::Two : EventRuns::One;
    s.pointsOrScore = PointsOrScore::RacePoints;
    s.menuMode = runs == 2 ? Phase::Run2 : Phase::OneRun;
}

QWidget* focus() {
    return QApplication::focusWidget();
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(focus(), k, modifiers);
}

// Tabs on to the control `name`, as a keyboard user gets there.
void tabTo(const QString& name) {
    for (int i = 0; i < 40 && (!focus() || focus()->objectName() != name); ++i) key(Qt::Key_Tab);
    if (!focus() || focus()->objectName() != name)
        qFatal("Tab never reaches %s", qPrintable(name));
}

}  // namespace

class PenaltyScreenTest : public QObject {
    Q_OBJECT

private slots:
    void byKeyboardFromBothMenus_data();
    void byKeyboardFromBothMenus();
    void pointsListFromThePrintOptionsScreen();
};

void PenaltyScreenTest::byKeyboardFromBothMenus_data() {
    QTest::addColumn<int>("runs");
    QTest::addColumn<ScreenId>("menu");
    QTest::addColumn<QString>("menuName");
    QTest::newRow("one-run competition menu")
        << 1 << ScreenId::CompetitionMenu << QStringLiteral("競技処理メニュー画面");
    QTest::newRow("run-2 menu") << 2 << ScreenId::Run2Menu
                                << QStringLiteral("競技処理メニュー22画面");
}

void PenaltyScreenTest::byKeyboardFromBothMenus() {
    QFETCH(int, runs);
    QFETCH(ScreenId, menu);
    QFETCH(QString, menuName);

    ShellHarness h(false);
    app::registerPenaltyScreens(h.registry, h.printChoices);
    TempFolder pdfs;
    h.printChoices->printerName = app::pdfPrinterName();
    h.printChoices->pdfFolder = pdfs.path();
    writeEvent(h, runs);

    h.window->resize(1366, 768);
    h.window->show();
    // Without a window manager (xvfb-run) the window must ask for the focus.
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    h.show(menu);
    QCOMPARE(h.currentName(), menuName);
    tabTo(QStringLiteral("競技処理ボタン_4"));
    key(Qt::Key_Space);
    h.flush();
    QCOMPARE(h.currentName(), QStringLiteral("ペナルティー設定画面"));
    QWidget* screen = h.window->current();
    QVERIFY(screen->windowTitle().contains(QStringLiteral("ペナルティー設定画面")));

    auto* tabs = h.find<QTabWidget>(QStringLiteral("タブ"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("表紙"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("ｸﾗｽ2"));
    const auto text = [&](const QString& name) {
        if (auto* box = h.find<QLineEdit>(name))
            return box->text();
        return h.find<QLabel>(name)->text();
    };
    // The cover shows no sums.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(text(QStringLiteral("ポイントtext_0")), QString());
    QVERIFY(focus());

    key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    auto* top = h.find<QTableWidget>(QStringLiteral("グリッド順位_1"));
    QCOMPARE(top->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(top->item(2, 8)->text(), QStringLiteral("33.67"));
    QCOMPARE(top->item(0, 7)->text(), QStringLiteral("10.00"));
    auto* best = h.find<QTableWidget>(QStringLiteral("グリッドベスト"));
    QCOMPARE(best->item(2, 7)->text(), QStringLiteral("3"));
    QCOMPARE(text(QStringLiteral("ポイントtext_0")), QStringLiteral("60.00"));  // A
    QCOMPARE(text(QStringLiteral("ポイントtext_1")), QStringLiteral("50.50"));  // C
    QCOMPARE(text(QStringLiteral("ポイントtext_2")), QStringLiteral("60.00"));  // B
    QCOMPARE(text(QStringLiteral("ポイントABC_3")), QStringLiteral("69.50"));
    QCOMPARE(text(QStringLiteral("ポイントABC_4")), QStringLiteral("6.95"));
    QCOMPARE(text(QStringLiteral("ラベルペナルティー_0")), QStringLiteral("6.95"));
    QCOMPARE(text(QStringLiteral("ラベルペナルティー_1")), QStringLiteral("15.00"));
    QCOMPARE(text(QStringLiteral("ラベルペナルティー_2")), QStringLiteral("15.00"));

    if (const QString dir = qEnvironmentVariable("GINREI_SCREENSHOT"); !dir.isEmpty())
        h.window->grab().save(dir + QStringLiteral("/penalty-%1.png").arg(runs));

    // Class 2 has no finisher: said, and no sums.
    h.messenger.take();
    key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(
        h.messenger.take(),
        QStringList{
            runs == 2 ? QStringLiteral("ポイントの計算がされていません。Ｆ値の確認をしてください。")
                      : QStringLiteral("ベストタイムが設定できません。")});
    QCOMPARE(text(QStringLiteral("ポイントtext_0")), QString());
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), 1);

    // 印刷 by Enter: the sheet of class 1 into the PDF folder.
    h.messenger.take();
    tabTo(QStringLiteral("印刷ボタン"));
    key(Qt::Key_Return);
    const QStringList said = h.messenger.take();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].startsWith(QStringLiteral("PDFファイル")), qPrintable(said.join(u'\n')));
    const QStringList written = QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")});
    QCOMPARE(written.size(), 1);
    QVERIFY(written[0].contains(QStringLiteral("ペナルティーポイント計算表")));

    // 戻る by Space: back to the menu the screen was opened from.
    tabTo(QStringLiteral("戻るボタン"));
    key(Qt::Key_Space);
    h.flush();
    QCOMPARE(h.currentName(), menuName);
}

// The pre-race menu's ﾎﾟｲﾝﾄリスト印刷 opens the print options screen for the
// points list; 印　刷 prints it.
void PenaltyScreenTest::pointsListFromThePrintOptionsScreen() {
    ShellHarness h(false);
    app::registerPrintScreens(h.registry, h.printChoices);
    TempFolder pdfs;
    h.printChoices->printerName = app::pdfPrinterName();
    h.printChoices->pdfFolder = pdfs.path();
    writeEvent(h, 1);
    h.session.menuMode = Phase::PreRaceOneRun;
    h.window->show();
    // Without a window manager (xvfb-run) the window must ask for the focus.
    h.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    app::OpenRequest request;
    request.report = app::ReportKind::PointsList;
    h.window->show(ScreenId::PrintOptions, request);
    h.flush();
    tabTo(QStringLiteral("ボタン_0"));
    key(Qt::Key_Return);
    const QStringList said = h.messenger.take();
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[0].startsWith(QStringLiteral("PDFファイル")), qPrintable(said.join(u'\n')));
    QCOMPARE(said[1], QStringLiteral("ポイント一覧表の印刷が終了しました。"));
    const QStringList written = QDir(pdfs.path()).entryList({QStringLiteral("*.pdf")});
    QCOMPARE(written.size(), 1);
    QVERIFY(written[0].contains(QStringLiteral("競技者ＳＡＪポイント一覧表")));
}

QTEST_MAIN(PenaltyScreenTest)
#include "tst_penalty_screen.moc"
