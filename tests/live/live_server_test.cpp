/*
 * Runs LiveServer over real TCP connections on the loopback address. The LiveServerTest fixture
 * opens the folder's files in SetUp, and start() builds the server on that folder with the given
 * limits and binds it to a port chosen by the system. Tests send raw bytes through test helpers
 * and check the status, whether the connection closed, and the body. They cover malformed
 * requests, keep-alive and connection limits, the /events stream with its update and reset
 * messages, and folder reads that run while answers are still being served. folderState shows that
 * serving writes nothing to the folder, and EventsClient reads the event stream the way a browser
 * would.
 */
#include "CoreApplication.h"
#include "LiveClient.h"
#include "LiveFixture.h"
#include "live/LiveData.h"
#include "live/LiveServer.h"
#include "UnlockedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace ginrei;

namespace {

// Name, size and a hash of every file of a folder: equal before and after
// means nothing was written, created or removed.
QStringList folderState(const QString& path) {
    QStringList state;
    // Hidden and system files and subdirectories are included, so no file the server might write
    // is missed.
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        // Each entry is a file's name followed by the hex SHA-1 of its contents.
        state << it.fileName() + u' ' +
                     QString::fromLatin1(
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    // Sorting makes the list independent of the order the iterator walks the tree.
    state.sort();
    return state;
}

// Lets the event loop run for `ms`.
void pause(int ms) {
    // The predicate is never true, so waitFor runs the event loop for the whole time.
    test::waitFor([] { return false; }, ms);
}

class LiveServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::coreApplication();
        // The folder stays open for the whole test, so a test can keep writing while the server
        // watches it.
        folder = std::make_unique<store::EventFolder>(dir.path());
        ginrei::test::openFolderFiles(*folder);
    }

