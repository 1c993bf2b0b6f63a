#pragma once

#include "EventRecords.h"
#include "TempFolder.h"
#include "core/Session.h"
#include "core/reports/ReportState.h"
#include "core/store/SessionStore.h"
#include "print/RecordingPage.h"
#include "UnlockedFolder.h"

#include <gtest/gtest.h>

namespace ginrei::test {

// An open event folder with the settings a report reads, in the session as
// the menus leave it: a one-run giant slalom for men without classes, body
// font ＭＳ 明朝 10 point, prefecture column on.
class ReportFixture : public testing::Test {
protected:
    void SetUp() override {
        test::openEventFolder(session, folder.path());
        session.settings.eventName = QStringLiteral("第５回ぎんれいカップ");
        session.settings.venue = QStringLiteral("銀嶺スキー場");
        session.settings.eventDate = QStringLiteral("2027/01/10");
        session.settings.disciplineOption = 3;
        session.settings.sexOption = 0;
        session.eventRuns = EventRuns::One;
        session.prefectureMode = PrefectureColumn::Prefecture;
        session.activeClassMode = ClassOption::None;
        session.menuMode = Phase::PreRaceOneRun;
        state.font = {QStringLiteral("ＭＳ 明朝"), 10};
    }
    void TearDown() override { store::closeEventFolder(session); }

    // Competitors with bibs 1..n (registration number = bib), all in
    // class `classNo`.
    void enterField(int n, const QString& classNo = QStringLiteral("1")) {
        for (int bib = 1; bib <= n; ++bib) enterCompetitor(session.folder, bib, classNo);
        store::countCompetitors(session);
    }
    // Classes in use with the given names (class k is names[k-1]).
    void useClasses(const QStringList& names) {
        session.activeClassMode = ClassOption::Normal;
        session.settings.classOption = 1;
        session.classes.classCount = static_cast<int>(names.size());
        for (int k = 1; k <= names.size(); ++k) session.classes.classNames[k] = names[k - 1];
    }

    // The texts of a page at one row (top y), as (x, text) pairs.
    static QList<QPair<int, QString>> row(const print::RecordingPage& page, int p, int y) {
        QList<QPair<int, QString>> out;
        for (const print::PageOp& op : page.textsAt(p, y)) out << qMakePair(op.x, op.text);
        return out;
    }
    static int count(const print::RecordingPage& page, print::PageOp::Kind kind) {
        int n = 0;
        for (const print::PageOp& op : page.ops()) n += op.kind == kind;
        return n;
    }

    TempFolder folder;
    Session session;
    reports::ReportState state;
    print::RecordingPage page;
};

}  // namespace ginrei::test
