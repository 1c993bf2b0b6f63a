/*
 * Builds the results workbook: one sheet for each class in use, followed by a last sheet for the
 * whole field. Each sheet is a list of cells plus page header and footer texts and a set of tall
 * rows. buildResultsWorkbook loads the event settings and header records once into WorkbookSources
 * and gives each class a unique sheet name. It then reads the field once and, for each sheet,
 * builds a ResultList of that sheet's scope and runs a SheetLayout over it. SheetLayout::lay fills
 * a sheet from top to bottom: titles, then the optional officials and course block, the column
 * headings, the finisher rows, and the non-finisher sections. The non-finisher sections start
 * below the last finisher row that finisherRows records.
 */
#include "sheets/ResultsWorkbook.h"

#include "core/reports/HeaderBlock.h"
#include "core/reports/ResultsReport.h"
#include "core/reports/ReportText.h"
#include "core/results/ResultList.h"
#include "core/results/TimeValues.h"

#include <algorithm>
#include <array>

namespace ginrei::sheets {
namespace {

using results::Entrant;
using results::Finisher;
using results::Outcome;

// Columns by letter.
enum Column { A, B, C, D, E, F, G, H, I, J };

// This is the 31-character limit on worksheet names. sheetNameFor and the duplicate suffixes both
// cut names to fit it.
constexpr int kMaxSheetName = 31;  // characters of a worksheet name

// The whole-field sheet's name before sheetNameFor wraps it. A class with this name gets a suffix
// instead.
const QString kOverallName = QStringLiteral("一括");

QString dashes(int n) {
    return QString(n, u'-');
}

// A stored text as a cell holds it: the bytes of a record missing at the
// end of its file read as NUL, which no cell may hold.
QString cellText(QString stored) {
    // The argument is taken by value, so replace works on a copy and leaves the caller's text as
    // it is.
    return stored.replace(QChar(0), u' ');
}

// The classes the workbook has a sheet for, read from kurasu.dat as the
// class table is built (records 1..10 up to the first without a name, the
// first 20 characters of each), without touching the session's table.
std::vector<QString> workbookClasses(const store::EventFolder& folder) {
    std::vector<QString> names;
    for (int k = 1; k <= 10; ++k) {
        const QString name = folder.loadClass(k).className;
        // The position in this vector is the class number minus one, and buildResultsWorkbook
        // relies on that when it builds sheet k from ResultScope::ofClass(k). Any class after a
        // blank record gets no sheet.
        if (name.trimmed().isEmpty())
            break;
        names.push_back(name.left(20).trimmed());
    }
    return names;
}

// Everything one sheet is made from that all sheets share.
struct WorkbookSources {
    // These are references: the session and report state must outlive every SheetLayout made from
    // these sources.
    const Session& session;
    const reports::ReportState& state;
    store::EventSettings settings;  // as stored
    reports::HeaderRecords records;
    // Set after construction from the event's class option. It decides whether class sheets exist
    // and how the whole-field subtitle reads.
    bool classesInUse = false;
};

// Lays out one ResultsSheet by appending cells at fixed rows and columns. It holds references to
// the sources, the list and the sheet, so it lives only for its one lay() call.
class SheetLayout {
public:
    // `classNo` 0 is the whole field.
    SheetLayout(const WorkbookSources& src, const results::ResultList& list, int classNo,
                QString className, ResultsSheet& sheet)
        : src_(src),
          list_(list),
          classNo_(classNo),
          className_(std::move(className)),
          sheet_(sheet),
          phase_(list.rules().phase),
          runTwo_(list.runTwo()),
          withHeader_(!src.state.omitHeader) {}

