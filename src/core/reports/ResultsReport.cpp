#include "core/reports/ResultsReport.h"

#include "core/reports/HandMarks.h"
#include "core/reports/HeaderBlock.h"
#include "core/reports/ReportText.h"
#include "core/results/Hundredths.h"
#include "core/results/RacePoints.h"
#include "core/results/Ranking.h"
#include "core/results/TimeValues.h"
#include "core/setup/Settings.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ginrei::reports {
namespace {

constexpr int kHeaderRowOffset = 35;  // page 1 under the header block: rows 36..50
constexpr int kHeaderPageRows = 15;
constexpr int kPageRows = 50;

int rowY(int k) {
    return 3100 + 205 * k;
}

// One competitor as the report prints it.
struct Entry {
    int bib = 0;
    store::CompetitorRecord competitor;
    store::RaceRecord race;
    int h1 = 0;  // run times in whole hundredths, 0 for none
    int h2 = 0;
    int s1 = 0;
    int s2 = 0;
};

// A competitor listed as not started, not finished or disqualified.
struct Listed {
    int bib = 0;
    QString gate;
};

enum ListKind { DidNotStart, DidNotFinish, Disqualified };

// The run time text as the list prints it: "1:05.32".
QString runTimeText(const QString& stored) {
    return stored.left(1) + u':' + stored.mid(1, 5);
}

class ResultsLayout {
public:
    ResultsLayout(Page& page, Session& session, ReportState& state, Messenger& messenger,
                  const HandCorrected& handCorrected, std::optional<bool> printPoints)
        : page_(page),
          s_(session),
          state_(state),
          messenger_(messenger),
          hand_(handCorrected),
          mode_(session.menuMode),
          requestedPoints_(printPoints) {}

    ResultsPrint run();

private:
    std::vector<int> rankedBibs();
    Entry load(int bib);
    void finisherRow(const Entry& e);
    void classify(const Entry& e);
    void exceptionSections(int run);
    void notAdmittedSection();
    void legend();
    void closing();
    void runTime(int x, int y, int columnEnd, int run, const Entry& e);

    void ensurePage(bool inFinisherList);
    void closePage();
    void beforeHeading();
    void afterListRow();
    int rowLimit() const { return headerOnPage_ ? kHeaderPageRows : kPageRows; }
    int currentY() const { return rowY(rows_ + (headerOnPage_ ? kHeaderRowOffset : 0)); }
    void pageHeader();
    void title();
    void competitorColumns(int y, const Entry& e);

    PageFont bodyFont() const { return {state_.font.name, state_.font.size, false}; }
    bool oneClass() const {
        return s_.activeClassMode != 0 && s_.settings.classOption != 0 && state_.noClassSplit == 0;
    }
    bool inScope(const store::CompetitorRecord& c) const {
        return !oneClass() || c.classNumber() == state_.currentClass;
    }
    bool pointsColumn() const {
        return pointsOrScore_ == 0 && printPoints_ &&
               (mode_ == Phase::OneRun || mode_ == Phase::Run2);
    }
    bool scoreColumn() const {
        return pointsOrScore_ == 1 && (mode_ == Phase::OneRun || mode_ == Phase::Run2);
    }
    QString lastColumn(int rank, int time);

    Page& page_;
    Session& s_;
    ReportState& state_;
    Messenger& messenger_;
    const HandCorrected& hand_;
    const Phase mode_;
    const std::optional<bool> requestedPoints_;
    HeaderRecords records_;
    int pointsOrScore_ = 0;
    bool printPoints_ = false;
    std::array<int16_t, 5> score_{};
    int fValue_ = 0;

    // lists_[run][kind], run 1..2.
    std::array<std::array<std::vector<Listed>, 3>, 3> lists_;
    results::ReportRanks ranks_;
    int position_ = 0;
    int winnerTime_ = 0;
    int marks_ = 0;  // hand-corrected times printed

