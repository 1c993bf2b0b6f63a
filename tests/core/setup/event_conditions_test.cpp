// The event conditions: where each box is stored, what a one-run event
// leaves alone, the race date shown, the check of every text before any
// file is written, and the forerunner assistant's lists.

#include "core/setup/EventConditions.h"
#include "core/store/Platform.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ginrei;
using namespace ginrei::setup;
using namespace ginrei::setup::conditions;
using test::sjis;
using test::TempFolder;

namespace {

const QString kCourse = QStringLiteral("kousupuro.dat");
const QString kOfficials = QStringLiteral("yakuinsimei.dat");
const QString kWeather = QStringLiteral("kisyoudata.dat");

// Each test gets a fresh temporary event folder opened into a Session. dir is declared before
// session, so the folder exists when the constructor opens it. The destructor closes the folder's
// files while the folder is still there.
struct Event {
    Event(int runs = 2) {
        ginrei::test::openEventFolder(session, dir.path());
        session.eventRuns = runs == 2 ? EventRuns::Two : EventRuns::One;
    }
    ~Event() { session.folder.closeFolderFiles(); }
    // save follows the screen's path: load the stored conditions, lay the form over them, and
    // write the result back. Stored fields the form leaves out keep their values.
    EventConditions save(const ConditionsForm& form) {
        const EventConditions next =
            applyConditionsForm(session, loadEventConditions(session.folder), form);
        saveEventConditions(session.folder, next);
        return next;
    }
    TempFolder dir;
    Session session;
};

// Where a box's text is stored: file, offset, width.
struct Placed {
    const char* box;
    std::function<void(ConditionsForm&, const QString&)> set;
    QString file;
    // offset and width are in bytes of the stored file.
    int offset;
    int width;
};

// The table samples the first and last boxes of each block. In the officials file, names lie 14
// bytes apart (names[9] at 9 × 14 = 126). Prefectures follow 8 apart (prefectures[0] at 11 × 14 =
// 154, prefectures[10] at 154 + 80 = 234). Rows 19 and 20 have no entry. Each file's length is
// where its last entry ends: 152 + 2 = 154, 614 + 8 = 622, 75 + 5 = 80.
const std::vector<Placed>& placements() {
    static const std::vector<Placed> all = {
        {"コース名", [](auto& f, auto& t) { f.courseName = t; }, kCourse, 0, 40},
        {"コースプロ1", [](auto& f, auto& t) { f.course[1] = t; }, kCourse, 40, 10},
        {"コースプロ5", [](auto& f, auto& t) { f.course[5] = t; }, kCourse, 68, 6},
        {"公認番号", [](auto& f, auto& t) { f.homologationNo = t; }, kCourse, 74, 40},
        {"コースプロ10", [](auto& f, auto& t) { f.course[10] = t; }, kCourse, 114, 2},
        {"コースプロ12", [](auto& f, auto& t) { f.course[12] = t; }, kCourse, 124, 8},
        {"コースプロ9", [](auto& f, auto& t) { f.course[9] = t; }, kCourse, 132, 2},
        {"コースプロ13", [](auto& f, auto& t) { f.course[13] = t; }, kCourse, 134, 2},
        {"コースプロ16", [](auto& f, auto& t) { f.course[16] = t; }, kCourse, 152, 2},
        {"役員名0", [](auto& f, auto& t) { f.names[0] = t; }, kOfficials, 0, 14},
        {"役員名9", [](auto& f, auto& t) { f.names[9] = t; }, kOfficials, 126, 14},
        {"役員名10", [](auto& f, auto& t) { f.names[10] = t; }, kOfficials, 140, 14},
        {"NA0", [](auto& f, auto& t) { f.prefectures[0] = t; }, kOfficials, 154, 8},
        {"NA10", [](auto& f, auto& t) { f.prefectures[10] = t; }, kOfficials, 234, 8},
        {"役員名11", [](auto& f, auto& t) { f.names[11] = t; }, kOfficials, 242, 14},
        {"役員名18", [](auto& f, auto& t) { f.names[18] = t; }, kOfficials, 340, 14},
        {"NA18", [](auto& f, auto& t) { f.prefectures[18] = t; }, kOfficials, 410, 8},
        {"役員名21", [](auto& f, auto& t) { f.names[21] = t; }, kOfficials, 418, 14},
        {"役員名22", [](auto& f, auto& t) { f.names[22] = t; }, kOfficials, 432, 14},
        {"NA21", [](auto& f, auto& t) { f.prefectures[21] = t; }, kOfficials, 544, 14},
        {"NA29", [](auto& f, auto& t) { f.prefectures[29] = t; }, kOfficials, 614, 8},
        {"気象0", [](auto& f, auto& t) { f.weather[0] = t; }, kWeather, 0, 10},
        {"気象1", [](auto& f, auto& t) { f.weather[1] = t; }, kWeather, 10, 20},
        {"気温条件1", [](auto& f, auto& t) { f.temperatures[1] = t; }, kWeather, 35, 5},
        {"気象3", [](auto& f, auto& t) { f.weather[3] = t; }, kWeather, 50, 20},
        {"気温条件3", [](auto& f, auto& t) { f.temperatures[3] = t; }, kWeather, 75, 5},
    };
    return all;
}

// A text that fits every width: two digits of the box's place in the table.
QString textFor(size_t i) {
    // The 26 table indices give 10 to 35, two digits each, so even the 2-byte fields hold their
    // text whole.
    return QStringLiteral("%1").arg(i + 10);
}

}  // namespace