    void start(live::LiveLimits limits = {}) {
        // Port 0 lets the system pick a free port, which port() then reports.
        server = std::make_unique<live::LiveServer>(dir.path(), limits);
        QString error;
        ASSERT_TRUE(server->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        ASSERT_NE(server->port(), 0);
    }

    test::TempFolder dir;
    std::unique_ptr<store::EventFolder> folder;
    std::unique_ptr<live::LiveServer> server;
};

TEST_F(LiveServerTest, ServesPagesAndJsonAndWritesNothing) {
    test::writeOneRunRace(*folder);
    // The files are closed before the first snapshot, so the test itself changes nothing between
    // the two snapshots.
    folder->closeFolderFiles();
    const QStringList before = folderState(dir.path());
    start();

    const test::RawAnswer page = test::get(server->port(), "/ranking/1");
    EXPECT_EQ(page.status(), 200);
    EXPECT_TRUE(page.bytes.contains("Content-Type: text/html; charset=utf-8"));
    EXPECT_TRUE(page.body().contains("data-bib=\"8\""));
    EXPECT_TRUE(page.closed);

    const test::RawAnswer api = test::get(server->port(), "/api/results");
    EXPECT_EQ(api.status(), 200);
    const QJsonObject o = QJsonDocument::fromJson(api.body()).object();
    EXPECT_EQ(o[QStringLiteral("eventName")].toString(), QStringLiteral("第５回ぎんれいカップ"));
    // The server's first read of the folder is version 1.
    EXPECT_EQ(o[QStringLiteral("version")].toInt(), 1);

    // HEAD answers the head alone.
    const test::RawAnswer head =
        test::rawRequest(server->port(), "HEAD /api/results HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.status(), 200);
    EXPECT_TRUE(head.body().isEmpty());
    // HEAD of the event stream answers and closes instead of following it.
    const test::RawAnswer headEvents =
        test::rawRequest(server->port(), "HEAD /events HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(headEvents.status(), 200);
    EXPECT_TRUE(headEvents.closed);
    // A HEAD request on /events does not join the followers.
    EXPECT_EQ(server->streamCount(), 0);
    // A connection following the stream is no longer read as requests:
    // what a client sends after it gets no answer inside the stream.
    const test::RawAnswer stream = test::rawRequest(
        server->port(), "GET /events HTTP/1.1\r\n\r\nGET /api/event HTTP/1.1\r\n\r\n", 800);
    EXPECT_TRUE(stream.bytes.contains("event: hello"));
    EXPECT_EQ(stream.bytes.count("HTTP/1.1 "), 1);

    server->stop();
    // After the server has stopped, every file matches the snapshot taken before it started.
    EXPECT_EQ(folderState(dir.path()), before);
}

TEST_F(LiveServerTest, MalformedRequestsGetAnErrorAndTheServerKeepsServing) {
    live::LiveLimits limits;
    // A short header timeout lets the unfinished "GET / HT" get its 408 well inside the client's
    // 3000 ms wait.
    limits.headerTimeoutMs = 300;
    start(limits);
    const QByteArray close = "Connection: close\r\n";
    // The cases check several rules. Other methods get 405 even with a huge Content-Length, so no
    // body is read. A bad request line or protocol gets 400. Unknown paths, extra segments, a bad
    // percent escape and a 7000-byte path get 404. One oversized header, 3000 header lines or 5000
    // empty lines get 431.
    const struct {
        QByteArray request;
        int status;
    } cases[] = {
        // Other methods are refused on their request line, before any body.
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 405},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n" + QByteArray(4000, 'b'), 405},
        {"DELETE /api/results HTTP/1.1\r\n\r\n", 405},
        {"PUT /ranking HTTP/1.0\r\n\r\n", 405},
        {"GARBAGE\r\n\r\n", 400},
        {"GET /\r\n\r\n", 400},
        {"GET http://example/ HTTP/1.1\r\n\r\n", 400},
        {"GET / FTP/1.0\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 400},
        {QByteArray("GET /\0a HTTP/1.1\r\n\r\n", 20), 400},
        {QByteArray("\0\xff\xfe GET /\r\n\r\n", 13), 400},
        {"GET /nope HTTP/1.1\r\n" + close + "\r\n", 404},
        {"GET /ranking/1/x HTTP/1.1\r\n" + close + "\r\n", 404},
        {"GET /api HTTP/1.1\r\n" + close + "\r\n", 404},
        {"GET /api/results/x HTTP/1.1\r\n" + close + "\r\n", 404},
        {"GET /%zz HTTP/1.1\r\n" + close + "\r\n", 404},
        {"GET /" + QByteArray(7000, 'a') + " HTTP/1.1\r\n" + close + "\r\n", 404},
        {"GET / HTTP/1.1\r\nX: " + QByteArray(20000, 'x') + "\r\n\r\n", 431},
        {"GET / HTTP/1.1\r\n" + QByteArray("X: y\r\n").repeated(3000) + "\r\n", 431},
        {QByteArray("\r\n").repeated(5000), 431},
        {"GET / HT", 408},  // never finishes its head
    };
    // Every case must also end with the server closing the connection.
    for (const auto& c : cases) {
        const test::RawAnswer a = test::rawRequest(server->port(), c.request, 3000);
        EXPECT_EQ(a.status(), c.status) << c.request.left(40).toStdString();
        EXPECT_TRUE(a.closed) << c.request.left(40).toStdString();
    }

    // Random bytes, a bounded and repeatable set: each gets an answer or is
    // dropped, and the server goes on serving.
    QRandomGenerator random(17);
    // There are 200 inputs of 1 to 399 random bytes, repeatable through seed 17. Odd ones are
    // wrapped in a request line, and even ones just get a blank line to end the head.
    for (int i = 0; i < 200; ++i) {
        QByteArray junk(static_cast<int>(random.bounded(1, 400)), Qt::Uninitialized);
        for (char& b : junk) b = static_cast<char>(random.bounded(256));
        if (i % 2)
            junk = "GET /" + junk + " HTTP/1.1\r\n\r\n";
        else
            junk += "\r\n\r\n";
        const test::RawAnswer a = test::rawRequest(server->port(), junk, 3000, false);
        const QList<int> expected{0, 200, 400, 404, 405, 408, 431};
        EXPECT_TRUE(expected.contains(a.status())) << a.status() << " for case " << i;
        // Status 0 means no answer was read, which is accepted only if the server closed the
        // connection.
        EXPECT_TRUE(a.status() != 0 || a.closed) << "case " << i << " neither answered nor closed";
    }
    // After all that, an ordinary request is still answered.
    EXPECT_EQ(test::get(server->port(), "/api/event").status(), 200);
}

// Answers on one connection one after another; the connection ends when
// the client asks, after an HTTP/1.0 answer, or when it idles too long;
// connections beyond the limit are turned away.
TEST_F(LiveServerTest, ConnectionsAreKeptAliveWithinTheirLimits) {
    test::writeOneRunRace(*folder);
    live::LiveLimits limits;
    limits.keepAliveMs = 600;
    limits.maxConnections = 3;
    start(limits);

    // Two requests are pipelined on one connection and answered in order. The connection is then
    // closed by the 600 ms keep-alive limit, well within the 5000 ms wait.
    const test::RawAnswer two = test::rawRequest(
        server->port(), "GET /api/event HTTP/1.1\r\n\r\nGET /ranking/2?part=main HTTP/1.1\r\n\r\n",
        5000);
    EXPECT_EQ(two.bytes.count("HTTP/1.1 200 OK"), 2);
    EXPECT_TRUE(two.bytes.contains("鈴木花子"));
    EXPECT_TRUE(two.closed);  // by the keep-alive limit, after both answers

    QElapsedTimer clock;
    clock.start();
    const test::RawAnswer old = test::rawRequest(server->port(), "GET / HTTP/1.0\r\n\r\n", 5000);
    EXPECT_EQ(old.status(), 200);
    EXPECT_TRUE(old.closed);
    // Finishing faster than the keep-alive limit shows that HTTP/1.0 closes right after the
    // answer.
    EXPECT_LT(clock.elapsed(), limits.keepAliveMs);  // closed with the answer

    // Three idle connections fill the server; a fourth is turned away.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        ASSERT_TRUE(idle.back()->waitForConnected(3000));
    }
    // The pause gives the server time to accept all three idle connections before the fourth
    // request comes.
    pause(400);
    EXPECT_EQ(test::get(server->port(), "/").status(), 503);
    // The idle ones are closed after the keep-alive limit, which frees room.
    EXPECT_TRUE(test::waitFor(
        [&] {
            for (const auto& s : idle) {
                if (s->state() != QAbstractSocket::UnconnectedState)
                    return false;
            }
            return true;
        },
        5000));
    EXPECT_EQ(test::get(server->port(), "/").status(), 200);
}

// One browser following /events: the bibs of every finish it was told of.
class EventsClient {
public:
    // readyRead is connected before connecting, and the request is written only once the socket is
    // connected.
    explicit EventsClient(quint16 port) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { take(); });
        socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
        QObject::connect(&socket_, &QTcpSocket::connected,
                         [this] { socket_.write("GET /events HTTP/1.1\r\n\r\n"); });
    }
    QList<int> bibs;
    bool sawReset = false;

private:
    void take() {
        // Reads can split a message, so bytes build up in buffer_ until a blank line ends a block.
        // Whatever follows the last blank line waits for the next read.
        buffer_ += socket_.readAll();
        qsizetype end;
        while ((end = buffer_.indexOf("\n\n")) >= 0) {
            const QByteArray block = buffer_.left(end);
            buffer_.remove(0, end + 2);
            if (!block.contains("event: update"))
                continue;
            // Everything after the block's first "data: " is read as the JSON payload.
            const QByteArray data = block.mid(block.indexOf("data: ") + 6);
            const QJsonObject o = QJsonDocument::fromJson(data).object();
            // sawReset stays true once any update carried reset. Bibs are appended in the order
            // the updates arrive.
            sawReset = sawReset || o[QStringLiteral("reset")].toBool();
            for (const auto& f : o[QStringLiteral("finishes")].toArray())
                bibs << f.toObject()[QStringLiteral("bib")].toInt();
        }
    }
    QTcpSocket socket_;
    QByteArray buffer_;
};

