// The file conversion screen used from the keyboard alone: a list chosen
// in the open-file dialog, sorted by points, stored as the master and the
// registration screen reached in change mode; the file for the timing side
// written where the user names it and never over a file without asking.

#include "CompetitorFixture.h"
#include "core/store/Cp932.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using namespace ginrei;
using test::ScreenFixture;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

struct Screen : test::FixtureScreen {
    explicit Screen(ScreenFixture& fixture)
        : FixtureScreen(fixture, app::registerCompetitorScreens, app::ScreenId::Import) {
        widget->resize(1366, 740);
        widget->show();
        widget->activateWindow();
        if (!QTest::qWaitForWindowActive(widget.get()))
            qWarning("the screen did not become the active window");
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // Tab until the control `name` has the focus (at most 30 presses).
    void tabTo(const QString& name, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        for (int i = 0; i < 30 && focused() && focused()->objectName() != name; ++i)
            QTest::keyClick(focused(), Qt::Key_Tab, mods);
        QCOMPARE(focused() ? focused()->objectName() : QString(), name);
    }
    void key(Qt::Key k) const { QTest::keyClick(focused(), k); }
    // ﾌｧｲﾙ選択 by Enter; the name of a file in the event folder, where the
    // dialog opens, is typed into the dialog's name box.
    void chooseFile(const QString& fileName) const {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, fileName] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll->stop();
            poll->deleteLater();
            // Offscreen windows are not activated by themselves; on a
            // desktop the dialog opens with the focus in its name box,
            // which is where the keys go.
            QWidget* name = dialog->focusWidget();
            if (!name)
                name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(name, fileName);
            // Escape closes the completer's list of names, if it opened.
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            // The dialog looks the typed name up in its folder model, which
            // is filled by a thread of its own.
            QTest::qWait(300);
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible()) {  // fails the test instead of hanging it
                qWarning("the file dialog took no file");
                dialog->reject();
            }
        });
        poll->start(20);
        tabTo(QStringLiteral("変換ボタン_0"));
        key(Qt::Key_Return);
        // As on a desktop, the screen is the active window again once the
        // dialog has closed, with the focus where it was.
        widget->activateWindow();
        if (!QTest::qWaitForWindowActive(widget.get()))
            qWarning("the screen did not become the active window again");
    }
    QStringList column(const QString& grid, int col) const {
        auto* g = get<QTableWidget>(grid);
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, col) ? g->item(r, col)->text() : QString());
        return out;
    }
};

// An SAJ text list (18 columns) of four competitors, in code page 932.
QByteArray sajList() {
    QStringList lines;
    const std::pair<const char*, const char*> people[] = {
        {"甲山 一", "3000"}, {"乙川 二", ""}, {"丙谷 三", "1250"}, {"丁野 四", "0"}};
    int code = 1;
    for (const auto& [name, sl] : people) {
        QStringList cells(18);
        cells[0] = QStringLiteral("%1").arg(code++, 6, 10, QLatin1Char('0'));
        cells[3] = u8(name);
        cells[11] = u8(sl);
        cells[14] = u8("白馬ＳＣ");
        cells[16] = QStringLiteral("1");
        lines << cells.join(u',');
    }
    return store::cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

}  // namespace

class ImportScreenTest : public QObject {
    Q_OBJECT
private slots:
    void keyboardLoadSortStoreAndChangeMode();
    void timerFileByKeyboard();
};

