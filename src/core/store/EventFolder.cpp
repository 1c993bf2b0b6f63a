/*
 * Implements EventFolder, which keeps the twelve record files of an event folder open in a vector
 * indexed by FolderFile and opens every other file of the folder only for a single load or save.
 * openFolderFiles or openFolderFilesReadOnly must run before any call that uses a kept-open file,
 * because folderFile throws while the folder is closed. Opening for writing first calls
 * finishMasterRenumbering and finishReplacement, then adds default ken.dat and tiiki.dat files if
 * they are missing. Rewrites of a whole file (the master, the place lists and the name lists) go
 * to a side file that is flushed and then renamed over the old one. Flushes go through sync and
 * syncTogether, which either flush at once or hand the work to a DeferredFlush. The free functions
 * at the end read and write forudaname.dat in the working folder.
 */
#include "core/store/EventFolder.h"
#include "core/store/FieldPlaces.h"

#include "core/store/DeferredFlush.h"
#include "core/store/FolderLock.h"

#include "core/store/MasterRenumbering.h"
#include "core/store/Platform.h"
#include "core/store/ReplaceTogether.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ginrei::store {

namespace {

// Name and fixed record length of one kept-open folder file; the length is the record size a
// RecordFile uses to turn a record number into a byte position.
struct FolderFileSpec {
    const char16_t* name;
    int length;
};

// Indexed by the integer value of FolderFile, so the entries must stay in the enum's order:
// fileName, recordLength and openFiles all look up an entry by that index.
constexpr FolderFileSpec kFolderFiles[EventFolder::FolderFileCount] = {
    {u"Master.dat", CompetitorRecord::Size},      {u"kurasu.dat", ClassRecord::Size},
    {u"Startlist.dat", StartSlotRecord::Size},    {u"Racefile.dat", RaceRecord::Size},
    {u"Soppou.dat", RankEntryRecord::Size},       {u"total.dat", RankEntryRecord::Size},
    {u"buwake1jyuni.dat", RankEntryRecord::Size}, {u"sintyoku.dat", ProgressRecord::Size},
    {u"tyakujyun1", FinishOrderRecord::Size},     {u"tyakujyun2", FinishOrderRecord::Size},
    {u"jikan", ClassConditionsRecord::Size},      {u"jikan2", ClassConditionsRecord::Size},
};

// Closing order of the folder files.
constexpr EventFolder::FolderFile kCloseOrder[] = {
    EventFolder::FolderFile::Run1Ranking,  EventFolder::FolderFile::TotalRanking,
    EventFolder::FolderFile::Progress,     EventFolder::FolderFile::ClassRanking,
    EventFolder::FolderFile::Race,         EventFolder::FolderFile::StartList,
    EventFolder::FolderFile::Classes,      EventFolder::FolderFile::Master,
    EventFolder::FolderFile::Conditions2,  EventFolder::FolderFile::Conditions1,
    EventFolder::FolderFile::FinishOrder2, EventFolder::FolderFile::FinishOrder1,
};

// Files that are not kept open. Each one is opened for a single call, through readOnce, writeOnce
// or its own code. Mastert.dat is only the staging name that replaceMaster writes the new master
// under before the rename.
const QString kMasterTemp = QStringLiteral("Mastert.dat");
const QString kBibClasses = QStringLiteral("zkurasu.dat");
const QString kPrefectures = QStringLiteral("ken.dat");
const QString kRegions = QStringLiteral("tiiki.dat");
const QString kCut = QStringLiteral("Katto2th.dat");
const QString kCutTotal = QStringLiteral("Katto2thtotal.dat");
const QString kSettings = QStringLiteral("Kihon.dat");
const QString kPointsOrScore = QStringLiteral("insatusutairu.dat");
const QString kScore = QStringLiteral("tokuten.dat");
const QString kCourse = QStringLiteral("kousupuro.dat");
const QString kWeather = QStringLiteral("kisyoudata.dat");
const QString kOfficials = QStringLiteral("yakuinsimei.dat");

// The 47 prefectures in their usual order, for a folder that has no ken.dat.
const char16_t* const kDefaultPrefectures[] = {
    u"北海道", u"青森県", u"岩手県", u"宮城県", u"秋田県", u"山形県",   u"福島県", u"茨城県",
    u"栃木県", u"群馬県", u"埼玉県", u"千葉県", u"東京都", u"神奈川県", u"新潟県", u"富山県",
    u"石川県", u"福井県", u"山梨県", u"長野県", u"岐阜県", u"静岡県",   u"愛知県", u"三重県",
    u"滋賀県", u"京都府", u"大阪府", u"兵庫県", u"奈良県", u"和歌山県", u"鳥取県", u"島根県",
    u"岡山県", u"広島県", u"山口県", u"徳島県", u"香川県", u"愛媛県",   u"高知県", u"福岡県",
    u"佐賀県", u"長崎県", u"熊本県", u"大分県", u"宮崎県", u"鹿児島県", u"沖縄県",
};

// The regions of the ski federation's blocks, for a folder without tiiki.dat.
const char16_t* const kDefaultRegions[] = {
    u"北海道", u"東北", u"関東", u"北信越", u"東海", u"近畿", u"中国", u"四国", u"九州", u"沖縄",
};

// Throws StoreError naming the file unless 1 <= n <= max. For example, class number 0 or 11
// against a maximum of 10 throws before any file is touched.
void checkRange(const QString& file, int n, int max) {
    if (n < 1 || n > max) {
        throw StoreError(
            QStringLiteral("%1: レコード番号 %2 は範囲外です（1〜%3）").arg(file).arg(n).arg(max));
    }
}

}  // namespace

