#pragma once

#include "core/Session.h"
#include "core/store/SettingsRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace ginrei::setup {

// The event conditions: the course (kousupuro.dat), the officials, setters
// and forerunners (yakuinsimei.dat) and the weather of each run
// (kisyoudata.dat), which the start list and the results print in their
// header block.
struct EventConditions {
    store::CourseRecord course;
    store::OfficialsRecord officials;
    store::WeatherRecord weather;
};

// Indices of the event conditions screen's boxes, as the screen numbers
// its control arrays.
namespace conditions {
constexpr int PersonRows = 32;        // 役員名 / NA (0..31)
constexpr int JuryRows = 10;          // 0..9: the ten officials
constexpr int SetterRun1 = 10;        // 11..20: forerunners A..J of run 1
constexpr int SetterRun2 = 21;        // 22..31: forerunners A..J of run 2
constexpr int Forerunners = 10;       // rows A..J of each run
constexpr int StoredForerunners = 8;  // A..H are stored; I and J have no field
constexpr int CourseBoxes = 17;       // コースプロ (1..5, 9..16); 0 and 6..8 unused
constexpr int RaceDate = 1;
// コースプロ of each run: gates, start time, end time, turns.
constexpr std::array<int, 4> Run1Course = {10, 11, 12, 9};
constexpr std::array<int, 4> Run2Course = {13, 14, 15, 16};

// The row of forerunner k (0 = A) of a run (1 or 2).
constexpr int forerunnerRow(int run, int k) {
    return (run == 2 ? SetterRun2 : SetterRun1) + 1 + k;
}
constexpr int setterRow(int run) {
    return run == 2 ? SetterRun2 : SetterRun1;
}
// Rows I and J of both runs have no field: they are shown, never stored.
constexpr bool isUnstoredRow(int row) {
    return row == forerunnerRow(1, 8) || row == forerunnerRow(1, 9) || row == forerunnerRow(2, 8) ||
           row == forerunnerRow(2, 9);
}
// Rows that belong to run 2 (its setter and forerunners).
constexpr bool isRun2Row(int row) {
    return row >= SetterRun2;
}
}  // namespace conditions

// What the event conditions screen shows in its boxes.
struct ConditionsForm {
    QString courseName;                                       // コース名
    QString homologationNo;                                   // 公認番号
    std::array<QString, conditions::CourseBoxes> course;      // コースプロ(1..16)
    std::array<QString, conditions::PersonRows> names;        // 役員名(0..31)
    std::array<QString, conditions::PersonRows> prefectures;  // NA(0..31)
    std::array<QString, 4> weather;                           // 気象(0..3): weather, snow per run
    std::array<QString, 4> temperatures;  // 気温条件(0..3): start, finish per run
    friend bool operator==(const ConditionsForm&, const ConditionsForm&) = default;
};

// The byte width of the field behind each box (0: no field), so that the
// screen's boxes stop where the stored text would be cut.
struct ConditionsWidths {
    int courseName = 0;
    int homologationNo = 0;
    std::array<int, conditions::CourseBoxes> course{};
    std::array<int, conditions::PersonRows> names{};
    std::array<int, conditions::PersonRows> prefectures{};
    std::array<int, 4> weather{};
    std::array<int, 4> temperatures{};
};
const ConditionsWidths& conditionsWidths();

// Which parts of the screen are shown for the open event.
struct ConditionsLayout {
    bool twoRuns = false;    // run labels and every run-2 box
    bool turns = false;      // the turn counts: giant slalom only
    bool timesFrame = true;  // times, turns and weather: hidden when classes are in use
};
ConditionsLayout conditionsLayout(const Session& session);

// The pick lists the screen offers; the boxes take typed text as well.
QStringList weatherChoices();
QStringList snowChoices();
QStringList presetCourseNames();
QStringList presetHomologationNumbers();

// Reads record 1 of the three files (each created empty when missing).
EventConditions loadEventConditions(const store::EventFolder& folder);
// Writes record 1 of the three files. Every text is encoded before the
// first file is written, so a character code page 932 cannot hold
// (store::EncodingError) leaves all three files as they were.
void saveEventConditions(store::EventFolder& folder, const EventConditions& conditions);

// The form of the stored conditions. Texts are shown without the blanks
// that pad them, so that what the user types goes after the last
// character. The run-2 values are shown only for a two-run event. The race
// date is the stored one; when none is stored, the event date of the
// basic settings (as last saved in this run of the program, else as
// stored) is offered.
ConditionsForm conditionsForm(const Session& session, const EventConditions& stored);

// 実行: the records to write from the form. Starts from what was read, so a
// field the screen does not offer keeps its stored value: a one-run event
// keeps every run-2 field, and rows I and J store nothing.
EventConditions applyConditionsForm(const Session& session, EventConditions stored,
                                    const ConditionsForm& form);

// The forerunner assistant's name lists.
namespace name_lists {
QString forerunnerFile();  // zensou.dat
QString setterFile();      // setta.dat
// The byte width of a name in the lists.
int nameWidth();

// The run the assistant's picks go to: the run options are offered only in
// a phase of a two-run event; otherwise run 1.
bool offersRunChoice(Phase phase);
int pickRun(Phase phase, bool firstRunSelected);

// The entries of a list, in list order, as the assistant edits them.
class NameList {
public:
    NameList() = default;
    explicit NameList(QStringList entries) : entries_(std::move(entries)) {}
    const QStringList& entries() const { return entries_; }
    // 追加: a new last entry, blank text included.
    void add(const QString& text) { entries_ << text; }
    // 削除: removes the entries at the given positions (from 0); positions
    // out of range are ignored.
    void remove(QList<int> positions);

private:
    QStringList entries_;
};

// 登録: replaces the list file with the entries; entry i is record i, a
// blank entry leaves its record zero-filled. The new list is written
// beside the old one and renamed over it, so a failure (which throws
// store::StoreError) leaves the old list whole.
void saveNameList(store::EventFolder& folder, const QString& fileName, const NameList& list);
}  // namespace name_lists

}  // namespace ginrei::setup
