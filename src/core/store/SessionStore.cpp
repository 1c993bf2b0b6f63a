/*
 * Free functions that keep the Session's cached values in step with its EventFolder: each one
 * loads or saves a single piece (progress flags, competitor count, score settings) through
 * session.folder and copies the result into the matching session field. Both ways of opening a
 * folder build a new EventFolder, open its files and hand it to chooseOpened. chooseOpened closes
 * the previous folder's files and then replaces it. Inserting or deleting a competitor changes the
 * folder and competitorCount together. buildClassTable recounts first and then fills
 * session.classes from the class names and one read of the master records.
 */
#include "core/store/SessionStore.h"
#include "core/store/FieldPlaces.h"

#include <QDir>
#include <QFileInfo>

namespace ginrei::store {

namespace {

// Makes the opened `folder` the session's data folder.
void chooseOpened(Session& session, EventFolder& folder) {
    // The previous folder's files are closed before the assignment replaces it with the newly
    // opened one.
    session.folder.closeFolderFiles();
    session.folder = std::move(folder);
    // Taken from the folder after the move, so the shown path is the stored one, written with the
    // platform's separators.
    session.DataFolderPath = QDir::toNativeSeparators(session.folder.path());
}

}  // namespace

// The folder is held as an absolute path (as a lock holds it): the open
// files are checked against their names, which must not depend on the
// working folder of the moment.
void openEventFolder(Session& session, const WriteAccess& access) {
    EventFolder folder(access.folder());
    // If opening throws StoreError, chooseOpened is never reached and the session keeps its
    // previous folder, still open.
    folder.openFolderFiles(access);
    chooseOpened(session, folder);
}

void openEventFolderReadOnly(Session& session, const QString& folderPath) {
    // A relative path is resolved against the current working folder, and cleanPath removes "."
    // and ".." parts: "data/../ev1" opened from /home/u becomes /home/u/ev1.
    EventFolder folder(QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath()));
    folder.openFolderFilesReadOnly();
    chooseOpened(session, folder);
}

void closeEventFolder(Session& session) {
    session.folder.closeFolderFiles();
}

void loadProgress(Session& session) {
    session.progress = session.folder.loadProgress();
}
void saveProgress(Session& session) {
    session.folder.saveProgress(session.progress);
}

void countCompetitors(Session& session) {
    session.competitorCount = session.folder.countCompetitors();
}

void clearCompetitor(CompetitorRecord& c) {
    // Saved because the reset on the next line would blank it.
    const QString spare = c.spareText;
    // The record is reset first; the two loops then set the blank and "0" values explicitly,
    // whatever the defaults of CompetitorRecord are.
    c = CompetitorRecord{};
    for (QString* f : {&c.spareNo, &c.sajCode, &c.nameEnglish, &c.nameKana, &c.nameKanji,
                       &c.prefecture, &c.region, &c.affiliation, &c.affiliationKana, &c.classNo,
                       &c.countryEnglish, &c.countryJapanese, &c.birthDate}) {
        *f = QString();
    }
    for (QString* f : {&c.fisPointsDH, &c.fisPointsSL, &c.fisPointsGS, &c.fisPointsSG,
                       &c.sajPointsDH, &c.sajPointsSL, &c.sajPointsGS, &c.sajPointsSG, &c.entryDH,
                       &c.entrySL, &c.entryGS, &c.entrySG}) {
        *f = QStringLiteral("0");
    }
    c.spareText = spare;
}

void deleteCompetitor(Session& session, int regNo) {
    session.folder.deleteCompetitor(regNo);
    // Recounted from the folder rather than decremented, because a sole competitor is kept, so a
    // delete does not always lower the count.
    session.competitorCount = session.folder.countCompetitors();
}

CompetitorRecord insertCompetitor(Session& session, int regNo) {
    // The record now at regNo is read before the gap is made, so the record given back is that
    // one, cleared, with its spareText kept.
    CompetitorRecord cleared = session.folder.loadCompetitor(regNo);
    session.folder.insertCompetitorGap(regNo);
    ++session.competitorCount;
    clearCompetitor(cleared);
    return cleared;
}

void loadScoreSettings(Session& session) {
    session.pointsOrScore = pointsOrScoreFromStored(session.folder.loadPointsOrScore());
    const std::array<int16_t, 5> p = session.folder.loadScoreParameters();
    for (int i = 0; i < 5; ++i) session.scoreParameters[i] = p[i];
}

void buildClassTable(Session& session) {
    countCompetitors(session);
    ClassTable& t = session.classes;
    if (classOptionOf(session.settings) != ClassOption::None) {
        session.activeClassMode = ClassOption::ByBib;
        int n = 0;
        // At most ten classes, numbered 1 to 10. The first blank name ends the list: with names
        // "A", "B", "", "D" the table holds two classes.
        for (int k = 1; k <= 10; ++k) {
            const QString name = session.folder.loadClass(k).className;
            if (name.trimmed().isEmpty())
                break;
            t.classNames[k] = name.left(20).trimmed();
            n = k;
        }
        t.classCount = n;
        // The "一括" entry follows the last class: index 3 when n is 2, index 1 when there are no
        // classes.
        t.classNames[n + 1] = QStringLiteral("一括");
        for (int l = 1; l <= n; ++l) t.classEntrants[l] = 0;
        if (n > 0 && session.competitorCount > 0) {
            // All master records are read in one range and sliced below, rather than one read per
            // competitor.
            const QByteArray all = session.folder.file(EventFolder::FolderFile::Master)
                                       .readRange(1, session.competitorCount);
            for (int i = 0; i < session.competitorCount; ++i) {
                const QString classNo = cp932::decode(QByteArrayView(
                    all.constData() + i * CompetitorRecord::Size + places::competitorClassNo.offset,
                    places::competitorClassNo.width));
                // A class number counts only when its leading number equals a class index 1..n
                // exactly. "3" adds to class 3, while "0", "11" or a non-number adds to none.
                const double l = leadingNumber(classNo);
                for (int k = 1; k <= n; ++k) {
                    if (l == k)
                        ++t.classEntrants[k];
                }
            }
        }
    } else {
        // Without classes the whole field is class 1; no class name is set here.
        t.classCount = 1;
        t.classEntrants[1] = session.competitorCount;
    }
}

}  // namespace ginrei::store