// Static lookup in kFolderFiles: it needs no open folder, so error messages can name a file even
// while the folder is closed.
QString EventFolder::fileName(FolderFile f) {
    return QString::fromUtf16(kFolderFiles[static_cast<int>(f)].name);
}

int EventFolder::recordLength(FolderFile f) {
    return kFolderFiles[static_cast<int>(f)].length;
}

// Only stores the path; nothing is opened or checked until openFolderFiles or
// openFolderFilesReadOnly is called.
EventFolder::EventFolder(QString folderPath) : path_(std::move(folderPath)) {}

QString EventFolder::filePath(const QString& name) const {
    return QDir(path_).filePath(name);
}

// path_ is made absolute and cleaned before comparison, so a relative or dotted spelling of this
// folder still matches. The comparison is an exact string match against access.folder(), so any
// other form of that folder's path is refused.
void EventFolder::openFolderFiles(const WriteAccess& access) {
    const QString mine = QDir::cleanPath(QFileInfo(path_).absoluteFilePath());
    if (access.folder() != mine) {
        throw StoreError(
            QStringLiteral("%1: このフォルダーのロックを取っていないため書き込めません")
                .arg(QDir::toNativeSeparators(path_)));
    }
    openFiles(true);
}

void EventFolder::openFolderFilesReadOnly() {
    openFiles(false);
}

// Shared by both open modes. Any files already open are closed first, so reopening, even in the
// other mode, never leaves two sets of handles.
void EventFolder::openFiles(bool writable) {
    closeFolderFiles();
    if (!QFileInfo(path_).isDir()) {
        throw StoreError(
            QStringLiteral("%1: フォルダーがありません").arg(QDir::toNativeSeparators(path_)));
    }
    // A renumbering of the competitors that a crash interrupted is finished
    // before anything reads the master or the start list, and so is a save
    // of the event conditions (one not committed is dropped) — by the
    // folder's writer: a reader sees the files as the crash left them.
    if (writable) {
        // Done before the folder files are opened, so the master and start list opened below are
        // the already-finished ones and not a half-renumbered state.
        finishMasterRenumbering(path_);
        finishReplacement(path_, conditionsStep(), conditionsFiles());
    }
    // Built in a local vector and moved into files_ only after every file opened. If an open
    // throws, files_ stays empty and open_ stays false from the closeFolderFiles call above, so
    // the object is simply closed.
    std::vector<RecordFile> files;
    files.reserve(FolderFileCount);
    for (int i = 0; i < FolderFileCount; ++i) {
        files.emplace_back(filePath(QString::fromUtf16(kFolderFiles[i].name)),
                           kFolderFiles[i].length);
        if (writable)
            files.back().open();
        else
            files.back().openReadOnly();
    }
    files_ = std::move(files);
    open_ = true;
    writable_ = writable;
    // Supplied only when writable: a read-only open must create nothing, and readPlaceNames then
    // finds no file.
    if (writable)
        supplyPlaceLists();
}

// Used both for files opened per call and for reopening a kept-open file, such as the master in
// countCompetitors. It follows the mode of the last folder open, so it falls back to read-only
// while the folder is closed.
void EventFolder::openOnce(RecordFile& f) const {
    if (writable_)
        f.open();
    else
        f.openReadOnly();
}

