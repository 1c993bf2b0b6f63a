/*
 * Builds and prints the two-copy time sheet of one competitor's run. readTimeSheet checks the bib,
 * loads the start slot, the competitor and the race record, and passes them to makeTimeSheet.
 * makeTimeSheet has sheetValues choose the printed values or a refusal message, then narrows the
 * texts with one Narrower. printTimeSheet gives the finished TimeSheet to a SheetPainter, which
 * draws it twice, left and right, scaling A4 coordinates on A5 paper, and then ends the document.
 * A refused build is returned before any narrowing; nothing here prints its message.
 */
#include "core/reports/TimeSheet.h"

#include "core/reports/ReportText.h"
#include "core/reports/TextFit.h"
#include "core/results/Hundredths.h"
#include "core/results/TimeValues.h"

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace ginrei::reports {
namespace {

// readTimeSheet refuses a bib outside 1..MaxBib before it reads any record.
constexpr int MaxBib = 999;

// The region a sheet prints: four characters of the prefecture or of the
// region, as the event chose.
QString regionOf(PrefectureColumn column, const store::CompetitorRecord& competitor) {
    // Both branches keep at most four characters and then drop the blanks around them; None, or
    // any value the switch does not name, gives an empty region.
    switch (column) {
        case PrefectureColumn::Prefecture:
            return leftPart(competitor.prefecture, 4).trimmed();
        case PrefectureColumn::Region:
            return leftPart(competitor.region, 4).trimmed();
        case PrefectureColumn::None:
            break;
    }
    return {};
}

// A stored run time as the sheet prints it: digit, colon, SS.hh.
QString sheetTime(const QString& stored) {
    return results::showTimeText(stored);
}

// A time counts only when it reads as more than zero hundredths, so a blank, unreadable or zero
// text counts as no time.
bool hasTime(const QString& stored) {
    return results::timeTextHundredths(stored) > 0;
}

// A run-1 sheet passes an empty run text, so its message names no run.
QString noTimeMessage(int bib, const QString& run) {
    return QStringLiteral("ｾﾞｯｹﾝ%1の%2ﾀｲﾑが未登録です。").arg(bib).arg(run);
}

// The outcome of one run by its status: its time, its mark with the gate of
// a DQ, or nothing (a status that is none of these); the refusal when the
// run has no outcome to print.
QString runOutcome(int status, const QString& time, const QString& gate, SheetRun& out,
                   const QString& noTime) {
    // Only StatusNone needs a time and only StatusDQ needs a gate. On a refusal `out` is left
    // unchanged, so callers must test the returned message, not the mark. Example: DQ with gate "
    // 12 " gives mark DQ and gate "12".
    switch (status) {
        case store::StatusNone:
            if (!hasTime(time))
                return noTime;
            out.mark = SheetMark::Time;
            out.time = sheetTime(time);
            return {};
        case store::StatusDS:
            out.mark = SheetMark::DS;
            return {};
        case store::StatusDF:
            out.mark = SheetMark::DF;
            return {};
        case store::StatusDQ:
            if (gate.trimmed().isEmpty())
                return missingGateMessage();
            out.mark = SheetMark::DQ;
            out.gate = gate.trimmed();
            return {};
        default:
            out.mark = SheetMark::Nothing;
            return {};
    }
}

// The narrow (half-width) forms through ICU's Fullwidth-Halfwidth
// transliterator, made once for all the texts of a sheet.
class Narrower {
public:
    // If ICU cannot create the transliterator, the pointer stays null and operator() returns every
    // text as it was given.
    Narrower() {
        UErrorCode status = U_ZERO_ERROR;
        transliterator_.reset(icu::Transliterator::createInstance(
            icu::UnicodeString("Fullwidth-Halfwidth", -1, US_INV), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            transliterator_.reset();
    }

    QString operator()(const QString& text) const {
        if (!transliterator_ || text.isEmpty())
            return text;  // without the transliteration data a text prints as it is
        // QString and icu::UnicodeString both hold UTF-16 code units, so the buffers convert by
        // reinterpretation, with the length given in code units.
        icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()),
                             static_cast<int32_t>(text.size()));
        transliterator_->transliterate(u);
        QString out(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
        // The narrow forms of these signs are outside cp932: keep forms it
        // holds.
        for (QChar& c : out) {
            // The three signs other than the yen go back to their full-width code points U+FFE0 to
            // U+FFE2, which undoes the transliteration for them.
            switch (c.unicode()) {
                case 0x00A5:  // ￥
                    c = u'\\';
                    break;
                case 0x00A2:  // ￠
                    c = QChar(0xFFE0);
                    break;
                case 0x00A3:  // ￡
                    c = QChar(0xFFE1);
                    break;
                case 0x00AC:  // ￢
                    c = QChar(0xFFE2);
                    break;
                default:
                    break;
            }
        }
        return out;
    }

private:
    std::unique_ptr<icu::Transliterator> transliterator_;
};

// --- Layout --------------------------------------------------------------

// The A4 coordinates; A5 sheets take each of them times 0.7.
constexpr int CopyOrigin[2] = {300, 8600};
constexpr int CopyRight[2] = {7700, 16000};
constexpr int FrameTop = 500;
constexpr int FrameBottom = 10800;
constexpr int FrameInset = 100;  // room between a text and the frame's right side
// Rule heights in A4 units before at(): run-2 sheets draw six rules, run-1 sheets five.
constexpr int RulesRun1[] = {2200, 3200, 4800, 6300, 7100};
constexpr int RulesRun2[] = {2200, 3200, 4800, 5800, 7400, 9000};

// The font sizes of one paper.
struct SheetFonts {
    // The A5 sizes are listed on their own, not scaled: for example the bib is 48, not 84 × 0.7 =
    // 58.8.
    int bib, region, name, affiliation, label, time;
};
constexpr SheetFonts A4Fonts{84, 36, 54, 32, 24, 72};
constexpr SheetFonts A5Fonts{48, 22, 36, 22, 16, 48};
// Gate texts use these sizes on A4 and A5 alike, because they bypass SheetFonts.
constexpr int GateSizeRun1 = 28;
constexpr int GateSizeRun2 = 26;

// origin_ and right_ hold the frame of the copy being drawn; copy() sets them, and each put() in
// that copy positions its text against them.
class SheetPainter {
public:
    // fonts_ reads a5_, which works because a5_ is declared, and so initialised, before fonts_.
    SheetPainter(Page& page, const TimeSheet& sheet)
        : page_(page),
          sheet_(sheet),
          a5_(page.format().paper == PaperSize::A5),
          fonts_(a5_ ? A5Fonts : A4Fonts) {}

    void copy(int index) {
        origin_ = CopyOrigin[index];
        right_ = CopyRight[index];
        const int right = right_;
        page_.box(at(origin_), at(FrameTop), at(right), at(FrameBottom));
        if (sheet_.run == 2) {
            for (int y : RulesRun2) page_.line(at(origin_), at(y), at(right), at(y));
        } else {
            for (int y : RulesRun1) page_.line(at(origin_), at(y), at(right), at(y));
        }
        put(1900, 520, fonts_.bib, true, padRight(sheet_.bib, 3));
        put(2200, 2400, fonts_.region, false, sheet_.region);
        put(800, 3500, fonts_.name, true, sheet_.name);
        // The affiliation sits at 4900 on run-2 sheets, between the rules at 4800 and 5800, and at
        // 5200 on run-1 sheets, between 4800 and 6300.
        put(1700, sheet_.run == 2 ? 4900 : 5200, fonts_.affiliation, false, sheet_.affiliation);
        if (sheet_.run == 2)
            runTwoArea();
        else
            runOneArea();
    }

private:
    // Integer scaling truncates: 8600 gives 6020 on A5, FrameInset 100 gives 70, and 3 gives 2.
    int at(int a4) const { return a5_ ? a4 * 7 / 10 : a4; }

    // A text of the copy, made smaller where it would reach past the copy's
    // frame (a long name at 54 points would run into the other copy).
    void put(int dx, int y, int size, bool bold, const QString& text) {
        page_.setFont({gothicFontName(), size, bold});
        // dx is relative to the copy's origin. fitText restores the font that put() set, so every
        // put() sets its own font first.
        fitText(page_, at(origin_ + dx), at(y), at(right_ - FrameInset), text);
    }

    // Time and Nothing give an empty text; the callers print r.time for Time and skip Nothing.
    static QString markText(SheetMark mark) {
        switch (mark) {
            case SheetMark::DS:
                return QStringLiteral("D.S");
            case SheetMark::DF:
                return QStringLiteral("D.F");
            case SheetMark::DQ:
                return QStringLiteral("D.Q");
            default:
                return {};
        }
    }

    // A mark is printed at 7600, higher than a time at 8200, which leaves room for a DQ's gate
    // below it at 9800.
    void runOneArea() {
        put(2200, 6500, fonts_.label, false, QStringLiteral("所 要 時 間"));
        const SheetRun& r = sheet_.first;
        if (r.mark == SheetMark::Time) {
            put(1700, 8200, fonts_.time, true, r.time);
        } else if (r.mark != SheetMark::Nothing) {
            put(1700, 7600, fonts_.time, true, markText(r.mark));
            if (r.mark == SheetMark::DQ)
                put(1700, 9800, GateSizeRun1, true, QStringLiteral("  GateNo ") + r.gate);
        }
    }

    // The run-1 row prints first.time without checking its mark; sheetValues builds an unrefused
    // run-2 sheet only when run 1 has a time. On a run-2 mark, the gate takes the total's row at
    // 9100.
    void runTwoArea() {
        put(100, 5900, fonts_.label, false, QStringLiteral("１本目"));
        put(2200, 5900, fonts_.time, true, sheet_.first.time);
        put(100, 7500, fonts_.label, false, QStringLiteral("２本目"));
        const SheetRun& r = sheet_.second;
        if (r.mark == SheetMark::Time) {
            put(2200, 7500, fonts_.time, true, r.time);
            put(100, 9100, fonts_.label, false, QStringLiteral("合　計"));
            put(2200, 9100, fonts_.time, true, sheet_.total);
        } else if (r.mark != SheetMark::Nothing) {
            put(2200, 7500, fonts_.time, true, markText(r.mark));
            if (r.mark == SheetMark::DQ)
                put(2200, 9100, GateSizeRun2, true, QStringLiteral("GateNo ") + r.gate);
        }
    }

    Page& page_;
    const TimeSheet& sheet_;
    const bool a5_;
    const SheetFonts fonts_;
    int origin_ = 0;
    int right_ = 0;
};

// Any run other than 2 becomes run 1. The name keeps 14 characters with blanks trimmed; the
// affiliation keeps 16 with its blanks.
TimeSheetBuild sheetValues(int bib, int run, PrefectureColumn regionColumn,
                           const store::CompetitorRecord& competitor,
                           const store::RaceRecord& race) {
    TimeSheetBuild build;
    TimeSheet& s = build.sheet;
    s.bib = bib;
    s.run = run == 2 ? 2 : 1;
    s.region = regionOf(regionColumn, competitor);
    s.name = leftPart(competitor.nameKanji, 14).trimmed();
    s.affiliation = leftPart(competitor.affiliation, 16);
    if (s.run == 1) {
        build.refusal = runOutcome(race.status1(), race.run1Time, race.run1Gate, s.first,
                                   noTimeMessage(bib, QString()));
        return build;
    }
    // Run 2 prints the run-1 time beside its own: only for a competitor who
    // finished run 1 and was admitted to run 2.
    const int status1 = race.status1();
    // This range test assumes DS, DF and DQ are consecutive store values, from StatusDS to
    // StatusDQ.
    if (status1 >= store::StatusDS && status1 <= store::StatusDQ) {
        build.refusal = QStringLiteral("１本目で棄権しています。");
        return build;
    }
    // Any remaining status other than None, such as one outside DS..DQ, means the competitor was
    // not admitted to run 2.
    if (status1 != store::StatusNone) {
        build.refusal = QStringLiteral("２本目の出場ができない選手です。");
        return build;
    }
    if (!hasTime(race.run1Time)) {
        build.refusal = noTimeMessage(bib, QStringLiteral("１本目の"));
        return build;
    }
    s.first = {SheetMark::Time, sheetTime(race.run1Time), {}};
    const QString noTime = noTimeMessage(bib, QStringLiteral("２本目の"));
    const int status2 = race.status2();
    // Here an unknown run-2 status is refused as no time, whereas runOutcome alone would mark it
    // Nothing and leave the area blank.
    if (status2 < store::StatusNone || status2 > store::StatusDQ) {
        build.refusal = noTime;
        return build;
    }
    build.refusal = runOutcome(status2, race.run2Time, race.run2Gate, s.second, noTime);
    // The total is computed from the stored run texts, not the printed ones, and only when run 2
    // also has a time.
    if (s.second.mark == SheetMark::Time)
        s.total = results::formatSeconds(results::runTotal(race.run1Time, race.run2Time));
    return build;
}

}  // namespace

QString narrowText(const QString& text) {
    // Each call builds a new transliterator; makeTimeSheet uses one for all the texts of a sheet.
    return Narrower()(text);
}

QString unknownBibMessage() {
    return QStringLiteral("ｾﾞｯｹﾝNOは未登録です。");
}

QString missingGateMessage() {
    return QStringLiteral("ｹﾞｰﾄﾅﾝﾊﾞｰが未登録です。");
}

QString timeSheetTitle() {
    return QStringLiteral("個票");
}

TimeSheetBuild makeTimeSheet(int bib, int run, PrefectureColumn regionColumn,
                             const store::CompetitorRecord& competitor,
                             const store::RaceRecord& race) {
    TimeSheetBuild build = sheetValues(bib, run, regionColumn, competitor, race);
    // A refused build is returned with its texts still wide and only partly filled.
    if (build.refused())
        return build;
    // The texts printed narrow, the times among them: one colon form.
    const Narrower narrow;
    TimeSheet& s = build.sheet;
    s.name = narrow(s.name);
    s.affiliation = narrow(s.affiliation);
    // The times and gates of both runs are narrowed even when empty, which is harmless because an
    // empty text comes back as it is. The region is left as read.
    for (SheetRun* r : {&s.first, &s.second}) {
        r->time = narrow(r->time);
        r->gate = narrow(r->gate);
    }
    s.total = narrow(s.total);
    return build;
}

TimeSheetBuild readTimeSheet(const Session& session, int bib) {
    TimeSheetBuild build;
    if (bib < 1 || bib > MaxBib) {
        build.refusal = unknownBibMessage();
        return build;
    }
    // The slot maps the bib to a registration number; the competitor is loaded only when the slot
    // is filled.
    const store::StartSlotRecord slot = session.folder.loadStartSlot(bib);
    const store::CompetitorRecord competitor =
        slot.isEmpty() ? store::CompetitorRecord{}
                       : session.folder.loadCompetitor(slot.regNumber());
    // An empty slot and a slot whose competitor record is empty are both refused as an unknown
    // bib.
    if (slot.isEmpty() || competitor.isEmptySlot()) {
        build.refusal = unknownBibMessage();
        return build;
    }
    return makeTimeSheet(bib, runOf(session.menuMode), session.prefectureMode, competitor,
                         session.folder.loadRace(bib));
}

bool printTimeSheet(Page& page, const TimeSheet& sheet) {
    // Both copies share one painter, and each copy() resets the frame. The return value of
    // endDocument is the only success signal.
    SheetPainter painter(page, sheet);
    painter.copy(0);
    painter.copy(1);
    return page.endDocument();
}

}  // namespace ginrei::reports
