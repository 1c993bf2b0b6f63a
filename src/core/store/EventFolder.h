#pragma once

#include "core/store/CompetitorRecords.h"
#include "core/store/RaceRecords.h"
#include "core/store/RecordFile.h"
#include "core/store/SettingsRecords.h"
#include "core/store/ShellRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <vector>

namespace ginrei::store {

class DeferredFlush;
class WriteAccess;

// The files of the event folder. The twelve folder files are opened when a
// folder is chosen and stay open until it is left; every other file is
// opened for one load or save and closed at once. All operations throw
// StoreError on a failure, naming the file.
class EventFolder {
public:
    static constexpr int MaxBib = 999;

    // The twelve folder files, in their opening order.
    enum class FolderFile {
        Master,        // Master.dat
        Classes,       // kurasu.dat
        StartList,     // Startlist.dat
        Race,          // Racefile.dat
        ClassRanking,  // Soppou.dat
        TotalRanking,  // total.dat
        Run1Ranking,   // buwake1jyuni.dat
        Progress,      // sintyoku.dat
        FinishOrder1,  // tyakujyun1
        FinishOrder2,  // tyakujyun2
        Conditions1,   // jikan
        Conditions2,   // jikan2
    };
    static constexpr int FolderFileCount = 12;
    static QString fileName(FolderFile f);
    static int recordLength(FolderFile f);

    EventFolder() = default;
    explicit EventFolder(QString folderPath);

    const QString& path() const { return path_; }
    QString filePath(const QString& name) const;

    // openFolderFiles / closeFolderFiles. Opening for writing needs the
    // folder's WriteAccess (its lock); it creates missing files and also
    // supplies ken.dat and tiiki.dat when they are missing (never
    // overwriting them). Throws StoreError when `access` is for another
    // folder.
    void openFolderFiles(const WriteAccess& access);
    // Opens the folder files for reading only: nothing is created, a
    // missing file reads as empty, and every save throws StoreError.
    void openFolderFilesReadOnly();
    void closeFolderFiles();
    bool isOpen() const { return open_; }
    bool isWritable() const { return open_ && writable_; }

    // Direct access to a folder file, for readers that take many records
    // in one read (the ranking).
    RecordFile& file(FolderFile f);
    // Records first..first+count-1 of a folder file in one read, and the
    // whole records it holds, for readers that do not write.
    QByteArray readRecords(FolderFile f, int first, int count) const;
    int recordCount(FolderFile f) const;

    // sintyoku.dat record 1.
    ProgressRecord loadProgress() const;
    void saveProgress(const ProgressRecord& progress);

    // Master.dat.
    CompetitorRecord loadCompetitor(int regNo) const;
    void saveCompetitor(int regNo, const CompetitorRecord& record);
    int countCompetitors() const;  // whole records in Master.dat (reopened first)
    // Removes record regNo: later records move down one number and the
    // last physical record disappears. The new master is written to
    // Mastert.dat, flushed, and renamed over Master.dat, so a crash leaves
    // either the old or the new master whole. A master of one record (or
    // none) is left as it is.
    void deleteCompetitor(int regNo);
    // Replaces the whole master with `records` (record 1 first) the same
    // crash-safe way: written beside, flushed, renamed over Master.dat.
    void replaceCompetitors(const QList<CompetitorRecord>& records);
    // Moves records regNo..count one number up, leaving record regNo as it
    // was for the caller to overwrite.
    void insertCompetitorGap(int regNo);

    // kurasu.dat and zkurasu.dat.
    ClassRecord loadClass(int classNo) const;
    void saveClass(int classNo, const ClassRecord& record);
    BibClassRecord loadBibClass(int classNo) const;
    void saveBibClass(int classNo, const BibClassRecord& record);
    void saveBibClasses(const std::array<BibClassRecord, 10>& records);

    // ken.dat (records 1 to 47) and tiiki.dat (records 1 to 60), as stored
    // (untrimmed).
    QStringList loadPrefectures() const;
    QStringList loadRegions() const;

    // Startlist.dat.
    StartSlotRecord loadStartSlot(int bib) const;
    void saveStartSlot(int bib, const QString& regNoText);

    // Katto2th.dat (per class) and Katto2thtotal.dat (record 1).
    CutParameters loadCutParameters(int classNo) const;
    void saveCutParameters(int classNo, int startLimit, int reverseCount);
    CutParameters loadCutParametersTotal() const;
    void saveCutParametersTotal(int startLimit, int reverseCount);

