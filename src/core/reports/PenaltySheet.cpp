/*
 * Prints the one-page penalty calculation sheet of a class and holds small text helpers that the
 * penalty and points reports share. PenaltySheetLayout::run draws, top to bottom, the titles, the
 * ten best finishers, the five best at the start and the calculation with the three penalties. It
 * then adds the technical delegate's line and the footer, and ends the document. penaltyAvailable
 * is the check made before printing: it turns down events without race points, the whole field of
 * a class-ranked event and refused penalties, telling the user why.
 */
#include "core/reports/PenaltySheet.h"

#include "core/reports/HeaderBlock.h"
#include "core/reports/ReportText.h"
#include "core/reports/TextFit.h"
#include "core/results/RacePoints.h"
#include "core/store/Numbers.h"

namespace ginrei::reports {
namespace {

// The x of the sheet's columns: rank, bib, code, name, prefecture,
// affiliation, SAJ points, points of the five, race points (the five at the
// start: the result in the eighth).
constexpr int kColumnX[] = {900, 1700, 2200, 3000, 4200, 5100, 7900, 8900, 9900};

class PenaltySheetLayout {
public:
    PenaltySheetLayout(Page& page, const Session& session, const ReportState& state,
                       const results::ClassPenalty& penalty)
        : page_(page), s_(session), state_(state), p_(penalty) {}

    bool run();

private:
    // The user's chosen family and size; gothicBody keeps the size but uses the gothic family of
    // the headings.
    PageFont body() const { return {state_.font.name, state_.font.size, false}; }
    PageFont gothicBody() const { return {gothicFontName(), state_.font.size, false}; }
    void titles();
    void headings(int y, bool resultColumn);
    void topTenRows();
    void startRows();
    void calculation();
    // A figure right-aligned in the points column that starts at x: the
    // column is as wide as "0000.00", so that figures of 100 and more are
    // printed whole and stand under each other.
    void figure(int x, int y, const QString& text);

