#include "live/LiveServer.h"

#include "core/store/EventFolder.h"
#include "core/store/StoreError.h"
#include "live/LiveData.h"
#include "live/LiveGate.h"
#include "live/LiveRender.h"
#include "core/timing/Journal.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

namespace ginrei::live {

namespace {

using Folder = store::EventFolder::FolderFile;
using Method = QHttpServerRequest::Method;

// The files the pages are made of. A finish touches the race file and the
// finish-order file of its run; a start only the timing journal.
QStringList watchedFiles(const QString& folderPath) {
    QStringList names{store::EventFolder::fileName(Folder::Race),
                      store::EventFolder::fileName(Folder::FinishOrder1),
                      store::EventFolder::fileName(Folder::FinishOrder2),
                      store::EventFolder::fileName(Folder::StartList),
                      store::EventFolder::fileName(Folder::Master),
                      store::EventFolder::fileName(Folder::Classes),
                      store::EventFolder::fileName(Folder::Progress),
                      QStringLiteral("Kihon.dat"),
                      QStringLiteral("Katto2th.dat"),
                      QStringLiteral("Katto2thtotal.dat")};
    QStringList paths;
    const QDir dir(folderPath);
    for (const QString& name : names) paths << dir.filePath(name);
    const QStringList days = timing::journalFiles(folderPath);
    if (!days.isEmpty())
        paths << days.last();
    return paths;
}

// The paths the server answers and the view each shows; `<arg>` is one
// path segment handed to the view.
struct Route {
    const char* path;
    LiveView view;
};
constexpr Route kRoutes[] = {
    {"/", LiveView::Front},
    {"/ranking", LiveView::Ranking},
    {"/ranking/<arg>", LiveView::Ranking},
    {"/startlist/<arg>", LiveView::StartList},
    {"/api/event", LiveView::EventApi},
    {"/api/results", LiveView::ResultsApi},
    {"/api/ranking/<arg>", LiveView::RankingApi},
    {"/api/startlist/<arg>", LiveView::StartListApi},
    {"/api/finishes/<arg>", LiveView::FinishesApi},
    {"/announcer/start", LiveView::AnnouncerStart},
    {"/announcer/finish", LiveView::AnnouncerFinish},
};

bool asksToClose(const QHttpServerRequest& request) {
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("Connection", Qt::CaseInsensitive) == 0 &&
            value.toLower().contains("close"))
            return true;
    }
    return false;
}

}  // namespace

// Reads the folder on a thread of its own, so that no answer waits for a
// read (a slow disk, a long journal): the answers come from the last
// snapshot while the next one is read. Each snapshot read whole is handed
// to `deliver`, on the reader's thread.
class LiveReader : public QObject {
public:
    using Deliver = std::function<void(std::shared_ptr<const LiveEvent>)>;
    LiveReader(QString folderPath, LiveReadFunction read, Deliver deliver)
        : folderPath_(std::move(folderPath)),
          read_(std::move(read)),
          deliver_(std::move(deliver)) {}

    // The first read at once, then one every `pollMs`.
    void start(int pollMs) {
        poll();
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &LiveReader::poll);
        timer_->start(pollMs);
    }
    void stop() {
        if (timer_)
            timer_->stop();
    }

private:
    // The sizes and modification times of the watched files: a cheap
    // stat of a dozen files instead of reading them.
    static QByteArray signature(const QStringList& paths) {
        QByteArray sig;
        for (const QString& path : paths) {
            const QFileInfo info(path);
            sig += path.toUtf8() + '=' + QByteArray::number(info.exists() ? info.size() : -1) +
                   ':' +
                   QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0) +
                   ';';
        }
        return sig;
    }

    // The bytes of the watched files, to tell a real change from a touch.
    static QByteArray digest(const QStringList& paths) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QString& path : paths) {
            QFile f(path);
            if (QFileInfo(f).isFile() && f.open(QIODevice::ReadOnly))
                hash.addData(&f);
            hash.addData("|");
        }
        return hash.result();
    }

    void poll() {
        const QStringList paths = watchedFiles(folderPath_);
        const QByteArray sig = signature(paths);
        // A write in the same millisecond as the last look leaves size and
        // time alike: files changed in the last two seconds are read again
        // until they have been quiet that long.
        const bool recent = recentUntil_.isValid() && !recentUntil_.hasExpired(2000);
        if (sig == signature_ && !recent)
            return;
        if (sig != signature_)
            recentUntil_.start();
        signature_ = sig;
        const QByteArray d = digest(paths);
        if (d == digest_)
            return;
        std::shared_ptr<const LiveEvent> fresh;
        try {
            fresh = std::make_shared<const LiveEvent>(read_(folderPath_));
        } catch (const store::StoreError&) {
            signature_.clear();  // try again at the next poll
            return;
        }
        digest_ = d;
        deliver_(std::move(fresh));
    }

    QString folderPath_;
    LiveReadFunction read_;
    Deliver deliver_;
    QTimer* timer_ = nullptr;
    QByteArray signature_;
    QByteArray digest_;
    QElapsedTimer recentUntil_;
};