TEST(EventConditions, EachBoxIsStoredInItsFieldAndShownAgain) {
    Event e;
    ConditionsForm form;
    const auto& all = placements();
    // Every box gets its own text, so a text stored in another box's span shows up as a mismatch.
    for (size_t i = 0; i < all.size(); ++i) all[i].set(form, textFor(i));
    e.save(form);
    for (size_t i = 0; i < all.size(); ++i) {
        const Placed& p = all[i];
        // mid cuts exactly the placed span, which is compared with the text encoded at that
        // field's width.
        const QByteArray stored = e.dir.read(p.file).mid(p.offset, p.width);
        EXPECT_EQ(stored, sjis(textFor(i).toUtf8().constData(), p.width)) << p.box;
    }
    EXPECT_EQ(e.dir.read(kCourse).size(), 154);
    EXPECT_EQ(e.dir.read(kOfficials).size(), 622);
    EXPECT_EQ(e.dir.read(kWeather).size(), 80);

    // Shown again without the padding, so that typing goes after the text.
    const ConditionsForm shown = conditionsForm(e.session, loadEventConditions(e.session.folder));
    EXPECT_EQ(shown.courseName, textFor(0));
    // names[22] is entry 18 of the table, hence textFor(18).
    EXPECT_EQ(shown.names[22], textFor(18));
    EXPECT_EQ(shown.prefectures[21], textFor(19));
    EXPECT_EQ(shown.temperatures[3], textFor(25));
}

