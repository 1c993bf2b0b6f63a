/*
 * Checks that pages served by LiveServer update in a real headless Chromium without a reload, by
 * driving the browser over its remote-debugging pipe. Browser owns the process and both pipes and
 * matches each command to its answer by id. attachToPage polls the target list for the page and
 * attaches a flattened session that later commands name. The LiveBrowser fixture writes the
 * one-run race, adds bib 9 and starts the server on a system-chosen port. Each test marks the
 * window, writes and syncs race and finish-order records, then polls the page's DOM until the new
 * finisher appears.
 */
#include "CoreApplication.h"
#include "LiveFixture.h"
#include "live/LiveServer.h"
#include "UnlockedFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace ginrei;

namespace {

// A headless browser driven over its debugging pipe (file descriptors 3
// and 4 of the browser, one JSON message per NUL-terminated chunk). The
// server runs in its own thread, so this side may block on the pipe.
class Browser {
public:
    // Any descriptor still at or above zero is closed here; start() sets the child's ends to -1
    // after closing them, so none is closed twice.
    ~Browser() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        for (int fd : {toBrowser_[0], toBrowser_[1], fromBrowser_[0], fromBrowser_[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    // The pipes are made close-on-exec, so only the copies that dup2 places at 3 and 4 survive
    // into the browser, since dup2 clears that flag on the new descriptor.
    bool start(const QString& program, const QString& url) {
        if (::pipe2(toBrowser_, O_CLOEXEC) != 0 || ::pipe2(fromBrowser_, O_CLOEXEC) != 0)
            return false;
        const int in = toBrowser_[0];
        const int out = fromBrowser_[1];
        // The modifier runs in the child between fork and exec, giving the browser its command
        // pipe's read end as 3 and its answer pipe's write end as 4.
        process_.setChildProcessModifier([in, out] {
            ::dup2(in, 3);
            ::dup2(out, 4);
        });
        process_.setStandardErrorFile(QProcess::nullDevice());  // its log is noise here
        process_.start(program, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                 QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                                 QStringLiteral("--remote-debugging-pipe"),
                                 QStringLiteral("--window-size=1024,768"),
                                 QStringLiteral("--user-data-dir=") + profile_.path(), url});
        // Once the child holds its ends, the parent closes them, so a read on the answer pipe
        // reports end of file when the browser exits instead of blocking.
        if (!process_.waitForStarted(10000))
            return false;
        ::close(toBrowser_[0]);
        ::close(fromBrowser_[1]);
        toBrowser_[0] = fromBrowser_[1] = -1;
        return true;
    }

    // Sends a command and waits for its answer; an empty object when none
    // came within `ms`.
    QJsonObject call(const QString& method, const QJsonObject& params = {},
                     const QString& session = {}, int ms = 10000) {
        // Ids rise from 1, so each answer can be told from answers to earlier commands.
        const int id = ++lastId_;
        QJsonObject message{{QStringLiteral("id"), id},
                            {QStringLiteral("method"), method},
                            {QStringLiteral("params"), params}};
        if (!session.isEmpty())
            message.insert(QStringLiteral("sessionId"), session);
        QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
        // The NUL byte ends the message on the pipe.
        bytes.append('\0');
        // A short or failed write gives the empty object, the same as a timeout.
        if (::write(toBrowser_[1], bytes.constData(), static_cast<size_t>(bytes.size())) !=
            bytes.size())
            return {};
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            qsizetype end;
            // Whole messages already buffered are read first; events and late answers to earlier,
            // timed-out commands are discarded.
            while ((end = buffer_.indexOf('\0')) >= 0) {
                const QJsonObject answer = QJsonDocument::fromJson(buffer_.left(end)).object();
                buffer_.remove(0, end + 1);
                if (answer[QStringLiteral("id")].toInt() == id)
                    return answer[QStringLiteral("result")].toObject();
            }
            // Each poll waits at most 200 ms, so the overall limit `ms` is checked between reads.
            pollfd p{fromBrowser_[0], POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char chunk[65536];
                const ssize_t n = ::read(fromBrowser_[0], chunk, sizeof chunk);
                // End of file or a read error means the browser is gone, and waiting longer would
                // not help.
                if (n <= 0)
                    return {};
                buffer_.append(chunk, n);
            }
        }
        return {};
    }

    // With returnByValue the page's value comes back as JSON; on failure the value is undefined,
    // which is why a caller uses toInt(-1) to tell it from 0.
    QJsonValue evaluate(const QString& session, const QString& expression) {
        const QJsonObject r = call(
            QStringLiteral("Runtime.evaluate"),
            {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}},
            session);
        return r[QStringLiteral("result")].toObject()[QStringLiteral("value")];
    }

private:
    QProcess process_;
    QTemporaryDir profile_;
    int toBrowser_[2] = {-1, -1};
    int fromBrowser_[2] = {-1, -1};
    int lastId_ = 0;
    QByteArray buffer_;
};

// Sleeps rather than running the event loop, which works because the server runs in its own
// thread.
bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// A debugging session on the page the browser opened at `path`; empty when
// none came up.
QString attachToPage(Browser& browser, const QString& path) {
    QString target;
    // Lists the targets until a page whose URL contains `path` shows up; if several match, the
    // last one listed wins.
    if (!waitUntil(
            [&] {
                const QJsonObject r = browser.call(QStringLiteral("Target.getTargets"));
                for (const auto& t : r[QStringLiteral("targetInfos")].toArray()) {
                    const QJsonObject info = t.toObject();
                    if (info[QStringLiteral("type")].toString() == QLatin1String("page") &&
                        info[QStringLiteral("url")].toString().contains(path))
                        target = info[QStringLiteral("targetId")].toString();
                }
                return !target.isEmpty();
            },
            10000))
        return {};
    // With flatten the session's commands go over the same pipe, tagged with the returned
    // sessionId.
    return browser
        .call(QStringLiteral("Target.attachToTarget"),
              {{QStringLiteral("targetId"), target},
               {QStringLiteral("flatten"), true}})[QStringLiteral("sessionId")]
        .toString();
}

// The one-run race of the fixture with bib 9 entered and still to come,
// served on the loopback address, for a headless Chromium (skipped when
// it is not installed).
class LiveBrowser : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, so nothing is written and no server starts when the browser
    // is missing.
    void SetUp() override {
        chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            GTEST_SKIP() << "chromium is not installed";
        test::coreApplication();
        ginrei::test::openFolderFiles(folder);
        test::writeOneRunRace(folder);
        test::enterCompetitor(folder, 9, QStringLiteral("1"), QStringLiteral("高橋三郎"));
        // Port 0 lets the system choose a free port, which server.port() then reports.
        ASSERT_TRUE(server.start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    }

    QString chromium;
    test::TempFolder dir;
    // The folder writes into the same directory the server reads from.
    store::EventFolder folder{dir.path()};
    live::LiveServer server{dir.path()};
    QString error;
};

TEST_F(LiveBrowser, ANewFinishAppearsOnTheOpenRankingPageWithoutAReload) {
    test::enterCompetitor(folder, 10, QStringLiteral("1"), QStringLiteral("伊藤四郎"));

    Browser browser;
    ASSERT_TRUE(browser.start(chromium,
                              QStringLiteral("http://127.0.0.1:%1/ranking/1").arg(server.port())));
    const QString session = attachToPage(browser, QStringLiteral("/ranking/1"));
    ASSERT_FALSE(session.isEmpty());
    // Waits until the page has opened its one stream, so the change below happens while it is
    // connected.
    ASSERT_TRUE(waitUntil([&] { return server.streamCount() == 1; }, 10000));
    const QString rowOfNine =
        QStringLiteral("document.querySelectorAll('#ranking tr[data-bib=\"9\"]').length");
    // The default of -1 keeps a failed evaluation from passing as zero rows.
    EXPECT_EQ(browser.evaluate(session, rowOfNine).toInt(-1), 0);
    // A mark on the page that a reload would wipe out.
    browser.evaluate(session, QStringLiteral("window.stillTheSamePage = true"));

    // Bib 9 finishes in 58.00, ahead of everyone in the class.
    test::saveRace(folder, 9, "058.00 ", 0);
    // Each file is synced after writing, so the server sees the new records.
    folder.sync(store::EventFolder::FolderFile::Race);
    test::writeFinishOrder(folder, 1, {2, 1, 8, 4, 9});
    folder.sync(store::EventFolder::FolderFile::FinishOrder1);

    EXPECT_TRUE(waitUntil([&] { return browser.evaluate(session, rowOfNine).toInt() == 1; }, 5000));
    EXPECT_TRUE(
        browser.evaluate(session, QStringLiteral("window.stillTheSamePage === true")).toBool());
    // The first ranked row is 9, because 58.00 beats the tied 59.87 of bibs 2 and 8.
    EXPECT_EQ(browser
                  .evaluate(session, QStringLiteral("document.querySelector('#ranking "
                                                    "tr[data-bib]').getAttribute('data-bib')"))
                  .toString(),
              QStringLiteral("9"));

    // The server goes away and comes back on the same port (the program was
    // restarted, the network dropped): the open page reconnects by itself
    // and shows what was stored meanwhile, still without a reload.
    const quint16 port = server.port();
    // After the stop, the page must show its reconnecting text in the state element before the
    // data changes.
    server.stop();
    ASSERT_TRUE(waitUntil(
        [&] {
            return browser
                .evaluate(session, QStringLiteral("document.getElementById('state')"
                                                  ".textContent.indexOf('再接続') >= 0"))
                .toBool();
        },
        5000));
    // Written while the server is down; 57.00 beats 58.00, so bib 10 must head the class once the
    // page reconnects.
    test::saveRace(folder, 10, "057.00 ", 0);
    folder.sync(store::EventFolder::FolderFile::Race);
    test::writeFinishOrder(folder, 1, {2, 1, 8, 4, 9, 10});
    folder.sync(store::EventFolder::FolderFile::FinishOrder1);
    // The same port is reused, so the page's own reconnect finds the server again.
    ASSERT_TRUE(server.start(QHostAddress::LocalHost, port, &error)) << error.toStdString();
    const QString firstRow =
        QStringLiteral("document.querySelector('#ranking tr[data-bib]').getAttribute('data-bib')");
    EXPECT_TRUE(waitUntil(
        [&] { return browser.evaluate(session, firstRow).toString() == QLatin1String("10"); },
        10000));
    EXPECT_TRUE(
        browser.evaluate(session, QStringLiteral("window.stillTheSamePage === true")).toBool());

    // The picture of the page, kept beside the test program.
    const QJsonObject shot =
        browser.call(QStringLiteral("Page.captureScreenshot"),
                     {{QStringLiteral("format"), QStringLiteral("png")}}, session);
    // The screenshot is decoded from base64 and saved next to the test program; if the file cannot
    // be opened, nothing is written and the test still passes.
    QFile png(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("live_ranking.png")));
    if (png.open(QIODevice::WriteOnly))
        png.write(QByteArray::fromBase64(shot[QStringLiteral("data")].toString().toLatin1()));
}