    // Racefile.dat.
    RaceRecord loadRace(int bib) const;
    void saveRace(int bib, const RaceRecord& record);
    // Both times blank and both statuses "0" for bibs 1 to 999; gates and
    // records past 999 are left alone.
    void clearTimeData();

    // Soppou.dat, total.dat, buwake1jyuni.dat.
    enum class RankList { ClassRanking, Total, Run1Class };
    RankEntryRecord loadRankEntry(RankList list, int n) const;
    void saveRankEntry(RankList list, int n, const RankEntryRecord& entry);
    // Writes entries as records first, first+1, ... in one write.
    void saveRankEntries(RankList list, int first, const QList<RankEntryRecord>& entries);

    // tyakujyun1 / tyakujyun2 (run 1 or 2).
    FinishOrderRecord loadFinishOrder(int run, int n) const;
    void saveFinishOrder(int run, int n, const FinishOrderRecord& record);
    // Records read before the first whose bib reads 0 (at most 999).
    int countFinishers(int run) const;
    void clearFinishOrder();

    // jikan / jikan2 (run 1 or 2), record k = class k.
    ClassConditionsRecord loadClassConditions(int run, int classNo) const;
    void saveClassConditions(int run, int classNo, const ClassConditionsRecord& record);

    // The one-record settings files.
    EventSettings loadEventSettings() const;
    void saveEventSettings(const EventSettings& settings);
    int loadPointsOrScore() const;
    void savePointsOrScore(int value);
    std::array<int16_t, 5> loadScoreParameters() const;
    void saveScoreParameters(const std::array<int16_t, 5>& values);
    CourseRecord loadCourse() const;
    void saveCourse(const CourseRecord& record);
    WeatherRecord loadWeather() const;
    void saveWeather(const WeatherRecord& record);
    OfficialsRecord loadOfficials() const;
    void saveOfficials(const OfficialsRecord& record);

    // zensou.dat / setta.dat: all entries, in record order, untrimmed.
    QStringList loadNameList(const QString& fileName) const;
    // Deletes and rewrites the list; a blank entry is not written, so it
    // leaves a zero-filled record when a later entry follows.
    void saveNameList(const QString& fileName, const QStringList& entries);

    // Flushes a folder file to the disk (stored times, finish order).
    void sync(FolderFile f);
    // Flushes folder files and other files of the event (the timing
    // journal) to the disk at the same time, one flush per thread: a frame
    // waits about as long as for one flush instead of one after the other.
    // Sent to the DeferredFlush as one job when there is one. Throws
    // StoreError naming each file that could not be flushed.
    void syncTogether(std::initializer_list<FolderFile> files, const QStringList& otherPaths = {});
    // Where sync() sends its flushes: null (the default) flushes before
    // sync returns; a DeferredFlush flushes on a thread of its own, and its
    // owner waits for the end where a flush must have ended (the timing
    // screen, before the timer is polled again).
    void setDeferredFlush(DeferredFlush* flush) { deferredFlush_ = flush; }
    DeferredFlush* deferredFlush() const { return deferredFlush_; }

private:
    RecordFile& folderFile(FolderFile f) const;
    void replaceMaster(const QByteArray& allRecords);
    template <class R>
    R readOnce(const QString& name, int recordNo) const;
    template <class R>
    void writeOnce(const QString& name, int recordNo, const R& record);
    QStringList readPlaceNames(const QString& name, int maxRecords) const;
    void supplyPlaceLists();
    void openFiles(bool writable);
    // Opens a file of the folder that is not kept open: for writing (and
    // created when missing) in a writable folder, else read-only.
    void openOnce(RecordFile& f) const;
    void requireWritable(const QString& name) const;

    QString path_;
    bool open_ = false;
    bool writable_ = false;
    // Indexed by FolderFile while open. A read moves a file's position
    // only, never what the folder holds: the loads are const.
    mutable std::vector<RecordFile> files_;
    DeferredFlush* deferredFlush_ = nullptr;
};

// forudaname.dat in the working folder: the last data folder chosen.
QString loadLastFolder(const QString& workingFolder);
void saveLastFolder(const QString& workingFolder, const QString& folderPath);

}  // namespace ginrei::store