void ImportScreenTest::keyboardLoadSortStoreAndChangeMode() {
    ScreenFixture f;
    f.addCompetitors(2);
    f.session.progress.startListRegistered = 1;
    store::saveProgress(f.session);
    f.dir.write(QStringLiteral("saj.txt"), sajList());
    Screen s(f);

    // SAJﾏｽﾀｰ(ﾃｷｽﾄ) by the arrow key, then the file.
    s.get<QRadioButton>(QStringLiteral("種類オプション_1"))->setFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Right);
    QVERIFY(s.get<QRadioButton>(QStringLiteral("種類オプション_2"))->isChecked());
    s.chooseFile(QStringLiteral("saj.txt"));
    QCOMPARE(s.get<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("4"));
    QCOMPARE(s.get<QLineEdit>(QStringLiteral("Text1"))->text(),
             QDir::toNativeSeparators(f.dir.file(QStringLiteral("saj.txt"))));
    QVERIFY(s.get<QWidget>(QStringLiteral("枠M"))->isVisible());
    // The whole screen fits a 1366x768 laptop with the list shown.
    QVERIFY(s.widget->minimumSizeHint().width() <= 1366);
    QVERIFY(s.widget->minimumSizeHint().height() <= 768 - 40);
    QCOMPARE(s.column(QStringLiteral("グリッドマスター"), 4),
             (QStringList{u8("甲山 一"), u8("乙川 二"), u8("丙谷 三"), u8("丁野 四")}));
    if (!qEnvironmentVariableIsEmpty("GINREI_SCREENSHOT_DIR")) {
        s.widget->grab().save(qEnvironmentVariable("GINREI_SCREENSHOT_DIR") +
                              QStringLiteral("/import_screen.png"));
    }

    // SL, then ｿｰﾄ実行: by points, the empty and the 0 row last.
    s.tabTo(QStringLiteral("ポイントオプション_0"));
    s.key(Qt::Key_Right);
    s.key(Qt::Key_Space);
    QVERIFY(s.get<QRadioButton>(QStringLiteral("ポイントオプション_1"))->isChecked());
    s.tabTo(QStringLiteral("ソートボタン"));
    s.key(Qt::Key_Return);
    QCOMPARE(s.column(QStringLiteral("グリッドマスター"), 4),
             (QStringList{u8("丙谷 三"), u8("甲山 一"), u8("乙川 二"), u8("丁野 四")}));
    QCOMPARE(s.column(QStringLiteral("グリッドマスター"), 12),
             (QStringList{u8("1250"), u8("3000"), QString(), QString()}));
    QVERIFY(f.messenger.take().isEmpty());

    // 変換登録: the folder holds competitors and a start list, so it asks.
    s.tabTo(QStringLiteral("変換ボタン_1"), Qt::ShiftModifier);
    s.key(Qt::Key_Return);
    const QStringList asked = f.messenger.take();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].contains(u8("登録番号")), qPrintable(asked[0]));
    QCOMPARE(f.session.folder.countCompetitors(), 4);
    QCOMPARE(f.nameOf(1), u8("丙谷 三"));
    QCOMPARE(f.nameOf(4), u8("丁野 四"));
    QCOMPARE(f.session.folder.loadCompetitor(4).sajPointsSL.trimmed(), QString());
    QCOMPARE(f.session.folder.loadProgress().startListRegistered, int16_t(0));
    QCOMPARE(f.navigator.lastShown(), app::ScreenId::Registration);
    QVERIFY(f.navigator.requests.last().registrationChangeAtLast);

    // The registration screen opened that way: change mode, last competitor.
    test::FixtureScreen registration(f, app::registerCompetitorScreens,
                                     app::ScreenId::Registration);
    dynamic_cast<app::OpenableScreen*>(registration.widget.get())
        ->open(f.navigator.requests.last());
    QCOMPARE(registration.get<QLabel>(QStringLiteral("表示ラベル"))->text(),
             u8("変更モードです。"));
    QCOMPARE(registration.get<QLineEdit>(QStringLiteral("選手データ_6"))->text(), u8("丁野 四"));
    QCOMPARE(registration.get<QPushButton>(QStringLiteral("コマンド_2"))->text(), u8("更新"));
}

void ImportScreenTest::timerFileByKeyboard() {
    ScreenFixture f;
    f.dir.write(QStringLiteral("own.txt"), u8("一,a,1,ｲﾁ\n二,b,2\n").toUtf8());
    f.dir.write(QStringLiteral("own.pdf"), "x");
    Screen s(f);
    s.get<QRadioButton>(QStringLiteral("種類オプション_1"))->setFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Left);
    QVERIFY(s.get<QRadioButton>(QStringLiteral("種類オプション_0"))->isChecked());
    QVERIFY(!s.get<QWidget>(QStringLiteral("枠M"))->isVisible());

    // Another kind of file is refused and loads nothing.
    s.chooseFile(QStringLiteral("own.pdf"));
    QCOMPARE(f.messenger.take(),
             QStringList{u8("変換ファイル形式は、エクセルファイルかテキストファイルのみです。")});
    QVERIFY(s.get<QLineEdit>(QStringLiteral("Text2"))->text().isEmpty());
    QVERIFY(!s.get<QPushButton>(QStringLiteral("SEIKOボタン"))->isEnabled());

    s.chooseFile(QStringLiteral("own.txt"));
    QCOMPARE(s.column(QStringLiteral("グリッド"), 3), (QStringList{u8("1"), u8("2")}));
    s.tabTo(QStringLiteral("SEIKOボタン"));
    s.key(Qt::Key_Return);
    QCOMPARE(s.focused()->objectName(), QStringLiteral("Text3"));
    QTest::keyClicks(s.focused(), QStringLiteral("seiko"));
    s.key(Qt::Key_Return);  // on to 登録
    s.key(Qt::Key_Return);
    const QString written = f.dir.file(QStringLiteral("seiko.txt"));
    QVERIFY(f.messenger.take().value(0).contains(QDir::toNativeSeparators(written)));
    const QByteArray bytes = f.dir.read(QStringLiteral("seiko.txt"));
    QCOMPARE(bytes, store::cp932::encode(u8("000001, , ,一,,,,,,,,,,,a,,1,ｲﾁ\r\n"
                                            "000002, , ,二,,,,,,,,,,,b,,2,ｱ\r\n")));

    // Again over the same name: asked, and No keeps the file.
    f.dir.write(QStringLiteral("seiko.txt"), "older");
    s.tabTo(QStringLiteral("SEIKOボタン"));
    s.key(Qt::Key_Return);
    s.tabTo(QStringLiteral("Command1"));
    f.messenger.answers = {false};
    s.key(Qt::Key_Return);
    QVERIFY(f.messenger.take().value(0).contains(u8("上書きしますか")));
    QCOMPARE(f.dir.read(QStringLiteral("seiko.txt")), QByteArray("older"));
}

QTEST_MAIN(ImportScreenTest)
#include "tst_import_screen.moc"
