/*
 * Maps the event conditions screen to its three stored records and back, and supplies the screen's
 * widths, layout flags, pick lists and the forerunner assistant's name lists. forEachBox is the
 * one table that pairs each form box with its record field, its field name and index, and the run
 * it belongs to. makeWidths, conditionsForm and applyConditionsForm walk that table with different
 * callbacks, so a box added there reaches widths, loading and saving at once. Saving encodes all
 * three records before they are replaced together.
 */
#include "core/setup/EventConditions.h"

#include "core/store/RecordCodec.h"
#include "core/store/ReplaceTogether.h"

#include <QHash>
#include <algorithm>

namespace ginrei::setup {

using namespace conditions;

namespace {

// Drops only trailing U+0020 blanks, the padding of the stored fixed-width texts; leading blanks
// and other whitespace stay, so "  AB  " becomes "  AB".
QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

// The byte widths of a record's text fields by field name, read from the
// record's own layout so that the widths are never written down twice.
class WidthLister {
public:
    // Only text fields get a width, under their full field name string; int16 and float32 fields
    // are ignored, and a name seen twice keeps its last width.
    void text(store::FieldName n, int, int width, const QString&) {
        widths.insert(n.toString(), width);
    }
    void int16(store::FieldName, int, const int16_t&) {}
    void float32(store::FieldName, int, const float&) {}
    QHash<QString, int> widths;
};

template <class R>
QHash<QString, int> textWidths() {
    R r;
    WidthLister lister;
    r.visit(lister);
    return lister.widths;
}

// Where each box of the form lives in the records. One table serves the
// loading, the saving and the widths, so that the three cannot disagree.
template <class Conditions, class Form, class F>
void forEachBox(Conditions& c, Form& f, F&& each) {
    auto& course = c.course;
    auto& o = c.officials;
    auto& w = c.weather;
    // each(box, field, field name, run): run 2 marks a field that belongs
    // to the second run only.
    each(f.courseName, course.courseName, "courseName", -1, 1);
    each(f.course[RaceDate], course.raceDate, "raceDate", -1, 1);
    each(f.course[2], course.startAltitude, "startAltitude", -1, 1);
    each(f.course[3], course.finishAltitude, "finishAltitude", -1, 1);
    each(f.course[4], course.courseLength, "courseLength", -1, 1);
    each(f.course[5], course.verticalDrop, "verticalDrop", -1, 1);
    each(f.homologationNo, course.homologationNo, "homologationNo", -1, 1);
    // Run1Course sends gates, start, finish and turns to boxes 10, 11, 12 and 9, so run 1's turn
    // count sits in box 9, ahead of its gates.
    each(f.course[Run1Course[0]], course.gatesRun1, "gatesRun1", -1, 1);
    each(f.course[Run1Course[1]], course.startTimeRun1, "startTimeRun1", -1, 1);
    each(f.course[Run1Course[2]], course.finishTimeRun1, "finishTimeRun1", -1, 1);
    each(f.course[Run1Course[3]], course.turnsRun1, "turnsRun1", -1, 1);
    each(f.course[Run2Course[0]], course.gatesRun2, "gatesRun2", -1, 2);
    each(f.course[Run2Course[1]], course.startTimeRun2, "startTimeRun2", -1, 2);
    each(f.course[Run2Course[2]], course.finishTimeRun2, "finishTimeRun2", -1, 2);
    each(f.course[Run2Course[3]], course.turnsRun2, "turnsRun2", -1, 2);

    // The index passed is i + 1, so jury row 0 pairs with element 1 of juryName.
    for (int i = 0; i < JuryRows; ++i) {
        each(f.names[i], o.juryName[i], "juryName", i + 1, 1);
        each(f.prefectures[i], o.juryPrefecture[i], "juryPrefecture", i + 1, 1);
    }
    each(f.names[SetterRun1], o.setterNameRun1, "setterNameRun1", -1, 1);
    each(f.prefectures[SetterRun1], o.setterPrefectureRun1, "setterPrefectureRun1", -1, 1);
    each(f.names[SetterRun2], o.setterNameRun2, "setterNameRun2", -1, 2);
    each(f.prefectures[SetterRun2], o.setterPrefectureRun2, "setterPrefectureRun2", -1, 2);
    // Only the eight stored forerunners are walked: forerunnerRow(1, k) gives rows 11 to 18 and
    // forerunnerRow(2, k) rows 22 to 29. Rows 19, 20, 30 and 31 get no field, so they stay blank
    // in the form and keep width 0.
    for (int k = 0; k < StoredForerunners; ++k) {
        each(f.names[forerunnerRow(1, k)], o.forerunnerNameRun1[k], "forerunnerNameRun1", k + 1, 1);
        each(f.prefectures[forerunnerRow(1, k)], o.forerunnerPrefectureRun1[k],
             "forerunnerPrefectureRun1", k + 1, 1);
        each(f.names[forerunnerRow(2, k)], o.forerunnerNameRun2[k], "forerunnerNameRun2", k + 1, 2);
        each(f.prefectures[forerunnerRow(2, k)], o.forerunnerPrefectureRun2[k],
             "forerunnerPrefectureRun2", k + 1, 2);
    }

    each(f.weather[0], w.weatherRun1, "weatherRun1", -1, 1);
    each(f.weather[1], w.snowRun1, "snowRun1", -1, 1);
    each(f.temperatures[0], w.startTempRun1, "startTempRun1", -1, 1);
    each(f.temperatures[1], w.finishTempRun1, "finishTempRun1", -1, 1);
    each(f.weather[2], w.weatherRun2, "weatherRun2", -1, 2);
    each(f.weather[3], w.snowRun2, "snowRun2", -1, 2);
    each(f.temperatures[2], w.startTempRun2, "startTempRun2", -1, 2);
    each(f.temperatures[3], w.finishTempRun2, "finishTempRun2", -1, 2);
}

// The three records' widths are merged into one hash keyed by field name, and each box is looked
// up there; a name that is not found gives 0.
ConditionsWidths makeWidths() {
    QHash<QString, int> all = textWidths<store::CourseRecord>();
    all.insert(textWidths<store::OfficialsRecord>());
    all.insert(textWidths<store::WeatherRecord>());
    ConditionsWidths widths;
    EventConditions unused;
    struct WidthForm {
        int& courseName;
        int& homologationNo;
        std::array<int, CourseBoxes>& course;
        std::array<int, PersonRows>& names;
        std::array<int, PersonRows>& prefectures;
        std::array<int, 4>& weather;
        std::array<int, 4>& temperatures;
    } f{widths.courseName,  widths.homologationNo, widths.course,      widths.names,
        widths.prefectures, widths.weather,        widths.temperatures};
    // The EventConditions above only fills forEachBox's first argument. The callback ignores the
    // field and writes only the ints that WidthForm binds by reference into widths.
    forEachBox(unused, f, [&](int& box, const QString&, const char* name, int index, int) {
        box = all.value(store::FieldName{name, index}.toString());
    });
    return widths;
}

}  // namespace

// Built on the first call and kept for the rest of the program; a static local is initialised
// once, even when first calls are concurrent.
const ConditionsWidths& conditionsWidths() {
    static const ConditionsWidths widths = makeWidths();
    return widths;
}

// turns is true only for giant slalom, so an unset discipline gives false; timesFrame is the
// reverse of classesInUse.
ConditionsLayout conditionsLayout(const Session& session) {
    ConditionsLayout layout;
    layout.twoRuns = session.eventRuns == EventRuns::Two;
    layout.turns = disciplineOf(session.settings) == Discipline::GiantSlalom;
    layout.timesFrame = !classesInUse(session);
    return layout;
}

QStringList weatherChoices() {
    return {QStringLiteral("快晴"), QStringLiteral("晴れ"), QStringLiteral("曇り"),
            QStringLiteral("小雪"), QStringLiteral("雪")};
}

QStringList snowChoices() {
    return {QStringLiteral("ソフト"), QStringLiteral("ハード"), QStringLiteral("パウダースノー"),
            QStringLiteral("シャーベット")};
}

QStringList presetCourseNames() {
    return {QStringLiteral("霧見温泉スキー場　チャンピオンコース"),
            QStringLiteral("霧見温泉スキー場　白樺コース"),
            QStringLiteral("霧見温泉スキー場　山頂ダウンヒルコース"),
            QStringLiteral("霧見温泉スキー場　ジャイアントコース"),
            QStringLiteral("霧見温泉スキー場　スラロームバーン")};
}

QStringList presetHomologationNumbers() {
    return {QStringLiteral("SAJ A-0412"), QStringLiteral("SAJ B-1187"),
            QStringLiteral("12345/02/22")};
}

EventConditions loadEventConditions(const store::EventFolder& folder) {
    EventConditions c;
    c.course = folder.loadCourse();
    c.officials = folder.loadOfficials();
    c.weather = folder.loadWeather();
    return c;
}

void saveEventConditions(store::EventFolder& folder, const EventConditions& c) {
    // One step: a character code page 932 cannot hold writes nothing, and
    // a crash part way leaves the three as they were or all three new.
    const QStringList files = store::conditionsFiles();
    // Records are paired with files[0], files[1] and files[2] by position, so the order of
    // conditionsFiles() decides which file gets course, officials and weather. All three
    // encodeRecord calls run while the argument list is built, before anything is replaced.
    store::replaceFirstRecordsTogether(folder.path(), store::conditionsStep(),
                                       {{files[0], store::encodeRecord(c.course)},
                                        {files[1], store::encodeRecord(c.officials)},
                                        {files[2], store::encodeRecord(c.weather)}});
}

// Works on a copy because forEachBox takes its conditions by non-const reference, though this
// callback only reads the field. Run-2 boxes that are skipped stay empty strings.
ConditionsForm conditionsForm(const Session& session, const EventConditions& stored) {
    ConditionsForm form;
    EventConditions c = stored;
    const bool twoRuns = conditionsLayout(session).twoRuns;
    forEachBox(c, form, [&](QString& box, const QString& field, const char*, int, int run) {
        if (run == 2 && !twoRuns)
            return;
        box = rightTrimmed(field);
    });
    if (form.course[RaceDate].trimmed().isEmpty()) {
        // No race date stored yet: offer the event date of the basic
        // settings (the settings buffer holds what they last saved).
        form.course[RaceDate] = rightTrimmed(session.settings.eventDate.trimmed());
    }
    return form;
}

// The form is copied for the same reason: forEachBox needs non-const references, while this
// callback only reads the box. Each visible box replaces its field as typed, untrimmed.
EventConditions applyConditionsForm(const Session& session, EventConditions stored,
                                    const ConditionsForm& form) {
    const bool twoRuns = conditionsLayout(session).twoRuns;
    ConditionsForm f = form;
    forEachBox(stored, f, [&](const QString& box, QString& field, const char*, int, int run) {
        if (run == 2 && !twoRuns)
            return;  // hidden for a one-run event: the stored value stays
        field = box;
    });
    return stored;
}

namespace name_lists {

QString forerunnerFile() {
    return QStringLiteral("zensou.dat");
}

QString setterFile() {
    return QStringLiteral("setta.dat");
}

int nameWidth() {
    return textWidths<store::PersonNameRecord>().value(QStringLiteral("personName"));
}

bool offersRunChoice(Phase phase) {
    return isTwoRunPhase(phase);
}

// Gives run 2 only when the phase offers the choice and the first run is not selected; a phase
// without the choice gives 1 whatever the selection.
int pickRun(Phase phase, bool firstRunSelected) {
    return offersRunChoice(phase) && !firstRunSelected ? 2 : 1;
}

// Positions are sorted and duplicates dropped first, so a position listed twice removes one entry,
// not two. For example {3, 1, 3} becomes {1, 3}, and 3 is removed before 1.
void NameList::remove(QList<int> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Last first, so that each removal leaves the earlier positions valid.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it >= 0 && *it < entries_.size())
            entries_.removeAt(*it);
    }
}

void saveNameList(store::EventFolder& folder, const QString& fileName, const NameList& list) {
    folder.saveNameList(fileName, list.entries());
}

}  // namespace name_lists

}  // namespace ginrei::setup