// Checked by the per-call writers before they open anything, so a read-only folder never gets a
// new file created by a save.
void EventFolder::requireWritable(const QString& name) const {
    if (!writable_) {
        throw StoreError(QStringLiteral("%1: 読み取り専用で開かれています")
                             .arg(QDir::toNativeSeparators(filePath(name))));
    }
}

void EventFolder::closeFolderFiles() {
    if (!open_)
        return;
    // Closes in the fixed kCloseOrder sequence, not in vector order, and then drops the RecordFile
    // objects.
    for (FolderFile f : kCloseOrder) files_[static_cast<int>(f)].close();
    files_.clear();
    open_ = false;
    writable_ = false;
}

// Returns a non-const reference from a const method because files_ is mutable; the const loads
// need this to move a file's position.
RecordFile& EventFolder::folderFile(FolderFile f) const {
    if (!open_) {
        throw StoreError(QStringLiteral("%1: データフォルダーが開かれていません")
                             .arg(QDir::toNativeSeparators(filePath(fileName(f)))));
    }
    return files_[static_cast<int>(f)];
}

RecordFile& EventFolder::file(FolderFile f) {
    return folderFile(f);
}

QByteArray EventFolder::readRecords(FolderFile f, int first, int count) const {
    return folderFile(f).readRange(first, count);
}

int EventFolder::recordCount(FolderFile f) const {
    return folderFile(f).recordCount();
}

void EventFolder::sync(FolderFile f) {
    RecordFile& file = folderFile(f);
    // Only an open file is handed to the DeferredFlush. That call returns at once, and the
    // DeferredFlush reports any failure later through its allFlushed signal instead of a throw.
    // Otherwise RecordFile::sync runs here and the caller waits for it.
    if (deferredFlush_ && file.isOpen()) {
        deferredFlush_->flush(file.path());
        return;
    }
    file.sync();
}

void EventFolder::syncTogether(std::initializer_list<FolderFile> files,
                               const QStringList& otherPaths) {
    // otherPaths come first, then the folder files in the order given. The DeferredFlush receives
    // all of them as one job so they are flushed together.
    QStringList paths = otherPaths;
    for (FolderFile f : files) paths << folderFile(f).path();
    if (deferredFlush_) {
        deferredFlush_->flushTogether(paths);
        return;
    }
    // Without a DeferredFlush the caller blocks until every flush has ended. All failure messages
    // are joined into one StoreError, one line per file.
    const QStringList failures = flushTogether(paths);
    if (!failures.isEmpty())
        throw StoreError(failures.join(u'\n'));
}

// Reads one record of a file that is not kept open, through a RecordFile local to this call and
// opened in the folder's current mode.
template <class R>
R EventFolder::readOnce(const QString& name, int recordNo) const {
    RecordFile f(filePath(name), R::Size);
    openOnce(f);
    return decodeRecord<R>(f.read(recordNo));
}

template <class R>
void EventFolder::writeOnce(const QString& name, int recordNo, const R& record) {
    // The order matters. Encoding comes first, and then the write check, before any file is
    // opened, so a failed encode or a read-only folder leaves the file untouched and never creates
    // it.
    const QByteArray bytes = encodeRecord(record);  // encode first: a bad text writes nothing
    requireWritable(name);
    RecordFile f(filePath(name), R::Size);
    f.open();
    f.write(recordNo, bytes);
}

// --- progress -------------------------------------------------------------

ProgressRecord EventFolder::loadProgress() const {
    return decodeRecord<ProgressRecord>(folderFile(FolderFile::Progress).read(1));
}

void EventFolder::saveProgress(const ProgressRecord& progress) {
    RecordFile& f = folderFile(FolderFile::Progress);
    // Written and flushed at once, unlike the other single-record saves of the kept-open files,
    // which are left to sync or syncTogether.
    f.write(1, encodeRecord(progress));
    f.sync();
}

// --- competitors ----------------------------------------------------------

CompetitorRecord EventFolder::loadCompetitor(int regNo) const {
    // A number below 1 never reaches the file. It returns whatever decodeRecord builds from an
    // empty byte array.
    if (regNo < 1)
        return decodeRecord<CompetitorRecord>(QByteArray());
    return decodeRecord<CompetitorRecord>(folderFile(FolderFile::Master).read(regNo));
}

