/*
 * Runs the command-line program's serve subcommand as a child process. Each bad argument list must
 * end with exit code 2 and an error text naming the problem. A valid run on a port that was free a
 * moment before prints its address as its first output line and answers the ranking over HTTP. A
 * second server on the same port fails with exit code 1 and names the port.
 */
#include "CoreApplication.h"
#include "LiveClient.h"
#include "LiveFixture.h"
#include "ProgramRun.h"
#include "UnlockedFolder.h"

#include <QProcess>
#include <QTcpServer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace ginrei;

namespace {

// GINREI_CLI_PATH is set at build time to the program's path.
const QString kCli = QStringLiteral(GINREI_CLI_PATH);

// Each case lists the arguments that follow "serve" and a piece of text the error output must
// contain. "0", "70000" and "80x" all fail the same 1-to-65535 check.
TEST(ServeCli, BadArgumentsAreRefusedWithUsage) {
    test::TempFolder dir;
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{}, "expected FOLDER"},
        {{dir.path()}, "expected --port"},
        {{dir.path(), QStringLiteral("--port")}, "needs a value"},
        {{dir.path(), QStringLiteral("--port"), QStringLiteral("0")}, "1 to 65535"},
        {{dir.path(), QStringLiteral("--port"), QStringLiteral("70000")}, "1 to 65535"},
        {{dir.path(), QStringLiteral("--port"), QStringLiteral("80x")}, "1 to 65535"},
        {{dir.path(), QStringLiteral("--port"), QStringLiteral("8080"), QStringLiteral("--bind"),
          QStringLiteral("nowhere")},
         "not an IP address"},
        {{dir.file(QStringLiteral("missing")), QStringLiteral("--port"), QStringLiteral("8080")},
         "no such folder"},
        {{dir.path(), dir.path(), QStringLiteral("--port"), QStringLiteral("8080")},
         "unexpected argument"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun run =
            test::runProgram(kCli, QStringList{QStringLiteral("serve")} + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
    }
}

TEST(ServeCli, ServesTheFolderAtTheAddressItPrints) {
    test::coreApplication();
    test::TempFolder dir;
    {
        // The block ends the folder object's life before the server process starts.
        store::EventFolder folder(dir.path());
        ginrei::test::openFolderFiles(folder);
        test::writeOneRunRace(folder);
    }
    // A port that was free a moment ago.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // The port is free only until someone else takes it, which leaves a short window between this
    // close and the server's listen.
    probe.close();

    QProcess serve;
    serve.start(
        kCli, {QStringLiteral("serve"), dir.path(), QStringLiteral("--port"), QString::number(port),
               QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(serve.waitForStarted(5000));
    // Waits up to 10 seconds for a complete first line. On a timeout, the server's error output is
    // printed.
    ASSERT_TRUE(test::waitFor([&] { return serve.canReadLine(); }, 10000))
        << serve.readAllStandardError().toStdString();
    const QByteArray line = serve.readLine().trimmed();
    // The printed address is built from the --bind address and the port, with a trailing slash.
    EXPECT_EQ(line, "http://127.0.0.1:" + QByteArray::number(port) + "/");

    const test::RawAnswer answer = test::get(port, "/api/ranking/2");
    EXPECT_EQ(answer.status(), 200);
    EXPECT_TRUE(answer.body().contains("鈴木花子")) << answer.bytes.toStdString();

    // A second server on the same port is refused as a failure.
    const test::ProgramRun second = test::runProgram(
        kCli, {QStringLiteral("serve"), dir.path(), QStringLiteral("--port"), QString::number(port),
               QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    // Exit code 1 means a failure to listen, as distinct from code 2, which marks bad arguments.
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.err.contains(QString::number(port))) << second.err.toStdString();

    // The server is killed and then waited for, so no child process outlives the test.
    serve.kill();
    serve.waitForFinished(5000);
}

}  // namespace
