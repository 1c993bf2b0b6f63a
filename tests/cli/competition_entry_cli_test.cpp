// Every command of ginrei-cli that works on the competition enters it the
// way the program's start screen does, refusals included.

#include "EventRecords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "core/store/EventFolder.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

// A two-run event of two classes after run 1: bibs 1..4 of class 1, 5..6
// of class 2, and bib 7 of `lastClass` (3: a class the event does not have).
// A runs option other than 0 or 1 is a damaged Kihon.dat.
void writeEvent(const QString& path, const QString& lastClass, int runsOption = 1) {
    ginrei::store::EventFolder folder(path);
    ginrei::test::openFolderFiles(folder);
    ginrei::store::EventSettings settings;
    settings.runsOption = static_cast<int16_t>(runsOption);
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

TEST(CompetitionEntryCli, AnEventThatCannotBeEnteredRefusesEveryCommandSayingWhy) {
    TempFolder tmp;
    const QString pdf = QDir(tmp.path()).filePath(QStringLiteral("out.pdf"));
    const QStringList commands[] = {
        {QStringLiteral("rank"), QStringLiteral("--phase"), QStringLiteral("4")},
        {QStringLiteral("run2"), QStringLiteral("--overall"), QStringLiteral("--limit"),
         QStringLiteral("5"), QStringLiteral("--reverse"), QStringLiteral("0")},
        {QStringLiteral("print"), QStringLiteral("startlist"), QStringLiteral("--phase"),
         QStringLiteral("1"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("print"), QStringLiteral("results"), QStringLiteral("--phase"),
         QStringLiteral("4"), QStringLiteral("--pdf"), pdf},
        {QStringLiteral("receive"), QStringLiteral("--phase"), QStringLiteral("4"),
         QStringLiteral("--port"), QDir(tmp.path()).filePath(QStringLiteral("no-port")),
         QStringLiteral("--frames"), QStringLiteral("1")},
    };
    const struct {
        const char* name;
        QString lastClass;
        int runsOption;
        QStringList refusal;  // what stderr says; empty: the command goes on
    } cases[] = {
        {"a competitor outside the classes",
         QStringLiteral("3"),
         1,
         {QStringLiteral("クラスが未設定です。")}},
        {"everyone in a class", QStringLiteral("2"), 1, {}},
        // Neither one run nor two: the settings file is named.
        {"a damaged run count",
         QStringLiteral("2"),
         7,
         {QStringLiteral("Kihon.dat"), QStringLiteral("本数が 8 になっています")}},
    };
    for (const auto& k : cases) {
        const QString event = QDir(tmp.path()).filePath(QString::fromLatin1(k.name));
        QDir().mkpath(event);
        writeEvent(event, k.lastClass, k.runsOption);
        for (const QStringList& c : commands) {
            SCOPED_TRACE(k.name + (u' ' + c.mid(0, 2).join(u' ')).toStdString());
            QStringList args{c[0], event};
            args += c.mid(1);
            QFile::remove(pdf);
            const ProgramRun r =
                ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
            if (!k.refusal.isEmpty()) {
                EXPECT_EQ(r.exitCode, 2);
                for (const QString& text : k.refusal)
                    EXPECT_TRUE(r.err.contains(text)) << r.err.toStdString();
                EXPECT_FALSE(QFile::exists(pdf));
            } else {
                // Everyone in a class: the entry lets the command go on.
                EXPECT_FALSE(r.err.contains(QStringLiteral("クラスが未設定です。")))
                    << r.err.toStdString();
            }
        }
    }
}

}  // namespace
