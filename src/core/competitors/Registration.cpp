/*
 * Moves competitors between the 21-box registration form and their stored records, through the two
 * member-pointer tables below, and carries out save, delete, insert, jump, navigation and bulk
 * class assignment on the master. Every change to the master first recounts competitors from the
 * file. Delete and insert rebuild the whole master in memory, renumber the start list's slots to
 * match, and then write both together, so each bib keeps naming the same competitor. Bulk class
 * assignment sends each record through the same form round trip as a save.
 */
#include "core/competitors/Registration.h"

#include "core/store/MasterRenumbering.h"
#include "core/store/Numbers.h"
#include "core/store/RecordCodec.h"
#include "core/store/SessionStore.h"

#include <algorithm>
#include <cmath>

namespace ginrei::competitors {

namespace {

using store::CompetitorRecord;

// The field each box is bound to, by box index.
QString CompetitorRecord::*const kBoxFields[CompetitorForm::BoxCount] = {
    &CompetitorRecord::affiliationKana,  // 0 所属読み
    &CompetitorRecord::spareNo,          // 1 (hidden)
    &CompetitorRecord::prefecture,       // 2 県名
    &CompetitorRecord::sajCode,          // 3 SAJｺｰﾄﾞ
    &CompetitorRecord::region,           // 4 地域名
    &CompetitorRecord::nameEnglish,      // 5 名前（英語）
    &CompetitorRecord::nameKanji,        // 6 名前（漢字）
    &CompetitorRecord::nameKana,         // 7 名前（カナ）
    &CompetitorRecord::birthDate,        // 8 生年月日
    &CompetitorRecord::countryEnglish,   // 9 国名（英語）
    &CompetitorRecord::countryJapanese,  // 10 国名（日本語）
    &CompetitorRecord::affiliation,      // 11 所属
    &CompetitorRecord::classNo,          // 12 クラス分け区分
    &CompetitorRecord::fisPointsDH,      // 13..16 FIS points
    &CompetitorRecord::fisPointsSL,     &CompetitorRecord::fisPointsGS,
    &CompetitorRecord::fisPointsSG,
    &CompetitorRecord::sajPointsDH,  // 17..20 SAJ points
    &CompetitorRecord::sajPointsSL,     &CompetitorRecord::sajPointsGS,
    &CompetitorRecord::sajPointsSG,
};

// The entry flags in the order of CompetitorForm::entries (DH, SL, GS, SG), each stored as "1" or
// "0".
QString CompetitorRecord::*const kEntryFields[4] = {
    &CompetitorRecord::entryDH,
    &CompetitorRecord::entrySL,
    &CompetitorRecord::entryGS,
    &CompetitorRecord::entrySG,
};

// Stored text as a box shows it: the padding blanks of the field removed.
QString withoutPadding(const QString& s) {
    // Only trailing ASCII spaces are dropped; leading blanks and other characters stay, so "AB  "
    // shows as "AB" and " AB" stays as it is.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

}  // namespace

// Indexed in the same order as kBoxFields, so box must be 0..BoxCount-1; for example box 12, the
// class, is 2 bytes wide.
int boxWidth(int box) {
    // Field widths of the competitor record, by box index.
    static constexpr int widths[CompetitorForm::BoxCount] = {
        30, 6, 8, 6, 8, 30, 20, 30, 6, 8, 20, 28, 2, 7, 7, 7, 7, 7, 7, 7, 7,
    };
    return widths[box];
}

bool isNumericBox(int box) {
    // Box 1 and boxes 12 to 20 (class and the eight points), matching the header's list.
    return box == 1 || box >= CompetitorForm::ClassBox;
}

// The trimmed text must start with '0' and hold only zeros and at most one point: "0.00" is true,
// "0.5" fails at '5', "0.0.0" fails at the second point, and ".0" fails because it does not start
// with '0'.
bool isZeroText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t[0] != u'0')
        return false;
    bool point = false;
    for (QChar c : t) {
        if (c == u'0')
            continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        return false;
    }
    return true;
}

CompetitorForm formFromRecord(const CompetitorRecord& record) {
    CompetitorForm form;
    for (int box = 0; box < CompetitorForm::BoxCount; ++box) {
        QString text = withoutPadding(record.*kBoxFields[box]);
        // Boxes 0 and 3 show a zero as it is: a kana reading or an SAJ code
        // of "0" is text, not a missing value.
        if (box != 0 && box != 3 && isZeroText(text))
            text.clear();
        form.boxes[box] = text;
    }
    // A tick only for a trimmed field of exactly "1"; any other text, blank included, is unticked.
    for (int i = 0; i < 4; ++i) form.entries[i] = (record.*kEntryFields[i]).trimmed() == u"1";
    return form;
}