void EventFolder::saveCompetitor(int regNo, const CompetitorRecord& record) {
    // Accepts only 1 to 32767; StoreError is thrown before the master is written.
    checkRange(fileName(FolderFile::Master), regNo, 32767);
    folderFile(FolderFile::Master).write(regNo, encodeRecord(record));
}

int EventFolder::countCompetitors() const {
    // Reopened first, so the count is that of the master under its name
    // even if it was replaced since it was opened.
    RecordFile& master = folderFile(FolderFile::Master);
    // Reopens the kept-open master by name, so the count reflects a Master.dat that replaceMaster
    // or another step has renamed into place.
    openOnce(master);
    return master.recordCount();
}

void EventFolder::deleteCompetitor(int regNo) {
    RecordFile& master = folderFile(FolderFile::Master);
    const int count = master.recordCount();
    // Leaves the master unchanged for a master of 0 or 1 records and for a number outside
    // 1..count. Example: with count 5 and regNo 2, the bytes of record 2 are cut out, old records
    // 3–5 become 2–4, and the new master holds 4 records.
    if (count <= 1 || regNo < 1 || regNo > count)
        return;
    QByteArray all = master.readRange(1, count);
    all.remove(qsizetype(regNo - 1) * CompetitorRecord::Size, CompetitorRecord::Size);
    replaceMaster(all);
}

void EventFolder::replaceCompetitors(const QList<CompetitorRecord>& records) {
    // Every record is encoded before replaceMaster runs, so an encoding failure throws while
    // Master.dat is still untouched.
    QByteArray all;  // encoded first: a bad character leaves the old master
    all.reserve(records.size() * CompetitorRecord::Size);
    for (const CompetitorRecord& r : records) all += encodeRecord(r);
    replaceMaster(all);
}

// Shared by deleteCompetitor and replaceCompetitors. Its order is: write Mastert.dat, flush and
// close it, close the kept-open master, rename the temp over Master.dat, then reopen the master
// whatever the outcome.
void EventFolder::replaceMaster(const QByteArray& all) {
    RecordFile& master = folderFile(FolderFile::Master);
    requireWritable(fileName(FolderFile::Master));
    const QString masterPath = filePath(fileName(FolderFile::Master));
    const QString tempPath = filePath(kMasterTemp);
    // The new master is complete and on the disk before it takes the old
    // one's name in a single rename: a crash at any moment leaves either the
    // old master or the new one whole (a Mastert.dat left by a crash is
    // simply written anew next time).
    QFile::remove(tempPath);
    try {
        RecordFile temp(tempPath, CompetitorRecord::Size);
        temp.open();
        // An empty byte array writes nothing, so an empty record list leaves an empty Mastert.dat,
        // and the rename then gives an empty master.
        if (!all.isEmpty())
            temp.writeRange(1, all);
        temp.sync();
        temp.close();
    } catch (const StoreError&) {
        QFile::remove(tempPath);  // a half-written copy helps nobody
        throw;
    }
    // The master handle is released before the rename and reopened right after, so the kept-open
    // file always refers to whatever Master.dat now names, including after a failed rename.
    master.close();
    QString error;
    const bool replaced = platform::replaceFile(tempPath, masterPath, &error);
    master.open();  // the new master, or the old one still whole
    if (!replaced) {
        QFile::remove(tempPath);
        throw StoreError(QStringLiteral("%1: %2 で置き換えられません（%3）")
                             .arg(QDir::toNativeSeparators(masterPath), kMasterTemp, error));
    }
}

void EventFolder::insertCompetitorGap(int regNo) {
    RecordFile& master = folderFile(FolderFile::Master);
    const int count = master.recordCount();
    if (regNo < 1 || regNo > count)
        return;
    // Move the tail up one place, last record first, as one block.
    const QByteArray tail = master.readRange(regNo, count - regNo + 1);
    master.writeRange(regNo + 1, tail);
}

// --- classes --------------------------------------------------------------

ClassRecord EventFolder::loadClass(int classNo) const {
    checkRange(fileName(FolderFile::Classes), classNo, 10);
    return decodeRecord<ClassRecord>(folderFile(FolderFile::Classes).read(classNo));
}

void EventFolder::saveClass(int classNo, const ClassRecord& record) {
    checkRange(fileName(FolderFile::Classes), classNo, 10);
    folderFile(FolderFile::Classes).write(classNo, encodeRecord(record));
}

