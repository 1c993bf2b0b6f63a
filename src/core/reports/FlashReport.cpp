#include "core/reports/FlashReport.h"

#include "core/reports/HandMarks.h"
#include "core/reports/ReportText.h"
#include "core/results/Hundredths.h"
#include "core/results/Ranking.h"
#include "core/results/TimeValues.h"

#include <algorithm>
#include <vector>

namespace ginrei::reports {
namespace {

constexpr int kFirstPageRows = 48;
constexpr int kPageRows = 50;

QString runTimeText(const QString& stored) {
    return stored.left(1) + u':' + stored.mid(1, 5);
}

class FlashLayout {
public:
    FlashLayout(Page& page, Session& session, Messenger& messenger, FlashRequest& request,
                const HandCorrected& handCorrected)
        : page_(page),
          s_(session),
          messenger_(messenger),
          r_(request),
          hand_(handCorrected),
          runTwo_(runOf(session.menuMode) == 2),
          dense_(request.places > 15) {}

    FlashPrint run();

private:
    bool oneClass() const {
        return s_.activeClassMode != 0 && s_.settings.classOption != 0 && !r_.wholeField;
    }
    std::vector<int> rankedBibs();
    void beginPage();
    void columnHeader();
    void titleBlock();
    void legend();
    int pageRows() const { return pages_ == 1 ? kFirstPageRows : kPageRows; }
    int rowY() const {
        const int spacing = dense_ ? 205 : 520;
        const int start = dense_ ? 3100 : 2300;
        return spacing * (rows_ + (pages_ == 1 ? 2 : 0)) + start;
    }