// The announcer's page on a tablet: a finish shows up on it without a
// reload.
TEST_F(LiveBrowser, TheAnnouncerFinishPageShowsANewFinisherWithoutAReload) {
    // Same flow as the ranking test, on the announcer's finish page.
    Browser browser;
    ASSERT_TRUE(browser.start(
        chromium, QStringLiteral("http://127.0.0.1:%1/announcer/finish").arg(server.port())));
    const QString session = attachToPage(browser, QStringLiteral("/announcer/finish"));
    ASSERT_FALSE(session.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return server.streamCount() == 1; }, 10000));
    const QString shownBib =
        QStringLiteral("document.getElementById('announcer-finish').getAttribute('data-bib')");
    // Bib 4 is the last finisher in the order 2, 1, 8, 4, so it is shown first.
    EXPECT_EQ(browser.evaluate(session, shownBib).toString(), QStringLiteral("4"));
    browser.evaluate(session, QStringLiteral("window.stillTheSamePage = true"));

    test::saveRace(folder, 9, "058.00 ", 0);
    folder.sync(store::EventFolder::FolderFile::Race);
    test::writeFinishOrder(folder, 1, {2, 1, 8, 4, 9});
    folder.sync(store::EventFolder::FolderFile::FinishOrder1);
    // Appending 9 to the finish order makes it the last arrival, which the page must show without
    // a reload.
    EXPECT_TRUE(waitUntil(
        [&] { return browser.evaluate(session, shownBib).toString() == QLatin1String("9"); },
        5000));
    EXPECT_TRUE(
        browser.evaluate(session, QStringLiteral("window.stillTheSamePage === true")).toBool());
}

}  // namespace