    void lay();

private:
    // An empty text makes no cell at all. Text cells written here are never shaded, and only the
    // title passes a font size.
    void put(int row, int column, const QString& text, int fontSize = 0) {
        if (!text.isEmpty())
            sheet_.cells.push_back({row, column, cellText(text), std::nullopt, false, fontSize});
    }
    // Numbers are always written, 0 included, with an empty text and the shading flag passed in.
    void putNumber(int row, int column, int value, bool shaded = false) {
        sheet_.cells.push_back({row, column, QString(), value, shaded, 0});
    }
    void pageHeaderAndFooter();
    void titles();
    void headerBlock();
    void settersAndForerunners();
    void conditions(int run, int labelColumn, int valueColumn);
    void columnHeadings();
    void finisherRows();
    void exceptionSections();
    void competitorCells(int row, const Entrant& e, bool shaded);
    QString subtitle() const;
    QString runLabel(int run) const;
    bool scored() const { return list_.rules().lastColumn == results::LastColumn::Score; }
    // The headings take the two rows above this row less one: rows 38-39 with the header block and
    // rows 5-6 without it. That leaves row 40 or row 7 free, and finisherRows makes it tall.
    int firstFinisherRow() const { return withHeader_ ? 41 : 8; }

    const WorkbookSources& src_;
    const results::ResultList& list_;
    const int classNo_;
    const QString className_;
    ResultsSheet& sheet_;
    const Phase phase_;
    const bool runTwo_;
    const bool withHeader_;
    int lastRow_ = 0;  // the last finisher row (the row above the first when none)
};

// The order matters: finisherRows sets lastRow_, and exceptionSections starts from it.
void SheetLayout::lay() {
    pageHeaderAndFooter();
    titles();
    if (withHeader_)
        headerBlock();
    columnHeadings();
    finisherRows();
    exceptionSections();
}

void SheetLayout::pageHeaderAndFooter() {
    const store::EventSettings& s = src_.settings;
    const QString lf = QStringLiteral("\n");
    sheet_.header.left = dashes(20) + lf + dashes(22);
    // The event name is cut to 24 characters and then trimmed.
    sheet_.header.centre = s.eventName.left(24).trimmed() + lf + dashes(45);
    sheet_.header.right = sheet_.header.left;
    // The date as stored with the event, never what a screen shows.
    sheet_.footer.left =
        s.eventDate.trimmed() + u'/' + s.venue.trimmed() + lf + dashes(22) + lf + dashes(13);
    sheet_.footer.centre = dashes(45) + lf + lf;
    sheet_.footer.right = dashes(22) + lf + QStringLiteral("TIMING by R A V A D") + lf + dashes(13);
}

QString SheetLayout::subtitle() const {
    const Session& session = src_.session;
    const int sex = src_.settings.sexOption;
    const int discipline = src_.settings.disciplineOption;
    // Stored options out of range give empty names rather than indexing past the tables. Sex must
    // be 0..2 and discipline 0..4.
    const QString gender = sex >= 0 && sex < 3 ? session.genderNames[sex] : QString();
    const QString name =
        discipline >= 0 && discipline < 5 ? session.disciplineNames[discipline] : QString();
    // On an event with classes, the whole-field sheet shows only the discipline, padded with four
    // spaces.
    if (classNo_ == 0 && src_.classesInUse)
        return name + QStringLiteral("    ");
    if (classNo_ != 0) {
        // A class of a bib-range event carries its own sex ("男" or "女").
        const QString classSex = session.folder.loadBibClass(classNo_).sex.trimmed();
        if (!classSex.isEmpty())
            return classSex + QStringLiteral(" 子  ") + name;
    }
    return gender + u' ' + name;
}

void SheetLayout::titles() {
    put(1, E, subtitle());
    // A list with competitors still to come is not the official result.
    const QString title = phase_ == Phase::Run1           ? QStringLiteral("１本目成績表")
                          : reports::isProvisional(list_) ? QStringLiteral(" 暫 定 成 績 表")
                                                          : QStringLiteral(" 公 式 成 績 表");
    put(2, D, title, 26);
    // Only class sheets name their class, at H3.
    if (classNo_ != 0)
        put(3, H, className_);
}

void SheetLayout::headerBlock() {
    const store::OfficialsRecord& o = src_.records.officials;
    const store::CourseRecord& course = src_.records.course;
    put(5, A, QStringLiteral("役\u3000員"));
    put(5, F, QStringLiteral("コース情報"));
    put(7, F, QStringLiteral("コース名称"));
    put(7, G, reports::leftPart(course.courseName, 24));
    static const char16_t* const labels[10] = {
        u"技術代表", u"副技術代表", u"主\u3000\u3000審", u"副\u3000\u3000審", u"競技委員長",
        u"ｺｰｽ係長",  u"ｽﾀｰﾄ審判",   u"ｽﾀｰﾄ審判",         u"ﾌｨﾆｯｼｭ審判",       u"ﾎﾟｲﾝﾄ委員",
    };
    // A slot with a blank name is skipped but keeps its row, so slot n always lands on row 7 + n
    // (rows 7..16). The course details sit beside these rows in columns F..I.
    for (int n = 0; n < 10; ++n) {
        const QString name = o.juryName[static_cast<size_t>(n)];
        if (name.trimmed().isEmpty())
            continue;
        put(7 + n, A, QString::fromUtf16(labels[n]));
        put(7 + n, C, reports::leftPart(name, 14));
    }
    const QString metres = QStringLiteral("m");
    put(9, F, QStringLiteral("ｽﾀｰﾄ地点標高"));
    // Altitudes keep at most 6 characters.
    put(9, G, course.startAltitude.left(6).trimmed());
    put(9, I, metres);
    put(10, F, QStringLiteral("ﾌｨｯｼｭ地点標高"));
    put(10, G, course.finishAltitude.left(6).trimmed());
    put(10, I, metres);
    put(11, F, QStringLiteral("標  高\u3000 差"));
    put(11, G, course.verticalDrop.left(6).trimmed());
    put(11, I, metres);
    put(12, F, QStringLiteral("ｺｰｽ公認ＮＯ"));
    put(12, G, reports::leftPart(course.homologationNo, 40));

    // Rows 18..34 hold the run sections: run 1 uses columns A and C, and run 2 uses F and H.
    put(18, A, QStringLiteral("１本目"));
    if (runTwo_)
        put(18, F, QStringLiteral("２本目"));
    settersAndForerunners();
    conditions(1, A, C);
    if (runTwo_)
        conditions(2, F, H);
}

void SheetLayout::settersAndForerunners() {
    const store::OfficialsRecord& o = src_.records.officials;
    const auto& labels = src_.session.forerunnerLabels;
    const QString setterLabel = QStringLiteral("ｺｰｽｾｯﾀｰ");
    // A setter or forerunner slot is blank when its first two characters are.
    auto blank = [](const QString& name) { return name.left(2).trimmed().isEmpty(); };
    const int runs = runTwo_ ? 2 : 1;
    for (int run = 1; run <= runs; ++run) {
        const QString& setter = run == 1 ? o.setterNameRun1 : o.setterNameRun2;
        const int labelColumn = run == 1 ? A : F;
        const int nameColumn = run == 1 ? C : H;
        if (!blank(setter)) {
            put(19, labelColumn, setterLabel);
            put(19, nameColumn, reports::leftPart(setter, 14));
        }
        const auto& names = run == 1 ? o.forerunnerNameRun1 : o.forerunnerNameRun2;
        // Both runs side by side: each run's forerunners in its own
        // columns. One run: forerunners A..E in A and C, the rest in F and H.
        int rows[2] = {20, 20};
        // Each column keeps its own row counter, starting at row 20, so skipped slots leave no
        // gaps. With one run, slots from index 5 on start again at row 20 in F and H. The counters
        // are declared inside the run loop, so each run restarts at 20.
        for (size_t slot = 0; slot < names.size(); ++slot) {
            if (blank(names[slot]))
                continue;
            const bool second = !runTwo_ && slot >= 5;
            int& row = rows[second ? 1 : 0];
            put(row, second ? F : labelColumn, labels[static_cast<size_t>(run)][slot + 1]);
            put(row, second ? H : nameColumn, reports::leftPart(names[slot], 14));
            ++row;
        }
    }
}

void SheetLayout::conditions(int run, int labelColumn, int valueColumn) {
    const bool r1 = run == 1;
    const store::CourseRecord& c = src_.records.course;
    const store::WeatherRecord& w = src_.records.weather;
    // The event-wide values are cut to their stored widths: 2 characters of gates, 8 of start
    // time, 10 of weather and 20 of snow. Temperatures are kept whole.
    QString gates = (r1 ? c.gatesRun1 : c.gatesRun2).left(2);
    QString start = (r1 ? c.startTimeRun1 : c.startTimeRun2).left(8);
    QString weather = (r1 ? w.weatherRun1 : w.weatherRun2).left(10);
    QString snow = (r1 ? w.snowRun1 : w.snowRun2).left(20);
    QString startTemp = r1 ? w.startTempRun1 : w.startTempRun2;
    QString finishTemp = r1 ? w.finishTempRun1 : w.finishTempRun2;
    // On a class sheet all six values are replaced, uncut, by the class's conditions for this run.
    if (classNo_ != 0) {
        // A class's sheet: the conditions entered for the class (開催条件).
        const store::ClassConditionsRecord k =
            src_.session.folder.loadClassConditions(run, classNo_);
        gates = k.gateCount;
        start = k.startTime;
        weather = k.weather;
        snow = k.snow;
        startTemp = k.startTemperature;
        finishTemp = k.finishTemperature;
    }
    // Every value is trimmed. The label is part of the same text, so the cell is written even when
    // its value is blank.
    put(32, labelColumn, QStringLiteral("旗門数\u3000") + gates.trimmed());
    put(32, valueColumn, QStringLiteral("ｽﾀｰﾄ時間\u3000") + start.trimmed());
    put(33, labelColumn, QStringLiteral("天\u3000候\u3000") + weather.trimmed());
    put(33, valueColumn, QStringLiteral("雪\u3000質\u3000") + snow.trimmed());
    put(34, labelColumn,
        QStringLiteral("ｽﾀｰﾄ/ﾌｨﾆｯｼｭ地点気温  ") + startTemp.trimmed() + QStringLiteral(" ℃／ ") +
            finishTemp.trimmed() + QStringLiteral(" ℃"));
}

void SheetLayout::columnHeadings() {
    const int r1 = withHeader_ ? 38 : 5;
    const int r2 = r1 + 1;
    const QString no = QStringLiteral("\u3000NO");
    const QString time = QStringLiteral("時\u3000間");
    put(r1, A, QStringLiteral("順位"));
    put(r1, B, QStringLiteral("ｾﾞｯｹﾝ"));
    put(r2, B, no);
    put(r1, C, QStringLiteral("ｺｰﾄﾞ"));
    put(r2, C, no);
    put(r1, D, QStringLiteral("競\u3000技\u3000者  ") + dashes(29));
    put(r2, D, QStringLiteral("氏\u3000名"));
    // With two runs, the run 1 time, run 2 time and total go in G, H and I, and the score in J.
    // With one run, the single time goes in H and the score in I. This matches the tail columns
    // that finisherRows fills.
    if (runTwo_) {
        put(r2, F, QStringLiteral("所\u3000\u3000\u3000属"));
        put(r1, G, QStringLiteral("１本目"));
        put(r2, G, time);
        put(r1, H, QStringLiteral("２本目"));
        put(r2, H, time);
        put(r1, I, QStringLiteral("合\u3000計"));
        put(r2, I, time);
        if (scored()) {
            put(r1, J, QStringLiteral("得"));
            put(r2, J, QStringLiteral("点"));
        }
    } else {
        put(r2, F, QStringLiteral("\u3000所\u3000\u3000\u3000属"));
        put(r1, H, time);
        if (scored())
            put(r1, I, QStringLiteral("得点"));
    }
}

// The competitor's cells as stored (the texts of their fields whole), the
// bib a number. A shaded row is filled from A to I whether a cell holds
// anything or not.
void SheetLayout::competitorCells(int row, const Entrant& e, bool shaded) {
    // Cells are pushed directly rather than through put, so empty fields still get a cell and its
    // shading. The four texts go to C, D, E and F in that order.
    const store::CompetitorRecord& c = e.competitor;
    putNumber(row, B, e.bib, shaded);
    const QString texts[4] = {c.sajCode, c.nameKanji, c.prefecture, c.affiliation};
    for (int i = 0; i < 4; ++i)
        sheet_.cells.push_back({row, C + i, cellText(texts[i]), std::nullopt, shaded, 0});
}

void SheetLayout::finisherRows() {
    // The counter starts one row above the first finisher, so each loop increment lands on the
    // next finisher row.
    int row = firstFinisherRow() - 1;
    // The row above the first finisher and every finisher row are 17
    // points high.
    sheet_.tallRows.push_back(row);
    for (const Finisher& f : list_.finishers()) {
        ++row;
        sheet_.tallRows.push_back(row);
        // Shading is keyed on position, not on the rank written in A: positions 2, 4, 6 and so on
        // are shaded.
        const bool shaded = f.position % 2 == 0;
        putNumber(row, A, f.rank, shaded);
        competitorCells(row, f.entrant, shaded);
        std::array<QString, 4> tail;  // G, H, I, J
        const store::RaceRecord& race = f.entrant.race;
        if (runTwo_) {
            tail[0] = reports::runTimeText(race.run1Time) + u' ';
            tail[1] = reports::runTimeText(race.run2Time) + u' ';
            // f.time is divided by 100 before formatting, so a time of 12345 is passed as 123.45
            // seconds.
            tail[2] = results::formatSeconds(f.time / 100.0) + u' ';
        } else {
            // With one run, G stays empty and the time goes in H, under the single time heading.
            tail[1] = reports::runTimeText(race.run1Time) + u' ';
        }
        if (f.score)
            tail[runTwo_ ? 3 : 2] = u'(' + QString::number(*f.score) + u')';
        for (int i = 0; i < 4; ++i) {
            // J lies outside the shading; an empty J is not written at all.
            const bool inShade = shaded && G + i <= I;
            if (!tail[static_cast<size_t>(i)].isEmpty() || inShade)
                sheet_.cells.push_back(
                    {row, G + i, tail[static_cast<size_t>(i)], std::nullopt, inShade, 0});
        }
    }
    // With no finishers, this stays at the row above the first finisher row.
    lastRow_ = row;
}

QString SheetLayout::runLabel(int run) const {
    // Labels appear only in a two-run phase, so single-run section headings carry no suffix.
    if (!isTwoRunPhase(phase_))
        return {};
    return run == 1 ? QStringLiteral("[1st RUN]") : QStringLiteral("[2nd RUN]");
}

void SheetLayout::exceptionSections() {
    static const char16_t* const headings[] = {u"DID NOT START", u"DID NOT FINISH",
                                               u"DISQUALIFIED"};
    int current = lastRow_;
    for (int run = 1; run <= list_.reportedRuns(); ++run) {
        for (const Outcome kind :
             {Outcome::DidNotStart, Outcome::DidNotFinish, Outcome::Disqualified}) {
            const std::vector<Entrant>& listed = list_.listed(run, kind);
            // Each heading sits two rows below the previous content, leaving one blank row between
            // them.
            const int heading = current + 2;
            // For example, two did-not-finish entrants in run 2 give "DID NOT FINISH[2nd RUN](2)".
            // The heading is indexed by the Outcome value, so DidNotStart, DidNotFinish and
            // Disqualified must be 0, 1 and 2.
            put(heading, A,
                QString::fromUtf16(headings[static_cast<int>(kind)]) + runLabel(run) + u'(' +
                    QString::number(listed.size()) + u')');
            int row = heading;
            for (const Entrant& e : listed) {
                ++row;
                competitorCells(row, e, false);
                if (kind == Outcome::Disqualified) {
                    // For a disqualification, the gate of the run being listed goes in I.
                    const QString& gate = run == 2 ? e.race.run2Gate : e.race.run1Gate;
                    put(row, I, QStringLiteral("GateNo= ") + gate.trimmed());
                }
            }
            // An empty section still prints its heading with "(0)", and the next heading comes two
            // rows below it. After listed entrants, the next heading lands three rows below the
            // last one.
            current = listed.empty() ? heading : row + 1;
        }
    }
}

}  // namespace

PointsOrScore eventScoring(const store::EventFolder& folder) {
    return pointsOrScoreFromStored(folder.loadPointsOrScore());
}

// Each character that worksheet names may not hold is swapped for its full-width form. The name is
// then wrapped in 記録（…）, and the class name is cut so the whole fits 31 characters: the wrapper
// takes 4, leaving 27.
QString sheetNameFor(const QString& className) {
    static const char16_t forbidden[] = u"/\\?*[]:";
    static const char16_t fullWidth[] = u"／＼？＊［］：";
    QString name = className;
    for (QChar& c : name) {
        const qsizetype at = QStringView(forbidden).indexOf(c);
        if (at >= 0)
            c = QChar(fullWidth[at]);
    }
    const QString head = QStringLiteral("記録（");
    const QString tail = QStringLiteral("）");
    return head + name.left(kMaxSheetName - head.size() - tail.size()) + tail;
}

ResultsWorkbook buildResultsWorkbook(const Session& session, const reports::ReportState& state) {
    const store::EventFolder& folder = session.folder;
    WorkbookSources src{session, state, folder.loadEventSettings(),
                        reports::loadHeaderRecords(session), false};
    src.classesInUse = classOptionOf(src.settings) != ClassOption::None;
    const std::vector<QString> classes =
        src.classesInUse ? workbookClasses(folder) : std::vector<QString>{};

    // Sheet names are unique whatever the classes are called (a class named
    // 一括, two classes of one name): a later one gets "(2)", "(3)" ... The
    // whole field keeps its own name.
    std::vector<QString> names;
    const QString overallName = sheetNameFor(kOverallName);
    // Worksheet names that differ only in case count as the same, so the comparison ignores case.
    // The whole-field sheet's name always counts as taken.
    auto taken = [&](const QString& candidate) {
        if (candidate.compare(overallName, Qt::CaseInsensitive) == 0)
            return true;
        for (const QString& n : names)
            if (candidate.compare(n, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const QString& className : classes) {
        QString name = sheetNameFor(className);
        // Each try rebuilds the name from the class name and cuts it so the suffix still fits 31
        // characters. A second class named A becomes 記録（A）(2), while a long name loses its closing
        // bracket and tail to the suffix.
        for (int n = 2; taken(name); ++n) {
            const QString suffix = QStringLiteral("(%1)").arg(n);
            name = sheetNameFor(className);
            name =
                name.left(std::min<qsizetype>(name.size(), kMaxSheetName - suffix.size())) + suffix;
        }
        names.push_back(name);
    }

    // The field is read once; every sheet is a list made from it.
    const std::vector<Entrant> field = results::readEntrants(folder);
    const results::ResultRules rules = results::resultRules(session);
    ResultsWorkbook book;
    // Class sheets come first, numbered 1..n, and the whole field is the last sheet.
    const int sheetCount = static_cast<int>(classes.size()) + 1;
    book.sheets.resize(static_cast<size_t>(sheetCount));
    for (int k = 1; k <= sheetCount; ++k) {
        const bool overall = k == sheetCount;
        ResultsSheet& sheet = book.sheets[static_cast<size_t>(k - 1)];
        sheet.name = overall ? overallName : names[static_cast<size_t>(k - 1)];
        const results::ResultScope scope =
            overall ? results::ResultScope::wholeField() : results::ResultScope::ofClass(k);
        // Each sheet's list is made from the shared field, filtered by that sheet's scope.
        const results::ResultList list(field, rules, scope);
        SheetLayout(src, list, overall ? 0 : k, overall ? QString() : classes[size_t(k - 1)], sheet)
            .lay();
    }
    // The sheet of the report asked for is the one shown first.
    const bool oneClass = !state.noClassSplit && state.currentClass >= 1 &&
                          state.currentClass <= static_cast<int>(classes.size());
    // When the report asked for one class and that class number has a sheet, its sheet is active.
    // Otherwise, including a class number past the sheets, the whole-field sheet is active.
    book.activeSheet = oneClass ? state.currentClass - 1 : sheetCount - 1;
    return book;
}

}  // namespace ginrei::sheets
