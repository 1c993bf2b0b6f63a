#include "core/reports/ReportCatalogue.h"

#include "core/reports/FlashReport.h"
#include "core/reports/PenaltySheet.h"
#include "core/reports/PointsListReport.h"
#include "core/reports/ResultsReport.h"
#include "core/results/ResultList.h"
#include "core/reports/StartListReport.h"
#include "core/reports/TimeSheet.h"
#include "core/shell/Menus.h"
#include "core/startorder/RunTwoOrder.h"
#include "core/store/SessionStore.h"

namespace ginrei::reports {
namespace {

// --- Gates ---------------------------------------------------------------

// The start list and the passing-record table: the first-run list behind
// ｽﾀｰﾄﾘｽﾄ印刷 of the pre-race menu; the second-run list behind the run-1 menu
// and the second-run order it builds, made again here from the stored first
// run and the stored limits of the class or the whole field, and kept in
// the state as the order screen keeps it.
bool startListGate(ReportJob& job) {
    Session& session = job.session;
    const Phase phase = session.menuMode;
    if (isPreRace(phase))
        return shell::requireStartList(session, job.messenger, shell::startListRefusalPrint());
    if (!shell::enterPhase(session, job.messenger, phase))
        return false;
    store::loadProgress(session);
    if (secondRunStateOf(session.progress) != SecondRunState::Made) {
        job.messenger.inform(QStringLiteral("２本目のスタート順が作成されていません。"));
        return false;
    }
    ReportState& state = job.state;
    state.runTwo.sameOrderAsRunOne = phase == Phase::Run2InRun1Order;
    if (state.runTwo.sameOrderAsRunOne) {
        // The table boxes the bibs the same-order list prints.
        keepSameOrderStarters(session, state);
        return true;
    }
    const startorder::ClassDivision classes{classesInUse(session), session.classes.classCount};
    const bool overall = state.noClassSplit;
    const store::CutParameters limits = overall
                                            ? session.folder.loadCutParametersTotal()
                                            : session.folder.loadCutParameters(state.currentClass);
    // A build stores its limit, and refuses a limit below 1: without one
    // the order of this class (or of the whole field) was never built.
    if (limits.startLimit < 1) {
        job.messenger.inform(
            overall ? QStringLiteral("ｸﾗｽ分しない（全員）の２本目スタート順は作成されていません。"
                                     "クラスごとに作成した順はクラスを指定して印刷してください。")
                    : QStringLiteral("クラス「%1」の２本目スタート順は作成されていません。")
                          .arg(session.classes.classNames[state.currentClass].trimmed()));
        return false;
    }
    startorder::RunTwoRequest request;
    request.scope = overall || !classes.classesInUse
                        ? startorder::RunTwoScope::wholeField()
                        : startorder::RunTwoScope::ofClass(state.currentClass);
    request.startLimit = limits.startLimit;
    request.reverseCount = limits.reverseCount;
    const startorder::RunTwoBuild build =
        startorder::previewRunTwoOrder(session.folder, classes, request);
    if (build.refused()) {
        job.messenger.inform(startorder::refusalMessage(build));
        return false;
    }
    startorder::keepRunTwoBuild(state.runTwo, build);
    return true;
}

// The official results: the menu into the phase, then its print button
// (the run-1 and run-2 menus check for unprocessed competitors, the run-2
// menu refuses the broadcast-monitor data).
bool resultsGate(ReportJob& job) {
    Session& session = job.session;
    if (!shell::enterPhase(session, job.messenger, session.menuMode))
        return false;
    bool allowed = true;
    if (session.menuMode == Phase::Run1)
        allowed = shell::allowRun1Results(session, job.messenger);
    else if (session.menuMode == Phase::Run2)
        allowed = shell::allowRun2Results(session, job.messenger);
    if (!allowed)
        return false;
    // Results with competitors still to come are never official: the
    // program asks whether to print them as provisional results, the
    // command line prints them only when told to.
    job.resultList = results::ResultList::read(session, reportScope(session, job.state));
    if (!isProvisional(*job.resultList) || job.request.provisional)
        return true;
    return job.messenger.askYesNo(provisionalQuestion(*job.resultList));
}

// The flash report is printed from the timing screen of the phase.
bool timingScreenGate(ReportJob& job) {
    return shell::enterPhase(job.session, job.messenger, job.session.menuMode);
}

// The penalty sheet: the competition menu into the phase, then a class
// whose penalty can be computed.
bool penaltyGate(ReportJob& job) {
    return shell::enterPhase(job.session, job.messenger, job.session.menuMode) &&
           penaltyAvailable(job.session, job.state, job.messenger);
}

// The points list is printed before the race, for events with race points.
bool pointsListGate(ReportJob& job) {
    if (!results::usesRacePoints(job.session.folder.loadPointsOrScore())) {
        job.messenger.inform(
            QStringLiteral("ポイント一覧表はポイントを使う大会でだけ印刷できます。"));
        return false;
    }
    return true;
}

// A time sheet is printed from the timing screen of the phase, for a bib
// whose run has an outcome to print: refused before anything is drawn.
bool timeSheetGate(ReportJob& job) {
    if (!timingScreenGate(job))
        return false;
    const TimeSheetBuild build = readTimeSheet(job.session, job.request.bib);
    if (build.refused()) {
        job.messenger.inform(build.refusal);
        return false;
    }
    return true;
}

// --- Layouts -------------------------------------------------------------

bool startListLayout(Page& page, ReportJob& job) {
    return printStartList(page, job.session, job.state).delivered;
}

bool passingTableLayout(Page& page, ReportJob& job) {
    return printPassingTable(page, job.session, job.state, job.request.perPage).delivered;
}

// The results and the flash report print a result list built once (for the
// results by the gate or the caller that asked about provisional results):
// the layouts only place its figures.
bool resultsLayout(Page& page, ReportJob& job) {
    if (!job.resultList)
        job.resultList =
            results::ResultList::read(job.session, reportScope(job.session, job.state));
    return printResults(page, job.session, job.state, *job.resultList, job.request.handCorrected,
                        job.request.printPoints)
        .delivered;
}

bool flashLayout(Page& page, ReportJob& job) {
    FlashRequest flash;
    flash.flashClass = job.state.currentClass;
    flash.wholeField = job.state.noClassSplit;
    flash.places = job.request.places;
    flash.font = job.state.font;
    const results::ResultList list =
        results::ResultList::read(job.session, flashScope(job.session, flash));
    return printFlashReport(page, job.session, flash, list, job.request.handCorrected).delivered;
}

bool penaltyLayout(Page& page, ReportJob& job) {
    const results::PenaltyResult r = results::classPenalty(job.session, job.state.currentClass);
    return printPenaltySheet(page, job.session, job.state, r.penalty);
}

bool pointsListLayout(Page& page, ReportJob& job) {
    return printPointsList(page, job.session, job.state, pointsListEntries(job.session, job.state));
}

bool timeSheetLayout(Page& page, ReportJob& job) {
    const TimeSheetBuild build = readTimeSheet(job.session, job.request.bib);
    if (build.refused()) {
        job.messenger.inform(build.refusal);
        return false;
    }
    return printTimeSheet(page, build.sheet);
}

constexpr PageFormat kA4Portrait{};
constexpr PageFormat kA4Landscape{PaperSize::A4, Orientation::Landscape};

const ReportEntry kCatalogue[] = {
    {ReportId::StartList, u"startlist", u"スタートリスト",
     u"the start list: phase 1 or 3 the first run, 4 the second run in its built order, "
     u"9 the second run in the first-run order",
     phaseSet({Phase::PreRaceOneRun, Phase::PreRaceTwoRuns, Phase::Run1, Phase::Run2InRun1Order}),
     optionSet({ReportOption::Header}), kA4Portrait, false, startListGate, startListLayout,
     nullptr},
    {ReportId::PassingTable, u"passing", u"通過記録表",
     u"the passing-record table that follows that start list",
     phaseSet({Phase::PreRaceOneRun, Phase::PreRaceTwoRuns, Phase::Run1, Phase::Run2InRun1Order}),
     optionSet({ReportOption::PerPage}), kA4Portrait, false, startListGate, passingTableLayout,
     +[] { return QStringLiteral("通過記録表の印刷が終了しました。"); }},
    {ReportId::Results, u"results", u"公式成績表",
     u"the official results: phase 2 a one-run event, 4 run 1 and 5 the final results of a "
     u"two-run event",
     phaseSet({Phase::OneRun, Phase::Run1, Phase::Run2}),
     optionSet({ReportOption::Header, ReportOption::Points, ReportOption::Provisional}),
     kA4Portrait, true, resultsGate, resultsLayout, resultsPrintedMessage},
    {ReportId::Flash, u"flash", u"速報",
     u"the flash report of the race so far: phase 2 a one-run event, 4 run 1 and 5 run 2 of a "
     u"two-run event",
     phaseSet({Phase::OneRun, Phase::Run1, Phase::Run2}), optionSet({ReportOption::Places}),
     kA4Portrait, true, timingScreenGate, flashLayout, flashPrintedMessage},
    {ReportId::Penalty, u"penalty", u"ペナルティーポイント計算表",
     u"the penalty calculation sheet of one class: phase 2 a one-run event, 5 the final of a "
     u"two-run event",
     phaseSet({Phase::OneRun, Phase::Run2}), optionSet({}), kA4Portrait, false, penaltyGate,
     penaltyLayout, nullptr},
    {ReportId::PointsList, u"points", u"競技者ＳＡＪポイント一覧表",
     u"the competitors by their SAJ points before the race: phase 1 a one-run event, 3 a "
     u"two-run event",
     phaseSet({Phase::PreRaceOneRun, Phase::PreRaceTwoRuns}), optionSet({}), kA4Portrait, false,
     pointsListGate, pointsListLayout, pointsListPrintedMessage},
    {ReportId::TimeSheet, u"timesheet", u"個票",
     u"the time sheet of one competitor, two copies on a landscape page: phase 2 a one-run "
     u"event, 4 run 1 and 5 run 2 (both runs and the total) of a two-run event",
     phaseSet({Phase::OneRun, Phase::Run1, Phase::Run2}),
     optionSet({ReportOption::Bib, ReportOption::Paper}), kA4Landscape, false, timeSheetGate,
     timeSheetLayout, nullptr},
};

}  // namespace

std::span<const ReportEntry> reportCatalogue() {
    return kCatalogue;
}

PageFormat pageFormatFor(const ReportEntry& entry, const ReportRequest& request) {
    PageFormat format = entry.format;
    if (entry.takes(ReportOption::Paper) && request.paper)
        format.paper = *request.paper;
    return format;
}

const ReportEntry& catalogueEntry(ReportId id) {
    for (const ReportEntry& e : kCatalogue)
        if (e.id == id)
            return e;
    return kCatalogue[0];  // every id has its entry
}

const ReportEntry* findReport(const QString& name) {
    for (const ReportEntry& e : kCatalogue)
        if (name == QStringView(e.name))
            return &e;
    return nullptr;
}

}  // namespace ginrei::reports