// Lives in the server's thread; every member is touched there only.
class LiveWorker : public QObject {
public:
    LiveWorker(QString folderPath, LiveLimits limits, std::atomic<qint64>& version,
               std::atomic<int>& streams)
        : folderPath_(std::move(folderPath)),
          limits_(limits),
          version_(version),
          streams_(streams) {}

    bool listen(const QHostAddress& address, quint16 port, QString* error, quint16* bound) {
        gate_ = new LiveGate(limits_, streams_, this);
        if (!gate_->listen(address, port)) {
            *error = gate_->errorString();
            return false;
        }
        *bound = gate_->serverPort();
        http_ = new QHttpServer(this);
        gate_->setParser(http_);
        addRoutes();
        http_->bind(gate_);
        return true;
    }

    void shutdown() {
        if (gate_)
            gate_->closeAll();
    }

    // A snapshot read by the reader: answers come from it from now on, and
    // the browsers following the events are told what changed.
    void takeSnapshot(std::shared_ptr<const LiveEvent> fresh) {
        const std::shared_ptr<const LiveEvent> previous = std::exchange(event_, std::move(fresh));
        version_.fetch_add(1);
        if (gate_)
            gate_->broadcast(eventBytes("update", changeJson(*previous)));
    }

private:
    void addRoutes() {
        const QHttpServerRequest::Methods getOrHead = Method::Get | Method::Head;
        for (const Route& route : kRoutes) {
            const QString path = QString::fromLatin1(route.path);
            const LiveView view = route.view;
            if (path.endsWith(QLatin1String("<arg>"))) {
                http_->route(path, getOrHead,
                             [this, view](const QString& arg, const QHttpServerRequest& request,
                                          QHttpServerResponder&& responder) {
                                 answer(request, responder, view, arg);
                             });
            } else {
                http_->route(path, getOrHead,
                             [this, view](const QHttpServerRequest& request,
                                          QHttpServerResponder&& responder) {
                                 answer(request, responder, view, QString());
                             });
            }
        }
        http_->route(QStringLiteral("/events"), getOrHead,
                     [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                         if (request.method() == Method::Head)
                             reply(
                                 request, responder,
                                 {200, QByteArrayLiteral("text/event-stream; charset=utf-8"), {}});
                         else
                             startStream(responder);
                     });
        // Last, so that it only takes what no route above took. Other
        // methods never get here: the gate answers them.
        http_->route(QStringLiteral("/.*"),
                     [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                         reply(request, responder, notFoundReply());
                     });
    }

    void answer(const QHttpServerRequest& request, QHttpServerResponder& responder, LiveView view,
                const QString& arg) {
        LiveQuery query{view, arg, false};
        query.fragment =
            request.query().queryItemValue(QStringLiteral("part")) == QLatin1String("main");
        reply(request, responder, renderLive(*event_, version_.load(), query));
    }

