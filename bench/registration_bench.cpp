// Opening the registration screen and the start list screen over a field of
// 999 competitors: both read Master.dat and fill their grids.

#include "../tests/app/FakeNavigator.h"
#include "RecordingMessenger.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"
#include "app/shell/AppContext.h"
#include "core/store/SessionStore.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace ginrei;

namespace {

// Builds one event folder with 999 competitors and a registry that holds the competitor and start
// order screens. The context member refers to session, messenger and navigator, so it must stay
// declared after them.
struct Field {
    test::TempFolder dir;
    Session session;
    test::RecordingMessenger messenger;
    test::FakeNavigator navigator;
    app::AppContext context{session, messenger, navigator, {}};
    app::ScreenRegistry registry;

    Field() {
        test::openEventFolder(session, dir.path());
        QByteArray all;
        for (int i = 1; i <= 999; ++i) {
            store::CompetitorRecord c;
            // Each record starts cleared. Only its kanji name and affiliation are then set.
            store::clearCompetitor(c);
            c.nameKanji = QStringLiteral("選手%1").arg(i);
            c.affiliation = QStringLiteral("スキークラブ%1").arg(i);
            all += store::encodeRecord(c);
        }
        // All 999 encoded records go into Master in a single write, starting at record 1.
        session.folder.file(store::EventFolder::FolderFile::Master).writeRange(1, all);
        session.bibOffset = 1;
        app::registerCompetitorScreens(registry);
        app::registerStartOrderScreens(registry);
    }
};

// The field is built once, on first use, and shared by both benchmarks. main creates the
// QApplication before any benchmark runs, and that must happen before these widgets are built.
Field& field() {
    static Field f;
    return f;
}

void openScreen(benchmark::State& state, app::ScreenId id) {
    Field& f = field();
    for (auto _ : state) {
        // Each iteration builds a new screen and destroys it at the end of that iteration. The
        // time therefore covers construction, the first layout and paint, and teardown.
        std::unique_ptr<QWidget> screen(f.registry.create(id, f.context));
        screen->show();
        QApplication::processEvents();  // lay out and paint the first page
        benchmark::DoNotOptimize(screen.get());
    }
    // The messenger belongs to the shared field, so a message shown during the first benchmark
    // also fails the second.
    if (!f.messenger.messages.isEmpty())
        state.SkipWithError("a screen showed a message");
}

void BM_OpenRegistrationScreen999(benchmark::State& state) {
    openScreen(state, app::ScreenId::Registration);
}
void BM_OpenStartListScreen999(benchmark::State& state) {
    openScreen(state, app::ScreenId::StartList);
}
BENCHMARK(BM_OpenRegistrationScreen999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStartListScreen999)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set unconditionally, so the screens run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line flags end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