// Bib classes are per-call: zkurasu.dat is opened for this one read, and class numbers are limited
// to 1..10.
BibClassRecord EventFolder::loadBibClass(int classNo) const {
    checkRange(kBibClasses, classNo, 10);
    return readOnce<BibClassRecord>(kBibClasses, classNo);
}

void EventFolder::saveBibClass(int classNo, const BibClassRecord& record) {
    checkRange(kBibClasses, classNo, 10);
    writeOnce(kBibClasses, classNo, record);
}

// Writes all ten records in one writeRange at record 1. Everything is encoded before the write
// check, so a bad text or a read-only folder throws with nothing written.
void EventFolder::saveBibClasses(const std::array<BibClassRecord, 10>& records) {
    QByteArray all;
    for (const auto& r : records) all += encodeRecord(r);
    requireWritable(kBibClasses);
    RecordFile f(filePath(kBibClasses), BibClassRecord::Size);
    f.open();
    f.writeRange(1, all);
}

// --- place lists ----------------------------------------------------------

QStringList EventFolder::readPlaceNames(const QString& name, int maxRecords) const {
    // Caps the result at maxRecords. For example, a ken.dat of 50 records gives 47 names, and a
    // shorter file gives as many as it holds.
    RecordFile f(filePath(name), NameListRecord::Size);
    openOnce(f);
    const int n = std::min(maxRecords, f.recordCount());
    const QByteArray all = f.readRange(1, n);
    QStringList out;
    for (int i = 0; i < n; ++i) {
        out << decodeRecord<NameListRecord>(
                   QByteArrayView(all.constData() + i * NameListRecord::Size, NameListRecord::Size))
                   .placeName;
    }
    return out;
}

QStringList EventFolder::loadPrefectures() const {
    return readPlaceNames(kPrefectures, 47);
}
QStringList EventFolder::loadRegions() const {
    return readPlaceNames(kRegions, 60);
}

// Runs only on a writable open. Each missing list is built from the default table, written to
// name.new, flushed and renamed into place, while an existing list is never replaced. The
// prefecture list is supplied first; a failure on it throws before the regions list is tried.
void EventFolder::supplyPlaceLists() {
    auto supply = [this](const QString& name, const auto& names) {
        const QString p = filePath(name);
        if (QFileInfo::exists(p))
            return;  // never overwrite what came with the folder
        QByteArray all;
        for (const char16_t* n : names) {
            NameListRecord r;
            r.placeName = QString::fromUtf16(n);
            all += encodeRecord(r);
        }
        // Written beside and renamed, so a half-written list never appears.
        const QString temp = p + QStringLiteral(".new");
        QFile::remove(temp);
        QString error;
        try {
            RecordFile f(temp, NameListRecord::Size);
            f.open();
            f.writeRange(1, all);
            f.sync();
        } catch (const StoreError&) {
            QFile::remove(temp);  // a full disk leaves no half-written copy behind
            throw;
        }
        if (!platform::replaceFile(temp, p, &error)) {
            QFile::remove(temp);
            throw StoreError(
                QStringLiteral("%1: 作成できません（%2）").arg(QDir::toNativeSeparators(p), error));
        }
    };
    supply(kPrefectures, kDefaultPrefectures);
    supply(kRegions, kDefaultRegions);
}

// --- start slots ----------------------------------------------------------

StartSlotRecord EventFolder::loadStartSlot(int bib) const {
    // A bib below 1 returns a default StartSlotRecord without reading the start list.
    if (bib < 1)
        return {};
    return decodeRecord<StartSlotRecord>(folderFile(FolderFile::StartList).read(bib));
}

// The registration number is stored as the given text, not as a number; the bib must be in
// 1..MaxBib.
void EventFolder::saveStartSlot(int bib, const QString& regNoText) {
    checkRange(fileName(FolderFile::StartList), bib, MaxBib);
    StartSlotRecord r;
    r.regNo = regNoText;
    folderFile(FolderFile::StartList).write(bib, encodeRecord(r));
}

// --- second-run parameters --------------------------------------------------

CutParameters EventFolder::loadCutParameters(int classNo) const {
    checkRange(kCut, classNo, 10);
    return readOnce<CutParameters>(kCut, classNo);
}

// startLimit and reverseCount are narrowed to int16_t by static_cast, so values outside the 16-bit
// range do not keep their value.
void EventFolder::saveCutParameters(int classNo, int startLimit, int reverseCount) {
    checkRange(kCut, classNo, 10);
    CutParameters p;
    p.startLimit = static_cast<int16_t>(startLimit);
    p.reverseCount = static_cast<int16_t>(reverseCount);
    writeOnce(kCut, classNo, p);
}

