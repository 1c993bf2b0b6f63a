/*
 * Works out a replacement time for a starter with no A time, and stores it. gatherReplacementInput
 * lays the run's start order out with each starter's A time, its marks, whether it was typed by
 * hand, and a replacement time taken from a backup folder (backupTimes) or a hand sheet
 * (handNetTimes). calculateReplacement then takes up to ten usable neighbours in that order and
 * adds the rounded mean of their differences to the starter's own replacement time.
 * applyReplacement journals where the time came from and then stores it as a hand correction.
 * compareTimers sets two folders' stored times side by side.
 */
#include "core/timing/ReplacementTime.h"

#include "core/results/Hundredths.h"
#include "core/results/RaceField.h"
#include "core/store/Platform.h"
#include "core/store/RecordFile.h"
#include "core/store/StoreError.h"
#include "core/timing/Correction.h"
#include "core/timing/FrameDecoder.h"
#include "core/timing/Journal.h"
#include "core/timing/TimingEngine.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <cstdlib>

namespace ginrei::timing {

namespace {

constexpr int MaxBib = store::EventFolder::MaxBib;
// The largest time a time text holds: one minutes digit.
constexpr int MaxTimeText = 10 * 60 * 100 - 1;

// A neighbour counts only with a timed, unmarked A time not typed by hand, and a replacement time;
// a zero replacement means the other source has none.
bool usable(const StarterTimes& s) {
    return s.aTime > 0 && !s.aMarked && !s.aByHand && s.replacement > 0;
}

// Checked in the same order as usable, so each skipped starter is given its first failing reason.
SkipReason skipReason(const StarterTimes& s) {
    if (s.aTime <= 0 || s.aMarked)
        return SkipReason::NoATime;
    if (s.aByHand)
        return SkipReason::ATypedByHand;
    return SkipReason::NoReplacement;
}

// Integer division rounding towards minus infinity.
int floorDiv(int a, int b) {
    // Example: floorDiv(-11, 10) has q = -1 with remainder -1 and mixed signs, so it gives -2;
    // plain division would give -1.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The positions (indices into the order) of the usable competitors on one
// side of `from`, nearest first, walking by `step`.
std::vector<int> usableSide(const std::vector<StarterTimes>& order, int from, int step) {
    std::vector<int> found;
    // Steps outward from `from` until either end of the order, so each list runs nearest first.
    for (int i = from + step; i >= 0 && i < static_cast<int>(order.size()); i += step) {
        if (usable(order[i]))
            found.push_back(i);
    }
    return found;
}

// The competitors passed over on one side, nearest first, up to the
// farthest one taken (`last`, an index; -1 when none was taken).
void noteSkipped(const std::vector<StarterTimes>& order, int from, int step, int last,
                 std::vector<SkippedNeighbour>& skipped) {
    if (last < 0)
        return;
    // Stops before `last`, which is usable itself. Every usable starter nearer than `last` was
    // taken, so only unusable ones are noted.
    for (int i = from + step; i != last; i += step) {
        if (!usable(order[i]))
            skipped.push_back({order[i].bib, skipReason(order[i])});
    }
}

}  // namespace

ReplacementCalculation calculateReplacement(const std::vector<StarterTimes>& order, int bib) {
    ReplacementCalculation calc;
    calc.bib = bib;
    const auto it = std::find_if(order.begin(), order.end(),
                                 [bib](const StarterTimes& s) { return s.bib == bib; });
    if (it == order.end()) {
        calc.refusal = ReplacementRefusal::NotStarted;
        return calc;
    }
    // The zero-based position in the order; neighbours report it one-based.
    const int at = static_cast<int>(it - order.begin());
    calc.ownReplacement = it->replacement;
    if (it->aMarked) {
        calc.refusal = ReplacementRefusal::MarkedOut;
        return calc;
    }
    if (it->aTime > 0) {
        calc.refusal = ReplacementRefusal::HasATime;
        return calc;
    }

    // Neighbours and skipped starters are filled in before the refusal for a missing own
    // replacement, so even a refused calculation shows them.
    const std::vector<int> before = usableSide(order, at, -1);
    const std::vector<int> after = usableSide(order, at, +1);
    const int sizeBefore = static_cast<int>(before.size());
    const int sizeAfter = static_cast<int>(after.size());
    int takeBefore = std::min(NeighboursPerSide, sizeBefore);
    int takeAfter = std::min(NeighboursPerSide, sizeAfter);
    // A side with fewer than 5 leaves its places to the next nearest of the
    // other side.
    const int missing = NeighbourCount - takeBefore - takeAfter;
    // Example with five a side and ten in all: 2 usable before and 12 after give 2 and 5 at first,
    // then the before side adds min(3, 0) = 0 and the after side adds min(3, 7) = 3, so 2 and 8
    // are taken.
    takeBefore += std::min(missing, sizeBefore - takeBefore);
    takeAfter += std::min(NeighbourCount - takeBefore - takeAfter, sizeAfter - takeAfter);

    std::vector<int> taken(before.begin(), before.begin() + takeBefore);
    taken.insert(taken.end(), after.begin(), after.begin() + takeAfter);
    // Sorting the indices lists the neighbours in start order, not by distance.
    std::sort(taken.begin(), taken.end());
    for (int i : taken) {
        const StarterTimes& s = order[i];
        calc.neighbours.push_back({s.bib, i + 1, s.aTime, s.replacement});
    }
    noteSkipped(order, at, -1, takeBefore > 0 ? before[takeBefore - 1] : -1, calc.skipped);
    noteSkipped(order, at, +1, takeAfter > 0 ? after[takeAfter - 1] : -1, calc.skipped);

    if (calc.ownReplacement <= 0) {
        calc.refusal = ReplacementRefusal::NoReplacement;
        return calc;
    }
    if (static_cast<int>(calc.neighbours.size()) < NeighbourCount) {
        calc.refusal = ReplacementRefusal::TooFewNeighbours;
        return calc;
    }
    for (const Neighbour& n : calc.neighbours) calc.differenceSum += n.difference();
    // The sum of ten differences divided by 10, half up: (sum + 5) / 10
    // rounded down.
    calc.correction = floorDiv(calc.differenceSum + NeighbourCount / 2, NeighbourCount);
    calc.time = calc.ownReplacement + calc.correction;
    // A time must be positive and fit one minutes digit: at most 9:59.99.
    if (calc.time <= 0 || calc.time > MaxTimeText)
        calc.refusal = ReplacementRefusal::OutOfRange;
    return calc;
}

// --- from the event folders ------------------------------------------------

std::vector<int> startOrderOf(const Session& session, int run, int bib, bool* fromJournal) {
    // `fromJournal` is written through unconditionally, so the caller must pass a valid pointer.
    const results::RaceField field(session.folder);
    std::vector<int> started;
    // A damaged journal gives the starts read before the damage; the
    // competitor missing from them sends the order back to the start list.
    for (const JournalEntry& e : readJournal(session.folder.path(), nullptr)) {
        // Only frames of this run for registered bibs in range are read, and of those only starts
        // (channel S).
        if (e.kind != Journal::Kind::Frame || e.run != run || e.bib < 1 || e.bib > MaxBib ||
            field.regNo(e.bib) == 0)
            continue;
        const FrameDecodeResult d = decodeFrame(e.raw);
        if (!d.ok() || d.frame.channel != u'S')
            continue;
        // A competitor started again (a re-run) stands where he last started.
        std::erase(started, e.bib);
        started.push_back(e.bib);
    }
    // The journal order is used only if it contains the bib asked for. Otherwise the order is
    // every registered bib by number, and in run 2 only those with no run-1 status.
    if (std::find(started.begin(), started.end(), bib) != started.end()) {
        *fromJournal = true;
        return started;
    }
    *fromJournal = false;
    std::vector<int> order;
    for (int b = 1; b <= MaxBib; ++b) {
        if (field.regNo(b) == 0)
            continue;
        if (run == 2 && field.race(b).s1 != 0)
            continue;
        order.push_back(b);
    }
    return order;
}

std::map<int, StoredRun> storedRunTimes(const QString& folder, int run) {
    using store::platform::PathKind;
    const QString path =
        QDir(folder).filePath(store::EventFolder::fileName(store::EventFolder::FolderFile::Race));
    // Throws store::StoreError when the folder has no race file as a regular file.
    if (store::platform::pathKind(path) != PathKind::RegularFile)
        throw store::StoreError(QStringLiteral("%1: 計時データがありません").arg(path));
    store::RecordFile file(path, store::RaceRecord::Size);
    file.openReadOnly();
    // All MaxBib records are read in one range, and record b is decoded from offset (b - 1) *
    // Size.
    const QByteArray bytes = file.readRange(1, MaxBib);
    std::map<int, StoredRun> runs;
    for (int b = 1; b <= MaxBib; ++b) {
        const auto r = store::decodeRecord<store::RaceRecord>(QByteArrayView(
            bytes.constData() + (b - 1) * store::RaceRecord::Size, store::RaceRecord::Size));
        // In run 2 a bib with any run-1 status has no run to report.
        if (run == 2 && r.status1() != 0)
            continue;
        StoredRun s;
        s.time = results::timeTextHundredths(run == 2 ? r.run2Time : r.run1Time);
        const int status = run == 2 ? r.status2() : r.status1();
        // Only statuses 1 to 3 are kept; any other status counts as none.
        s.status = status >= 1 && status <= 3 ? status : 0;
        // Bibs with neither a time nor a kept status are left out of the map.
        if (s.time > 0 || s.status != 0)
            runs[b] = s;
    }
    return runs;
}

std::map<int, int> backupTimes(const QString& backupFolder, int run) {
    std::map<int, int> times;
    for (const auto& [bib, s] : storedRunTimes(backupFolder, run)) {
        if (s.finished())
            times[bib] = s.time;
    }
    return times;
}

std::vector<ComparedBib> compareTimers(const QString& folderA, const QString& folderB, int run) {
    const std::map<int, StoredRun> a = storedRunTimes(folderA, run);
    const std::map<int, StoredRun> b = storedRunTimes(folderB, run);
    std::map<int, ComparedBib> lines;
    for (const auto& [bib, s] : a) lines[bib].a = s;
    for (const auto& [bib, s] : b) lines[bib].b = s;
    std::vector<ComparedBib> out;
    for (auto& [bib, line] : lines) {
        line.bib = bib;
        using Flag = ComparedBib::Flag;
        const bool hasA = line.a.finished();
        const bool hasB = line.b.finished();
        // Times within one hundredth of each other count as the same. A bib that finished on
        // neither timer carries only statuses and is flagged Marks.
        if (hasA && hasB)
            line.flag = std::abs(line.a.time - line.b.time) > 1 ? Flag::Differs : Flag::Same;
        else
            line.flag = hasA ? Flag::AOnly : hasB ? Flag::BOnly : Flag::Marks;
        // The map is keyed by bib, so the lines come out in bib order.
        out.push_back(line);
    }
    return out;
}

std::map<int, int> handNetTimes(const HandTimes& sheet) {
    std::map<int, int> times;
    for (const auto& [bib, t] : sheet) {
        // Only positive net times are kept; other entries on the sheet give no replacement.
        if (t.net() > 0)
            times[bib] = t.net();
    }
    return times;
}

ReplacementInput gatherReplacementInput(const Session& session, int run, int bib,
                                        const std::map<int, int>& replacementTimes) {
    ReplacementInput input;
    input.run = run;
    const std::vector<int> order = startOrderOf(session, run, bib, &input.orderFromJournal);
    const results::RaceField field(session.folder);
    const std::vector<int> byHand = handCorrectedTimes(session.folder.path(), run);
    for (int b : order) {
        const results::RaceValues v = field.race(b);
        StarterTimes s;
        s.bib = b;
        s.aTime = run == 2 ? v.h2 : v.h1;
        // In run 2 a status in either run marks the A time out.
        s.aMarked = run == 2 ? (v.s1 != 0 || v.s2 != 0) : v.s1 != 0;
        // std::binary_search needs handCorrectedTimes to be sorted ascending.
        s.aByHand = std::binary_search(byHand.begin(), byHand.end(), b);
        const auto r = replacementTimes.find(b);
        s.replacement = r == replacementTimes.end() ? 0 : r->second;
        input.order.push_back(s);
    }
    return input;
}

ReplacementCalculation calculateReplacement(const ReplacementInput& input, int bib) {
    ReplacementCalculation calc = calculateReplacement(input.order, bib);
    calc.run = input.run;
    calc.orderFromJournal = input.orderFromJournal;
    return calc;
}

QString minutesText(int hundredths) {
    // Example: 8345 hundredths gives minutes "1" and seconds "23.45" (2345 / 100 = 23, 2345 % 100
    // = 45).
    return QString::number(hundredths / 6000);
}

QString secondsText(int hundredths) {
    const int h = hundredths % 6000;
    return QStringLiteral("%1.%2")
        .arg(h / 100, 2, 10, QLatin1Char('0'))
        .arg(h % 100, 2, 10, QLatin1Char('0'));
}

QString sourceName(ReplacementSource source) {
    return source == ReplacementSource::Backup ? QStringLiteral("backup") : QStringLiteral("hand");
}

bool applyReplacement(Session& session, Messenger& messenger, const ReplacementCalculation& calc,
                      ReplacementSource source, const QString& origin) {
    // Refuses a refused calculation and one worked out for a run other than the session's current
    // one.
    if (!calc.ok() || calc.run != runOf(session.menuMode))
        return false;
    JournalReplacement note;
    note.source = sourceName(source);
    note.origin = origin;
    note.ownTime = calc.ownReplacement;
    note.correction = calc.correction;
    note.time = calc.time;
    for (const Neighbour& n : calc.neighbours)
        note.neighbours.push_back({n.bib, n.aTime, n.replacement});
    // Where the time came from goes into the journal before the time itself,
    // which follows as the hand correction it is.
    {
        Journal journal(session.folder.path());
        journal.appendReplacement(QDateTime::currentDateTime(), journalPhase(session), calc.bib,
                                  note);
        journal.sync();
    }
    // The answer is whether storeCorrection stored the time. The replacement note stays in the
    // journal even when it did not.
    return storeCorrection(session, messenger, calc.bib, minutesText(calc.time),
                           secondsText(calc.time), store::StatusNone, QString())
        .stored;
}

}  // namespace ginrei::timing
