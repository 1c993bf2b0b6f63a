/*
 * Turns the start-list grid into the 999 Startlist.dat records and judges whether it is complete;
 * it also proposes a default order from the competitor list and looks up names for typed numbers.
 * storeStartList encodes every slot before writing, writes all slots in one range write and syncs,
 * and only then checks the result. The progress record is re-read just before its
 * startListRegistered flag changes: storeStartList sets it only on Registered, and clearStartList
 * clears it.
 */
#include "core/startorder/StartList.h"

#include "core/competitors/CompetitorList.h"
#include "core/store/SessionStore.h"

#include <QSet>

namespace ginrei::startorder {

namespace {
constexpr int kMaxBib = store::EventFolder::MaxBib;

// A registration number as typed: digits only (blanks around allowed), or
// -1 for anything else.
int typedNumber(const QString& typed) {
    const QString t = typed.trimmed();
    // Nine digits at most keeps n within int: the largest is 999999999.
    if (t.isEmpty() || t.size() > 9)
        return -1;
    int n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

void writeAllSlots(Session& session, const QByteArray& all) {
    store::RecordFile& f = session.folder.file(store::EventFolder::FolderFile::StartList);
    f.writeRange(1, all);
    f.sync();
}
}  // namespace

int firstBib(int bibOffset) {
    // An offset of 0 or -5 gives bib 1; an offset of 20 gives bib 20.
    return bibOffset < 1 ? 1 : bibOffset;
}

Proposal proposeStartList(const Session& session, int first) {
    Proposal p;
    const std::vector<competitors::CompetitorListEntry> list =
        competitors::readCompetitorList(session);
    const int count = static_cast<int>(list.size());
    p.rows.reserve(count);
    for (int j = 1; j <= count; ++j) {
        // With first 995, j = 5 takes bib 999; j = 6 would need bib 1000, so unplacedFrom becomes
        // 6 and the loop stops.
        const int bib = j + first - 1;
        if (bib > kMaxBib) {
            p.unplacedFrom = j;
            break;
        }
        p.rows.push_back({bib, j, list[j - 1].nameKanji});
    }
    return p;
}

QString lookupName(const Session& session, const QString& typed) {
    const int n = typedNumber(typed);
    if (n < 1 || n > session.competitorCount)
        return {};
    return session.folder.loadCompetitor(n).nameKanji.trimmed();
}

StoreOutcome storeStartList(Session& session, const QStringList& cells) {
    QByteArray all;
    all.reserve(kMaxBib * store::StartSlotRecord::Size);
    int filled = 0;
    bool twice = false;
    QSet<int> named;
    for (int b = 1; b <= kMaxBib; ++b) {
        const QString text = b <= cells.size() ? cells[b - 1].trimmed() : QString();
        store::StartSlotRecord slot;
        if (!text.isEmpty()) {
            ++filled;
            slot.regNo = text;  // the field keeps the first three characters
            // Only the three characters the record keeps are read as the number, so "1234" counts
            // as 123.
            const int n = typedNumber(text.left(store::StartSlotRecord::Size));
            if (n >= 1 && n <= session.competitorCount) {
                if (named.contains(n))
                    twice = true;
                named.insert(n);
            }
        }
        all += store::encodeRecord(slot);  // throws before anything is written
    }
    // The slots are written even when the outcome below is Duplicated or Missing; only the
    // progress flag depends on the outcome.
    writeAllSlots(session, all);

    // With 3 competitors, cells "1","2","2" set twice and give Duplicated; cells "1","2","" leave
    // named at size 2, which gives Missing.
    if (filled > session.competitorCount || twice)
        return StoreOutcome::Duplicated;
    if (named.size() < session.competitorCount)
        return StoreOutcome::Missing;
    store::loadProgress(session);
    session.progress.startListRegistered = progressFlag(true);
    store::saveProgress(session);
    return StoreOutcome::Registered;
}

void clearStartList(Session& session) {
    writeAllSlots(session, QByteArray(kMaxBib * store::StartSlotRecord::Size, ' '));
    // An empty start list is not a registered one: the race must not open
    // on it, where every impulse would find nobody.
    store::loadProgress(session);
    // The progress record is written only when the flag actually changes.
    if (session.progress.startListRegistered != progressFlag(false)) {
        session.progress.startListRegistered = progressFlag(false);
        store::saveProgress(session);
    }
}

}  // namespace ginrei::startorder