// Katto2thtotal.dat holds a single record, so record 1 is always used and there is no class
// number.
CutParameters EventFolder::loadCutParametersTotal() const {
    return readOnce<CutParameters>(kCutTotal, 1);
}

void EventFolder::saveCutParametersTotal(int startLimit, int reverseCount) {
    CutParameters p;
    p.startLimit = static_cast<int16_t>(startLimit);
    p.reverseCount = static_cast<int16_t>(reverseCount);
    writeOnce(kCutTotal, 1, p);
}

// --- race records -----------------------------------------------------------

RaceRecord EventFolder::loadRace(int bib) const {
    // A bib below 1 returns the record decodeRecord builds from an empty byte array, without a
    // file read.
    if (bib < 1)
        return decodeRecord<RaceRecord>(QByteArray());
    return decodeRecord<RaceRecord>(folderFile(FolderFile::Race).read(bib));
}

void EventFolder::saveRace(int bib, const RaceRecord& record) {
    checkRange(fileName(FolderFile::Race), bib, MaxBib);
    folderFile(FolderFile::Race).write(bib, encodeRecord(record));
}

// Rewrites records 1..MaxBib in one write and flushes. The old bytes are read first so that
// everything outside the time and status fields is kept, and records past 999 are not part of the
// range written.
void EventFolder::clearTimeData() {
    RecordFile& f = folderFile(FolderFile::Race);
    // The gate fields are kept as they are: read them first.
    const QByteArray old = f.readRange(1, MaxBib);
    QByteArray all(old);
    for (int b = 0; b < MaxBib; ++b) {
        char* r = all.data() + b * RaceRecord::Size;
        using namespace places;
        // Both times blank.
        std::fill(r + raceRun1Time.offset, r + raceRun1Time.offset + raceRun1Time.width, ' ');
        std::fill(r + raceRun2Time.offset, r + raceRun2Time.offset + raceRun2Time.width, ' ');
        for (const FieldPlace status : {raceRun1Status, raceRun2Status}) {
            std::fill(r + status.offset, r + status.offset + status.width, ' ');
            // The status field is first filled with spaces and then given '0' in its first byte.
            // For a width of 2 the field ends up as "0 ".
            r[status.offset] = '0';  // status "0"
        }
        for (const FieldPlace gate : {raceRun1Gate, raceRun2Gate}) {
            for (int g = gate.offset; g < gate.offset + gate.width; ++g) {
                // Inside the gate fields, only zero bytes are changed to spaces; any other byte
                // stays as it was.
                if (r[g] == '\0')
                    r[g] = ' ';  // a gate never written reads blank
            }
        }
    }
    f.writeRange(1, all);
    f.sync();
}

// --- ranking lists ----------------------------------------------------------

namespace {
// Maps each RankList to the ranking file that holds it. The return after the switch covers a value
// outside the enum and yields Soppou.dat.
EventFolder::FolderFile rankFile(EventFolder::RankList list) {
    switch (list) {
        case EventFolder::RankList::ClassRanking:
            return EventFolder::FolderFile::ClassRanking;
        case EventFolder::RankList::Total:
            return EventFolder::FolderFile::TotalRanking;
        case EventFolder::RankList::Run1Class:
            return EventFolder::FolderFile::Run1Ranking;
    }
    return EventFolder::FolderFile::ClassRanking;
}
}  // namespace

RankEntryRecord EventFolder::loadRankEntry(RankList list, int n) const {
    return decodeRecord<RankEntryRecord>(folderFile(rankFile(list)).read(n));
}

void EventFolder::saveRankEntry(RankList list, int n, const RankEntryRecord& entry) {
    folderFile(rankFile(list)).write(n, encodeRecord(entry));
}

void EventFolder::saveRankEntries(RankList list, int first, const QList<RankEntryRecord>& entries) {
    if (entries.isEmpty())
        return;
    // Each entry is packed as two 16-bit values, the class and then the bib, four bytes apart. The
    // whole block goes out in one writeRange starting at record `first`. An empty list writes
    // nothing.
    QByteArray all(entries.size() * RankEntryRecord::Size, '\0');
    for (qsizetype i = 0; i < entries.size(); ++i) {
        writeInt16(all.data() + i * 4, entries[i].entryClass);
        writeInt16(all.data() + i * 4 + 2, entries[i].entryBib);
    }
    folderFile(rankFile(list)).writeRange(first, all);
}