TEST(EventConditions, OneRunEventKeepsEveryStoredRunTwoField) {
    Event e(2);
    ConditionsForm twoRuns;
    for (int i = 1; i < CourseBoxes; ++i) twoRuns.course[i] = QString::number(i);
    for (int r = 0; r < PersonRows; ++r) {
        twoRuns.names[r] = QStringLiteral("名%1").arg(r);
        twoRuns.prefectures[r] = QStringLiteral("県%1").arg(r);
    }
    for (int i = 0; i < 4; ++i) {
        twoRuns.weather[i] = QStringLiteral("天%1").arg(i);
        twoRuns.temperatures[i] = QStringLiteral("-%1").arg(i);
    }
    e.save(twoRuns);
    // before is the stored two-run state that the one-run save is measured against.
    const EventConditions before = loadEventConditions(e.session.folder);

    // The same event opened as one run: run 2 is not shown, and 実行 with
    // changed run-1 boxes leaves every run-2 field as it was.
    e.session.eventRuns = EventRuns::One;
    ConditionsForm shown = conditionsForm(e.session, before);
    // For a one-run event, conditionsForm leaves every run-2 box empty. The form saved below
    // therefore carries empty run-2 texts that must not overwrite the stored ones.
    for (int i : Run2Course) EXPECT_TRUE(shown.course[i].isEmpty()) << i;
    for (int r = SetterRun2; r < PersonRows; ++r) EXPECT_TRUE(shown.names[r].isEmpty()) << r;
    EXPECT_TRUE(shown.weather[2].isEmpty());
    EXPECT_TRUE(shown.temperatures[3].isEmpty());
    shown.names[0] = QStringLiteral("新しい代表");
    shown.course[10] = QStringLiteral("45");
    e.save(shown);
    const EventConditions after = loadEventConditions(e.session.folder);

    EXPECT_EQ(after.officials.juryName[0].trimmed(), QStringLiteral("新しい代表"));
    EXPECT_EQ(after.course.gatesRun1.trimmed(), QStringLiteral("45"));
    // Run-2 fields are compared raw, padding included, so not even their trailing bytes may
    // change.
    EXPECT_EQ(after.course.gatesRun2, before.course.gatesRun2);
    EXPECT_EQ(after.course.startTimeRun2, before.course.startTimeRun2);
    EXPECT_EQ(after.course.finishTimeRun2, before.course.finishTimeRun2);
    EXPECT_EQ(after.course.turnsRun2, before.course.turnsRun2);
    EXPECT_EQ(after.officials.setterNameRun2, before.officials.setterNameRun2);
    EXPECT_EQ(after.officials.setterPrefectureRun2, before.officials.setterPrefectureRun2);
    EXPECT_EQ(after.officials.forerunnerNameRun2, before.officials.forerunnerNameRun2);
    EXPECT_EQ(after.officials.forerunnerPrefectureRun2, before.officials.forerunnerPrefectureRun2);
    EXPECT_EQ(after.weather.weatherRun2, before.weather.weatherRun2);
    EXPECT_EQ(after.weather.snowRun2, before.weather.snowRun2);
    EXPECT_EQ(after.weather.startTempRun2, before.weather.startTempRun2);
    EXPECT_EQ(after.weather.finishTempRun2, before.weather.finishTempRun2);
}

TEST(EventConditions, ForerunnersIAndJAreNeverStored) {
    Event e;
    ConditionsForm form;
    for (int r : {forerunnerRow(1, 7), forerunnerRow(1, 8), forerunnerRow(1, 9),
                  forerunnerRow(2, 7), forerunnerRow(2, 8), forerunnerRow(2, 9)}) {
        form.names[r] = QStringLiteral("前走%1").arg(r);
        form.prefectures[r] = QStringLiteral("県%1").arg(r);
    }
    e.save(form);
    const ConditionsForm shown = conditionsForm(e.session, loadEventConditions(e.session.folder));
    // H is the last stored forerunner of each run; I and J come back empty.
    EXPECT_EQ(shown.names[forerunnerRow(1, 7)], QStringLiteral("前走18"));
    EXPECT_EQ(shown.names[forerunnerRow(2, 7)], QStringLiteral("前走29"));
    for (int r : {19, 20, 30, 31}) {
        EXPECT_TRUE(isUnstoredRow(r)) << r;
        EXPECT_TRUE(shown.names[r].isEmpty()) << r;
        EXPECT_TRUE(shown.prefectures[r].isEmpty()) << r;
    }
    // Nothing of rows I and J found its way into the file.
    EXPECT_FALSE(e.dir.read(kOfficials).contains(sjis("前走19")));
    EXPECT_FALSE(e.dir.read(kOfficials).contains(sjis("前走31")));
}

TEST(EventConditions, RaceDateShownIsTheStoredOneElseTheEventDate) {
    struct Case {
        const char* name;
        const char* stored;   // raceDate in kousupuro.dat
        const char* setting;  // eventDate of the settings buffer (as last loaded or saved)
        const char* shown;
    };
    const Case cases[] = {
        {"stored date wins over the settings", "2027/01/20", "2027/02/01", "2027/01/20"},
        {"stored date without a settings date", "2027/01/20", "", "2027/01/20"},
        {"none stored: the event date of the settings", "", "2027/02/01", "2027/02/01"},
        {"nothing anywhere", "", "", ""},
    };
    for (const Case& c : cases) {
        // A fresh event per case means no date saved by an earlier case can leak in.
        Event e;
        // The course file is built by hand: a 40-byte name, the 10-byte date at offset 40, and 104
        // more bytes. That is 154 in all, the same length a save writes.
        e.dir.write(kCourse, sjis("", 40) + sjis(c.stored, 10) + sjis("", 104));
        e.session.settings.eventDate = QString::fromUtf8(c.setting);
        ConditionsForm form = conditionsForm(e.session, loadEventConditions(e.session.folder));
        EXPECT_EQ(form.course[RaceDate], QString::fromUtf8(c.shown)) << c.name;
        // 実行 without touching the box stores what was shown.
        e.save(form);
        // Once saved, a date shown from the settings becomes the stored date. With nothing
        // anywhere, the field stays blank.
        EXPECT_EQ(e.dir.read(kCourse).mid(40, 10), sjis(c.shown, 10)) << c.name;
    }
}

