/*
 * Prints the header block of a result report: the jury with their prefectures, the course's
 * technical data, the course setters and forerunners, and each run's conditions, closed by a rule
 * across the page. HeaderBlockLayout reads the course, officials and weather records of
 * HeaderRecords and the report state. It also reads a style that says how many runs to print,
 * where the headings go and how many characters weather and snow take. print writes the jury and
 * the course, then calls setterAndForerunners, and calls conditions for run 1 and, when both runs
 * print, for run 2. loadHeaderRecords reads the three records, and reportSubtitle builds the
 * gender, class and discipline line.
 */
#include "core/reports/HeaderBlock.h"

#include "core/reports/ReportText.h"

namespace ginrei::reports {
namespace {

// The texts of the conditions block, run 1 and run 2 where they differ.
const QString kGates = QStringLiteral("旗\u3000 門\u3000 数         ");
const QString kStartTime = QStringLiteral("スタート時間         ");
// The run-1 and run-2 variants differ only in where their blanks fall.
const QString kWeather1 = QStringLiteral("天\u3000      候       \u3000");
const QString kWeather2 = QStringLiteral("天\u3000      候         ");
const QString kSnow1 = QStringLiteral("雪      \u3000質         ");
const QString kSnow2 = QStringLiteral("雪\u3000      質         ");
const QString kTemps = QStringLiteral("ｽﾀｰﾄ/ﾌｨﾆｯｼｭ地点気温  ");

// A forerunner or setter slot is blank when its first two characters are.
bool blankSlot(const QString& name) {
    // A name that begins with two blanks counts as blank even if text follows them.
    return name.left(2).trimmed().isEmpty();
}

class HeaderBlockLayout {
public:
    HeaderBlockLayout(Page& page, const Session& session, const ReportState& state,
                      HeaderRecords& records, const HeaderBlockStyle& style)
        : page_(page), s_(session), state_(state), r_(records), style_(style) {}

    void print();

private:
    void setterAndForerunners();
    void conditions(int run, int x);
    // Class conditions apply only when classes are in use, the report is not whole-field and the
    // class lies in 1..10; otherwise the course and weather records are printed.
    bool oneClass() const {
        return classesInUse(s_) && !state_.noClassSplit && state_.currentClass >= 1 &&
               state_.currentClass <= 10;
    }

