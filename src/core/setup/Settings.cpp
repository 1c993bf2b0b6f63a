/*
 * Turns the stored event settings into the basic settings form and saves the form back, keeping
 * the session's buffers in step. loadSettingsForm rereads the settings into session.settings, and
 * saveSettings starts from that buffer, so an unselected option group or a field the form lacks
 * keeps the loaded value. penaltyIntegers and optionFields give loading and saving the same field
 * order. Saving checks the bib offset first, then writes the settings and the points choice. It
 * then writes the score parameters, rebuilds the class table and sets the saved flag last.
 */
#include "core/setup/Settings.h"

#include "core/store/SessionStore.h"

namespace ginrei::setup {

namespace {

// 基本入力 indices of the numeric fields.
constexpr int kSplitCount = 4, kSecondRunLimit = 5, kCodexNo = 6, kBibOffset = 7;
constexpr int kMinPenalty = 8, kMaxPenalty = 9, kMaxPenaltyLimit = 10, kAddValue = 11;
// Inputs 12 to 20 follow the penaltyIntegers order, input kZValue + i for i from 0 to 8.
constexpr int kZValue = 12;

// Both helpers use only the text's leading number as store::leadingNumber finds it; rounded
// narrows it to int16 for the integer fields, and real narrows it to float for the penalty reals.
int16_t rounded(const QString& text) {
    return store::roundToInt16(store::leadingNumber(text));
}
float real(const QString& text) {
    return static_cast<float>(store::leadingNumber(text));
}

// The fields 12 to 20 in input order: Z value, then F and MAX value of each
// discipline.
std::array<int16_t*, 9> penaltyIntegers(store::EventSettings& s) {
    return {&s.zValue,   &s.fValueDH,   &s.maxValueDH, &s.fValueSG,  &s.maxValueSG,
            &s.fValueSL, &s.maxValueSL, &s.fValueGS,   &s.maxValueGS};
}

// Indexed by OptionGroup. The Points slot is null, so loading takes that group from
// session.pointsOrScore and saving skips it.
std::array<int16_t*, OptionGroupCount> optionFields(store::EventSettings& s) {
    // The points option is not part of Kihon.dat: it has no field here.
    return {
        &s.languageOption, &s.sexOption, &s.disciplineOption, &s.runsOption, &s.prefectureOption,
        &s.classOption,    nullptr};
}

// A stored value outside the group's options becomes -1, no selection. For example, Discipline has
// 5 options, so 3 stays 3 and 7 gives -1.
int optionIndex(int stored, OptionGroup group) {
    return stored >= 0 && stored < optionCounts[static_cast<int>(group)] ? stored : -1;
}

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

}  // namespace

QString homeVenue() {
    return QStringLiteral("霧見温泉スキー場");
}
QString bibOffsetMessage() {
    return QStringLiteral("オフセット値の入力をしてください");
}
QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

int fValueInForce(const store::EventSettings& settings) {
    const std::array<int, 4> fValues{settings.fValueDH, settings.fValueSG, settings.fValueSL,
                                     settings.fValueGS};
    switch (disciplineOf(settings).value_or(Discipline::Training)) {
        case Discipline::Downhill:
            return fValues[0];
        case Discipline::SuperG:
            return fValues[1];
        case Discipline::Slalom:
            return fValues[2];
        case Discipline::GiantSlalom:
            return fValues[3];
        case Discipline::Training:
            break;
    }
    return 0;
}

SettingsForm loadSettingsForm(Session& session, const QDate& today) {
    session.settings = session.folder.loadEventSettings();
    store::EventSettings& s = session.settings;
    SettingsForm form;

    // Texts are shown without the blanks that pad them to their width, so
    // that what the user types goes after the last character and is kept.
    form.inputs[0] = rightTrimmed(s.eventName);
    form.inputs[1] = rightTrimmed(s.venue);
    form.inputs[3] = rightTrimmed(s.displayTitle);

    form.date = today;
    // A leading number of 0 counts as no stored date, and today stays. Otherwise the zero-padded
    // and then the unpadded month and day forms are tried, and when neither parses, today also
    // stays.
    if (store::leadingNumber(s.eventDate) != 0) {
        const QString stored = s.eventDate.trimmed();
        for (const QString& format : {QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy/M/d")}) {
            const QDate d = QDate::fromString(stored, format);
            if (d.isValid()) {
                form.date = d;
                break;
            }
        }
    }
    // Input 2 is rebuilt from the chosen date, so the stored text's own form is not kept.
    form.inputs[2] = dateText(form.date);

    form.inputs[kSplitCount] = store::numberText(s.splitCount);
    form.inputs[kSecondRunLimit] = store::numberText(s.secondRunLimit);
    form.inputs[kCodexNo] = store::numberText(s.codexNo);
    form.inputs[kBibOffset] = store::numberText(s.bibOffsetSetting);
    form.inputs[kMinPenalty] = store::numberText(s.minPenalty);
    form.inputs[kMaxPenalty] = store::numberText(s.maxPenalty);
    form.inputs[kMaxPenaltyLimit] = store::numberText(s.maxPenaltyLimit);
    form.inputs[kAddValue] = store::numberText(s.addValue);
    const auto integers = penaltyIntegers(s);
    for (int i = 0; i < 9; ++i) form.inputs[kZValue + i] = store::numberText(*integers[i]);
    for (int i = kSplitCount; i <= 20; ++i) {
        if (store::leadingNumber(form.inputs[i]) == 0)
            form.inputs[i].clear();
    }

    const auto fields = optionFields(s);
    for (int g = 0; g < OptionGroupCount; ++g) {
        const int stored = fields[g] ? *fields[g] : storedPointsOrScore(session.pointsOrScore);
        form.options[g] = optionIndex(stored, static_cast<OptionGroup>(g));
    }

    // Inputs 0 to 3 show 0 as empty; input 4 keeps its 0.
    for (int k = 0; k < 5; ++k) {
        form.score[k] = QString::number(session.scoreParameters[k]);
        if (k < 4 && session.scoreParameters[k] == 0)
            form.score[k].clear();
    }

    // Set from the form's rounded text, the same value that saving would store.
    session.bibOffset = rounded(form.inputs[kBibOffset]);
    return form;
}

// Language, sex and discipline take effect only through saveSettings. Runs keeps its current value
// when eventRunsFromOption yields none.
void applyOption(Session& session, OptionGroup group, int index) {
    switch (group) {
        case OptionGroup::Language:
        case OptionGroup::Sex:
        case OptionGroup::Discipline:  // these are stored when the settings are saved
            break;
        // The option buttons are numbered as the settings store them.
        case OptionGroup::Runs:
            session.eventRuns = eventRunsFromOption(index).value_or(session.eventRuns);
            break;
        case OptionGroup::Prefecture:
            session.prefectureMode = prefectureColumnFromOption(index);
            break;
        case OptionGroup::Class:
            session.activeClassMode = classOptionFromStored(index);
            break;
        case OptionGroup::Points:
            // the screen ticks ポイントを印刷 for race points
            session.pointsOrScore = pointsOrScoreFromStored(index);
            break;
    }
}

namespace {

// With classes in use, class records 1 to 10 are read until the first blank name. For example,
// names in 1 to 3 and a blank 4 give classCount 3, with the combined entry in slot 4. Without
// classes, there is one class holding every counted competitor, and the combined entry goes in
// slot 2.
void buildSavedClassTable(Session& session) {
    store::countCompetitors(session);
    ClassTable& t = session.classes;
    if (session.activeClassMode != ClassOption::None) {
        int n = 0;
        for (int k = 1; k <= 10; ++k) {
            const QString name = session.folder.loadClass(k).className.trimmed();
            if (name.isEmpty())
                break;
            t.classNames[k] = name.left(20).trimmed();
            n = k;
        }
        t.classCount = n;
        t.classNames[n + 1] = QStringLiteral("一括");
    } else {
        t.classCount = 1;
        t.classNames[1] = QStringLiteral("クラス１");
        t.classNames[2] = QStringLiteral("一括");
        t.classEntrants[1] = session.competitorCount;
    }
}

}  // namespace

bool saveSettings(Session& session, Messenger& messenger, const SettingsForm& form) {
    const double offset = store::leadingNumber(form.inputs[kBibOffset]);
    // Checked before anything is built or written, so a refusal leaves the session and every file
    // untouched; 0 and 1000 are refused, while 1 and 999 pass.
    if (offset < 1 || offset > 999) {
        messenger.inform(bibOffsetMessage());
        return false;
    }

    store::EventSettings s = session.settings;  // a group without a selection keeps its value
    s.eventName = form.inputs[0];
    s.venue = form.inputs[1];
    s.eventDate = dateText(form.date);
    s.displayTitle = form.inputs[3];
    s.splitCount = rounded(form.inputs[kSplitCount]);
    s.secondRunLimit = rounded(form.inputs[kSecondRunLimit]);
    s.codexNo = rounded(form.inputs[kCodexNo]);
    s.bibOffsetSetting = rounded(form.inputs[kBibOffset]);
    s.minPenalty = real(form.inputs[kMinPenalty]);
    s.maxPenalty = real(form.inputs[kMaxPenalty]);
    s.maxPenaltyLimit = real(form.inputs[kMaxPenaltyLimit]);
    s.addValue = real(form.inputs[kAddValue]);
    const auto integers = penaltyIntegers(s);
    for (int i = 0; i < 9; ++i) *integers[i] = rounded(form.inputs[kZValue + i]);
    const auto fields = optionFields(s);
    for (int g = 0; g < OptionGroupCount; ++g) {
        // Only groups that have a stored field and a selection are written; Points is saved
        // separately below.
        if (fields[g] && form.options[g] >= 0)
            *fields[g] = static_cast<int16_t>(form.options[g]);
    }
    // Class option 0 switches classes off at once; other class options leave activeClassMode as
    // applyOption set it.
    if (form.options[static_cast<int>(OptionGroup::Class)] == 0)
        session.activeClassMode = ClassOption::None;

    std::array<int16_t, 5> params{};
    // All five are rounded before any write, so the copy after saving cannot fail halfway.
    for (int k = 0; k < 5; ++k) params[k] = rounded(form.score[k]);

    // Kihon.dat first: it holds every text, so a character that code page
    // 932 cannot hold stops the save before anything is written.
    session.folder.saveEventSettings(s);
    // The buffer takes the new settings only after that write returns, so a throw leaves
    // session.settings as it was.
    session.settings = s;
    session.folder.savePointsOrScore(storedPointsOrScore(session.pointsOrScore));
    for (int k = 0; k < 5; ++k) session.scoreParameters[k] = params[k];
    session.folder.saveScoreParameters(params);

    // Rebuilt after activeClassMode may have been cleared above, reading the class records and a
    // fresh competitor count from the folder.
    buildSavedClassTable(session);
    session.bibOffset = s.bibOffsetSetting;

    // The flag last, once every file of the settings is written.
    store::loadProgress(session);
    session.progress.settingsSaved = progressFlag(true);
    store::saveProgress(session);
    return true;
}

}  // namespace ginrei::setup
