// Backup timing end to end: one race sent by two simulated timers, the
// main one (A) missing one finish, the backup (B) with 0 to 2 hundredths
// of jitter, each received by ginrei-cli receive into its own copy of the
// event. compare finds the missed finish and the jitter, replace-time
// fills the missed time from B, the results print it marked and the
// journal says where it came from.
// The simulated timer needs a pseudo-terminal: POSIX systems only.
#ifdef GINREI_SIM_HAS_PTY

#include "CoreApplication.h"
#include "FailOnMessage.h"  // prints QStrings readably
#include "ProgramRun.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace ginrei::test {
namespace {

ProgramRun cli(const QStringList& args) {
    return runProgram(QStringLiteral(GINREI_CLI_PATH), args, 120000);
}

constexpr int Starters = 15;
constexpr int Missed = 8;  // A never sends this finish

// The net time of a bib in hundredths, and B's jitter on it.
int netTime(int bib) {
    return 5800 + bib * 37;
}
int jitter(int bib) {
    return bib % 3;
}
QString clock(int h) {
    return QStringLiteral("%1:%2.%3")
        .arg(h / 6000)
        .arg(h % 6000 / 100, 2, 10, QLatin1Char('0'))
        .arg(h % 100, 2, 10, QLatin1Char('0'));
}

// The race as one timer sends it: each starter's start, then his finish.
QByteArray script(bool backup) {
    QByteArray s;
    for (int bib = 1; bib <= Starters; ++bib) {
        s += "S " + QByteArray::number(bib) + '\n';
        if (!backup && bib == Missed)
            continue;
        const int h = netTime(bib) + (backup ? jitter(bib) : 0);
        s += "1 " + QByteArray::number(bib) + ' ' + clock(h).toLatin1() + '\n';
    }
    return s;
}

// Receives a script through a simulated timer into `folder`.
ProgramRun receiveRace(const TempFolder& tmp, const QString& folder, bool backup) {
    const QString name = backup ? QStringLiteral("b.txt") : QStringLiteral("a.txt");
    tmp.write(name, script(backup));
    QProcess timer;
    timer.start(QStringLiteral(GINREI_TIMER_SIM_PATH), {tmp.file(name)});
    if (!timer.waitForReadyRead(5000))
        return {};
    const QString device = QString::fromLocal8Bit(timer.readLine()).trimmed();
    const int frames = 2 * Starters - (backup ? 0 : 1);
    ProgramRun r = cli({QStringLiteral("receive"), folder, QStringLiteral("--phase"),
                        QStringLiteral("2"), QStringLiteral("--port"), device,
                        QStringLiteral("--frames"), QString::number(frames)});
    timer.kill();
    timer.waitForFinished(2000);
    return r;
}

TEST(BackupTimingEndToEnd, MissedFinishIsFoundFilledMarkedAndJournalled) {
    coreApplication();
    TempFolder tmp;
    const QString a = QDir(tmp.path()).filePath(QStringLiteral("A"));
    const QString b = QDir(tmp.path()).filePath(QStringLiteral("B"));
    ASSERT_EQ(cli({QStringLiteral("make-demo"), a}).exitCode, 0);
    // The second PC has the same event: a copy of the folder as set up.
    ASSERT_TRUE(QDir().mkpath(b));
    for (const QString& f : QDir(a).entryList(QDir::Files)) {
        if (f != QStringLiteral("ginrei.lock")) {
            ASSERT_TRUE(QFile::copy(QDir(a).filePath(f), QDir(b).filePath(f)));
        }
    }

    const ProgramRun ra = receiveRace(tmp, a, false);
    ASSERT_EQ(ra.exitCode, 0) << ra.err.toStdString();
    const ProgramRun rb = receiveRace(tmp, b, true);
    ASSERT_EQ(rb.exitCode, 0) << rb.err.toStdString();

    // compare: the missed finish and the differences over a hundredth.
    const ProgramRun compared =
        cli({QStringLiteral("compare"), a, b, QStringLiteral("--run"), QStringLiteral("1")});
    ASSERT_EQ(compared.exitCode, 0) << compared.err.toStdString();
    QStringList flagged, expected;
    for (const QString& line : compared.out.split(u'\n', Qt::SkipEmptyParts).mid(1)) {
        if (!line.endsWith(u'\t'))
            flagged << line;
    }
    for (int bib = 1; bib <= Starters; ++bib) {
        if (bib == Missed)
            expected << QStringLiteral("%1\t\t%2\t\tB-only")
                            .arg(bib)
                            .arg(clock(netTime(bib) + jitter(bib)));
        else if (jitter(bib) == 2)
            expected << QStringLiteral("%1\t%2\t%3\t-0.02\tdiffers")
                            .arg(bib)
                            .arg(clock(netTime(bib)), clock(netTime(bib) + 2));
    }
    EXPECT_EQ(flagged, expected) << compared.out.toStdString();
    EXPECT_EQ(compared.out.count(u'\n'), Starters + 1);

    // replace-time: neighbours 3..7 and 9..13, A - B = -jitter: sum
    // -(0+1+2+0+1) - (0+1+2+0+1) = -8 hundredths, correction -0.8 half up:
    // -0.01.
    const ProgramRun replaced =
        cli({QStringLiteral("replace-time"), a, QStringLiteral("--run"), QStringLiteral("1"),
             QStringLiteral("--bib"), QString::number(Missed), QStringLiteral("--backup"), b,
             QStringLiteral("--apply")});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    const int time = netTime(Missed) + jitter(Missed) - 1;
    EXPECT_TRUE(
        replaced.out.endsWith(QStringLiteral("correction\t-0.01\ntime\t%1\n").arg(clock(time))))
        << replaced.out.toStdString();
    EXPECT_TRUE(replaced.err.contains(QStringLiteral("as started (timing journal)")))
        << replaced.err.toStdString();

    // The results print the time with the mark of a time typed by hand.
    const QString pdf = tmp.file(QStringLiteral("results.pdf"));
    const ProgramRun printed =
        cli({QStringLiteral("print"), a, QStringLiteral("results"), QStringLiteral("--phase"),
             QStringLiteral("2"), QStringLiteral("--provisional"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    const ProgramRun text = runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(clock(time) + QStringLiteral("＊"))) << text.out.toStdString();
    EXPECT_EQ(text.out.count(QStringLiteral("＊")), 2) << "the time and the legend only";

    // The journal says where the time came from.
    const ProgramRun journal = cli({QStringLiteral("journal"), a});
    ASSERT_EQ(journal.exitCode, 0) << journal.err.toStdString();
    EXPECT_TRUE(journal.out.contains(QStringLiteral("replacement time from backup ") +
                                     QDir(b).absolutePath()))
        << journal.out.toStdString();
}

}  // namespace
}  // namespace ginrei::test

#endif  // GINREI_SIM_HAS_PTY