// --- finish order -----------------------------------------------------------

namespace {
// Any run other than 2 selects the run-1 file. For example, run 0 or run 3 reads and writes
// tyakujyun1; conditionsFile below follows the same rule.
EventFolder::FolderFile finishFile(int run) {
    return run == 2 ? EventFolder::FolderFile::FinishOrder2 : EventFolder::FolderFile::FinishOrder1;
}
EventFolder::FolderFile conditionsFile(int run) {
    return run == 2 ? EventFolder::FolderFile::Conditions2 : EventFolder::FolderFile::Conditions1;
}
}  // namespace

FinishOrderRecord EventFolder::loadFinishOrder(int run, int n) const {
    return decodeRecord<FinishOrderRecord>(folderFile(finishFile(run)).read(n));
}

void EventFolder::saveFinishOrder(int run, int n, const FinishOrderRecord& record) {
    folderFile(finishFile(run)).write(n, encodeRecord(record));
}

// Reads all 999 records at once and stops at the first whose arrival-bib field, decoded as CP932,
// has a leading number of 0. Example: bibs in records 1–3 and 0 in record 4 give 3. If no record
// reads 0, the result is 999.
int EventFolder::countFinishers(int run) const {
    const QByteArray all = folderFile(finishFile(run)).readRange(1, MaxBib);
    for (int n = 0; n < MaxBib; ++n) {
        const QString bibText = cp932::decode(QByteArrayView(
            all.constData() + n * FinishOrderRecord::Size + places::finishOrderArrivalBib.offset,
            places::finishOrderArrivalBib.width));
        if (leadingNumber(bibText) == 0)
            return n;
    }
    return MaxBib;
}

void EventFolder::clearFinishOrder() {
    QByteArray all;
    all.reserve(MaxBib * 4);
    // Every one of the 999 records gets the four bytes "   0", three spaces and a zero. The same
    // block is written to both finish-order files, and each is flushed.
    for (int n = 0; n < MaxBib; ++n) all.append("   0", 4);
    for (int run : {1, 2}) {
        RecordFile& f = folderFile(finishFile(run));
        f.writeRange(1, all);
        f.sync();
    }
}

// --- class conditions --------------------------------------------------------

ClassConditionsRecord EventFolder::loadClassConditions(int run, int classNo) const {
    // Record k holds class k. The class number is not range-checked here, so its limits are the
    // ones RecordFile::read applies.
    return decodeRecord<ClassConditionsRecord>(folderFile(conditionsFile(run)).read(classNo));
}

void EventFolder::saveClassConditions(int run, int classNo, const ClassConditionsRecord& record) {
    folderFile(conditionsFile(run)).write(classNo, encodeRecord(record));
}

// --- settings files ------------------------------------------------------------

EventSettings EventFolder::loadEventSettings() const {
    // The one-record settings files all use record 1 through readOnce and writeOnce. They are
    // opened per call and need no open folder.
    return readOnce<EventSettings>(kSettings, 1);
}
void EventFolder::saveEventSettings(const EventSettings& s) {
    writeOnce(kSettings, 1, s);
}

int EventFolder::loadPointsOrScore() const {
    return readOnce<PointsOrScoreRecord>(kPointsOrScore, 1).pointsOrScore;
}

// The value is narrowed to int16_t before it is stored.
void EventFolder::savePointsOrScore(int value) {
    PointsOrScoreRecord r;
    r.pointsOrScore = static_cast<int16_t>(value);
    writeOnce(kPointsOrScore, 1, r);
}

std::array<int16_t, 5> EventFolder::loadScoreParameters() const {
    return readOnce<ScoreParametersRecord>(kScore, 1).scoreParameters;
}

void EventFolder::saveScoreParameters(const std::array<int16_t, 5>& values) {
    ScoreParametersRecord r;
    r.scoreParameters = values;
    writeOnce(kScore, 1, r);
}

CourseRecord EventFolder::loadCourse() const {
    return readOnce<CourseRecord>(kCourse, 1);
}
void EventFolder::saveCourse(const CourseRecord& r) {
    writeOnce(kCourse, 1, r);
}
WeatherRecord EventFolder::loadWeather() const {
    return readOnce<WeatherRecord>(kWeather, 1);
}
void EventFolder::saveWeather(const WeatherRecord& r) {
    writeOnce(kWeather, 1, r);
}
OfficialsRecord EventFolder::loadOfficials() const {
    return readOnce<OfficialsRecord>(kOfficials, 1);
}
void EventFolder::saveOfficials(const OfficialsRecord& r) {
    writeOnce(kOfficials, 1, r);
}