TEST_F(LiveServerTest, FiftyFollowersEachSeeEveryOneOfTwoHundredFinishes) {
    constexpr int Finishers = 200;
    constexpr int Clients = 50;
    test::writeEvent(*folder, false, {});
    for (int bib = 1; bib <= Finishers; ++bib) test::enterCompetitor(*folder, bib, QString());
    start();
    std::vector<std::unique_ptr<EventsClient>> clients;
    for (int i = 0; i < Clients; ++i)
        clients.push_back(std::make_unique<EventsClient>(server->port()));
    // All 50 clients must be following the stream before the first finish is stored, or they could
    // miss updates.
    ASSERT_TRUE(test::waitFor([&] { return server->streamCount() == Clients; }, 10000));

    // Finishes as the timing step stores them: the time, flushed, then the
    // finish-order record, flushed; a few milliseconds apart.
    const auto storeFinish = [](store::EventFolder& into, int bib) {
        // The time is built from the bib: bib 45 gives "075.00 ", bib 1 gives "031.00 ". Each file
        // is synced, so the server finds each record on disk.
        test::saveRace(into, bib, QByteArray("0") + QByteArray::number(30 + bib % 60) + ".00 ", 0);
        into.sync(store::EventFolder::FolderFile::Race);
        store::FinishOrderRecord r;
        r.arrivalBib = QString::number(bib);
        r.announced = QStringLiteral("0");
        into.saveFinishOrder(1, bib, r);
        into.sync(store::EventFolder::FolderFile::FinishOrder1);
    };
    // The same stores into a folder nobody serves, for comparison.
    test::TempFolder quietDir;
    store::EventFolder quiet(quietDir.path());
    ginrei::test::openFolderFiles(quiet);
    QElapsedTimer storing;
    storing.start();
    // Timing the same stores into a folder nobody serves gives the baseline for the ratio printed
    // at the end.
    for (int bib = 1; bib <= Finishers; ++bib) storeFinish(quiet, bib);
    const qint64 quietNs = storing.nsecsElapsed();

    QList<int> expected;
    int next = 1;
    qint64 storingNs = 0;
    QTimer finish;
    // Every 5 ms the next bib is stored. Only the storing itself is timed, and expected records
    // the bibs in the order they were stored.
    QObject::connect(&finish, &QTimer::timeout, [&] {
        if (next > Finishers)
            return;
        storing.start();
        storeFinish(*folder, next);
        storingNs += storing.nsecsElapsed();
        expected << next++;
    });
    finish.start(5);
    const bool allSeen = test::waitFor(
        [&] {
            for (const auto& c : clients) {
                if (c->bibs.size() < Finishers)
                    return false;
            }
            return true;
        },
        30000);
    finish.stop();
    EXPECT_TRUE(allSeen);
    for (int i = 0; i < Clients; ++i) {
        // Exact equality rules out duplicated, missing or reordered finishes for every client, and
        // none of them saw a reset.
        EXPECT_EQ(clients[i]->bibs, expected) << "client " << i;
        EXPECT_FALSE(clients[i]->sawReset);
    }
    // The ratio compares the cost of storing a finish with and without the server following the
    // folder; it is printed, not asserted.
    std::printf("storing a finish: %.3f ms served to %d followers, %.3f ms unserved (ratio %.2f)\n",
                static_cast<double>(storingNs) / Finishers / 1e6, Clients,
                static_cast<double>(quietNs) / Finishers / 1e6,
                static_cast<double>(storingNs) / static_cast<double>(quietNs));
}

