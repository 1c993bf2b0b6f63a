// From the last byte of a finish frame to the next poll: decoding, storing
// the time and the finish order with their flushes to the disk, the ranking
// refreshed twice with the timing screen's grids filled. The timer waits
// for the next poll, so this must stay far below one exchange on the line
// (26 characters at 9600 baud with two stop bits, about 30 ms). Counters:
// median_ms per frame, and median_of_line_time, the median as a share of
// those 30 ms. The second argument is the number of browsers following the
// live results server over the same folder (0: no server), to show that
// serving them does not delay the timer. The third, slow_sheets, adds a
// time sheet printer that takes two seconds per finish on a thread of its
// own, to show that it does not delay the timer either; 2 is the program's
// own automatic sheets (each drawn and written as a PDF into timesheets/)
// behind the poll, on a printer that takes five seconds a page. max_ms is
// the longest wait of any frame.
#include "FullField.h"
#include "MemoryLine.h"
#include "core/timing/ListenerThread.h"
#include "core/timing/Reception.h"
#include "live/LiveServer.h"
#ifdef GINREI_BENCH_SHEETS
#include "app/timing/TimeSheetQueue.h"

#include <QGuiApplication>
#endif

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace ginrei;

constexpr double LineTimeMs = 30.0;

// A screen that takes the grids and events and does nothing with them.
class BlankView : public timing::TimingListener {
public:
    void finished(const timing::Finish& f) override { benchmark::DoNotOptimize(f.hundredths); }
    bool wantsRankingGrids() const override { return true; }
    void rankingChanged(const results::RankingGrids* g) override {
        benchmark::DoNotOptimize(g->classRows[1].size());
    }
};

// A time sheet printer that takes two seconds per finish; told to stop, it
// lets the sheets still queued go at once.
class SlowSheets : public timing::TimingListener {
public:
    void finished(const timing::Finish& f) override {
        for (int waited = 0; waited < 2000 && !stop; waited += 10) QThread::msleep(10);
        benchmark::DoNotOptimize(f.bib);
    }
    std::atomic<bool> stop{false};
};

#ifdef GINREI_BENCH_SHEETS
// A printer that takes five seconds a page; told to stop, it lets the
// sheets still queued go at once (their PDFs are still written).
class SlowPrinter : public app::SheetPrinter {
public:
    explicit SlowPrinter(std::atomic<bool>& stop) : stop_(stop) {}
    QString print(const reports::TimeSheet& sheet, reports::PageFormat, const QString&) override {
        for (int waited = 0; waited < 5000 && !stop_; waited += 10) QThread::msleep(10);
        benchmark::DoNotOptimize(sheet.bib);
        return {};
    }

private:
    std::atomic<bool>& stop_;
};
#endif

// The PC's end of the line; records when the next poll is written and
// keeps no bytes, so the written polls do not pile up over the iterations.
class Line : public test::MemoryLine {
public:
    std::chrono::steady_clock::time_point polled;

protected:
    qint64 writeData(const char*, qint64 n) override {
        polled = std::chrono::steady_clock::now();
        return n;
    }
};

// 999 competitors in 10 classes, run `menuMode` (4 run 1, 5 run 2) under
// way: most have their times, a few DS, DF, DQ.
struct Field : test::FullField {
    explicit Field(int menuMode)
        : FullField(menuMode, [menuMode](int bib, test::FieldDraw& draw) {
              test::FieldEntry e;
              e.regNo = bib;
              e.club = QStringLiteral("北海道スキー連盟クラブ");
              const int roll = draw.roll();
              e.race.run1Time = draw.runTime();
              e.race.run2Time = menuMode == 5 && roll < 70 ? draw.runTime() : QString();
              e.race.run1Status = QString::number(roll < 3 ? 2 : 0);
              e.race.run2Status = QStringLiteral("0");
              return e;
          }) {
        for (int k = 1; k <= 10; ++k) session.classes.classEntrants[k] = 100;
        session.eventRuns = EventRuns::Two;
    }
};

// Browsers following the live server's event stream, on a thread of their
// own, reading and dropping what they get.
class Followers {
public:
    Followers(quint16 port, int count) {
        thread_.reset(QThread::create([this, port, count] {
            std::vector<std::unique_ptr<QTcpSocket>> sockets;
            for (int i = 0; i < count; ++i) {
                auto socket = std::make_unique<QTcpSocket>();
                QTcpSocket* s = socket.get();
                QObject::connect(s, &QTcpSocket::connected,
                                 [s] { s->write("GET /events HTTP/1.1\r\n\r\n"); });
                QObject::connect(s, &QTcpSocket::readyRead,
                                 [this, s] { received_ += s->readAll().size(); });
                s->connectToHost(QStringLiteral("127.0.0.1"), port);
                sockets.push_back(std::move(socket));
            }
            QEventLoop loop;
            loop.exec();  // until the thread is told to quit
        }));
        thread_->start();
    }
    ~Followers() {
        thread_->quit();
        thread_->wait();
    }
    qint64 received() const { return received_.load(); }

private:
    std::unique_ptr<QThread> thread_;
    std::atomic<qint64> received_{0};
};

