#pragma once

#include "EventRecords.h"
#include "TempFolder.h"
#include "core/store/EventFolder.h"
#include "core/timing/Journal.h"
#include "core/timing/TimingEngine.h"

#include <QByteArray>
#include <QString>

namespace ginrei::test {

// Event settings and class names written the way the settings screens
// store them.
inline void writeEvent(store::EventFolder& folder, bool twoRuns, const QStringList& classes) {
    store::EventSettings s;
    s.eventName = QStringLiteral("第５回ぎんれいカップ");
    s.venue = QStringLiteral("銀嶺スキー場");
    s.eventDate = QStringLiteral("2026/12/13");
    s.runsOption = twoRuns ? 1 : 0;
    s.classOption = classes.isEmpty() ? 0 : 1;
    folder.saveEventSettings(s);
    for (int k = 1; k <= classes.size(); ++k) {
        store::ClassRecord c;
        c.className = classes[k - 1];
        folder.saveClass(k, c);
    }
}

inline void writeFinishOrder(store::EventFolder& folder, int run, const QList<int>& bibs) {
    for (int n = 1; n <= bibs.size(); ++n) {
        store::FinishOrderRecord r;
        r.arrivalBib = QString::number(bibs[n - 1]);
        r.announced = QStringLiteral("0");
        folder.saveFinishOrder(run, n, r);
    }
}

// Start frames of `run` for `bibs`, in the timing journal of today as the
// timing step writes them.
inline void journalStarts(const QString& folderPath, int run, const QList<int>& bibs) {
    timing::Journal journal(folderPath);
    for (const int bib : bibs) {
        timing::DecodedFrame start;
        start.channel = u'S';
        start.bib = bib;
        journal.appendFrame(QDateTime::currentDateTime(), run == 2 ? Phase::Run2 : Phase::Run1, bib,
                            timing::journalledFrameBytes(start));
    }
    journal.sync();
}

// A one-run race of two classes as the timing step leaves it:
//   男子: 1 in 1:02.34, 2 and 8 in 59.87 (a tie), 3 DF, 6 still to come,
//         7 DS;  女子: 4 in 1:05.00, 5 DQ.
// Finish order 2, 1, 8, 4.
inline void writeOneRunRace(store::EventFolder& folder) {
    writeEvent(folder, false, {QStringLiteral("男子"), QStringLiteral("女子")});
    const QString club = QStringLiteral("銀嶺ＳＣ");
    enterCompetitor(folder, 1, QStringLiteral("1"), QStringLiteral("山田太郎"), club);
    enterCompetitor(folder, 2, QStringLiteral("1"), QStringLiteral("佐藤<b>次郎"), club);
    enterCompetitor(folder, 3, QStringLiteral("1"));
    enterCompetitor(folder, 4, QStringLiteral("2"), QStringLiteral("鈴木花子"), club);
    enterCompetitor(folder, 5, QStringLiteral("2"));
    enterCompetitor(folder, 6, QStringLiteral("1"));
    enterCompetitor(folder, 7, QStringLiteral("1"));
    enterCompetitor(folder, 8, QStringLiteral("1"));
    saveRace(folder, 1, "102.34 ", 0);
    saveRace(folder, 2, "059.87 ", 0);
    saveRace(folder, 3, "", 2);
    saveRace(folder, 4, "105.00 ", 0);
    saveRace(folder, 5, "", 3, "", 0, "12");
    saveRace(folder, 7, "", 1);
    saveRace(folder, 8, "059.87 ", 0);
    writeFinishOrder(folder, 1, {2, 1, 8, 4});
}

}  // namespace ginrei::test
