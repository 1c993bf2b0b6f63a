/*
 * Drives the flash report screen, built directly on the fixture's context, over a session whose
 * three competitors with saved times are the odd bibs of class field "1". Each test works through
 * the places box, the class choices and the print or back button, and reads the outcome from the
 * recording messenger. The written PDF's path is cut out of the message that names it, between 「
 * and 」. The damaged-journal test first writes a correction through `timing::Journal`, then
 * appends a line to the same day's file, and checks the report's text with `pdftotext`.
 */
#include "../competitors/CompetitorFixture.h"
#include "EventRecords.h"
#include "app/print/FlashReportScreen.h"
#include "core/timing/Journal.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ginrei;
using namespace ginrei::test;

// The flash report screen over a one-run event of two classes, six
// competitors of whom three have come down; no printer, so the report goes
// into a PDF in the event folder.
class FlashReportScreenTest : public QObject {
    Q_OBJECT

    struct Screen {
        // Declared before `screen`, so it is built first; the screen's constructor uses
        // `f.context`.
        ScreenFixture f;
        // Owned here and deleted in the destructor; a test in which the screen deletes itself must
        // set this to null first.
        app::FlashReportScreen* screen = nullptr;
        Screen() {
            Session& s = f.session;
            s.settings.classOption = 1;
            s.activeClassMode = ClassOption::ByBib;
            s.classes.classCount = 2;
            s.classes.classNames[1] = QStringLiteral("Ａクラス");
            s.classes.classNames[2] = QStringLiteral("Ｂクラス");
            s.menuMode = Phase::OneRun;
            s.prefectureMode = PrefectureColumn::Prefecture;
            s.eventRuns = EventRuns::One;
            // Odd bibs get class field "1" and even bibs get "2", giving three competitors to each
            // class.
            for (int bib = 1; bib <= 6; ++bib)
                enterCompetitor(s.folder, bib, bib % 2 ? QStringLiteral("1") : QStringLiteral("2"));
            // Recounted after all six entries, so the session's counts include them before the
            // screen reads the session.
            store::countCompetitors(s);
            // Only bibs 1, 3 and 5 have come down, all in class field "1"; the times are
            // fixed-width strings with a trailing space.
            saveRace(s.folder, 1, "100.00 ", 0);
            saveRace(s.folder, 3, "101.00 ", 0);
            saveRace(s.folder, 5, "102.00 ", 0);
            screen = new app::FlashReportScreen(f.context);
            screen->show();
        }
        // The destructor body runs before the members are destroyed, so the screen is gone before
        // the fixture it uses.
        ~Screen() { delete screen; }
        template <class T>
        T* get(const QString& name) const {
            // `findChild` searches all descendants by object name. A missing control calls
            // `qFatal`, which ends the whole run rather than failing one test.
            T* w = screen->findChild<T*>(name);
            if (!w)
                qFatal("no control %s", qPrintable(name));
            return w;
        }
        void typePlaces(const QString& text) const {
            auto* box = get<QLineEdit>(QStringLiteral("印刷人数"));
            // As typed: the box changes and says it was edited (keyClicks
            // cannot type full-width digits).
            box->setText(text);
            // `setText` alone emits only `textChanged`, so the signal the screen handles for
            // typing is sent by hand.
            Q_EMIT box->textEdited(text);
        }
        void clickPrint() const {
            // Button `_0` prints; `_2` is the back button.
            QTest::mouseClick(get<QPushButton>(QStringLiteral("印刷選択ボタン_0")), Qt::LeftButton);
        }
    };

private slots:
    void showsTheClassesAndStartsWithFortyPlaces() {
        Screen s;
        // The places box starts at 40 before anything is typed.
        QCOMPARE(s.get<QLineEdit>(QStringLiteral("印刷人数"))->text(), QStringLiteral("40"));
        // Class buttons count from 0, so with two classes `_1` is the second class and `_2` stays
        // hidden.
        QCOMPARE(s.get<QRadioButton>(QStringLiteral("クラス選択ボタン_1"))->text(),
                 QStringLiteral("Ｂクラス"));
        QVERIFY(s.get<QRadioButton>(QStringLiteral("クラス選択ボタン_1"))->isVisible());
        QVERIFY(!s.get<QRadioButton>(QStringLiteral("クラス選択ボタン_2"))->isVisible());
    }

    void placesAreCheckedAgainstTheFieldAndRequired() {
        Screen s;
        // Seven is more than the six competitors, so the box is emptied and the limit is given.
        s.typePlaces(QStringLiteral("7"));
        QCOMPARE(s.f.messenger.take(), QStringList{QStringLiteral("印刷人数は 6人までです。")});
        QVERIFY(s.get<QLineEdit>(QStringLiteral("印刷人数"))->text().isEmpty());
        s.clickPrint();
        QCOMPARE(s.f.messenger.take(), QStringList{QStringLiteral("人数を入力して下さい。")});
        // Zero counts as no entry, just as an empty box does.
        s.typePlaces(QStringLiteral("0"));
        s.clickPrint();
        QCOMPARE(s.f.messenger.take(), QStringList{QStringLiteral("人数を入力して下さい。")});
    }

