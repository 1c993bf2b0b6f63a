// The program's command line where no display is at hand (a terminal over
// ssh, a build machine): the help is printed and nothing aborts.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// The program built beside the simulated timer the screen tests use.
QString programPath() {
    QDir build = QFileInfo(QStringLiteral(GINREI_TIMER_SIM_PATH)).dir();
    build.cdUp();
    build.cdUp();
    return build.filePath(QStringLiteral("src/app/ginrei"));
}

}  // namespace

class ProgramOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void helpNeedsNoDisplay() {
        const QString program = programPath();
        QVERIFY2(QFileInfo::exists(program), qPrintable(program + QStringLiteral(" is not built")));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        run.setProcessEnvironment(env);
        run.start(program, {QStringLiteral("--help")});
        QVERIFY(run.waitForFinished(30000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        QVERIFY2(out.contains(QStringLiteral("--folder")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("--timing")), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(ProgramOptionsTest)
#include "tst_program_options.moc"