    void reply(const QHttpServerRequest& request, QHttpServerResponder& responder,
               const LiveReply& r) {
        const bool close = asksToClose(request);
        responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(r.status));
        responder.writeHeaders({{"Content-Type", r.contentType},
                                {"Content-Length", QByteArray::number(r.body.size())},
                                {"Cache-Control", "no-store"},
                                {"X-Content-Type-Options", "nosniff"}});
        if (close)
            responder.writeHeader("Connection", "close");
        responder.writeBody(request.method() == Method::Head ? QByteArray() : r.body);
        gate_->answered(responder.socket(), close);
    }

    // The event stream stays open on the socket after the handler returns:
    // the gate holds it from here on and the poll writes to it.
    void startStream(QHttpServerResponder& responder) {
        responder.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        responder.writeHeaders(
            {{"Content-Type", "text/event-stream; charset=utf-8"}, {"Cache-Control", "no-store"}});
        responder.writeBody("retry: 1000\n\n" + eventBytes("hello", helloJson()));
        gate_->makeStream(responder.socket());
    }

    QByteArray helloJson() const {
        return QJsonDocument(QJsonObject{{QStringLiteral("version"), version_.load()}})
            .toJson(QJsonDocument::Compact);
    }

    QByteArray eventBytes(const QByteArray& name, const QByteArray& data) const {
        return "id: " + QByteArray::number(version_.load()) + "\nevent: " + name +
               "\ndata: " + data + "\n\n";
    }

    // The finishes added since `previous`, each with its competitor and
    // times; "reset" when a finish order was cleared or rewritten.
    QByteArray changeJson(const LiveEvent& previous) const {
        QJsonArray added;
        bool reset = false;
        for (int run = 0; run < 2; ++run) {
            const auto& before = previous.finishes[run];
            const auto& now = event_->finishes[run];
            size_t same = 0;
            while (same < before.size() && same < now.size() && before[same].bib == now[same].bib)
                ++same;
            if (same < before.size())
                reset = true;
            for (size_t i = same; i < now.size(); ++i) {
                QJsonObject o{{QStringLiteral("run"), now[i].run},
                              {QStringLiteral("order"), now[i].order},
                              {QStringLiteral("bib"), now[i].bib}};
                if (const LiveCompetitor* c = event_->find(now[i].bib)) {
                    o.insert(QStringLiteral("name"), c->name);
                    o.insert(QStringLiteral("time"), hundredthsText(run == 0 ? c->h1 : c->h2));
                }
                added.append(o);
            }
        }
        return QJsonDocument(QJsonObject{{QStringLiteral("version"), version_.load()},
                                         {QStringLiteral("reset"), reset},
                                         {QStringLiteral("finishes"), added}})
            .toJson(QJsonDocument::Compact);
    }

    QString folderPath_;
    LiveLimits limits_;
    std::atomic<qint64>& version_;
    std::atomic<int>& streams_;
    LiveGate* gate_ = nullptr;
    QHttpServer* http_ = nullptr;
    std::shared_ptr<const LiveEvent> event_ = std::make_shared<const LiveEvent>();
};

LiveServer::LiveServer(QString folderPath, LiveLimits limits, LiveReadFunction read)
    : folderPath_(std::move(folderPath)),
      limits_(limits),
      read_(read ? std::move(read) : LiveReadFunction(readLiveEvent)) {}

LiveServer::~LiveServer() {
    stop();
}

bool LiveServer::start(const QHostAddress& address, quint16 port, QString* error) {
    stop();
    if (!QFileInfo(folderPath_).isDir()) {
        *error =
            QStringLiteral("%1: フォルダーがありません").arg(QDir::toNativeSeparators(folderPath_));
        return false;
    }
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("live-server"));
    worker_ = new LiveWorker(folderPath_, limits_, version_, streams_);
    worker_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    LiveWorker* worker = worker_;
    readerThread_ = new QThread;
    readerThread_->setObjectName(QStringLiteral("live-reader"));
    reader_ = new LiveReader(folderPath_, read_, [worker](std::shared_ptr<const LiveEvent> e) {
        QMetaObject::invokeMethod(
            worker, [worker, e] { worker->takeSnapshot(e); }, Qt::QueuedConnection);
    });
    reader_->moveToThread(readerThread_);
    QObject::connect(readerThread_, &QThread::finished, reader_, &QObject::deleteLater);
    readerThread_->start();
    // The first read before the server listens, so that the first page
    // already has the data: its snapshot reaches the worker ahead of the
    // call that makes it listen.
    LiveReader* reader = reader_;
    const int pollMs = limits_.pollMs;
    QMetaObject::invokeMethod(
        reader, [reader, pollMs] { reader->start(pollMs); }, Qt::BlockingQueuedConnection);
    bool ok = false;
    quint16 bound = 0;
    QString why;
    QMetaObject::invokeMethod(
        worker_, [&] { ok = worker_->listen(address, port, &why, &bound); },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        *error = QStringLiteral("ポート %1 を開けません: %2").arg(port).arg(why);
        return false;
    }
    port_ = bound;
    return true;
}

namespace {

// Runs `last` on `object` in its thread, then ends the thread, which
// deletes the object (its finished signal).
template <typename T, typename Last>
void endThread(QThread*& thread, T*& object, Last last) {
    T* o = object;
    QMetaObject::invokeMethod(
        o, [o, last] { last(o); }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete thread;
    thread = nullptr;
    object = nullptr;
}

}  // namespace

void LiveServer::stop() {
    if (!thread_)
        return;
    // The reader first: it hands its snapshots to the worker.
    endThread(readerThread_, reader_, [](LiveReader* r) { r->stop(); });
    endThread(thread_, worker_, [](LiveWorker* w) { w->shutdown(); });
    port_ = 0;
}

QStringList lanAddresses() {
    QStringList list;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : iface.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                list << e.ip().toString();
        }
    }
    return list;
}

}  // namespace ginrei::live