TEST(EventConditions, TextOutsideTheCodePageWritesNoFileAtAll) {
    Event e;
    ConditionsForm form;
    form.courseName = QStringLiteral("旧コース");
    form.names[0] = QStringLiteral("旧代表");
    form.weather[0] = QStringLiteral("晴れ");
    // This first save leaves three known files to compare against.
    e.save(form);
    const QByteArray course = e.dir.read(kCourse), officials = e.dir.read(kOfficials),
                     weather = e.dir.read(kWeather);

    // The bad character sits in the last file written: the first two must
    // stay as they were too.
    form.courseName = QStringLiteral("新コース");
    form.names[0] = QStringLiteral("新代表");
    form.weather[0] = QStringLiteral("晴れ☃");
    try {
        e.save(form);
        // Reaching this line means save returned normally, which fails the test.
        ADD_FAILURE() << "no error";
    } catch (const store::EncodingError& error) {
        // The error reports the first code point that cannot be encoded.
        EXPECT_EQ(error.codePoint(), U'☃');
    }
    EXPECT_EQ(e.dir.read(kCourse), course);
    EXPECT_EQ(e.dir.read(kOfficials), officials);
    EXPECT_EQ(e.dir.read(kWeather), weather);
}

// A save killed at any of its renames leaves, once the folder is opened
// again, the three files all as they were (killed before the commit) or all
// new (killed after it), and nothing written beside them.
TEST(EventConditions, ASaveKilledPartWayIsFinishedOrDroppedAtTheNextOpening) {
    struct Killed {};
    // Each pass kills the save at a different rename, from the first to the fourth.
    for (int killedAt = 1; killedAt <= 4; ++killedAt) {
        Event e;
        ConditionsForm before;
        before.courseName = QStringLiteral("旧コース");
        before.names[0] = QStringLiteral("旧技術代表");
        before.weather[0] = QStringLiteral("雪");
        // A full save comes first, so old versions exist to fall back to.
        e.save(before);
        const QByteArray old[] = {e.dir.read(kCourse), e.dir.read(kOfficials),
                                  e.dir.read(kWeather)};
        ConditionsForm after = before;
        after.courseName = QStringLiteral("新コース");
        after.names[0] = QStringLiteral("新技術代表");
        after.weather[0] = QStringLiteral("快晴");

        // Renames are counted across the whole save, so killedAt picks one by its order.
        int renames = 0;
        // The hook replaces the platform's replace step. Earlier renames are carried out as
        // remove-then-rename. The chosen one throws Killed, which unwinds out of save as if the
        // process stopped there.
        store::platform::setReplaceHookForTesting(
            [&](const QString& from, const QString& to, QString*) {
                if (++renames == killedAt)
                    throw Killed{};
                // An existing target is deleted first because QFile::rename does not overwrite.
                return (!QFile::exists(to) || QFile::remove(to)) && QFile::rename(from, to);
            });
        EXPECT_THROW(e.save(after), Killed);
        // The hook is cleared before the folder is reopened, so recovery on opening renames
        // through the real platform call.
        store::platform::setReplaceHookForTesting({});

        // Closing and reopening the folder is what finishes or drops the interrupted save.
        e.session.folder.closeFolderFiles();
        test::openEventFolder(e.session, e.dir.path());
        const EventConditions read = loadEventConditions(e.session.folder);
        // Only a kill at the first rename leaves the old state. From the second rename on, the
        // save is past its commit point and reopening must complete it.
        const bool committed = killedAt > 1;
        EXPECT_EQ(read.course.courseName.trimmed(),
                  committed ? after.courseName : before.courseName)
            << killedAt;
        EXPECT_EQ(read.officials.juryName[0].trimmed(),
                  committed ? after.names[0] : before.names[0])
            << killedAt;
        EXPECT_EQ(read.weather.weatherRun1.trimmed(),
                  committed ? after.weather[0] : before.weather[0])
            << killedAt;
        // Before the commit, the files must be the old ones byte for byte, not just field for
        // field.
        if (!committed) {
            EXPECT_EQ(e.dir.read(kCourse), old[0]);
            EXPECT_EQ(e.dir.read(kOfficials), old[1]);
            EXPECT_EQ(e.dir.read(kWeather), old[2]);
        }
        // Whichever way the reopening went, none of the save's working files may remain in the
        // folder.
        for (const QString& left : QDir(e.dir.path()).entryList(QDir::Files))
            EXPECT_FALSE(left.endsWith(QStringLiteral(".new")) ||
                         left.endsWith(QStringLiteral(".commit")))
                << left.toStdString() << " after a kill at rename " << killedAt;
    }
}