void applyForm(const CompetitorForm& form, CompetitorRecord& record) {
    for (int box = 0; box < CompetitorForm::BoxCount; ++box) {
        const QString& text = form.boxes[box];
        // A numeric box is parsed by typedNumber and written back as numberText, so the stored
        // field holds the normalized decimal text rather than what was typed.
        record.*kBoxFields[box] =
            isNumericBox(box) ? store::numberText(store::typedNumber(text)) : text;
    }
    for (int i = 0; i < 4; ++i) {
        record.*kEntryFields[i] = form.entries[i] ? QStringLiteral("1") : QStringLiteral("0");
    }
}

CompetitorForm loadCompetitorForm(const Session& session, int regNo) {
    return formFromRecord(session.folder.loadCompetitor(regNo));
}

QString className(const Session& session, int classNo) {
    if (classNo < 1 || classNo > 10)
        return {};
    return session.folder.loadClass(classNo).className.trimmed();
}

SaveOutcome saveCompetitorForm(Session& session, RegistrationMode mode, const CompetitorForm& form,
                               int& currentRegNo) {
    // Checked before any counting or writing, so a missing name leaves the files untouched.
    if (form.boxes[CompetitorForm::NameBox].trimmed().isEmpty())
        return SaveOutcome::NameMissing;
    if (mode == RegistrationMode::Registration) {
        // Always a new number, whatever the screen showed last.
        store::countCompetitors(session);
        currentRegNo = session.competitorCount + 1;
    }
    // The stored record is the base: the fields the form does not show
    // keep what the file holds.
    store::CompetitorRecord record = session.folder.loadCompetitor(currentRegNo);
    applyForm(form, record);
    session.folder.saveCompetitor(currentRegNo, record);
    // Recounting after the write lets the count include the record just added.
    store::countCompetitors(session);  // a change on an empty master adds record 1
    if (mode == RegistrationMode::Registration)
        currentRegNo = session.competitorCount + 1;
    return SaveOutcome::Saved;
}

std::vector<int> bibsOf(const Session& session, int regNo) {
    std::vector<int> bibs;
    using store::EventFolder;
    // Capped at MaxBib, and all slots are read in one call; bib b is the slot at offset
    // (b-1)*Size.
    const int count = std::min(session.folder.recordCount(EventFolder::FolderFile::StartList),
                               EventFolder::MaxBib);
    const QByteArray all = session.folder.readRecords(EventFolder::FolderFile::StartList, 1, count);
    for (int b = 1; b <= count; ++b) {
        const auto slot = store::decodeRecord<store::StartSlotRecord>(QByteArrayView(all).sliced(
            qsizetype(b - 1) * store::StartSlotRecord::Size, store::StartSlotRecord::Size));
        if (!slot.isEmpty() && slot.regNumber() == regNo)
            bibs.push_back(b);
    }
    return bibs;
}

namespace {

// Start list after a renumbering of the master: slots naming `from` or a
// later number move by `delta`, a slot naming `removed` (0: none) becomes
// empty. Other slots, empty ones included, keep their bytes.
QByteArray renumberedStartList(const Session& session, int from, int delta, int removed) {
    constexpr auto file = store::EventFolder::FolderFile::StartList;
    // The whole start list is read and edited in memory; only slots that change are re-encoded in
    // place.
    QByteArray all = session.folder.readRecords(file, 1, session.folder.recordCount(file));
    constexpr int size = store::StartSlotRecord::Size;
    // Only whole records are visited; any trailing bytes shorter than a record stay as they were.
    for (qsizetype at = 0; at + size <= all.size(); at += size) {
        const auto slot =
            store::decodeRecord<store::StartSlotRecord>(QByteArrayView(all).sliced(at, size));
        if (slot.isEmpty())
            continue;
        const int regNo = slot.regNumber();
        store::StartSlotRecord moved;
        // The removed number is tested first, so it is emptied even when it is at or above `from`.
        if (regNo == removed)
            moved.regNo = QString();
        else if (regNo >= from)
            moved.regNo = store::numberText(regNo + delta);
        else
            continue;
        all.replace(at, size, store::encodeRecord(moved));
    }
    return all;
}

QByteArray wholeMaster(const Session& session) {
    constexpr auto file = store::EventFolder::FolderFile::Master;
    return session.folder.readRecords(file, 1, session.folder.recordCount(file));
}

}  // namespace

