#include "core/startorder/RunTwoOrder.h"

#include "core/Session.h"
#include "core/results/RankingState.h"
#include "core/results/Hundredths.h"
#include "core/store/RecordCodec.h"

#include <QList>
#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace ginrei::startorder {

namespace {

using Folder = store::EventFolder::FolderFile;
constexpr int MaxBib = store::EventFolder::MaxBib;

// Records 1..count of a folder file, read through a read-only handle of
// its own so that a build that writes nothing needs nothing writable. A
// missing file reads as zeros, like a record past the end.
QByteArray readFolderRecords(const store::EventFolder& folder, Folder which, int count) {
    store::RecordFile file(folder.filePath(store::EventFolder::fileName(which)),
                           store::EventFolder::recordLength(which));
    file.openReadOnly();
    return file.readRange(1, count);
}

// Where a text field lies in a record, taken from the record type's own
// field list so that the layout stays written down in one place.
struct FieldPlace {
    int offset = 0;
    int width = 0;
};

template <class R>
FieldPlace textFieldPlace(const char* name) {
    struct Finder {
        const char* name;
        FieldPlace place;
        void text(store::FieldName n, int offset, int width, const QString&) {
            if (std::strcmp(n.base, name) == 0)
                place = {offset, width};
        }
        void int16(store::FieldName, int, const int16_t&) {}
        void float32(store::FieldName, int, const float&) {}
    } finder{name, {}};
    R record;
    record.visit(finder);
    return finder.place;
}

QByteArrayView recordBytes(const QByteArray& all, int recordNo, int size) {
    return QByteArrayView(all).sliced(qsizetype(recordNo - 1) * size, size);
}

// A competitor may start run 2 by his run-1 status: no mark, or cut by an
// earlier build (which this build decides afresh).
bool eligibleStatus(int status) {
    return status == store::StatusNone || status == store::StatusNotAdmitted;
}

bool abstained(int status) {
    return status >= store::StatusDS && status <= store::StatusDQ;
}

// The first-run sort key: a time first, by the time; then those without a
// time; then DS, DF and DQ, each by bib.
std::pair<int, int> runOneKey(const RunOneEntry& e) {
    if (abstained(e.status))
        return {1 + e.status, e.bib};
    if (e.time != 0)
        return {0, e.time};
    return {1, 0};
}

void orderRunOne(std::vector<RunOneEntry>& list) {
    const auto byDescendingBib = [](const RunOneEntry& a, const RunOneEntry& b) {
        return a.bib > b.bib;
    };
    std::sort(list.begin(), list.end(), [&](const RunOneEntry& a, const RunOneEntry& b) {
        const auto ka = runOneKey(a);
        const auto kb = runOneKey(b);
        return ka != kb ? ka < kb : byDescendingBib(a, b);
    });
    // Every run of equal times in descending bib order. The runs are taken
    // by the time alone, so those without a time and the DS, DF and DQ
    // without one that follow them form one run; readers go by the status.
    for (size_t start = 0; start < list.size();) {
        size_t end = start + 1;
        while (end < list.size() && list[end].time == list[start].time) ++end;
        std::sort(list.begin() + start, list.begin() + end, byDescendingBib);
        start = end;
    }
}

std::vector<int> bibsOf(const std::vector<RunOneEntry>& list) {
    std::vector<int> bibs;
    bibs.reserve(list.size());
    for (const RunOneEntry& e : list) bibs.push_back(e.bib);
    return bibs;
}

// The column of a built scope: the second-run order first, then everyone
// else of the first-run order as they stand there.
std::vector<int> builtColumn(const std::vector<RunOneEntry>& runOne,
                             const std::vector<RunTwoStarter>& sequence) {
    std::array<bool, MaxBib + 1> placed{};
    std::vector<int> column;
    column.reserve(runOne.size());
    for (const RunTwoStarter& s : sequence) {
        column.push_back(s.bib);
        placed[s.bib] = true;
    }
    for (const RunOneEntry& e : runOne) {
        if (!placed[e.bib])
            column.push_back(e.bib);
    }
    return column;
}

void fillColumns(RunTwoBuild& b) {
    const RunOneOrders& o = b.runOne;
    b.runTwoOrder[0] = bibsOf(o.field);
    for (int c = 1; c <= MaxOrderClasses; ++c) b.runTwoOrder[c] = bibsOf(o.byClass[c]);
    const std::vector<RunOneEntry>& list = o.list(b.scope);
    if (!o.classes.classesInUse) {
        // Class 1 is the whole field: both columns hold the built order.
        b.runTwoOrder[0] = builtColumn(list, b.runTwoSequence);
        b.runTwoOrder[1] = b.runTwoOrder[0];
    } else {
        b.runTwoOrder[b.scope.classNo] = builtColumn(list, b.runTwoSequence);
    }
}

// What to do with L and R outside what the list allows.
enum class Limits {
    Refuse,  // the screen's checks: the official corrects the boxes
    Clamp,   // take them as far as they go (a display shows what it can)
};

// The second-run order of the request's scope from the first-run orders.
RunTwoBuild planRunTwoOrder(RunOneOrders orders, const RunTwoRequest& request, Limits limits) {
    RunTwoBuild b;
    b.scope = request.scope;
    b.sameOrderAsRunOne = request.sameOrderAsRunOne;
    b.runOne = std::move(orders);
    const RunTwoScope scope = request.scope;
    if (!scope.isWholeField() &&
        (scope.classNo < 1 || scope.classNo > b.runOne.classes.groupCount())) {
        b.refusal = RunTwoRefusal::ClassNotSelected;
        return b;
    }

    // E: the eligible competitors in first-run order. One without a time
    // has not been timed or marked yet: the order cannot be made without
    // him (he would tie with everyone else untimed at the end).
    std::vector<RunOneEntry> e;
    for (const RunOneEntry& entry : b.runOne.list(scope)) {
        if (!eligibleStatus(entry.status))
            continue;
        if (entry.time == 0) {
            if (b.unprocessedBib == 0 || entry.bib < b.unprocessedBib)
                b.unprocessedBib = entry.bib;
            continue;
        }
        e.push_back(entry);
    }
    if (b.unprocessedBib != 0) {
        b.refusal = RunTwoRefusal::Unprocessed;
        return b;
    }
    const int n = static_cast<int>(e.size());
    b.eligibleCount = n;

    if (request.sameOrderAsRunOne) {
        // Everyone eligible starts, in start-list (bib) order.
        std::sort(e.begin(), e.end(),
                  [](const RunOneEntry& x, const RunOneEntry& y) { return x.bib < y.bib; });
        for (const RunOneEntry& entry : e) b.runTwoSequence.push_back({entry.bib, entry.classNo});
        fillColumns(b);
        return b;
    }

    int limit = request.startLimit;
    int reverse = request.reverseCount;
    if (limits == Limits::Refuse) {
        // An empty limit box would cut everyone: the official fills it in.
        // R is checked against L as typed, before either is cut to n.
        if (limit < 1) {
            b.refusal = RunTwoRefusal::CheckLimit;
            return b;
        }
        if (reverse < 0 || reverse > limit) {
            b.refusal = RunTwoRefusal::CheckReverse;
            return b;
        }
    }
    // A limit or a reversal beyond the list covers the whole list.
    limit = std::clamp(limit, 0, n);
    reverse = std::clamp(reverse, 0, limit);

    // Admission: the first L, and everyone tied with the L-th. Reversal:
    // the first R, and everyone admitted tied with the R-th. (0-based: the
    // L-th is e[limit - 1].)
    int admitted = limit;
    if (limit > 0) {
        while (admitted < n && e[admitted].time == e[limit - 1].time) ++admitted;
    }
    int reversed = reverse;
    if (reverse > 0) {
        while (reversed < admitted && e[reversed].time == e[reverse - 1].time) ++reversed;
    }
    b.reversedCount = reversed;
    for (int i = reversed - 1; i >= 0; --i) b.runTwoSequence.push_back({e[i].bib, e[i].classNo});
    for (int i = reversed; i < admitted; ++i) b.runTwoSequence.push_back({e[i].bib, e[i].classNo});
    for (int i = admitted; i < n; ++i) b.cutBibs.push_back(e[i].bib);
    b.cutCount = static_cast<int>(b.cutBibs.size());
    fillColumns(b);
    return b;
}

void writeRankList(store::EventFolder& folder, store::EventFolder::RankList which,
                   const QList<store::RankEntryRecord>& entries) {
    if (!entries.isEmpty())
        folder.saveRankEntries(which, 1, entries);
}

store::RankEntryRecord rankEntry(int classNo, int bib) {
    store::RankEntryRecord r;
    r.entryClass = static_cast<int16_t>(classNo);
    r.entryBib = static_cast<int16_t>(bib);
    return r;
}

// The parameters files hold 16-bit numbers.
int16_t storedParameter(int value) {
    return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

// The statuses of the scope's eligible competitors: 0 for those who start,
// 99 for those cut, and run2Status as the number it holds (blank becomes
// 0). Only the two status fields are re-encoded, and only records whose
// bytes change are written.
void storeStatuses(store::EventFolder& folder, const RunTwoBuild& b) {
    static const FieldPlace run1Status = textFieldPlace<store::RaceRecord>("run1Status");
    static const FieldPlace run2Status = textFieldPlace<store::RaceRecord>("run2Status");
    constexpr int Size = store::RaceRecord::Size;
    store::RecordFile& races = folder.file(Folder::Race);
    const QByteArray all = races.readRange(1, MaxBib);

    bool written = false;
    const auto setStatus = [&](int bib, int status) {
        const QByteArray old = recordBytes(all, bib, Size).toByteArray();
        QByteArray bytes = old;
        const auto record = store::decodeRecord<store::RaceRecord>(old);
        bytes.replace(run1Status.offset, run1Status.width,
                      store::cp932::encodeField(QString::number(status), run1Status.width));
        bytes.replace(
            run2Status.offset, run2Status.width,
            store::cp932::encodeField(QString::number(record.status2()), run2Status.width));
        if (bytes != old) {
            races.write(bib, bytes);
            written = true;
        }
    };
    for (const RunTwoStarter& s : b.runTwoSequence) setStatus(s.bib, store::StatusNone);
    for (int bib : b.cutBibs) setStatus(bib, store::StatusNotAdmitted);
    if (written)
        races.sync();
}

}  // namespace

int ClassDivision::groupCount() const {
    return classesInUse ? std::clamp(classCount, 0, MaxOrderClasses) : 1;
}

const std::vector<RunOneEntry>& RunOneOrders::list(RunTwoScope scope) const {
    static const std::vector<RunOneEntry> none;
    if (scope.isWholeField())
        return field;
    if (scope.classNo < 1 || scope.classNo > classes.groupCount())
        return none;
    return byClass[scope.classNo];
}

RunOneCounts RunOneOrders::counts(RunTwoScope scope) const {
    RunOneCounts c;
    for (const RunOneEntry& e : list(scope)) {
        ++c.entrants;
        if (abstained(e.status))
            ++c.abstentions;
        else if (eligibleStatus(e.status))
            ++(e.time != 0 ? c.eligible : c.unprocessed);
    }
    return c;
}

RunOneOrders buildRunOneOrders(const store::EventFolder& folder, const ClassDivision& classes) {
    static const FieldPlace classNo = textFieldPlace<store::CompetitorRecord>("classNo");
    RunOneOrders o;
    o.classes = classes;
    const QByteArray startSlots = readFolderRecords(folder, Folder::StartList, MaxBib);
    const QByteArray races = readFolderRecords(folder, Folder::Race, MaxBib);

    std::array<int, MaxBib + 1> regNos{};
    int highestRegNo = 0;
    for (int bib = 1; bib <= MaxBib; ++bib) {
        const auto slot = store::decodeRecord<store::StartSlotRecord>(
            recordBytes(startSlots, bib, store::StartSlotRecord::Size));
        if (!slot.isEmpty()) {
            regNos[bib] = slot.regNumber();
            highestRegNo = std::max(highestRegNo, regNos[bib]);
        }
    }
    QByteArray master;
    if (classes.classesInUse && highestRegNo > 0)
        master = readFolderRecords(folder, Folder::Master, highestRegNo);
    const int groups = classes.groupCount();
    const auto classOf = [&](int regNo) {
        if (!classes.classesInUse)
            return 1;
        if (regNo < 1 || regNo > highestRegNo)
            return 0;
        const QByteArrayView record = recordBytes(master, regNo, store::CompetitorRecord::Size);
        const int c = static_cast<int>(store::leadingNumber(
            store::cp932::decode(record.sliced(classNo.offset, classNo.width))));
        return (c >= 1 && c <= groups) ? c : 0;
    };

    o.field.reserve(MaxBib);
    for (int bib = 1; bib <= MaxBib; ++bib) {
        if (regNos[bib] == 0)
            continue;
        const auto race = store::decodeRecord<store::RaceRecord>(
            recordBytes(races, bib, store::RaceRecord::Size));
        RunOneEntry e;
        e.bib = bib;
        e.classNo = classOf(regNos[bib]);
        e.time = results::timeTextHundredths(race.run1Time);
        e.status = race.status1();
        o.field.push_back(e);
        if (e.classNo != 0)
            o.byClass[e.classNo].push_back(e);
    }
    orderRunOne(o.field);
    for (auto& list : o.byClass) orderRunOne(list);
    return o;
}

void writeClassRunOneOrder(store::EventFolder& folder, const RunOneOrders& orders) {
    QList<store::RankEntryRecord> entries;
    for (int c = 1; c <= orders.classes.groupCount(); ++c) {
        for (const RunOneEntry& e : orders.byClass[c]) entries.append(rankEntry(c, e.bib));
    }
    writeRankList(folder, store::EventFolder::RankList::Run1Class, entries);
}

void writeFieldRunOneOrder(store::EventFolder& folder, const RunOneOrders& orders) {
    QList<store::RankEntryRecord> entries;
    entries.reserve(qsizetype(orders.field.size()));
    for (const RunOneEntry& e : orders.field) entries.append(rankEntry(0, e.bib));
    writeRankList(folder, store::EventFolder::RankList::Total, entries);
}

RunTwoBuild buildRunTwoOrder(store::EventFolder& folder, const ClassDivision& classes,
                             const RunTwoRequest& request) {
    RunTwoBuild b = planRunTwoOrder(buildRunOneOrders(folder, classes), request, Limits::Refuse);
    if (b.refused())
        return b;
    const int16_t limit = storedParameter(request.startLimit);
    const int16_t reverse = storedParameter(request.reverseCount);
    if (request.scope.isWholeField()) {
        writeFieldRunOneOrder(folder, b.runOne);
        folder.saveCutParametersTotal(limit, reverse);
    } else {
        writeClassRunOneOrder(folder, b.runOne);
        folder.saveCutParameters(request.scope.classNo, limit, reverse);
    }
    storeStatuses(folder, b);
    // Made only once everything else is stored: the run-2 menu opens on it.
    store::ProgressRecord progress = folder.loadProgress();
    setSecondRunState(progress, SecondRunState::Made);
    folder.saveProgress(progress);
    return b;
}

RunTwoBuild previewRunTwoOrder(const store::EventFolder& folder, const ClassDivision& classes,
                               const RunTwoRequest& request) {
    return planRunTwoOrder(buildRunOneOrders(folder, classes), request, Limits::Clamp);
}

QString refusalMessage(const RunTwoBuild& build) {
    switch (build.refusal) {
        case RunTwoRefusal::None:
            return {};
        case RunTwoRefusal::ClassNotSelected:
            return QStringLiteral("クラスの選択をしてください。");
        case RunTwoRefusal::Unprocessed:
            // The menus' wording for a competitor whose run is not processed.
            return QStringLiteral(" NO.  %1の選手のﾃﾞｰﾀｰは未処理です。").arg(build.unprocessedBib);
        case RunTwoRefusal::CheckLimit:
            return QStringLiteral("制限の人数確認をしてください。");
        case RunTwoRefusal::CheckReverse:
            return QStringLiteral("逆数の人数確認をしてください。");
    }
    return {};
}

void keepRunTwoBuild(RunTwoState& state, const RunTwoBuild& build) {
    if (build.refused())
        return;
    state.scope = build.scope;
    state.runTwoSequence = build.runTwoSequence;
    state.runTwoOrder = build.runTwoOrder;
    state.cutCount = build.cutCount;
    state.sameOrderAsRunOne = build.sameOrderAsRunOne;
}

void keepClassRunOneOrder(RankingState& ranking, const RunOneOrders& orders) {
    for (int c = 1; c <= MaxOrderClasses; ++c) {
        const std::vector<RunOneEntry>& list = orders.byClass[c];
        auto& table = ranking.classRankTable[c];
        table.fill(0);
        const int n = std::min(static_cast<int>(list.size()), RankingState::MaxPositions - 1);
        for (int k = 1; k <= n; ++k) table[k] = static_cast<int16_t>(list[k - 1].bib);
        ranking.classRankCount[c] = n;
    }
}

}  // namespace ginrei::startorder
