// Every command of ginrei-cli that writes an event folder holds its lock:
// against a folder another program holds, each is refused with that
// program's name and leaves every byte of the folder as it was. A print
// needs no lock and writes nothing, even while the folder is held.

#include "CoreApplication.h"
#include "EventRecords.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "core/store/EventFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace ginrei::test {
namespace {

ProgramRun cli(const QStringList& args) {
    return runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
}

// Every file of the folder (and below it) with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<folder>"));
    }
    return files;
}

class HeldFolder : public ::testing::Test {
protected:
    void SetUp() override {
        coreApplication();
        // A two-run demo event after run 1: bibs 1 to 12 have times.
        ASSERT_EQ(cli({QStringLiteral("make-demo"), folder(), QStringLiteral("--runs"),
                       QStringLiteral("2")})
                      .exitCode,
                  0);
        store::EventFolder f(folder());
        openFolderFiles(f);
        for (int bib = 1; bib <= 12; ++bib) {
            const QByteArray time = QStringLiteral("1%1.00 ").arg(bib + 10).toLatin1();
            saveRace(f, bib, time.constData(), 0);
        }
        f.closeFolderFiles();
        // Held by a running program of this machine: this test.
        tmp.write(QStringLiteral("event/ginrei.lock"),
                  "ginrei folder lock\nhost=" + QSysInfo::machineHostName().toUtf8() +
                      "\npid=" + QByteArray::number(QCoreApplication::applicationPid()) +
                      "\nsince=2026-01-17T08:30:00Z\nprogram=ginrei\nboot=\n");
        tmp.write(QStringLiteral("2026-01-17.txt"), QByteArray());
    }
    QString folder() const { return QDir(tmp.path()).filePath(QStringLiteral("event")); }
    QString holder() const {
        return QStringLiteral("in use by ginrei (process %1 on %2")
            .arg(QCoreApplication::applicationPid())
            .arg(QSysInfo::machineHostName());
    }
    TempFolder tmp;
};

TEST_F(HeldFolder, EveryWritingCommandIsRefusedNamingTheHolderAndWritesNothing) {
    const QMap<QString, QByteArray> before = snapshot(folder());
    ASSERT_TRUE(before.contains(QStringLiteral("Racefile.dat")));
    const QString source = QDir(tmp.path()).filePath(QStringLiteral("source"));
    ASSERT_EQ(cli({QStringLiteral("make-demo"), source}).exitCode, 0);

    const QList<QStringList> writers = {
        {QStringLiteral("receive"), folder(), QStringLiteral("--phase"), QStringLiteral("4"),
         QStringLiteral("--port"), QStringLiteral("/dev/null")},
        {QStringLiteral("rank"), folder(), QStringLiteral("--phase"), QStringLiteral("4")},
        {QStringLiteral("run2"), folder(), QStringLiteral("--overall"), QStringLiteral("--limit"),
         QStringLiteral("8"), QStringLiteral("--reverse"), QStringLiteral("3")},
        {QStringLiteral("make-demo"), folder(), QStringLiteral("--force")},
        {QStringLiteral("replace-time"), folder(), QStringLiteral("--run"), QStringLiteral("1"),
         QStringLiteral("--bib"), QStringLiteral("3"), QStringLiteral("--hand"),
         tmp.file(QStringLiteral("hand.txt")), QStringLiteral("--apply")},
        {QStringLiteral("replay"), source, QStringLiteral("--journal"),
         tmp.file(QStringLiteral("2026-01-17.txt")), QStringLiteral("--into"), folder()},
        // A running program of this machine keeps its lock even so.
        {QStringLiteral("run2"), folder(), QStringLiteral("--overall"), QStringLiteral("--limit"),
         QStringLiteral("8"), QStringLiteral("--reverse"), QStringLiteral("3"),
         QStringLiteral("--take-over")},
    };
    for (const QStringList& args : writers) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const ProgramRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(holder())) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(snapshot(folder()), before);
    }
}

TEST_F(HeldFolder, APrintReadsTheHeldFolderAndWritesNothingInIt) {
    const QMap<QString, QByteArray> before = snapshot(folder());
    const QString pdf = tmp.file(QStringLiteral("results.pdf"));
    const ProgramRun r =
        cli({QStringLiteral("print"), folder(), QStringLiteral("results"),
             QStringLiteral("--phase"), QStringLiteral("4"), QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(snapshot(folder()), before);
}

}  // namespace
}  // namespace ginrei::test