void deleteCurrentCompetitor(Session& session, int& currentRegNo) {
    store::countCompetitors(session);
    const int before = session.competitorCount;
    const int regNo = currentRegNo;
    // Example: with 5 competitors, deleting 3 drops record 3; records 4 and 5 become 3 and 4,
    // slots naming 4 and 5 now name 3 and 4, and a slot naming 3 is emptied.
    if (before <= 1 || regNo < 1 || regNo > before)
        return;
    QByteArray master = wholeMaster(session);
    master.remove(qsizetype(regNo - 1) * store::CompetitorRecord::Size,
                  store::CompetitorRecord::Size);
    // Master and start list are handed over together so they are replaced as one step.
    store::replaceMasterAndStartList(session.folder, master,
                                     renumberedStartList(session, regNo + 1, -1, regNo));
    store::countCompetitors(session);
    // Deleting the last one, for example 5 of 5, moves currentRegNo to the new count, 4.
    if (regNo >= before)
        currentRegNo = session.competitorCount;
}

InsertOutcome insertCompetitorBefore(Session& session, int currentRegNo) {
    store::countCompetitors(session);
    const int regNo = currentRegNo;
    // A number outside 1..count writes nothing, yet still reports Inserted.
    if (regNo < 1 || regNo > session.competitorCount)
        return InsertOutcome::Inserted;
    // Full when the count already equals MaxBib, because the competitor moved up would get a
    // number with no bib.
    if (session.competitorCount >= store::EventFolder::MaxBib)
        return InsertOutcome::Full;
    // The new record is the current one cleared (its spare text stays).
    store::CompetitorRecord blank = session.folder.loadCompetitor(regNo);
    store::clearCompetitor(blank);
    QByteArray master = wholeMaster(session);
    // The cleared record takes regNo's byte offset; the record that was there becomes regNo+1, and
    // slots from regNo on move up by 1 with nothing removed.
    master.insert(qsizetype(regNo - 1) * store::CompetitorRecord::Size, store::encodeRecord(blank));
    store::replaceMasterAndStartList(session.folder, master,
                                     renumberedStartList(session, regNo, +1, 0));
    store::countCompetitors(session);
    return InsertOutcome::Inserted;
}

JumpCheck checkJump(const QString& typed, int competitorCount) {
    const double x = store::typedNumber(typed);
    // Only whole numbers from 1 to competitorCount pass: "3.5" and "0" are refused, and so is any
    // number above the count.
    if (x != std::floor(x) || x < 1 || x > competitorCount)
        return {};
    return {true, static_cast<int>(x)};
}

NavigationState navigationState(RegistrationMode mode, int regNo, int competitorCount) {
    NavigationState s;
    // In registration mode all four buttons stay disabled.
    if (mode == RegistrationMode::Registration)
        return s;
    s.remove = true;
    s.previous = regNo > 1;
    s.next = regNo < competitorCount;
    // Insert follows the same rule as next, so it is disabled on the last competitor.
    s.insert = regNo < competitorCount;
    return s;
}

BulkOutcome assignClassesByRange(Session& session, int& currentRegNo) {
    for (int i = 1; i <= 10; ++i) {
        const store::BibClassRecord range = session.folder.loadBibClass(i);
        if (range.className.trimmed().isEmpty())
            continue;
        // A range is cut off at MaxBib, since a higher number has no bib.
        for (int r = range.firstRegNo; r <= range.lastRegNo && r <= store::EventFolder::MaxBib;
             ++r) {
            // A range reaching 0 or below stops at once; the classes already written by earlier
            // ranges and numbers stay written.
            if (r <= 0) {
                currentRegNo = 0;
                store::countCompetitors(session);
                return BulkOutcome::StoppedAtZero;
            }
            currentRegNo = r;
            store::CompetitorRecord record = session.folder.loadCompetitor(r);
            // The form round trip normalizes the numeric fields exactly as a save would before the
            // class is set.
            applyForm(formFromRecord(record), record);
            record.classNo = store::numberText(i);
            session.folder.saveCompetitor(r, record);
        }
    }
    // Recounted because a range beyond the last competitor writes new records.
    store::countCompetitors(session);
    return BulkOutcome::Completed;
}

}  // namespace ginrei::competitors