TEST_F(LiveServerTest, AClearedFinishOrderIsAnnouncedAsAReset) {
    test::writeOneRunRace(*folder);
    start();
    EventsClient client(server->port());
    ASSERT_TRUE(test::waitFor([&] { return server->streamCount() == 1; }, 5000));
    const qint64 version = server->version();
    // Clearing the finish order must reach the follower as an update marked reset and raise the
    // server's version.
    folder->clearFinishOrder();
    ASSERT_TRUE(test::waitFor([&] { return client.sawReset; }, 5000));
    EXPECT_GT(server->version(), version);
}

TEST_F(LiveServerTest, APortInUseIsReportedAndABusyServerStaysUsable) {
    start();
    live::LiveServer second(dir.path());
    QString error;
    // A second server on the port already in use fails to start, its error names the port, and the
    // first server keeps answering.
    EXPECT_FALSE(second.start(QHostAddress::LocalHost, server->port(), &error));
    EXPECT_TRUE(error.contains(QString::number(server->port()))) << error.toStdString();
    EXPECT_EQ(test::get(server->port(), "/").status(), 200);

    // A folder that does not exist also makes start fail, and the error names the folder.
    live::LiveServer missing(dir.file(QStringLiteral("no-such-folder")));
    EXPECT_FALSE(missing.start(QHostAddress::LocalHost, 0, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("no-such-folder")));
}