    void printsTheChosenClassIntoAPdfAndSaysSo() {
        Screen s;
        s.typePlaces(QStringLiteral("２"));  // full-width digits are a number
        QVERIFY(s.f.messenger.take().isEmpty());
        // Class Ａ: a class option unticks the whole field.
        QTest::mouseClick(s.get<QCheckBox>(QStringLiteral("クラス有無チェックボタン")),
                          Qt::LeftButton);
        // Picking one class unticks the whole-field box, as the check below confirms.
        QTest::mouseClick(s.get<QRadioButton>(QStringLiteral("クラス選択ボタン_0")),
                          Qt::LeftButton);
        QVERIFY(!s.get<QCheckBox>(QStringLiteral("クラス有無チェックボタン"))->isChecked());
        s.clickPrint();
        const QStringList messages = s.f.messenger.take();
        QVERIFY2(!messages.isEmpty(), "no message");
        QCOMPARE(messages.last(), QStringLiteral("速報印刷が終了しました。"));
        QString pdf;
        // The last PDF message wins. For example, "PDFファイル「/t/a.pdf」に…" gives "/t/a.pdf": the text
        // after the first 「, up to the first 」.
        for (const QString& m : messages)
            if (m.startsWith(QStringLiteral("PDFファイル「")))
                pdf = m.section(u'「', 1).section(u'」', 0, 0);
        // A non-empty file shows the report was written; on failure all the messages are printed.
        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(messages.join(u'\n')));
    }

    // Bib 1's time typed by hand, then a line of the journal damaged: the
    // report still marks what could be read, and the operator is told the
    // marks may be incomplete.
    void marksATimeTypedByHandAndWarnsOfADamagedJournal() {
        Screen s;
        const QString folder = s.f.session.folder.path();
        {
            // Scoped, so the journal is destroyed before the test appends to the same file.
            timing::Journal journal(folder);
            // A hand correction of bib 1's time in the one-run phase, from "059.00 " to the
            // "100.00 " saved for it.
            journal.appendCorrection(QDateTime::currentDateTime(), Phase::OneRun, 1,
                                     QStringLiteral("time"), QStringLiteral("059.00 "),
                                     QStringLiteral("100.00 "));
            journal.sync();
        }
        // The day's file, found from today's date, which matches the timestamp given to the
        // correction.
        QFile file(timing::Journal::fileFor(folder, QDate::currentDate()));
        QVERIFY(file.open(QIODevice::Append));
        file.write("12:00:00.000\tF\t1\n");
        file.close();
        s.typePlaces(QStringLiteral("3"));
        s.clickPrint();
        const QStringList messages = s.f.messenger.take();
        // The warning about unreadable lines comes first, and the print still finishes.
        QVERIFY2(messages.value(0).startsWith(QStringLiteral("計時ジャーナルに読めない行があり")),
                 qPrintable(messages.join(u'\n')));
        QCOMPARE(messages.last(), QStringLiteral("速報印刷が終了しました。"));
        QString pdf;
        for (const QString& m : messages)
            if (m.startsWith(QStringLiteral("PDFファイル「")))
                pdf = m.section(u'「', 1).section(u'」', 0, 0);
        QProcess text;
        // With "-" as the output file, `pdftotext` writes the text to standard output; the tool
        // must be on the path.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(10000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // Bib 1's 100.00 is shown as 1:00.00 with the mark; bib 3's 1:01.00 has no mark, since
        // only bib 1 was corrected.
        QVERIFY2(out.contains(QStringLiteral("1:00.00＊")), qPrintable(out));
        QVERIFY(!out.contains(QStringLiteral("1:01.00＊")));
        QVERIFY(out.contains(QStringLiteral("手動修正")));
    }

    void backClosesTheScreen() {
        Screen s;
        // `QPointer` becomes null when the screen is deleted, and `QTRY_VERIFY` polls because the
        // deletion may be deferred.
        QPointer<app::FlashReportScreen> alive(s.screen);
        QTest::mouseClick(s.get<QPushButton>(QStringLiteral("印刷選択ボタン_2")), Qt::LeftButton);
        QTRY_VERIFY(alive.isNull());
        // Cleared so that the destructor does not delete the screen a second time.
        s.screen = nullptr;
    }
};

QTEST_MAIN(FlashReportScreenTest)
#include "tst_flash_report.moc"