void BM_FinishFrameToNextPoll(benchmark::State& state) {
    const int menuMode = static_cast<int>(state.range(0));
    const int followers = static_cast<int>(state.range(1));
    const bool slowSheets = state.range(2) == 1;
    const bool programSheets = state.range(2) == 2;
    Field field(menuMode);
    std::unique_ptr<live::LiveServer> server;
    std::unique_ptr<Followers> browsers;
    if (followers > 0) {
        server = std::make_unique<live::LiveServer>(field.session.folder.path());
        QString error;
        if (!server->start(QHostAddress::LocalHost, 0, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        browsers = std::make_unique<Followers>(server->port(), followers);
        for (int i = 0; i < 500 && server->streamCount() < followers; ++i) QThread::msleep(10);
        if (server->streamCount() < followers) {
            state.SkipWithError("the followers did not connect");
            return;
        }
    }
    BlankView view;
    // Flushed in place, as the command line does: the figure holds the
    // flushes to the disk.
    timing::Reception reception(field.session, field.messenger,
                                timing::Reception::Flushing::InPlace);
    reception.subscribe(&view);
    SlowSheets sheets;
    std::unique_ptr<timing::ListenerThread> printer;
    if (slowSheets) {
        printer = std::make_unique<timing::ListenerThread>(sheets);
        reception.subscribe(printer.get());
    }
#ifdef GINREI_BENCH_SHEETS
    std::atomic<bool> stopPrinter{false};
    std::unique_ptr<app::TimeSheetQueue> queue;
    auto choices = std::make_shared<app::TimeSheetChoices>();
    choices->automatic = true;
    if (programSheets) {
        queue = std::make_unique<app::TimeSheetQueue>(field.messenger,
                                                      std::make_unique<SlowPrinter>(stopPrinter));
        queue->setSource({&field.session, choices, nullptr});
        reception.subscribe(queue.get(), timing::Delivery::AfterPoll);
    }
#else
    if (programSheets) {
        state.SkipWithError("the program's sheets are built with the program only");
        return;
    }
#endif
    Line line;
    reception.setDevice(&line);
    reception.start();

    const char channel = menuMode == 5 ? '2' : '1';
    std::vector<double> ms;
    int bib = 0;
    for (auto _ : state) {
        bib = bib % 999 + 1;
        QByteArray frame = QByteArrayLiteral("\xC1\x60T ");
        frame += channel;
        frame += '0';
        frame += QByteArray::number(bib).rightJustified(3, '0');
        frame += " 0001:";
        frame += QByteArray::number(10 + bib % 50);
        frame += ".";
        frame += QByteArray::number(10 + bib % 90);
        frame += ' ';
        line.deliver(frame);  // everything but the ETX
        // The finish orders hold 999 finishers: emptied before they are
        // full, so that every frame writes one (outside the time taken).
        if (field.session.folder.countFinishers(menuMode == 5 ? 2 : 1) > 990)
            field.session.folder.clearFinishOrder();
        const auto t0 = std::chrono::steady_clock::now();
        line.deliver(QByteArray(1, '\x03'));
        ms.push_back(std::chrono::duration<double, std::milli>(line.polled - t0).count());
        // The events behind the poll are delivered between the frames, as
        // the event loop does (the sheets are queued here).
        QCoreApplication::processEvents();
    }
    reception.stop();
#ifdef GINREI_BENCH_SHEETS
    if (queue) {
        state.counters["sheets_queued"] = queue->pending();
        stopPrinter = true;
        reception.unsubscribe(queue.get());
        queue.reset();
    }
#endif
    if (printer) {
        state.counters["events_queued"] = printer->pending();
        sheets.stop = true;
        reception.unsubscribe(printer.get());
        printer.reset();
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["median_of_line_time"] = median / LineTimeMs;
    state.counters["p95_ms"] = ms.empty() ? 0 : ms[ms.size() * 95 / 100];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    if (browsers)
        state.counters["streamed_kb"] = static_cast<double>(browsers->received()) / 1024.0;
}
BENCHMARK(BM_FinishFrameToNextPoll)
    ->ArgsProduct({{4, 5}, {0, 50}, {0, 1, 2}})
    ->ArgNames({"mode", "followers", "slow_sheets"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The disk part alone: the race record and a finish-order record written
// and flushed, as a frame does. The rest of a frame's time is decoding and
// the two ranking refreshes.
void BM_StoreAndFlushOnly(benchmark::State& state) {
    Field field(4);
    store::RaceRecord race = field.session.folder.loadRace(1);
    store::FinishOrderRecord order;
    order.arrivalBib = QStringLiteral("1");
    order.announced = QStringLiteral("0");
    int n = 0;
    for (auto _ : state) {
        field.session.folder.saveRace(1, race);
        field.session.folder.sync(store::EventFolder::FolderFile::Race);
        field.session.folder.saveFinishOrder(1, n++ % 999 + 1, order);
        field.session.folder.sync(store::EventFolder::FolderFile::FinishOrder1);
    }
}
BENCHMARK(BM_StoreAndFlushOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
#ifdef GINREI_BENCH_SHEETS
    // The sheets are drawn with fonts: a GUI application, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);  // the link's reply timer needs one
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
