// Every command of ginrei-cli that works on the competition enters it the
// way the program's start screen does, refusals included.

#include "EventRecords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "core/store/EventFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

// A two-run event of two classes after run 1: bibs 1..4 of class 1, 5..6
// of class 2, and bib 7 of `lastClass` (3: a class the event does not have).
void writeEvent(const QString& path, const QString& lastClass) {
    ginrei::store::EventFolder folder(path);
    folder.openFolderFiles();
    ginrei::store::EventSettings settings;
    settings.runsOption = 1;
    settings.classOption = 1;
    folder.saveEventSettings(settings);
    for (int k = 1; k <= 2; ++k) {
        ginrei::store::ClassRecord c;
        c.className = QStringLiteral("クラス%1").arg(k);
        folder.saveClass(k, c);
    }
    for (int bib = 1; bib <= 7; ++bib) {
        const QString classNo = bib == 7 ? lastClass : QString::number(bib <= 4 ? 1 : 2);
        ginrei::test::enterCompetitor(folder, bib, classNo);
        const QByteArray time =
            QStringLiteral("1%1.00 ").arg(bib, 2, 10, QLatin1Char('0')).toLatin1();
        ginrei::test::saveRace(folder, bib, time.constData(), 0);
    }
    folder.closeFolderFiles();
}

TEST(CompetitionEntryCli, CompetitorOutsideTheClassesRefusesEveryCommand) {
    TempFolder tmp;
    const QString pdf = QDir(tmp.path()).filePath(QStringLiteral("out.pdf"));
    const QStringList commands[] = {
        {QStringLiteral("rank"), QStringLiteral("--phase"), QStringLiteral("4")},
        {QStringLiteral("run2"), QStringLiteral("--overall"), QStringLiteral("--limit"),
         QStringLiteral("5"), QStringLiteral("--reverse"), QStringLiteral("0")},
        {QStringLiteral("print"), QStringLiteral("startlist"), QStringLiteral("--phase"),
         QStringLiteral("1"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("receive"), QStringLiteral("--phase"), QStringLiteral("4"),
         QStringLiteral("--port"), QDir(tmp.path()).filePath(QStringLiteral("no-port")),
         QStringLiteral("--frames"), QStringLiteral("1")},
    };
    for (const QString& lastClass : {QStringLiteral("3"), QStringLiteral("2")}) {
        const QString event = QDir(tmp.path()).filePath(QStringLiteral("event") + lastClass);
        QDir().mkpath(event);
        writeEvent(event, lastClass);
        for (const QStringList& c : commands) {
            SCOPED_TRACE((c[0] + u' ' + lastClass).toStdString());
            QStringList args{c[0], event};
            args += c.mid(1);
            const ProgramRun r =
                ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
            const bool refused = r.err.contains(QStringLiteral("クラスが未設定です。"));
            if (lastClass == u"3") {
                EXPECT_EQ(r.exitCode, 2);
                EXPECT_TRUE(refused) << r.err.toStdString();
                EXPECT_FALSE(QFile::exists(pdf));
            } else {
                // Everyone in a class: the entry lets the command go on.
                EXPECT_FALSE(refused) << r.err.toStdString();
            }
        }
    }
}

}  // namespace