    bool pageOpen_ = false;
    bool headerOnPage_ = false;
    int rows_ = 0;
    int pages_ = 0;
};

ResultsPrint ResultsLayout::run() {
    records_ = loadHeaderRecords(s_);
    loadClassConditions(s_.folder, state_, s_.classes.classCount);
    pointsOrScore_ = s_.folder.loadPointsOrScore();
    score_ = s_.folder.loadScoreParameters();
    const store::EventSettings stored = s_.folder.loadEventSettings();
    fValue_ = setup::fValueInForce(stored);
    printPoints_ = requestedPoints_.value_or(pointsOrScore_ == 0);

    std::vector<Entry> entries;
    for (const int bib : rankedBibs()) {
        Entry e = load(bib);
        if (inScope(e.competitor))
            entries.push_back(std::move(e));
    }

    if (mode_ == Phase::Run2) {
        // The run-1 lists of the final report come from every competitor
        // of the scope, times or not.
        for (const Entry& e : entries) {
            if (e.s1 >= 1 && e.s1 <= 3)
                lists_[1][e.s1 - 1].push_back({e.bib, e.race.run1Gate});
        }
    }

    for (const Entry& e : entries) {
        if (e.h1 == 0 && e.s1 == 0)
            continue;
        if (mode_ == Phase::Run2 && e.h2 == 0 && e.s2 == 0)
            continue;
        classify(e);
    }

    const int runs = mode_ == Phase::Run2 ? 2 : 1;
    for (int u = 1; u <= runs; ++u) {
        exceptionSections(u);
        if (u < runs)
            rows_ += 2;
    }
    if (mode_ == Phase::Run2)
        notAdmittedSection();
    if (marks_ > 0)
        legend();
    closing();

    ResultsPrint result;
    result.finishers = position_;
    result.pages = pages_;
    result.delivered = page_.endDocument();
    return result;
}

std::vector<int> ResultsLayout::rankedBibs() {
    std::vector<int> bibs;
    RankingState r;
    if (oneClass() && state_.currentClass >= 1 && state_.currentClass <= 10) {
        results::refreshRanking(s_, messenger_, r, nullptr);
        const int c = state_.currentClass;
        const int n = std::clamp(r.classRankCount[c], 0, RankingState::MaxPositions - 1);
        for (int k = 1; k <= n; ++k) bibs.push_back(r.classRankTable[c][k]);
    } else {
        results::rankOverall(s_, messenger_, r);
        const int n = std::clamp(r.overallCount, 0, RankingState::MaxPositions - 1);
        for (int k = 1; k <= n; ++k) bibs.push_back(r.overallOrder[k]);
    }
    // A refused entry leaves no bib behind it.
    std::erase_if(bibs, [](int bib) { return bib < 1 || bib > store::EventFolder::MaxBib; });
    return bibs;
}

Entry ResultsLayout::load(int bib) {
    Entry e;
    e.bib = bib;
    const store::StartSlotRecord slot = s_.folder.loadStartSlot(bib);
    if (!slot.isEmpty())
        e.competitor = s_.folder.loadCompetitor(slot.regNumber());
    e.race = s_.folder.loadRace(bib);
    e.h1 = results::timeTextHundredths(e.race.run1Time);
    e.h2 = results::timeTextHundredths(e.race.run2Time);
    e.s1 = e.race.status1();
    e.s2 = e.race.status2();
    return e;
}

void ResultsLayout::classify(const Entry& e) {
    if (mode_ == Phase::Run2) {
        if (e.s1 != 0)
            return;
        if (e.s2 == 0)
            finisherRow(e);
        else if (e.s2 >= 1 && e.s2 <= 3)
            lists_[2][e.s2 - 1].push_back({e.bib, e.race.run2Gate});
        return;
    }
    if (e.s1 == 0 || e.s1 == 99)
        finisherRow(e);
    else if (e.s1 >= 1 && e.s1 <= 3)
        lists_[1][e.s1 - 1].push_back({e.bib, e.race.run1Gate});
}

QString ResultsLayout::lastColumn(int rank, int time) {
    if (pointsColumn()) {
        if (position_ == 1)
            return QStringLiteral(" 0");
        const std::optional<std::int64_t> p = results::racePoints(time, winnerTime_, fValue_);
        return p ? u' ' + results::racePointsText(*p) : QString();
    }
    if (scoreColumn()) {
        if (rank > score_[4])
            return {};
        int score = 0;
        if (rank <= 3)
            score = score_[static_cast<size_t>(rank - 1)];
        else
            score = static_cast<int16_t>(score_[2] - (rank - 3) * score_[3]);
        return padRight(score, 3);
    }
    return {};
}

void ResultsLayout::finisherRow(const Entry& e) {
    ensurePage(true);
    ++position_;
    ++rows_;
    const int time = mode_ == Phase::Run2 ? e.h1 + e.h2 : e.h1;
    if (position_ == 1)
        winnerTime_ = time;
    const int rank = ranks_.nextHundredths(time);
    const int y = currentY();
    page_.setFont(bodyFont());
    page_.text(900, y, padRight(rank, 3));
    competitorColumns(y, e);
    runTime(7600, y, mode_ == Phase::Run2 ? 8600 : 9600, 1, e);
    if (mode_ == Phase::Run2) {
        runTime(8600, y, 9600, 2, e);
        page_.text(9600, y, results::formatSeconds(time / 100.0) + u' ');
    }
    const QString last = lastColumn(rank, time);
    if (!last.isEmpty())
        page_.text(mode_ == Phase::Run2 ? 10600 : 9600, y, last);
    if (rows_ == rowLimit())
        closePage();
}

void ResultsLayout::competitorColumns(int y, const Entry& e) {
    const store::CompetitorRecord& c = e.competitor;
    page_.text(1700, y, padRight(e.bib, 3));
    page_.text(2200, y, leftPart(c.nameKanji, 14));
    if (s_.prefectureMode == 1)
        page_.text(3600, y, leftPart(c.prefecture, 4));
    else if (s_.prefectureMode == 2)
        page_.text(3600, y, c.region.trimmed());
    page_.text(4500, y, leftPart(c.affiliation, 24));
}

void ResultsLayout::exceptionSections(int run) {
    static const char16_t* const headings[] = {u"DID NOT START", u"DID NOT FINISH",
                                               u"DISQUALIFIED"};
    const QString label = s_.eventRuns == 2 ? (run == 1 ? QStringLiteral("［1 st RUN］")
                                                        : QStringLiteral("［2 st RUN］"))
                                            : QString();
    for (int kind = DidNotStart; kind <= Disqualified; ++kind) {
        const std::vector<Listed>& list = lists_[run][kind];
        beforeHeading();
        const int y = currentY();
        page_.text(1700, y, QString::fromUtf16(headings[kind]));
        const QString count = u' ' + QString::number(list.size());
        page_.text(3500, y,
                   kind == Disqualified ? label + QStringLiteral(" (") + count + u')'
                                        : label + u'（' + count + u'）');
        for (const Listed& l : list) {
            ensurePage(false);
            ++rows_;
            const int rowAt = currentY();
            const Entry e = load(l.bib);
            competitorColumns(rowAt, e);
            if (kind == Disqualified)
                page_.text(7600, rowAt, QStringLiteral("GateNo ") + padRight(l.gate, 2));
            afterListRow();
        }
    }
}

void ResultsLayout::notAdmittedSection() {
    // Who was held back after run 1 is read from the race records, not from
    // a count the last second-run build left in memory, so the section is
    // there after a restart too. They come in their run-1 order.
    std::vector<Entry> held;
    for (int bib = 1; bib <= store::EventFolder::MaxBib; ++bib) {
        if (s_.folder.loadStartSlot(bib).isEmpty())
            continue;
        Entry e = load(bib);
        if (e.s1 == 99 && inScope(e.competitor))
            held.push_back(std::move(e));
    }
    if (held.empty())
        return;
    std::stable_sort(held.begin(), held.end(),
                     [](const Entry& a, const Entry& b) { return a.h1 < b.h1; });
    beforeHeading();
    page_.text(1700, currentY(), QStringLiteral("１本目で出場制限された選手"));
    for (const Entry& e : held) {
        ensurePage(false);
        ++rows_;
        const int y = currentY();
        competitorColumns(y, e);
        runTime(7600, y, 9600, 1, e);
        afterListRow();
    }
}

// A run time in its column, marked when it was typed by hand.
void ResultsLayout::runTime(int x, int y, int columnEnd, int run, const Entry& e) {
    const bool marked = hand_.has(run, e.bib);
    printTime(page_, x, y, columnEnd,
              runTimeText(run == 2 ? e.race.run2Time : e.race.run1Time) + u' ', marked);
    marks_ += marked ? 1 : 0;
}

// The legend of the marks, one empty row after the last line of the list.
void ResultsLayout::legend() {
    ensurePage(false);
    if (rows_ + 2 <= rowLimit()) {
        rows_ += 2;
    } else {
        closePage();
        ensurePage(false);
        ++rows_;
    }
    page_.setFont(bodyFont());
    page_.text(1700, currentY(), handLegend());
}

void ResultsLayout::closing() {
    ensurePage(false);
    if (state_.omitHeader == 0) {
        if (rows_ + (headerOnPage_ ? kHeaderRowOffset : 0) > 48) {
            closePage();
            ensurePage(false);
        }
        const store::OfficialsRecord& o = records_.officials;
        QString line = QStringLiteral("技術代表  ") + o.juryName[0];
        const QString pref = o.juryPrefecture[0];
        if (pointsOrScore_ == 0 || !pref.trimmed().isEmpty())
            line += QStringLiteral("  (") + pref.left(4) + u')';
        page_.setFont(bodyFont());
        page_.text(1600, 13350, line);
        page_.line(6000, 13570, 10000, 13570);
    }
    printPageFooter(page_, s_.settings);
    pageOpen_ = false;
}

void ResultsLayout::ensurePage(bool inFinisherList) {
    if (pageOpen_)
        return;
    if (pages_ > 0)
        page_.newPage();
    ++pages_;
    pageOpen_ = true;
    rows_ = 0;
    headerOnPage_ = pages_ == 1 && state_.omitHeader == 0;
    pageHeader();
    // Page 1 always carries the title (and the header block), also when no
    // one of the scope finished; later pages only when begun in the list.
    if (inFinisherList || pages_ == 1)
        title();
    if (headerOnPage_) {
        HeaderBlockStyle style;
        style.runs = mode_ == Phase::Run2   ? HeaderRuns::BothRuns
                     : mode_ == Phase::Run1 ? HeaderRuns::RunOne
                                            : HeaderRuns::Single;
        style.headingFont = {gothicFontName(), state_.font.size, false};
        style.juryHeadingX = 900;
        style.technicalHeadingX = 5600;
        style.weatherChars = 10;
        style.snowChars = 20;
        style.closeRunOneGates = true;
        style.classConditionsWhole = true;
        printHeaderBlock(page_, s_, state_, records_, style);
    }
    page_.setFont(bodyFont());
}

void ResultsLayout::closePage() {
    printPageFooter(page_, s_.settings);
    pageOpen_ = false;
}

void ResultsLayout::beforeHeading() {
    ensurePage(false);
    if (rows_ < rowLimit() - 3) {
        rows_ += 2;
    } else {
        closePage();
        ensurePage(false);
    }
    page_.setFont(bodyFont());
}

void ResultsLayout::afterListRow() {
    if (rows_ >= rowLimit())
        closePage();
}

void ResultsLayout::pageHeader() {
    const int w = page_.pageWidth();
    page_.setFont({gothicFontName(), 22, true});
    page_.centred(470, s_.settings.eventName.left(24).trimmed());
    page_.setFont({gothicFontName(), state_.font.size, false});
    page_.line(0, 1800, w, 1800);
    page_.line(0, 1500, 1000, 1500);
    page_.line(w - 1000, 1500, w, 1500);

    const int y1 = headerOnPage_ ? 9800 : 2500;
    const int y2 = y1 + 230;
    page_.text(700, y1, QStringLiteral("順 位"));
    page_.text(1300, y1, QStringLiteral("ゼッケン"));
    page_.text(1600, y2, QStringLiteral("ＮＯ"));
    page_.text(2200, y1, QStringLiteral("競　技　者"));
    page_.text(2200, y2, QStringLiteral("氏　　　名"));
    if (s_.prefectureMode == 1)
        page_.text(3600, y2, QStringLiteral("県　名"));
    else if (s_.prefectureMode == 2)
        page_.text(3600, y2, QStringLiteral("地域名"));
    page_.text(4500, y2, QStringLiteral("　所　　　　　属"));
    if (mode_ == Phase::Run2) {
        page_.text(7740, y1, QStringLiteral("１本目"));
        page_.text(8740, y1, QStringLiteral("２本目"));
        page_.text(8740, y2, QStringLiteral("時　間"));
        page_.text(9760, y1, QStringLiteral("合　計"));
        page_.text(9760, y2, QStringLiteral("時　間"));
        if (pointsColumn()) {
            page_.text(10780, y1, QStringLiteral("ﾚｰｽ"));
            page_.text(10780, y2, QStringLiteral("ﾎﾟｲﾝﾄ"));
        } else if (scoreColumn()) {
            page_.text(10620, y2, QStringLiteral("得 点"));
        }
    } else if (mode_ == Phase::OneRun) {
        if (pointsColumn()) {
            page_.text(9600, y1, QStringLiteral("ﾚｰｽ"));
            page_.text(9600, y2, QStringLiteral("ﾎﾟｲﾝﾄ"));
        } else if (scoreColumn()) {
            page_.text(9600, y2, QStringLiteral("得　点"));
        }
    }
    page_.text(7740, y2, QStringLiteral("時　間"));
    page_.line(4100, y1 + 100, 7400, y1 + 100);
    page_.setFont(bodyFont());
}

void ResultsLayout::title() {
    page_.setFont({gothicFontName(), 16, false});
    page_.centred(1350, mode_ == Phase::Run1 ? QStringLiteral("１本目成績表")
                                             : QStringLiteral("公 式 成 績 表"));
    page_.setFont(bodyFont());
    page_.centred(1850, reportSubtitle(s_, state_));
    if (oneClass() && state_.currentClass >= 1 && state_.currentClass <= 10) {
        page_.text(9000, 1850,
                   QStringLiteral("【") + s_.classes.classNames[state_.currentClass] +
                       QStringLiteral("】"));
    }
}

}  // namespace

ResultsPrint printResults(Page& page, Session& session, ReportState& state, Messenger& messenger,
                          const HandCorrected& handCorrected, std::optional<bool> printPoints) {
    return ResultsLayout(page, session, state, messenger, handCorrected, printPoints).run();
}

QString resultsPrintedMessage() {
    return QStringLiteral("公式成績表の印刷が終了しました。");
}

}  // namespace ginrei::reports
