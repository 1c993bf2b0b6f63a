#include "core/reports/StartListReport.h"

#include "core/reports/ReportText.h"

#include <algorithm>

namespace ginrei::reports {
namespace {

constexpr int kHeaderFirstLine = 36;  // page 1 under the header block: lines 36..50
constexpr int kLastLine = 50;

// The texts of the conditions block, run 1 and run 2 where they differ.
const QString kGates = QStringLiteral("旗\u3000 門\u3000 数         ");
const QString kStartTime = QStringLiteral("スタート時間         ");
const QString kWeather1 = QStringLiteral("天\u3000      候       \u3000");
const QString kWeather2 = QStringLiteral("天\u3000      候         ");
const QString kSnow1 = QStringLiteral("雪      \u3000質         ");
const QString kSnow2 = QStringLiteral("雪\u3000      質         ");
const QString kTemps = QStringLiteral("ｽﾀｰﾄ/ﾌｨﾆｯｼｭ地点気温  ");
const QString kTimeLine = QStringLiteral(" --------");

bool secondRunList(int menuMode) {
    return menuMode == 4 || menuMode == 9;
}

// A forerunner or setter slot is blank when its first two characters are.
bool blankSlot(const QString& name) {
    return name.left(2).trimmed().isEmpty();
}

class StartListLayout {
public:
    StartListLayout(Page& page, Session& session, ReportState& state)
        : page_(page), s_(session), state_(state), mode_(session.menuMode) {}

    StartListPrint run();

private:
    struct Row {
        int bib = 0;
        store::CompetitorRecord competitor;
        store::RaceRecord race;
    };

    void printRow(const Row& row);
    void pageHeading();
    void headerBlock();
    void setterAndForerunners();
    void conditions(int run, int x);
    QString subtitle() const;
    PageFont bodyFont() const { return {s_.printFontName, s_.printFontSize, false}; }
    bool classesInUse() const { return s_.activeClassMode != 0; }
    bool oneClass() const { return classesInUse() && state_.noClassSplit == 0; }

