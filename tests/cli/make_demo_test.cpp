// ginrei-cli make-demo: a demo event that the competition menus accept,
// made again on the same folder, and never over another event.

#include "ProgramRun.h"
#include "core/Session.h"
#include "TempFolder.h"
#include "core/store/SessionStore.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using ginrei::test::TempFolder;

namespace {

int makeDemo(const QStringList& args, QString* err = nullptr) {
    const ginrei::test::ProgramRun r = ginrei::test::runProgram(
        QStringLiteral(GINREI_CLI_PATH), QStringList{QStringLiteral("make-demo")} + args);
    if (err)
        *err = r.err;
    return r.exitCode;
}

TEST(MakeDemo, EventIsReadyForTimingAndCanBeMadeAgain) {
    TempFolder dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("demo"));
    ASSERT_EQ(makeDemo({folder}), 0);
    // A demo timed before: a time and a finish order, then made again.
    {
        ginrei::Session s;
        ginrei::test::openEventFolder(s, folder);
        ginrei::store::RaceRecord r = s.folder.loadRace(5);
        r.run1Time = QStringLiteral("059.87");
        s.folder.saveRace(5, r);
        s.folder.saveFinishOrder(1, 1, {QStringLiteral("5"), QStringLiteral("0")});
    }
    ASSERT_EQ(makeDemo({folder, QStringLiteral("--runs"), QStringLiteral("2")}), 0);

    ginrei::Session s;
    ginrei::test::openEventFolder(s, folder);
    s.settings = s.folder.loadEventSettings();
    EXPECT_EQ(s.settings.runsOption, 1);
    EXPECT_EQ(s.settings.bibOffsetSetting, 1);
    EXPECT_EQ(s.settings.classOption, 1);
    const ginrei::store::ProgressRecord p = s.folder.loadProgress();
    EXPECT_EQ(p.timeDataCleared, 1);
    EXPECT_EQ(p.settingsSaved, 1);
    EXPECT_EQ(p.startListRegistered, 1);
    EXPECT_EQ(p.secondRunState, 0);

    ginrei::store::buildClassTable(s);
    EXPECT_EQ(s.competitorCount, 60);
    EXPECT_EQ(s.classes.classCount, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.classes.classEntrants[k], 20) << k;

    for (int bib = 1; bib <= 60; ++bib) {
        ASSERT_EQ(s.folder.loadStartSlot(bib).regNumber(), bib);
        ASSERT_FALSE(s.folder.loadCompetitor(bib).nameKanji.trimmed().isEmpty());
    }
    EXPECT_TRUE(s.folder.loadStartSlot(61).isEmpty());
    EXPECT_TRUE(s.folder.loadRace(5).run1Time.trimmed().isEmpty());
    EXPECT_EQ(s.folder.countFinishers(1), 0);
    EXPECT_EQ(s.folder.loadPointsOrScore(), 0);
}

TEST(MakeDemo, RefusesAFolderHoldingAnotherEvent) {
    TempFolder dir;
    {
        ginrei::Session s;
        ginrei::test::openEventFolder(s, dir.path());
        ginrei::store::CompetitorRecord c;
        c.nameKanji = QStringLiteral("本番選手");
        s.folder.saveCompetitor(1, c);
    }
    const QByteArray master = dir.read(QStringLiteral("Master.dat"));
    QString err;
    EXPECT_EQ(makeDemo({dir.path()}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("not a demo"))) << err.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("Master.dat")), master);
    EXPECT_FALSE(dir.exists(QStringLiteral("Kihon.dat")));
}

TEST(MakeDemo, RefusesAnyEventDataUnlessForced) {
    // Recorded times without a master, a finish order alone, settings of
    // another event: each is an event's data that a demo would wipe.
    const std::pair<const char*, QByteArray> cases[] = {
        {"Racefile.dat", QByteArray("058.12        0   0   ")},
        {"tyakujyun1", QByteArray("12 0")},
        {"Kihon.dat", ginrei::test::sjis("本番大会", 150)},
    };
    for (const auto& [file, bytes] : cases) {
        SCOPED_TRACE(file);
        TempFolder dir;
        dir.write(QString::fromLatin1(file), bytes);
        QString err;
        EXPECT_EQ(makeDemo({dir.path()}, &err), 2);
        EXPECT_TRUE(err.contains(QString::fromLatin1(file)) &&
                    err.contains(QStringLiteral("--force")))
            << err.toStdString();
        EXPECT_EQ(dir.read(QString::fromLatin1(file)), bytes);
        EXPECT_FALSE(dir.exists(QStringLiteral("Master.dat")));

        EXPECT_EQ(makeDemo({dir.path(), QStringLiteral("--force")}, &err), 0) << err.toStdString();
        EXPECT_EQ(dir.read(QStringLiteral("Master.dat")).size(), 60 * 285);
        EXPECT_FALSE(dir.exists(QStringLiteral("ginrei.lock")));
    }
}

TEST(MakeDemo, FailuresAreReportedAndLeaveNoTemporaryFiles) {
    // A master that cannot be removed (a folder in its place): the old
    // competitors would stay behind the new ones.
    {
        TempFolder dir;
        QDir(dir.path()).mkpath(QStringLiteral("Master.dat/x"));
        QString err;
        EXPECT_EQ(makeDemo({dir.path(), QStringLiteral("--force")}, &err), 1);
        EXPECT_TRUE(err.contains(QStringLiteral("Master.dat"))) << err.toStdString();
        EXPECT_FALSE(dir.exists(QStringLiteral("Kihon.dat")));
    }
    // A file-size limit (4 KB) stops the writes: reported, not a silent
    // end by a signal, and no half-written copy is left.
    {
        TempFolder dir;
        const ginrei::test::ProgramRun r = ginrei::test::runProgram(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("ulimit -f 8; exec \"$0\" \"$@\""),
             QStringLiteral(GINREI_CLI_PATH), QStringLiteral("make-demo"), dir.path()});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Master.dat"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
            EXPECT_FALSE(name.endsWith(QStringLiteral(".new"))) << name.toStdString();
    }
    // A FIFO in place of the settings: refused by name, without blocking.
    {
        TempFolder dir;
        ASSERT_EQ(
            mkfifo(QFile::encodeName(dir.file(QStringLiteral("Kihon.dat"))).constData(), 0600), 0);
        QString err;
        EXPECT_EQ(makeDemo({dir.path()}, &err), 2);
        EXPECT_TRUE(err.contains(QStringLiteral("Kihon.dat"))) << err.toStdString();
        EXPECT_NE(makeDemo({dir.path(), QStringLiteral("--force")}, &err), 0);
        EXPECT_TRUE(err.contains(QStringLiteral("Kihon.dat"))) << err.toStdString();
    }
}

}  // namespace