    Page& page_;
    const Session& s_;
    const ReportState& state_;
    HeaderRecords& r_;
    const HeaderBlockStyle& style_;
};

void HeaderBlockLayout::print() {
    const PageFont body{state_.font.name, state_.font.size, false};
    page_.setFont(style_.headingFont);
    page_.text(style_.juryHeadingX, 3160, QStringLiteral("ジュリー"));
    page_.text(style_.technicalHeadingX, 3160, QStringLiteral("テクニカルデーター"));
    page_.setFont(body);

    // The jury: official index and row. The second start referee (index 7)
    // is not printed; rows keep their places when officials are missing.
    static const struct {
        int official;
        int y;
        const char16_t* label;
    } jury[] = {
        {0, 3390, u"技術代表"},     {1, 3620, u"副技術代表"},       {2, 3850, u"主　　審"},
        {3, 4080, u"副　　審"},     {4, 4310, u"競技委員長"},       {5, 4540, u"コース係長"},
        {6, 4770, u"スタート審判"}, {8, 5000, u"フィニッシュ審判"}, {9, 5230, u"ポイント委員"},
    };
    const store::OfficialsRecord& o = r_.officials;
    // Officials without a name are skipped; the name is cut to 14 characters and the prefecture to
    // 4 inside parentheses.
    for (const auto& j : jury) {
        const QString name = o.juryName[j.official];
        if (name.trimmed().isEmpty())
            continue;
        page_.text(800, j.y, QString::fromUtf16(j.label));
        page_.text(2500, j.y, leftPart(name, 14));
        const QString pref = o.juryPrefecture[j.official];
        if (!pref.trimmed().isEmpty())
            page_.text(3700, j.y, u'(' + pref.left(4) + u')');
    }

    // The course name is cut in the course record itself, as the printed
    // value shows it.
    store::CourseRecord& course = r_.course;
    course.courseName = course.courseName.left(24);
    const QString metres = QStringLiteral(" ｍ");
    page_.text(5500, 3390, QStringLiteral("コース名称"));
    page_.text(7600, 3390, padRight(course.courseName, 24));
    page_.text(5500, 3620, QStringLiteral("スタート地点標高"));
    // The altitudes and the drop are padded to 32 characters before the metre unit.
    page_.text(7600, 3620, padRight(course.startAltitude, 32) + metres);
    page_.text(5500, 3850, QStringLiteral("フィニッシュ地点標高"));
    page_.text(7600, 3850, padRight(course.finishAltitude, 32) + metres);
    page_.text(5500, 4080, QStringLiteral("標  高　 差"));
    page_.text(7600, 4080, padRight(course.verticalDrop, 32) + metres);
    page_.text(5500, 4310, QStringLiteral("ｺｰｽﾎﾓﾛｹﾞｰｼｮﾝ　ＮＯ"));
    page_.text(7600, 4310, leftPart(course.homologationNo, 40));

    // Run labels: １本目 for any style but Single, and ２本目 only when both runs print.
    if (style_.runs != HeaderRuns::Single)
        page_.text(800, 5460, QStringLiteral("１本目"));
    if (style_.runs == HeaderRuns::BothRuns)
        page_.text(5500, 5460, QStringLiteral("２本目"));
    setterAndForerunners();
    conditions(1, 800);
    if (style_.runs == HeaderRuns::BothRuns)
        conditions(2, 5500);
    // The rule at 9490 falls below the last conditions row, at 9260.
    page_.line(0, 9490, page_.pageWidth(), 9490);
}

void HeaderBlockLayout::setterAndForerunners() {
    const QString setterLabel = QStringLiteral("コースセッター");
    const store::OfficialsRecord& o = r_.officials;
    // With both runs, run 1 goes in the left column and run 2 in the right: for run 2 the label
    // moves to 800 + 4700 = 5500 and the name to 2500 + 5000 = 7500.
    if (style_.runs == HeaderRuns::BothRuns) {
        for (int u = 1; u <= 2; ++u) {
            const int labelX = 800 + (u - 1) * 4700;
            const int nameX = 2500 + (u - 1) * 5000;
            const QString setter = u == 1 ? o.setterNameRun1 : o.setterNameRun2;
            if (!setter.trimmed().isEmpty()) {
                page_.text(labelX, 5690, setterLabel);
                page_.text(nameX, 5690, leftPart(setter, 8));
            }
            const auto& names = u == 1 ? o.forerunnerNameRun1 : o.forerunnerNameRun2;
            int n = 0;
            for (const QString& name : names) {
                if (blankSlot(name))
                    continue;
                ++n;
                // Forerunners are numbered by those printed, leaving a row under the setter: the
                // first at 5690 + 2 × 230 = 6150, the second at 6380. The label follows that
                // number, not the slot.
                const int y = 5690 + (n + 1) * 230;
                page_.text(labelX, y, s_.forerunnerLabels[u][n]);
                page_.text(nameX, y, leftPart(name, 8));
            }
        }
        return;
    }
    if (!o.setterNameRun1.trimmed().isEmpty()) {
        page_.text(800, 5690, setterLabel);
        page_.text(2500, 5690, leftPart(o.setterNameRun1, 8));
    }
    // Slots A..E in a first column, F..H in a second, each label its slot's.
    int rowA = 0, rowF = 0;
    // With one run, all eight slots of run 1 are read. Each column counts its own rows from 6150,
    // so slot F, if it is the first filled in its column, prints at 6150 on the right.
    for (int slot = 0; slot < 8; ++slot) {
        const QString& name = o.forerunnerNameRun1[slot];
        if (blankSlot(name))
            continue;
        const bool first = slot < 5;
        int& row = first ? rowA : rowF;
        const int y = 6150 + row * 230;
        ++row;
        page_.text(first ? 800 : 5500, y, s_.forerunnerLabels[1][slot + 1]);
        page_.text(first ? 2500 : 7500, y, leftPart(name, 8));
    }
}

void HeaderBlockLayout::conditions(int run, int x) {
    const bool r1 = run == 1;
    const store::CourseRecord& c = r_.course;
    const store::WeatherRecord& w = r_.weather;
    QString gates = r1 ? c.gatesRun1 : c.gatesRun2;
    QString turns = r1 ? c.turnsRun1 : c.turnsRun2;
    QString start = r1 ? c.startTimeRun1 : c.startTimeRun2;
    QString weather = r1 ? w.weatherRun1 : w.weatherRun2;
    QString snow = r1 ? w.snowRun1 : w.snowRun2;
    QString startTemp = r1 ? w.startTempRun1 : w.startTempRun2;
    QString finishTemp = r1 ? w.finishTempRun1 : w.finishTempRun2;
    // A class's start time always replaces the run's; the other values are replaced only when the
    // style asks for the whole class conditions.
    if (oneClass()) {
        const store::ClassConditionsRecord& k = state_.classConditions[state_.currentClass][run];
        start = k.startTime;
        if (style_.classConditionsWhole) {
            gates = k.gateCount;
            turns = k.turnCount;
            weather = k.weather;
            snow = k.snow;
            startTemp = k.startTemperature;
            finishTemp = k.finishTemperature;
        }
    }

    // closeRunOneGates drops the leading blanks before 旗門 and the full-width blank before the turn
    // count, for run 1 only.
    const bool close = r1 && style_.closeRunOneGates;
    const QString gateWord = close ? QStringLiteral("旗門") : QStringLiteral("  旗門");
    // Slalom prints no turn count.
    if (disciplineOf(s_.settings) == Discipline::Slalom)
        page_.text(x, 8340, kGates + gates + gateWord);
    else
        page_.text(x, 8340,
                   kGates + gates + gateWord +
                       (close ? QStringLiteral("  ﾀｰﾝ数（") : QStringLiteral("  ﾀｰﾝ数（\u3000")) +
                       turns + u')');
    page_.text(x, 8570, kStartTime + start);
    page_.text(x, 8800, (r1 ? kWeather1 : kWeather2) + leftPart(weather, style_.weatherChars));
    page_.text(x, 9030, (r1 ? kSnow1 : kSnow2) + leftPart(snow, style_.snowChars));
    // The temperatures are trimmed so that the ℃ follows each value directly.
    page_.text(x, 9260,
               kTemps + startTemp.trimmed() +
                   (r1 ? QStringLiteral(" ℃ ／ ") : QStringLiteral(" ℃／ ")) +
                   finishTemp.trimmed() + QStringLiteral(" ℃"));
}

}  // namespace

// Without classes the subtitle is gender and discipline. A whole-field report puts four blanks
// before the discipline, and a class with a stored sex names it with 子. Otherwise it is gender and
// discipline again.
QString reportSubtitle(const Session& session, const ReportState& state) {
    const QString gender = genderName(session);
    const QString name = disciplineName(session);
    if (!classesInUse(session))
        return gender + u' ' + name;
    if (state.noClassSplit)
        return QStringLiteral("    ") + name;
    const QString classSex = session.folder.loadBibClass(state.currentClass).sex.trimmed();
    if (!classSex.isEmpty())
        return classSex + QStringLiteral("子") + name;
    return gender + u' ' + name;
}

HeaderRecords loadHeaderRecords(const Session& session) {
    return {session.folder.loadCourse(), session.folder.loadOfficials(),
            session.folder.loadWeather()};
}

// The records are taken non-const because print shortens their course name in place.
void printHeaderBlock(Page& page, const Session& session, const ReportState& state,
                      HeaderRecords& records, const HeaderBlockStyle& style) {
    HeaderBlockLayout(page, session, state, records, style).print();
}

}  // namespace ginrei::reports