TEST(EventConditions, WhatTheScreenShowsFollowsTheEvent) {
    struct Case {
        int runs, discipline, classOption, activeClassMode;
        bool twoRuns, turns, timesFrame;
    };
    const Case cases[] = {
        {1, 2, 0, 0, false, false, true},  // slalom, one run, no classes
        {2, 3, 0, 0, true, true, true},    // giant slalom, two runs
        {1, 0, 0, 0, false, false, true},  // downhill
        {2, 4, 0, 0, true, false, true},   // training
        {1, 3, 1, 1, false, true, false},  // classes in use: times per class at print
        {1, 3, 2, 2, false, true, false},  // classes by registration range
        {1, 3, 1, 0, false, true, true},   // a class option without an active class mode
    };
    // Among these cases, turns show only for discipline 3, and twoRuns follows the run count. The
    // times frame is hidden only when both the class option and the active class mode are nonzero.
    for (const Case& c : cases) {
        Session s;
        // The runs option is the run count less one.
        s.eventRuns = eventRunsFromOption(c.runs - 1).value();
        s.settings.disciplineOption = static_cast<int16_t>(c.discipline);
        s.settings.classOption = static_cast<int16_t>(c.classOption);
        // The active class mode is set apart from the stored class option. The last case shows
        // option 1 with mode 0 keeping the times frame.
        s.activeClassMode = classOptionFromStored(c.activeClassMode);
        const ConditionsLayout l = conditionsLayout(s);
        const std::string what =
            "runs " + std::to_string(c.runs) + " discipline " + std::to_string(c.discipline) +
            " class " + std::to_string(c.classOption) + "/" + std::to_string(c.activeClassMode);
        EXPECT_EQ(l.twoRuns, c.twoRuns) << what;
        EXPECT_EQ(l.turns, c.turns) << what;
        EXPECT_EQ(l.timesFrame, c.timesFrame) << what;
    }
}

TEST(EventConditions, BoxesKnowTheirFieldWidths) {
    // These widths match the placement table: 40 for the course name and 10 for the date.
    const ConditionsWidths& w = conditionsWidths();
    EXPECT_EQ(w.courseName, 40);
    EXPECT_EQ(w.course[RaceDate], 10);
    EXPECT_EQ(w.course[Run1Course[0]], 2);  // gates
    EXPECT_EQ(w.course[Run2Course[1]], 8);  // start time
    EXPECT_EQ(w.names[SetterRun1], 14);
    EXPECT_EQ(w.prefectures[SetterRun1], 8);
    // Row 21 is the run-2 setter. Its prefecture is 14 wide like NA21 in the table, while the
    // others are 8.
    EXPECT_EQ(w.prefectures[SetterRun2], 14);  // the run-2 setter's prefecture is wider
    EXPECT_EQ(w.weather[1], 20);               // snow
    EXPECT_EQ(w.temperatures[2], 5);
    // A width of 0 marks a row with no stored field.
    EXPECT_EQ(w.names[forerunnerRow(1, 8)], 0);  // row I has no field
    // 12 is also the entry size of the name list files built below.
    EXPECT_EQ(name_lists::nameWidth(), 12);
}

// --- the forerunner assistant's lists --------------------------------------------