// --- forerunner and setter name lists -------------------------------------------

QStringList EventFolder::loadNameList(const QString& name) const {
    // Returns every record the file holds, with no cap, unlike readPlaceNames.
    RecordFile f(filePath(name), PersonNameRecord::Size);
    openOnce(f);
    const int n = f.recordCount();
    const QByteArray all = f.readRange(1, n);
    QStringList out;
    for (int i = 0; i < n; ++i) {
        out << decodeRecord<PersonNameRecord>(
                   QByteArrayView(all.constData() + i * PersonNameRecord::Size,
                                  PersonNameRecord::Size))
                   .personName;
    }
    return out;
}

void EventFolder::saveNameList(const QString& name, const QStringList& entries) {
    // Encode everything first so that a bad character leaves the old list.
    QList<QByteArray> encoded;
    for (const QString& e : entries) {
        PersonNameRecord r;
        r.personName = e;
        // A blank or whitespace-only entry becomes an empty array and is skipped below. For
        // example, ["A", "", "B"] writes records 1 and 3 only, and record 3 still keeps its
        // number.
        encoded << (e.trimmed().isEmpty() ? QByteArray() : encodeRecord(r));
    }
    requireWritable(name);
    const QString p = filePath(name);
    const QString temp = p + QStringLiteral(".new");
    // The list is rebuilt in name.new, flushed and renamed over the old file. A failed write or
    // rename removes the side file and leaves the old list in place.
    QFile::remove(temp);
    try {
        RecordFile f(temp, PersonNameRecord::Size);
        f.open();
        for (qsizetype i = 0; i < encoded.size(); ++i) {
            if (!encoded[i].isEmpty())
                f.write(static_cast<int>(i + 1), encoded[i]);
        }
        f.sync();
    } catch (const StoreError&) {
        QFile::remove(temp);
        throw;
    }
    QString error;
    if (!platform::replaceFile(temp, p, &error)) {
        QFile::remove(temp);
        throw StoreError(
            QStringLiteral("%1: 書き込めません（%2）").arg(QDir::toNativeSeparators(p), error));
    }
}

// --- forudaname.dat -------------------------------------------------------------

QString loadLastFolder(const QString& workingFolder) {
    // All StoreErrors from opening or reading are caught, so a missing or unreadable
    // forudaname.dat gives an empty string instead of a throw.
    try {
        // Read only: a working folder that cannot be written (or a file
        // that is not there) must not stop the folder screen.
        RecordFile f(QDir(workingFolder).filePath(QStringLiteral("forudaname.dat")),
                     FolderRecord::Size);
        f.openReadOnly();
        const QByteArray bytes = f.read(1);
        // A record filled to its last byte may hold a longer path cut short,
        // which would name another folder (its parent, say): not offered.
        if (bytes.at(FolderRecord::Size - 1) != ' ' && bytes.at(FolderRecord::Size - 1) != '\0')
            return {};
        QString path = decodeRecord<FolderRecord>(bytes).folderPath;
        while (path.endsWith(u' ')) path.chop(1);  // the blank padding only
        return path;
    } catch (const StoreError&) {
        return {};  // the folder screen simply opens on the working folder
    }
}

void saveLastFolder(const QString& workingFolder, const QString& folderPath) {
    FolderRecord r;
    r.folderPath = folderPath;
    // The path is encoded through the record before the length check. The check then uses the raw
    // CP932 length, so a path one byte longer than FolderRecord::Size is refused and nothing is
    // written.
    const QByteArray bytes = encodeRecord(r);
    // A path that does not fit would be remembered cut short, as another
    // folder: refused instead.
    if (cp932::encode(folderPath).size() > FolderRecord::Size) {
        throw StoreError(QStringLiteral("%1: %2 バイトを超えるパスは記録できません")
                             .arg(QDir::toNativeSeparators(folderPath))
                             .arg(FolderRecord::Size));
    }
    RecordFile f(QDir(workingFolder).filePath(QStringLiteral("forudaname.dat")),
                 FolderRecord::Size);
    // Opened for writing, so forudaname.dat is overwritten in place at record 1 and not through a
    // side file.
    f.open();
    f.write(1, bytes);
}

}  // namespace ginrei::store