    Page& page_;
    const Session& s_;
    const ReportState& state_;
    const results::ClassPenalty& p_;
};

// The officials' record is read only after the body is drawn. The delegate is the first jury entry
// with at most four characters of his prefecture, and the rule beside it is left blank.
bool PenaltySheetLayout::run() {
    titles();
    topTenRows();
    startRows();
    calculation();

    const store::OfficialsRecord officials = s_.folder.loadOfficials();
    page_.setFont(body());
    page_.text(2000, 13025,
               QStringLiteral("技術代表  ") + officials.juryName[0] + QStringLiteral("  (") +
                   officials.juryPrefecture[0].left(4) + u')');
    page_.line(6000, 13245, 10000, 13245);
    printPageFooter(page_, s_.settings);
    return page_.endDocument();
}

void PenaltySheetLayout::titles() {
    const int w = page_.pageWidth();
    page_.setFont({gothicFontName(), 26, true});
    page_.centred(500, s_.settings.eventName.left(24).trimmed());
    page_.setFont({gothicFontName(), 14, false});
    // The subtitle is built for the penalty's class rather than state.currentClass, by passing a
    // copy of the state with that class set.
    ReportState ofClass = state_;
    ofClass.currentClass = p_.classNo;
    page_.text(4000, 1800, reportSubtitle(s_, ofClass));
    if (results::ranksByClass(s_)) {
        page_.setFont({state_.font.name, 12, false});
        fitText(page_, 9000, 2900, page_.pageWidth(),
                QStringLiteral("【") + s_.classes.classNames[p_.classNo].trimmed() +
                    QStringLiteral("】"));
    }
    page_.setFont({gothicFontName(), 20, false});
    page_.text(3000, 2300, QStringLiteral("ペナルティーポイント計算表"));
    page_.setFont(body());
    page_.text(900, 3500, QStringLiteral("ＴＨＥ　ＢＥＳＴ　１０　ＦＩＮＩＳＨ"));

    page_.setFont(gothicBody());
    // A full-width rule under the title and two 1000-twip stubs 300 twips above it, one at each
    // end.
    page_.line(0, 1800, w, 1800);
    page_.line(0, 1500, 1000, 1500);
    page_.line(w - 1000, 1500, w, 1500);
    headings(3800, false);
}

void PenaltySheetLayout::headings(int y, bool resultColumn) {
    const int y2 = y + 230;
    page_.setFont(gothicBody());
    page_.text(700, y, QStringLiteral("順 位"));
    page_.text(1300, y, QStringLiteral("ゼッケン"));
    page_.text(1600, y2, QStringLiteral("ＮＯ"));
    page_.text(2200, y, QStringLiteral("コード"));
    page_.text(2350, y2, QStringLiteral("ＮＯ"));
    page_.text(3000, y, QStringLiteral("競技者"));
    page_.text(3000, y2, QStringLiteral("氏　名"));
    page_.text(4400, y2, prefectureHeading(s_));
    page_.text(5300, y2, QStringLiteral("所　属"));
    page_.text(7740, y, QStringLiteral("ＳＡＪ"));
    page_.text(7740, y2, QStringLiteral("ポイント"));
    if (resultColumn) {
        page_.text(8740, y, QStringLiteral("競技"));
        page_.text(8740, y2, QStringLiteral("結果"));
    } else {
        page_.text(8740, y, QStringLiteral("上位５"));
        page_.text(8740, y2, QStringLiteral("ポイント"));
        page_.text(9760, y, QStringLiteral("レース"));
        page_.text(9760, y2, QStringLiteral("ポイント"));
    }
    page_.line(4100, y + 100, 7400, y + 100);
    page_.setFont(body());
}

void PenaltySheetLayout::figure(int x, int y, const QString& text) {
    // An empty text draws nothing, so a missing optional figure leaves its cell blank.
    if (text.isEmpty())
        return;
    page_.textIn(x, y, page_.textWidth(QStringLiteral("0000.00")), Align::Right, text);
}

// The competitor's columns 2..5 of a row: code, name, prefecture or region
// by the event's choice, affiliation.
void competitorColumns(Page& page, const Session& s, int y, const store::CompetitorRecord& c) {
    // The code sits at kColumnX[2], padded to 6; name, prefecture or region and affiliation take
    // the four x positions kColumnX[3] to kColumnX[6].
    page.text(kColumnX[2], y, sajCodeText(c, 6));
    printCompetitorColumns(page, y, c, s.prefectureMode,
                           {kColumnX[3], kColumnX[4], kColumnX[5], kColumnX[6]});
}

void PenaltySheetLayout::topTenRows() {
    page_.setFont(body());
    for (std::size_t i = 0; i < p_.topTen.size(); ++i) {
        const results::PenaltyFinisher& f = p_.topTen[i];
        // Rows step 205 twips from three steps below the headings: the first finisher at 4415, the
        // tenth at 6260, the totals two steps lower at 6670.
        const int y = 3800 + 205 * (static_cast<int>(i) + 3);
        page_.text(kColumnX[0], y, padRight(f.finisher.rank, 3));
        page_.text(kColumnX[1], y, padRight(f.finisher.entrant.bib, 3));
        competitorColumns(page_, s_, y, f.finisher.entrant.competitor);
        figure(kColumnX[6], y, penaltyFigure(f.points));
        // Every finisher shows his points in the SAJ column; only the counted ones repeat them
        // under the top five and show their race points.
        if (f.counted) {
            figure(kColumnX[7], y, penaltyFigure(f.points));
            figure(kColumnX[8], y, penaltyFigure(f.finisher.racePoints));
        }
    }
    page_.text(7780, 6670, QStringLiteral("TOTAL"));
    figure(kColumnX[7], 6670, penaltyFigure(p_.sumA));
    figure(kColumnX[8], 6670, penaltyFigure(p_.sumC));
    page_.text(8900, 7080, QStringLiteral("SUM -A-"));
    page_.text(9900, 7080, QStringLiteral("SUM -C-"));
}

void PenaltySheetLayout::startRows() {
    page_.setFont(body());
    page_.text(900, 7600, QStringLiteral("ＴＨＥ　ＢＥＳＴ　５　ＡＴ　ＳＴＡＲＴ"));
    headings(7900, true);
    for (std::size_t i = 0; i < p_.bestAtStart.size(); ++i) {
        const results::PenaltyStarter& st = p_.bestAtStart[i];
        // Same row pitch: five starters from 8515 to 9335 and sum B two steps lower at 9745. The
        // first column is the place in bestAtStart, not a stored rank.
        const int y = 7900 + 205 * (static_cast<int>(i) + 3);
        page_.text(kColumnX[0], y, padRight(static_cast<int>(i) + 1, 3));
        page_.text(kColumnX[1], y, padRight(st.entrant.bib, 3));
        competitorColumns(page_, s_, y, st.entrant.competitor);
        figure(kColumnX[6], y, penaltyFigure(st.points));
        page_.text(kColumnX[7], y, padRight(starterResult(st, s_.menuMode), 5));
    }
    figure(kColumnX[6], 9745, penaltyFigure(p_.sumB));
    page_.text(7900, 10155, QStringLiteral("SUM -B-"));
}

// Prints A + B - C = total : 10 = followed by the calculated penalty, then the calculated, minimum
// and adopted penalties one row apart from 11385.
void PenaltySheetLayout::calculation() {
    page_.setFont(body());
    page_.text(3000, 10975,
               penaltyFigure(p_.sumA) + QStringLiteral("  +  ") + penaltyFigure(p_.sumB) +
                   QStringLiteral("  -  ") + penaltyFigure(p_.sumC) + QStringLiteral("  =  ") +
                   penaltyFigure(p_.total) + QStringLiteral(" : 10 =  "));
    page_.text(7900, 10975, penaltyFigure(p_.calculated));
    const QString labels[] = {QStringLiteral("ペナルティー計算値"),
                              QStringLiteral("ミニマムペナルティー計算値"),
                              QStringLiteral("採　用ペナルティー")};
    const std::int64_t values[] = {p_.calculated, p_.minimum, p_.adopted};
    for (int i = 0; i < 3; ++i) {
        const int y = 11385 + 205 * i;
        page_.text(4200, y, labels[i]);
        page_.text(7900, y, penaltyFigure(values[i]));
    }
}

}  // namespace

// Empty when the code's leading number is not above zero; otherwise the number without decimals,
// padded to width.
QString sajCodeText(const store::CompetitorRecord& c, int width) {
    const double code = store::leadingNumber(c.sajCode);
    return code > 0 ? padRight(QString::number(code, 'f', 0), width) : QString();
}

QString prefectureColumn(const Session& session, const store::CompetitorRecord& c) {
    switch (session.prefectureMode) {
        case PrefectureColumn::Prefecture:
            return c.prefecture.trimmed();
        case PrefectureColumn::Region:
            return c.region.trimmed();
        case PrefectureColumn::None:
            break;
    }
    return {};
}

QString prefectureHeading(const Session& session) {
    return prefectureColumnHeading(session.prefectureMode);
}

QString penaltyFigure(std::int64_t hundredths) {
    return results::racePointsTwoDecimals(hundredths);
}

QString penaltyFigure(const std::optional<std::int64_t>& hundredths) {
    return hundredths ? penaltyFigure(*hundredths) : QString();
}

// A position wins over an outcome, and with neither the column is empty. The run digit is 2 only
// when the phase's run is 2.
QString starterResult(const results::PenaltyStarter& starter, Phase phase) {
    if (starter.position)
        return QString::number(*starter.position);
    if (!starter.outcome)
        return {};
    const QString run = runOf(phase) == 2 ? QStringLiteral("2") : QStringLiteral("1");
    switch (*starter.outcome) {
        case results::Outcome::DidNotStart:
            return QStringLiteral("DNS") + run;
        case results::Outcome::DidNotFinish:
            return QStringLiteral("DNF") + run;
        case results::Outcome::Disqualified:
            return QStringLiteral("DQ") + run;
    }
    return {};
}

// Training has its own message; any other refusal is worded by the run: run 2 asks to check the F
// value because points were not calculated, run 1 says no best time could be set.
QString penaltyRefusalMessage(results::PenaltyRefusal refusal, Phase phase) {
    if (refusal == results::PenaltyRefusal::Training)
        return QStringLiteral("トレーニングにはＦ値がありません。ペナルティーは計算できません。");
    return runOf(phase) == 2
               ? QStringLiteral("ポイントの計算がされていません。Ｆ値の確認をしてください。")
               : QStringLiteral("ベストタイムが設定できません。");
}

// Checks in order and stops at the first refusal: no race points, then the whole field of a
// class-ranked event, then the class penalty itself. That penalty is only tested for a refusal and
// not kept.
bool penaltyAvailable(const Session& session, const ReportState& state, Messenger& messenger) {
    if (!results::usesRacePoints(session.folder.loadPointsOrScore())) {
        messenger.inform(
            QStringLiteral("ペナルティーはレースポイントを使う大会でだけ計算できます。"));
        return false;
    }
    if (state.noClassSplit && results::ranksByClass(session)) {
        messenger.inform(
            QStringLiteral("ペナルティーはクラスごとに計算します。クラスを指定してください。"));
        return false;
    }
    const results::PenaltyResult r = results::classPenalty(session, state.currentClass);
    if (r.refused()) {
        messenger.inform(penaltyRefusalMessage(*r.refusal, session.menuMode));
        return false;
    }
    return true;
}

bool printPenaltySheet(Page& page, const Session& session, const ReportState& state,
                       const results::ClassPenalty& penalty) {
    return PenaltySheetLayout(page, session, state, penalty).run();
}

}  // namespace ginrei::reports