// One address opening connection after connection takes its own share of
// the places, not every place: a browser elsewhere is still served.
TEST_F(LiveServerTest, OneAddressCannotTakeEveryConnection) {
    test::writeOneRunRace(*folder);
    live::LiveLimits limits;
    limits.maxConnections = 8;
    limits.maxConnectionsPerAddress = 3;
    start(limits);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QStringLiteral("127.0.0.1"), server->port());
        ASSERT_TRUE(held.back()->waitForConnected(3000));
    }
    pause(300);
    const QByteArray request = "GET /api/event HTTP/1.1\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(test::rawRequest(server->port(), request).status(), 503);
    EXPECT_EQ(test::rawRequest(server->port(), request, 5000, true,
                               QHostAddress(QStringLiteral("127.0.0.2")))
                  .status(),
              200);
    // A place given back is free for the same address again.
    held.back()->abort();
    held.pop_back();
    // The pause gives the server time to notice the aborted socket and give its place back.
    pause(300);
    EXPECT_EQ(test::rawRequest(server->port(), request).status(), 200);
}

// Answers come from the last snapshot while the folder is read again: a
// read that takes seconds (a slow disk, a long journal) holds no answer,
// and its snapshot is served once it is complete.
TEST_F(LiveServerTest, AnswersDoNotWaitForAFolderRead) {
    test::writeOneRunRace(*folder);
    // Atomics are used because the test polls these while the read is still running.
    std::atomic<int> reads{0};
    std::atomic<bool> reading{false};
    live::LiveReadFunction slowRead = [&](const QString& path) {
        // fetch_add returns the count before the increment, so the first read, made when the
        // server starts, is quick. Every later read flags itself and sleeps 3 s before reading the
        // folder.
        if (reads.fetch_add(1) > 0) {
            reading = true;
            QThread::msleep(3000);
        }
        live::LiveEvent event = live::readLiveEvent(path);
        reading = false;
        return event;
    };
    server = std::make_unique<live::LiveServer>(dir.path(), live::LiveLimits{}, slowRead);
    QString error;
    ASSERT_TRUE(server->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
    // The quick first read is version 1.
    EXPECT_EQ(server->version(), 1);

    // A fifth finish makes the server read the folder again, which is the slow read.
    test::writeFinishOrder(*folder, 1, {2, 1, 8, 4, 5});
    ASSERT_TRUE(test::waitFor([&] { return reading.load(); }, 5000));
    QElapsedTimer clock;
    clock.start();
    const test::RawAnswer during = test::get(server->port(), "/api/finishes/1");
    // The answer comes within 1 s while the read is still running, so it is served from the old
    // snapshot: 4 finishes, version 1.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(reading.load());
    ASSERT_EQ(during.status(), 200);
    const QJsonObject before = QJsonDocument::fromJson(during.body()).object();
    EXPECT_EQ(before[QStringLiteral("finishes")].toArray().size(), 4);
    EXPECT_EQ(before[QStringLiteral("version")].toInt(), 1);

    // Once the slow read completes, the version becomes 2 and the answer shows all 5 finishes.
    ASSERT_TRUE(test::waitFor([&] { return server->version() == 2; }, 10000));
    const QJsonObject after =
        QJsonDocument::fromJson(test::get(server->port(), "/api/finishes/1").body()).object();
    EXPECT_EQ(after[QStringLiteral("finishes")].toArray().size(), 5);
}

}  // namespace