    Page& page_;
    Session& s_;
    Messenger& messenger_;
    FlashRequest& r_;
    const HandCorrected& hand_;
    const bool runTwo_;
    const bool dense_;
    bool pageOpen_ = false;
    int rows_ = 0;  // rows on the current page
    int pages_ = 0;
    int printed_ = 0;
    int marks_ = 0;  // hand-corrected times printed
};

std::vector<int> FlashLayout::rankedBibs() {
    std::vector<int> bibs;
    RankingState r;
    if (oneClass()) {
        r_.flashClass = std::clamp(r_.flashClass, 1, 10);
        results::refreshRanking(s_, messenger_, r, nullptr);
        const int c = r_.flashClass;
        const int n = std::clamp(r.classRankCount[c], 0, RankingState::MaxPositions - 1);
        for (int k = 1; k <= n; ++k) bibs.push_back(r.classRankTable[c][k]);
    } else {
        r_.flashClass = 1;
        results::rankOverall(s_, messenger_, r);
        const int n = std::clamp(r.overallCount, 0, RankingState::MaxPositions - 1);
        for (int k = 1; k <= n; ++k) bibs.push_back(r.overallOrder[k]);
    }
    std::erase_if(bibs, [](int bib) { return bib < 1 || bib > store::EventFolder::MaxBib; });
    return bibs;
}

FlashPrint FlashLayout::run() {
    results::ReportRanks ranks;
    int leader = 0;
    for (const int bib : rankedBibs()) {
        const store::RaceRecord race = s_.folder.loadRace(bib);
        const int s1 = race.status1();
        const int s2 = race.status2();
        if (runTwo_ ? (s1 != 0 || s2 != 0) : (s1 != 0 && s1 != 99))
            continue;
        const int h1 = results::timeTextHundredths(race.run1Time);
        const int h2 = runTwo_ ? results::timeTextHundredths(race.run2Time) : 0;
        // Someone still to come down run 1 has no place yet; the ranking
        // keeps them at its end, and printing them would show them tied
        // with blank times.
        if (h1 == 0)
            continue;
        const int total = h1 + h2;
        const int rank = ranks.nextHundredths(total);
        if (rank > r_.places)
            break;
        if (!pageOpen_)
            beginPage();
        ++rows_;
        ++printed_;
        if (printed_ == 1)
            leader = total;
        const int y = rowY();
        const store::StartSlotRecord slot = s_.folder.loadStartSlot(bib);
        const store::CompetitorRecord c =
            slot.isEmpty() ? store::CompetitorRecord{} : s_.folder.loadCompetitor(slot.regNumber());
        page_.setFont({gothicFontName(), r_.font.size, false});
        page_.text(900, y, padRight(rank, 3));
        page_.text(1700, y, padRight(bib, 3));
        page_.text(2200, y, leftPart(c.nameKanji, 14));
        if (s_.prefectureMode == 1)
            page_.text(3600, y, leftPart(c.prefecture, 4));
        else if (s_.prefectureMode == 2)
            page_.text(3600, y, leftPart(c.region, 8));
        page_.text(4500, y, leftPart(c.affiliation, 24));
        // The gap is printed from the second row on. A competitor still
        // without a run-2 time has no gap: his total is one run only.
        const int gap = total - leader;
        const bool showGap = printed_ > 1 && !(runTwo_ && h2 == 0);
        const QString gapText = showGap ? results::formatSeconds(gap / 100.0) : QString();
        // A time typed by hand is marked. In run 2 the run-1 time is not
        // printed: a run-1 time typed by hand marks the total made with it.
        const bool run1ByHand = hand_.has(1, bib);
        const bool run2ByHand = runTwo_ && h2 != 0 && hand_.has(2, bib);
        if (runTwo_) {
            if (h2 != 0)
                printTime(page_, 7600, y, 8600, runTimeText(race.run2Time), run2ByHand);
            printTime(page_, 8600, y, 9600, results::formatSeconds(total / 100.0), run1ByHand);
            if (!gapText.isEmpty())
                page_.text(9600, y, gapText);
        } else {
            printTime(page_, 7600, y, 8600, runTimeText(race.run1Time), run1ByHand);
            if (!gapText.isEmpty())
                page_.text(8600, y, gapText);
        }
        marks_ += (run1ByHand ? 1 : 0) + (run2ByHand ? 1 : 0);
        if (rows_ == pageRows()) {
            printPageFooter(page_, s_.settings);
            pageOpen_ = false;
        }
    }
    if (!pageOpen_ && pages_ == 0)
        beginPage();  // nobody to print: one page with its headings
    if (marks_ > 0)
        legend();
    if (pageOpen_)
        printPageFooter(page_, s_.settings);
    FlashPrint result;
    result.rows = printed_;
    result.pages = pages_;
    result.delivered = page_.endDocument();
    return result;
}

// The legend of the marks, one empty row after the last row printed (on
// a page of its own when the last page is full).
void FlashLayout::legend() {
    if (!pageOpen_)
        beginPage();
    rows_ += rows_ + 2 <= pageRows() ? 2 : 1;
    page_.setFont({gothicFontName(), r_.font.size, false});
    page_.text(1700, rowY(), handLegend());
}

void FlashLayout::beginPage() {
    if (pages_ > 0)
        page_.newPage();
    ++pages_;
    pageOpen_ = true;
    rows_ = 0;
    columnHeader();
    if (pages_ == 1)
        titleBlock();
}

void FlashLayout::columnHeader() {
    const int w = page_.pageWidth();
    page_.setFont({gothicFontName(), 26, true});
    page_.centred(500, s_.settings.eventName.left(24).trimmed());
    page_.setFont({gothicFontName(), r_.font.size, false});
    page_.line(0, 1500, 1000, 1500);
    page_.line(w - 1000, 1500, w, 1500);
    page_.line(0, 1800, w, 1800);
    const int y1 = pages_ == 1 ? 3000 : 2500;
    const int y2 = y1 + 230;
    page_.text(700, y1, QStringLiteral("順 位"));
    page_.text(1300, y1, QStringLiteral("ゼッケン"));
    page_.text(1600, y2, QStringLiteral("ＮＯ"));
    page_.text(2200, y1, QStringLiteral("競　技　者"));
    page_.text(2200, y2, QStringLiteral("氏　　　名"));
    if (s_.prefectureMode == 1)
        page_.text(3600, y1, QStringLiteral("県　名"));
    else if (s_.prefectureMode == 2)
        page_.text(3600, y1, QStringLiteral("地域名"));
    page_.text(4500, y2, QStringLiteral("　所　　　　　属"));
    const QString clock = QStringLiteral("MM:SS.HH");
    if (runTwo_) {
        page_.text(7350, y1, QStringLiteral("２本目時間"));
        page_.text(7520, y2, clock);
        page_.text(8620, y1, QStringLiteral("合計時間"));
        page_.text(8620, y2, clock);
        page_.text(9800, y1, QStringLiteral("時間差"));
        page_.text(9600, y2, clock);
    } else {
        page_.text(7690, y1, QStringLiteral("時　間"));
        page_.text(7490, y2, clock);
        page_.text(8790, y1, QStringLiteral("時間差"));
        page_.text(8570, y2, clock);
    }
}

void FlashLayout::titleBlock() {
    QString runLabel;
    if (runTwo_)
        runLabel = QStringLiteral("2本目");
    else if (s_.eventRuns == 2)
        runLabel = QStringLiteral("１本目");
    page_.setFont({gothicFontName(), 18, false});
    page_.text(4000, 2040, runLabel + QStringLiteral(" 速 報"));

    const int sex = s_.settings.sexOption;
    const int discipline = s_.settings.disciplineOption;
    const QString gender = sex >= 0 && sex < 3 ? s_.genderNames[sex] : QString();
    const QString name =
        discipline >= 0 && discipline < 5 ? s_.disciplineNames[discipline] : QString();
    QString subtitle = gender + u' ' + name;
    const bool classes = s_.activeClassMode != 0 && s_.settings.classOption != 0;
    if (classes && r_.wholeField) {
        subtitle = name + QStringLiteral("    ");
    } else if (classes) {
        const QString classSex = s_.folder.loadBibClass(r_.flashClass).sex.trimmed();
        if (!classSex.isEmpty())
            subtitle = classSex + QStringLiteral("子") + name;
    }
    page_.setFont({r_.font.name, r_.font.size, false});
    page_.text(4600, 2500, subtitle);
    if (oneClass())
        page_.text(9000, 2500,
                   QStringLiteral("【") + s_.classes.classNames[r_.flashClass].trimmed() +
                       QStringLiteral("】"));
}

}  // namespace

FlashPrint printFlashReport(Page& page, Session& session, Messenger& messenger,
                            FlashRequest& request, const HandCorrected& handCorrected) {
    return FlashLayout(page, session, messenger, request, handCorrected).run();
}

QString flashPrintedMessage() {
    return QStringLiteral("速報印刷が終了しました。");
}

QString flashTooManyPlacesMessage(int competitors) {
    return QStringLiteral("印刷人数は %1人までです。").arg(competitors);
}

QString flashNoPlacesMessage() {
    return QStringLiteral("人数を入力して下さい。");
}

}  // namespace ginrei::reports
