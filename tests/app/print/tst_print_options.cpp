/*
 * Tests the print options screen through the `PrintScreen` fixture, opened in the menu mode each
 * test names, and calls `app::printReport` directly once. A typical path: pick a printer with
 * button "P" and list "List1", set the PDF folder, pick a class radio button, press `ボタン_0` to
 * print, and then compare the recording messenger's messages and the files written. `ボタン_1`
 * leaves, and the navigator records the menu it went to. In modes 4 and 5 the class conditions
 * grid is edited through the box "Text1"; the test checks the values shown, the records stored in
 * the event folder for the run that mode maps to, and the screen's choices.
 */
#include "PrintScreenFixture.h"
#include "../KeyboardInput.h"
#include "app/print/PassingTableScreen.h"
#include "app/print/PrintChoices.h"
#include "app/print/PrintOptionsScreen.h"
#include "core/reports/StartListReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace ginrei;
using test::ScreenFixture;

using Screen = test::PrintScreen;

class PrintOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void loadsTheClassesAndTheDefaultChoices() {
        ScreenFixture f;
        Screen s(f, 1);
        QVERIFY(s.get<QRadioButton>(QStringLiteral("クラス選択ボタン_1"))->isVisible());
        QCOMPARE(s.get<QRadioButton>(QStringLiteral("クラス選択ボタン_1"))->text(),
                 QStringLiteral("Ｂクラス"));
        QVERIFY(!s.get<QRadioButton>(QStringLiteral("クラス選択ボタン_2"))->isVisible());
        // A reference into the screen's choices, so the font clicks further down are seen through
        // it without reading it again.
        const reports::ListFont& font = s.screen()->choices().report.font;
        QCOMPARE(font.size, 10);
        QCOMPARE(font.name, QStringLiteral("ＭＳ 明朝"));
        QCOMPARE(s.get<QComboBox>(QStringLiteral("部数"))->currentText(), QStringLiteral("1"));
        QVERIFY(!s.get<QPushButton>(QStringLiteral("時間ボタン"))->isVisible());
        QVERIFY(!s.get<QCheckBox>(QStringLiteral("エクセルチェック"))->isEnabled());
        // Opening with a report kind sets the title label; the designated initializer leaves the
        // other fields at their defaults.
        s.screen()->open({.report = app::ReportKind::StartList});
        QCOMPARE(s.get<QLabel>(QStringLiteral("印刷種類"))->text(), QStringLiteral("ｽﾀｰﾄﾘｽﾄ印刷"));
        // Font button `_1` and size button `_2` give the gothic face at 11 points, as checked
        // below.
        test::click(s.widget.get(), QStringLiteral("文字体_1"));
        test::click(s.widget.get(), QStringLiteral("サイズ_2"));
        QCOMPARE(font.name, QStringLiteral("ＭＳ ゴシック"));
        QCOMPARE(font.size, 11);
        // The printer list always offers the PDF.
        s.choosePrinter(app::pdfPrinterName());
        // Once a printer is picked, its name replaces the list, which is hidden.
        QCOMPARE(s.get<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("PDF"));
        QVERIFY(!s.get<QListWidget>(QStringLiteral("List1"))->isVisible());
    }

    // However wide the window, each caption stands beside its box (and the
    // choices of a row beside each other) rather than at the far side.
    void captionsStayBesideTheirBoxesWhenWide() {
        ScreenFixture f;
        Screen s(f, 1);
        // Widened past the fixture's 900 pixels; `processEvents` lets the layout apply the new
        // width before anything is measured.
        s.widget->resize(1366, 700);
        QCoreApplication::processEvents();
        QWidget* screen = s.widget.get();
        // The x position inside the screen, so that widgets with different parents can be
        // compared.
        auto left = [screen](QWidget* w) { return w->mapTo(screen, QPoint(0, 0)).x(); };
        // Where a caption's text ends: a wide label keeps its text at the left.
        auto right = [&](QWidget* w) { return left(w) + w->sizeHint().width(); };
        // Pairs with no buddy link: caption `Label3` beside `Label1`, and the first two choices of
        // the font and size rows.
        const QList<QPair<QWidget*, QWidget*>> neighbours = {
            {s.get<QLabel>(QStringLiteral("Label3")), s.get<QLabel>(QStringLiteral("Label1"))},
            {s.get<QRadioButton>(QStringLiteral("文字体_0")),
             s.get<QRadioButton>(QStringLiteral("文字体_1"))},
            {s.get<QRadioButton>(QStringLiteral("サイズ_0")),
             s.get<QRadioButton>(QStringLiteral("サイズ_1"))},
        };
        // Every visible label with a buddy is added to the fixed pairs.
        QList<QPair<QWidget*, QWidget*>> pairs = neighbours;
        for (QLabel* label : screen->findChildren<QLabel*>())
            if (label->buddy() && label->isVisible())
                pairs.append({label, label->buddy()});
        // The three fixed pairs plus at least two buddy pairs.
        QVERIFY(pairs.size() >= 5);
        for (const auto& [first, second] : pairs) {
            // For example, a caption at x 100 with a hint width of 60 ends at 160; a box at 170
            // gives a gap of 10 and passes, while a box pushed to 900 fails.
            const int gap = left(second) - right(first);
            QVERIFY2(gap >= 0 && gap <= 40,
                     qPrintable(QStringLiteral("%1 … %2: %3 px apart")
                                    .arg(first->objectName(), second->objectName())
                                    .arg(gap)));
        }
    }

    void printsTheClassStartListToPdfAndOpensThePassingTable() {
        ScreenFixture f;
        Screen s(f, 1);
        s.choosePrinter(app::pdfPrinterName());
        test::TempFolder out;
        // Set by hand, so the PDFs go into a temporary folder of the test's own.
        s.get<QLineEdit>(QStringLiteral("PDF保存先"))->setText(out.path());
        test::click(s.widget.get(), QStringLiteral("クラス選択ボタン_1"));
        QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_0")), Qt::LeftButton);

        // The name is built from the event name, the report and the class.
        const QString pdf =
            out.file(QStringLiteral("第５回ぎんれいカップ_スタートリスト_Ｂクラス.pdf"));
        QVERIFY2(QFile::exists(pdf), qPrintable(f.messenger.messages.join(u'\n')));
        QCOMPARE(f.messenger.take(),
                 QStringList{QStringLiteral("PDFファイル「%1」に書き出しました。").arg(pdf)});
        // A successful start-list print opens the passing table screen.
        app::PassingTableScreen* passing = s.screen()->passingTable();
        QVERIFY(passing && passing->isVisible());
        QCOMPARE(passing->objectName(), QStringLiteral("通過記録表作成画面"));

        test::click(passing, QStringLiteral("人数オプション_0"));
        QTest::mouseClick(test::child<QPushButton>(passing, QStringLiteral("印刷ボタン")),
                          Qt::LeftButton);
        const QStringList messages = f.messenger.take();
        // One message for the PDF and one saying the print has finished.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.last(), QStringLiteral("通過記録表の印刷が終了しました。"));
        QVERIFY(QFile::exists(
            out.file(QStringLiteral("第５回ぎんれいカップ_通過記録表_Ｂクラス.pdf"))));

        // Its 戻る closes and deletes it; the print screen no longer holds
        // it, and its own 戻る (which closes an open table) still works.
        QTest::mouseClick(test::child<QPushButton>(passing, QStringLiteral("戻るボタン")),
                          Qt::LeftButton);
        // Runs the pending `deleteLater` at once, so the print screen's pointer to the table is
        // cleared before it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!s.screen()->passingTable());
        QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_1")), Qt::LeftButton);
        // From the pre-race mode (1), leaving goes back to the pre-race menu.
        QCOMPARE(f.navigator.shown.last(), app::ScreenId::PreRaceMenu);
    }

    void aFailedPrintNamesThePrinterAndOffersAPdf() {
        test::TempFolder out;
        app::PrintChoices choices;
        choices.printerName = QStringLiteral("ないプリンター");
        choices.pdfFolder = out.path();
        // Once with No and once with Yes to the PDF that is offered after the print fails.
        for (const bool yes : {false, true}) {
            // A fresh messenger on each pass, so the counts are per pass.
            test::RecordingMessenger messenger;
            messenger.answers = {yes};
            // Counts calls of the draw callback: it is never called after No, and called once for
            // the PDF after Yes.
            int drawn = 0;
            const app::PrintOutcome outcome =
                app::printReport(messenger, choices, QString(), QStringLiteral("a.pdf"),
                                 QStringLiteral("a"), {}, [&](reports::Page& page) {
                                     ++drawn;
                                     page.text(0, 0, QStringLiteral("x"));
                                     return page.endDocument();
                                 });
            // In both passes the single message names the printer and offers a PDF; delivery, the
            // file and the path follow the answer.
            QCOMPARE(messenger.messages.size(), 1);
            QVERIFY(messenger.messages[0].contains(QStringLiteral("ないプリンター")));
            QVERIFY(messenger.messages[0].contains(QStringLiteral("PDF")));
            QCOMPARE(outcome.delivered, yes);
            QCOMPARE(QFile::exists(out.file(QStringLiteral("a.pdf"))), yes);
            QCOMPARE(outcome.pdfPath.isEmpty(), !yes);
            QCOMPARE(drawn, yes ? 1 : 0);
        }
    }

    void conditionsGridStoresEachRunsRecordsCutToTheirWidths() {
        // Mode 5 works on run 2 and mode 4 on run 1, as `run` below shows.
        for (const int mode : {4, 5}) {
            ScreenFixture f;
            store::ClassConditionsRecord before;
            before.weather = QStringLiteral("晴");
            // A stored weather for class 2 in the run this mode uses, so the grid must load it.
            f.session.folder.saveClassConditions(mode == 5 ? 2 : 1, 2, before);
            Screen s(f, mode);
            // The times button shows in these modes; in mode 1 it is hidden.
            auto* button = s.get<QPushButton>(QStringLiteral("時間ボタン"));
            QVERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
            auto* grid = s.get<QTableWidget>(QStringLiteral("時間グリッド"));
            QVERIFY(s.get<QFrame>(QStringLiteral("時間枠"))->isVisible());
            // A header row plus one row for each of the two classes; column 5 holds the weather.
            QCOMPARE(grid->rowCount(), 3);
            QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("天候"));
            QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("Ｂクラス"));
            QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("晴"));
            // Class 2's start time, typed longer than its 5 bytes.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(2, 1)).center());
            auto* box = s.get<QLineEdit>(QStringLiteral("Text1"));
            QVERIFY(box->isVisible());
            // The box stops at the field's width: what is shown is stored.
            QTest::keyClicks(box, QStringLiteral("10:30:00"));
            QCOMPARE(grid->item(2, 1)->text(), QStringLiteral("10:30"));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(2, 5)).center());
            box->selectAll();
            test::typeText(box, QStringLiteral("快晴のち曇り"));
            // The weather is kept only up to its width, so the last character is lost.
            QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("快晴のち曇"));
            // Mode 4 leaves through 戻る and mode 5 prints; the stored values are checked after
            // both.
            if (mode == 4) {
                QTest::mouseClick(s.get<QPushButton>(QStringLiteral("戻るボタン")), Qt::LeftButton);
                QVERIFY(!s.get<QFrame>(QStringLiteral("時間枠"))->isVisible());
            } else {
                // 印刷 with the grid still open prints what it shows.
                QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_0")), Qt::LeftButton);
                // The print messages are taken only to clear them.
                f.messenger.take();
            }
            const int run = mode == 5 ? 2 : 1;
            const store::ClassConditionsRecord stored =
                f.session.folder.loadClassConditions(run, 2);
            QCOMPARE(stored.startTime, QStringLiteral("10:30"));
            // Trimmed because the stored field is padded to its width.
            QCOMPARE(stored.weather.trimmed(), QStringLiteral("快晴のち曇"));
            // The screen's copy is indexed by class and then by run.
            QCOMPARE(s.screen()->choices().report.classConditions[2][run].startTime,
                     QStringLiteral("10:30"));
            // The other run (3 − run, so 2 for 1 and 1 for 2) gets nothing.
            QVERIFY(f.session.folder.loadClassConditions(3 - run, 2).startTime.trimmed().isEmpty());
        }
    }

    // Enter presses ﾌﾟﾘﾝﾀｰ設定 and 参照 like every other button.
    void printerAndFolderButtonsAnswerEnter() {
        ScreenFixture f;
        Screen s(f, 4);
        // Shown so that the buttons can take the keyboard focus.
        s.widget->show();
        auto* printer = s.get<QPushButton>(QStringLiteral("P"));
        printer->setFocus();
        QTest::keyClick(printer, Qt::Key_Return);
        QVERIFY(s.get<QListWidget>(QStringLiteral("List1"))->isVisible());

        auto* browse = s.get<QPushButton>(QStringLiteral("PDF参照ボタン"));
        QString opened;
        // `keyClick` blocks while the modal dialog runs, so this zero-delay timer fires inside the
        // dialog's event loop, records the dialog's class and closes it. With no dialog, `opened`
        // stays empty and the check fails.
        QTimer::singleShot(0, s.widget.get(), [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(dialog->metaObject()->className());
                dialog->close();
            }
        });
        browse->setFocus();
        QTest::keyClick(browse, Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("QFileDialog"));
    }

    // Under xvfb with GINREI_SCREENSHOT_DIR set: a picture of the screen at
    // 1366x768 with the class conditions grid open.
    void screenshotWithTheConditionsGrid() {
        const QString dir = qEnvironmentVariable("GINREI_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("no GINREI_SCREENSHOT_DIR");
        ScreenFixture f;
        Screen s(f, 4);
        s.widget->resize(1366, 768);
        // The first run's results are opened so that the grid has a report to go with.
        s.screen()->open({.report = app::ReportKind::Run1Results});
        QTest::mouseClick(s.get<QPushButton>(QStringLiteral("時間ボタン")), Qt::LeftButton);
        // Lets the grid paint before the window is grabbed.
        QTest::qWait(200);
        QVERIFY(s.widget->grab().save(QDir(dir).filePath(QStringLiteral("クラス選択画面.png"))));
    }

    void provisionalResultsAreAskedForAndLeaveReturnsToTheMenu() {
        const struct {
            int mode;
            app::ScreenId menu;
        } cases[] = {{2, app::ScreenId::CompetitionMenu}, {5, app::ScreenId::Run2Menu}};
        for (const auto& c : cases) {
            ScreenFixture f;
            Screen s(f, c.mode);
            // Nobody has come down yet: the program asks before printing
            // provisional results, and No prints nothing.
            f.messenger.answers = {false};
            QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_0")), Qt::LeftButton);
            QCOMPARE(f.messenger.take(),
                     QStringList{QStringLiteral(
                         "NO.  1 の選手の結果がまだありません。暫定成績表を印刷しますか？")});
            // The second press prints; its three messages are the same question, the PDF's path
            // and the completion notice.
            QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_0")), Qt::LeftButton);
            const QStringList messages = f.messenger.take();
            QCOMPARE(messages.size(), 3);
            QVERIFY(messages[1].startsWith(QStringLiteral("PDFファイル「")));
            // The path lies between the first 「 and the first 」 of that message.
            const QString pdf = messages[1].section(u'「', 1).section(u'」', 0, 0);
            QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
            QVERIFY(pdf.contains(QStringLiteral("公式成績表")));
            QCOMPARE(messages[2], QStringLiteral("公式成績表の印刷が終了しました。"));
            QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_1")), Qt::LeftButton);
            QCOMPARE(f.navigator.lastShown(), c.menu);
        }
    }

    // ｴｸｾﾙに出力 in an event scored by rank: the print button writes the
    // workbook beside the PDFs; with no program for .xlsx files (offscreen)
    // the user is told where it is. Copies are locked at 1 meanwhile.
    void excelBoxWritesTheWorkbook() {
        ScreenFixture f;
        // The event is marked for scoring both in the session and in the stored value in the
        // folder.
        f.session.pointsOrScore = PointsOrScore::Score;
        f.session.folder.savePointsOrScore(1);
        Screen s(f, 2);
        test::TempFolder out;
        s.get<QLineEdit>(QStringLiteral("PDF保存先"))->setText(out.path());
        auto* excel = s.get<QCheckBox>(QStringLiteral("エクセルチェック"));
        // Enabled here, while it was disabled in mode 1 with no scoring set.
        QVERIFY(excel->isEnabled());
        excel->setFocus();
        // Space toggles the check box, as it does for a user at the keyboard.
        QTest::keyClick(excel, Qt::Key_Space);
        QVERIFY(excel->isChecked());
        QVERIFY(!s.get<QComboBox>(QStringLiteral("部数"))->isEnabled());
        QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_0")), Qt::LeftButton);

        const QString path = out.file(QStringLiteral("第５回ぎんれいカップ_公式成績表.xlsx"));
        // The workbook message is the only one, so no PDF message is expected.
        QCOMPARE(f.messenger.take(),
                 QStringList{QStringLiteral("エクセルファイル「%1」に書き出しました。").arg(path)});
        QVERIFY(QFileInfo(path).size() > 0);
    }
};

QTEST_MAIN(PrintOptionsTest)
#include "tst_print_options.moc"