TEST(NameListAssistant, RunOfAPickFollowsTheMenuPhase) {
    struct Case {
        int menuMode;
        bool firstRun;
        bool offered;
        int run;
    };
    const Case cases[] = {
        {1, false, false, 1}, {2, false, false, 1}, {3, true, true, 1},
        {3, false, true, 2},  {4, false, true, 2},  {5, true, true, 1},
    };
    // Modes 1 and 2 offer no choice and pick run 1. Modes 3 to 5 offer it; mode 3 follows
    // firstRun, and in these cases mode 4 gives run 2 and mode 5 run 1.
    for (const Case& c : cases) {
        EXPECT_EQ(name_lists::offersRunChoice(phaseFromNumber(c.menuMode).value()), c.offered)
            << c.menuMode;
        EXPECT_EQ(name_lists::pickRun(phaseFromNumber(c.menuMode).value(), c.firstRun), c.run)
            << c.menuMode;
    }
    // Position k of the assistant is forerunner A + k of the run.
    EXPECT_EQ(forerunnerRow(1, 0), 11);
    EXPECT_EQ(forerunnerRow(1, 7), 18);
    EXPECT_EQ(forerunnerRow(2, 0), 22);
    EXPECT_EQ(forerunnerRow(2, 7), 29);
    // Each run's setter sits on the row just before its forerunner A: 10 before 11, 21 before 22.
    EXPECT_EQ(setterRow(1), 10);
    EXPECT_EQ(setterRow(2), 21);
}

TEST(NameListAssistant, DeletingAnEarlierNameMovesTheRestUp) {
    Event e;
    const QString file = name_lists::forerunnerFile();
    // The stored list is four 12-byte names.
    e.dir.write(file, sjis("青木", 12) + sjis("石川", 12) + sjis("上田", 12) + sjis("江藤", 12));
    name_lists::NameList list(e.session.folder.loadNameList(file));
    list.add(QStringLiteral("小野"));
    // The blank entry is kept and stored as 12 zero bytes, as the expected file shows.
    list.add(QString());  // 追加 with an empty box adds a blank entry
    list.add(QStringLiteral("加藤"));
    // Positions refer to the list before removal, so 0 and 2 are the first and third stored names,
    // not the third of what remains after removing 0.
    list.remove({2, 0, 2, 99});  // 青木 and 上田; a repeated and a missing position are ignored
    name_lists::saveNameList(e.session.folder, file, list);
    // The remaining names keep their order, with the added ones after the stored ones.
    EXPECT_EQ(e.dir.read(file), sjis("石川", 12) + sjis("江藤", 12) + sjis("小野", 12) +
                                    QByteArray(12, '\0') + sjis("加藤", 12));
    const QStringList back = e.session.folder.loadNameList(file);
    // Loading gives back all five entries; the blank one trims to an empty string.
    ASSERT_EQ(back.size(), 5);
    EXPECT_EQ(back[2].trimmed(), QStringLiteral("小野"));
    EXPECT_EQ(back[3].trimmed(), QString());
}

TEST(NameListAssistant, AFailedReplacementLeavesTheOldList) {
    Event e;
    const QString file = name_lists::setterFile();
    const QByteArray old = sjis("青木", 12) + sjis("石川", 12);
    e.dir.write(file, old);
    name_lists::NameList list(e.session.folder.loadNameList(file));
    // Removing position 0 leaves the second stored name alone as the new list.
    list.remove({0});

    // The new list is complete beside the old one when the rename comes.
    bool renamed = false;
    store::platform::setReplaceHookForTesting(
        [&](const QString& from, const QString& to, QString* error) {
            renamed = true;
            EXPECT_TRUE(to.endsWith(file));
            // While the target still holds the old list, the complete new list already sits in the
            // source file.
            EXPECT_EQ(e.dir.read(file), old);
            QFile written(from);
            EXPECT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), sjis("石川", 12));
            *error = QStringLiteral("simulated");
            return false;
        });
    EXPECT_THROW(name_lists::saveNameList(e.session.folder, file, list), store::StoreError);
    store::platform::setReplaceHookForTesting({});
    EXPECT_TRUE(renamed);
    // The failed rename leaves the old bytes in place.
    EXPECT_EQ(e.dir.read(file), old);

    // A name code page 932 cannot hold stops the save before any writing.
    list.add(QStringLiteral("Zoë"));
    EXPECT_THROW(name_lists::saveNameList(e.session.folder, file, list), store::EncodingError);
    EXPECT_EQ(e.dir.read(file), old);
}