    Page& page_;
    Session& s_;
    ReportState& state_;
    const int mode_;
    store::CourseRecord course_;
    store::OfficialsRecord officials_;
    store::WeatherRecord weather_;
    bool headerOnPage_ = false;  // this page carries the header block
    bool pageClosed_ = false;    // the footer of the last page is printed
    int rowsOnPage_ = 0;
    int running_ = 0;  // running start number within this print
    int pages_ = 0;
};

StartListPrint StartListLayout::run() {
    course_ = s_.folder.loadCourse();
    officials_ = s_.folder.loadOfficials();
    weather_ = s_.folder.loadWeather();
    // The conditions are read now rather than trusted from whenever a screen
    // last loaded them: a start list printed before the race would
    // otherwise show the blank class start times of a state never loaded.
    loadClassConditions(s_.folder, state_, s_.classes.classCount);

    startorder::RunTwoState& runTwo = s_.runTwo;
    const StartListVariant variant = startListVariant(s_);
    if (variant == StartListVariant::RunTwoBuilt) {
        for (const startorder::RunTwoStarter& starter : runTwo.runTwoSequence) {
            const int bib = starter.bib;
            if (bib < 1 || bib > store::EventFolder::MaxBib)
                continue;
            const store::StartSlotRecord slot = s_.folder.loadStartSlot(bib);
            Row row{bib, s_.folder.loadCompetitor(slot.regNumber()), s_.folder.loadRace(bib)};
            printRow(row);
        }
    } else {
        const bool sameOrder = variant == StartListVariant::RunTwoSameOrder;
        if (sameOrder)
            runTwo.sameOrderCount = 0;
        const bool everyone = state_.noClassSplit == 1 || s_.activeClassMode == 0;
        for (int bib = 1; bib <= store::EventFolder::MaxBib; ++bib) {
            const store::StartSlotRecord slot = s_.folder.loadStartSlot(bib);
            if (slot.isEmpty())
                continue;
            Row row{bib, s_.folder.loadCompetitor(slot.regNumber()), {}};
            if (!everyone && row.competitor.classNumber() != state_.currentClass)
                continue;
            if (sameOrder) {
                row.race = s_.folder.loadRace(bib);
                const int status = row.race.status1();
                if (status != 0 && status != 99)
                    continue;
                const auto n = static_cast<size_t>(runTwo.sameOrderCount);
                if (runTwo.runTwoSequence.size() <= n)
                    runTwo.runTwoSequence.resize(n + 1);
                runTwo.runTwoSequence[n] = {bib, row.competitor.classNumber()};
                ++runTwo.sameOrderCount;
            }
            printRow(row);
        }
    }
    // The last page gets its footer unless a full page just closed; a list
    // without anyone is one page with its footer only.
    if (!pageClosed_)
        printPageFooter(page_, s_.settings);
    StartListPrint result;
    result.rows = running_;
    result.pages = std::max(pages_, 1);
    result.delivered = page_.endDocument();
    return result;
}

void StartListLayout::printRow(const Row& row) {
    if (rowsOnPage_ == 0) {
        // The page before was closed with its footer; the next one starts
        // only now, so a list that fills its last page exactly ends there.
        if (pages_ > 0)
            page_.newPage();
        ++pages_;
        pageClosed_ = false;
        headerOnPage_ = pages_ == 1 && state_.omitHeader != 1;
        pageHeading();
        if (headerOnPage_)
            headerBlock();
    }
    ++running_;
    ++rowsOnPage_;
    const int line = headerOnPage_ ? kHeaderFirstLine - 1 + rowsOnPage_ : rowsOnPage_;
    const int y = startListRowY(line);
    const store::CompetitorRecord& c = row.competitor;
    page_.setFont(bodyFont());
    page_.text(900, y, padRight(running_, 3));
    page_.text(1700, y, padRight(row.bib, 3));
    page_.text(2200, y, leftPart(c.nameKanji, 14));
    if (s_.prefectureMode == 1)
        page_.text(3600, y, leftPart(c.prefecture, 4));
    else if (s_.prefectureMode == 2)
        page_.text(3600, y, leftPart(c.region, 8));
    page_.text(4500, y, leftPart(c.affiliation, 24));
    if (secondRunList(mode_)) {
        const QString t = row.race.run1Time;
        page_.text(7600, y,
                   QStringLiteral("\u3000") + t.left(1) + QStringLiteral("：") + t.mid(1, 5));
        page_.text(8600, y, kTimeLine);
    } else {
        page_.text(7600, y, kTimeLine);
        if (s_.eventRuns == 2)
            page_.text(8600, y, kTimeLine);
    }
    const int capacity = headerOnPage_ ? kLastLine - kHeaderFirstLine + 1 : kLastLine;
    if (rowsOnPage_ == capacity) {
        printPageFooter(page_, s_.settings);
        pageClosed_ = true;
        rowsOnPage_ = 0;
    }
}

QString StartListLayout::subtitle() const {
    const int sex = s_.settings.sexOption;
    const int discipline = s_.settings.disciplineOption;
    const QString gender = sex >= 0 && sex < 3 ? s_.genderNames[sex] : QString();
    const QString name =
        discipline >= 0 && discipline < 5 ? s_.disciplineNames[discipline] : QString();
    if (!classesInUse())
        return gender + u' ' + name;
    if (state_.noClassSplit == 1)
        return QStringLiteral("    ") + name;
    const QString classSex = s_.folder.loadBibClass(state_.currentClass).sex.trimmed();
    if (!classSex.isEmpty())
        return classSex + QStringLiteral("子") + name;
    return gender + u' ' + name;
}

void StartListLayout::pageHeading() {
    const int w = page_.pageWidth();
    page_.setFont({gothicFontName(), 22, true});
    page_.centred(470, s_.settings.eventName.left(24).trimmed());
    page_.line(0, 1500, 1000, 1500);
    page_.line(w - 1000, 1500, w, 1500);
    page_.line(0, 1800, w, 1800);

    const int y0 = headerOnPage_ ? 9800 : 2500;
    const int y1 = y0 + 230;
    page_.setFont({gothicFontName(), s_.printFontSize, false});
    page_.text(1300, y0, QStringLiteral("ゼッケン"));
    page_.text(1600, y1, QStringLiteral("ＮＯ"));
    page_.text(2200, y0, QStringLiteral("競　技　者"));
    page_.text(2200, y1, QStringLiteral("氏　　　名"));
    if (s_.prefectureMode == 1)
        page_.text(3600, y1, QStringLiteral("県　名"));
    else if (s_.prefectureMode == 2)
        page_.text(3600, y1, QStringLiteral("地域名"));
    page_.text(4500, y1, QStringLiteral("　所　　　　　属"));
    if (secondRunList(mode_)) {
        page_.text(7740, y0, QStringLiteral("１本目"));
        page_.text(7740, y1, QStringLiteral("時　間"));
        page_.text(8740, y0, QStringLiteral("２本目"));
        page_.text(8740, y1, QStringLiteral("時　間"));
        page_.text(9760, y0, QStringLiteral("合　計"));
        page_.text(9760, y1, QStringLiteral("時　間"));
    } else {
        page_.text(7740, y0, QStringLiteral("時　間"));
    }
    page_.line(4100, y0 + 100, 7400, y0 + 100);

    QString title = QStringLiteral("スタートリスト");
    if (mode_ == 3)
        title += QStringLiteral("１本目");
    else if (secondRunList(mode_))
        title += QStringLiteral("２本目");
    page_.setFont({gothicFontName(), 18, false});
    page_.centred(1350, title.left(10));

    page_.setFont(bodyFont());
    page_.centred(1850, subtitle());
    if (oneClass()) {
        const int k = state_.currentClass;
        const QString className = k >= 1 && k <= 10 ? s_.classes.classNames[k] : QString();
        page_.text(9000, 1850, QStringLiteral("【") + className + QStringLiteral("】"));
    }
}

void StartListLayout::headerBlock() {
    page_.setFont(bodyFont());
    page_.text(800, 3160, QStringLiteral("ジュリー"));
    page_.text(5500, 3160, QStringLiteral("テクニカルデーター"));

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
    for (const auto& j : jury) {
        const QString name = officials_.juryName[j.official];
        if (name.trimmed().isEmpty())
            continue;
        page_.text(800, j.y, QString::fromUtf16(j.label));
        page_.text(2500, j.y, leftPart(name, 14));
        const QString pref = officials_.juryPrefecture[j.official];
        if (!pref.trimmed().isEmpty())
            page_.text(3700, j.y, u'(' + pref.left(4) + u')');
    }

    // The course name is cut in the course record itself, as the printed
    // value shows it.
    course_.courseName = course_.courseName.left(24);
    const QString metres = QStringLiteral(" ｍ");
    page_.text(5500, 3390, QStringLiteral("コース名称"));
    page_.text(7600, 3390, padRight(course_.courseName, 24));
    page_.text(5500, 3620, QStringLiteral("スタート地点標高"));
    page_.text(7600, 3620, padRight(course_.startAltitude, 32) + metres);
    page_.text(5500, 3850, QStringLiteral("フィニッシュ地点標高"));
    page_.text(7600, 3850, padRight(course_.finishAltitude, 32) + metres);
    page_.text(5500, 4080, QStringLiteral("標  高　 差"));
    page_.text(7600, 4080, padRight(course_.verticalDrop, 32) + metres);
    page_.text(5500, 4310, QStringLiteral("ｺｰｽﾎﾓﾛｹﾞｰｼｮﾝ　ＮＯ"));
    page_.text(7600, 4310, leftPart(course_.homologationNo, 40));

    if (mode_ == 3) {
        page_.text(800, 5460, QStringLiteral("１本目"));
    } else if (secondRunList(mode_)) {
        page_.text(800, 5460, QStringLiteral("１本目"));
        page_.text(5500, 5460, QStringLiteral("２本目"));
    }
    setterAndForerunners();
    conditions(1, 800);
    if (secondRunList(mode_))
        conditions(2, 5500);
    page_.line(0, 9490, page_.pageWidth(), 9490);
}

void StartListLayout::setterAndForerunners() {
    const QString setterLabel = QStringLiteral("コースセッター");
    if (secondRunList(mode_)) {
        for (int u = 1; u <= 2; ++u) {
            const int labelX = 800 + (u - 1) * 4700;
            const int nameX = 2500 + (u - 1) * 5000;
            const QString setter = u == 1 ? officials_.setterNameRun1 : officials_.setterNameRun2;
            if (!setter.trimmed().isEmpty()) {
                page_.text(labelX, 5690, setterLabel);
                page_.text(nameX, 5690, leftPart(setter, 8));
            }
            const auto& names =
                u == 1 ? officials_.forerunnerNameRun1 : officials_.forerunnerNameRun2;
            int n = 0;
            for (const QString& name : names) {
                if (blankSlot(name))
                    continue;
                ++n;
                const int y = 5690 + (n + 1) * 230;
                page_.text(labelX, y, s_.forerunnerLabels[u][n]);
                page_.text(nameX, y, leftPart(name, 8));
            }
        }
        return;
    }
    if (!officials_.setterNameRun1.trimmed().isEmpty()) {
        page_.text(800, 5690, setterLabel);
        page_.text(2500, 5690, leftPart(officials_.setterNameRun1, 8));
    }
    // Slots A..E in a first column, F..H in a second, each label its slot's.
    int rowA = 0, rowF = 0;
    for (int slot = 0; slot < 8; ++slot) {
        const QString& name = officials_.forerunnerNameRun1[slot];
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

void StartListLayout::conditions(int run, int x) {
    const bool r1 = run == 1;
    const QString gates = r1 ? course_.gatesRun1 : course_.gatesRun2;
    const QString turns = r1 ? course_.turnsRun1 : course_.turnsRun2;
    QString start = r1 ? course_.startTimeRun1 : course_.startTimeRun2;
    if (oneClass() && state_.currentClass >= 1 && state_.currentClass <= 10)
        start = state_.classConditions[state_.currentClass][run].startTime;
    const QString weather = r1 ? weather_.weatherRun1 : weather_.weatherRun2;
    const QString snow = r1 ? weather_.snowRun1 : weather_.snowRun2;
    const QString startTemp = (r1 ? weather_.startTempRun1 : weather_.startTempRun2).trimmed();
    const QString finishTemp = (r1 ? weather_.finishTempRun1 : weather_.finishTempRun2).trimmed();

    if (s_.settings.disciplineOption == 2)
        page_.text(x, 8340, kGates + gates + QStringLiteral("  旗門"));
    else
        page_.text(x, 8340,
                   kGates + gates + QStringLiteral("  旗門  ﾀｰﾝ数（\u3000") + turns + u')');
    page_.text(x, 8570, kStartTime + start);
    page_.text(x, 8800, (r1 ? kWeather1 : kWeather2) + leftPart(weather, 6));
    page_.text(x, 9030, (r1 ? kSnow1 : kSnow2) + leftPart(snow, 10));
    page_.text(x, 9260,
               kTemps + startTemp + (r1 ? QStringLiteral(" ℃ ／ ") : QStringLiteral(" ℃／ ")) +
                   finishTemp + QStringLiteral(" ℃"));
}

}  // namespace

StartListVariant startListVariant(const Session& session) {
    if (!secondRunList(session.menuMode))
        return StartListVariant::RunOne;
    return session.menuMode == 9 || session.runTwo.sameOrderAsRunOne
               ? StartListVariant::RunTwoSameOrder
               : StartListVariant::RunTwoBuilt;
}

StartListPrint printStartList(Page& page, Session& session, ReportState& state) {
    return StartListLayout(page, session, state).run();
}

}  // namespace ginrei::reports
