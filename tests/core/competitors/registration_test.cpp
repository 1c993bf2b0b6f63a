/*
 * Tests the competitor registration screen's logic without its widgets. formFromRecord and
 * applyForm convert between a stored record and the form's numbered boxes, showing zero-valued
 * fields empty and writing empty numeric boxes back as "0". saveCompetitorForm,
 * insertCompetitorBefore and assignClassesByRange write to an open event folder through a Session,
 * and each test checks the record count that the session keeps. checkJump and navigationState
 * decide which registration number may be shown and which buttons are enabled.
 */
#include "core/competitors/Registration.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "FailOnMessage.h"
#include "TempFolder.h"
#include "UnlockedFolder.h"

#include <gtest/gtest.h>

using namespace ginrei;
using competitors::CompetitorForm;
using competitors::RegistrationMode;

namespace {

struct OpenFolder {
    test::TempFolder dir;
    Session session;
    OpenFolder() { ginrei::test::openEventFolder(session, dir.path()); }
    // Counts first so the new record lands at competitorCount + 1, then counts again so the
    // session sees it.
    void addCompetitor(const QString& name) {
        store::countCompetitors(session);
        store::CompetitorRecord c;
        store::clearCompetitor(c);
        c.nameKanji = name;
        session.folder.saveCompetitor(session.competitorCount + 1, c);
        store::countCompetitors(session);
    }
};

}  // namespace

// Only text that trims to zeros, optionally with a single all-zero decimal part, counts as zero.
// "05", "0.5", "0.0.0", "0a" and empty text do not.
TEST(RegistrationForm, ZeroTextIsOnlyAZeroValue) {
    const struct {
        const char* text;
        bool zero;
    } cases[] = {
        {"0", true},   {"00", true},      {"0.00", true},   {" 0 ", true},
        {"", false},   {"051231", false}, {"0.5", false},   {"05", false},
        {"10", false}, {"0a", false},     {"0.0.0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(competitors::isZeroText(QString::fromUtf8(c.text)), c.zero) << c.text;
    }
}

TEST(RegistrationForm, ShowsZeroEmptyButKeepsValuesThatBeginWithZero) {
    store::CompetitorRecord r;
    r.affiliationKana = QStringLiteral("0");  // boxes 0 and 3 show a zero
    r.sajCode = QStringLiteral("0     ");
    r.birthDate = QStringLiteral("051231");
    r.fisPointsDH = QStringLiteral("0      ");
    r.sajPointsSL = QStringLiteral("0.5");
    r.classNo = QStringLiteral("0 ");
    r.nameKanji = QStringLiteral("山田太郎            ");
    r.entrySL = QStringLiteral("1");
    r.entryDH = QStringLiteral("0");

    // Zero values ("0 " in the class number, "0" in the DH FIS points) show as empty boxes, while
    // "051231" and "0.5" keep their text. The name box drops the record's padding.
    const CompetitorForm form = competitors::formFromRecord(r);
    EXPECT_EQ(form.boxes[0], QStringLiteral("0"));
    EXPECT_EQ(form.boxes[3], QStringLiteral("0"));
    EXPECT_EQ(form.boxes[8], QStringLiteral("051231"));
    EXPECT_EQ(form.boxes[13], QString());
    EXPECT_EQ(form.boxes[18], QStringLiteral("0.5"));
    EXPECT_EQ(form.boxes[12], QString());
    EXPECT_EQ(form.boxes[6], QStringLiteral("山田太郎"));
    EXPECT_FALSE(form.entries[0]);
    EXPECT_TRUE(form.entries[1]);

    // Saving the shown form back keeps every value.
    store::CompetitorRecord back = r;
    back.spareText = QStringLiteral("kept");
    // Empty boxes 12 and 13 are written back as "0", so the round trip keeps each value.
    // spareText, which no box shows, keeps "kept"; spareNo comes out as "0".
    competitors::applyForm(form, back);
    EXPECT_EQ(back.birthDate, QStringLiteral("051231"));
    EXPECT_EQ(back.sajPointsSL, QStringLiteral("0.5"));
    EXPECT_EQ(back.fisPointsDH, QStringLiteral("0"));
    EXPECT_EQ(back.classNo, QStringLiteral("0"));
    EXPECT_EQ(back.spareNo, QStringLiteral("0"));
    EXPECT_EQ(back.spareText, QStringLiteral("kept"));
    EXPECT_EQ(back.entrySL, QStringLiteral("1"));
    EXPECT_EQ(back.entryGS, QStringLiteral("0"));
}

TEST(RegistrationForm, NumericBoxesStoreTheirNumber) {
    CompetitorForm form;
    form.boxes[6] = QStringLiteral("x");
    form.boxes[12] = QStringLiteral("3");
    form.boxes[13] = QStringLiteral("12.5pts");
    form.boxes[17] = QStringLiteral("abc");
    store::CompetitorRecord r;
    // A numeric box stores its leading number, so "12.5pts" becomes 12.5. A box with no number,
    // whether empty or "abc", stores "0".
    competitors::applyForm(form, r);
    EXPECT_EQ(r.classNo, QStringLiteral("3"));
    EXPECT_EQ(r.fisPointsDH, QStringLiteral("12.5"));
    EXPECT_EQ(r.sajPointsDH, QStringLiteral("0"));
    EXPECT_EQ(r.sajPointsSG, QStringLiteral("0"));
}

TEST(RegistrationSave, RegistrationModeNeverOverwritesAnExistingCompetitor) {
    OpenFolder f;
    f.addCompetitor(QStringLiteral("一郎"));
    f.addCompetitor(QStringLiteral("二郎"));
    int regNo = 1;  // as if the screen still showed competitor 1
    CompetitorForm form;
    form.boxes[6] = QStringLiteral("三郎");
    // Registration mode appends at competitorCount + 1 whatever regNo holds. Afterwards regNo
    // moves past the new record, here to 4.
    ASSERT_EQ(
        competitors::saveCompetitorForm(f.session, RegistrationMode::Registration, form, regNo),
        competitors::SaveOutcome::Saved);
    EXPECT_EQ(f.session.folder.loadCompetitor(1).nameKanji.trimmed(), QStringLiteral("一郎"));
    EXPECT_EQ(f.session.folder.loadCompetitor(3).nameKanji.trimmed(), QStringLiteral("三郎"));
    EXPECT_EQ(f.session.competitorCount, 3);
    EXPECT_EQ(regNo, 4);
}

TEST(RegistrationSave, ChangeModeOnAnEmptyMasterCountsTheNewRecord) {
    OpenFolder f;
    int regNo = 1;
    CompetitorForm form;
    form.boxes[6] = QStringLiteral("一郎");
    // Change mode writes at regNo 1, and the count rises from 0 to 1.
    competitors::saveCompetitorForm(f.session, RegistrationMode::Change, form, regNo);
    EXPECT_EQ(f.session.competitorCount, 1);
    EXPECT_EQ(regNo, 1);
}

TEST(RegistrationSave, BlankNameIsMissingAndWritesNothing) {
    OpenFolder f;
    int regNo = 1;
    CompetitorForm form;
    // A name made only of an ASCII space and a full-width space counts as blank, so nothing is
    // saved.
    form.boxes[6] = QStringLiteral(" 　 ");
    EXPECT_EQ(
        competitors::saveCompetitorForm(f.session, RegistrationMode::Registration, form, regNo),
        competitors::SaveOutcome::NameMissing);
    EXPECT_EQ(f.session.folder.countCompetitors(), 0);
}

TEST(RegistrationSave, UnencodableCharacterWritesNothing) {
    OpenFolder f;
    f.addCompetitor(QStringLiteral("一郎"));
    const QByteArray before = f.dir.read(QStringLiteral("Master.dat"));
    int regNo = 1;
    CompetitorForm form;
    form.boxes[6] = QStringLiteral("😀");
    // The throw comes before anything reaches Master.dat, so its bytes stay identical.
    EXPECT_THROW(competitors::saveCompetitorForm(f.session, RegistrationMode::Change, form, regNo),
                 store::EncodingError);
    EXPECT_EQ(f.dir.read(QStringLiteral("Master.dat")), before);
}

TEST(RegistrationJump, AcceptsOnlyRegisteredNumbers) {
    const struct {
        const char* typed;
        int count;
        bool accepted;
        int regNo;
    } cases[] = {
        {"1", 5, true, 1},    {"3", 5, true, 3},   {"5", 5, true, 5},    {"0", 5, false, 0},
        {"6", 5, false, 0},   {"", 5, false, 0},   {"abc", 5, false, 0}, {"1", 0, false, 0},
        {"2.5", 5, false, 0}, {"-1", 5, false, 0},
    };
    // Only whole numbers from 1 to count are accepted, so every number is refused when count is 0.
    // regNo is checked only for accepted input.
    for (const auto& c : cases) {
        const auto r = competitors::checkJump(QString::fromUtf8(c.typed), c.count);
        EXPECT_EQ(r.accepted, c.accepted) << c.typed << " of " << c.count;
        if (c.accepted) {
            EXPECT_EQ(r.regNo, c.regNo) << c.typed;
        }
    }
}

TEST(RegistrationNavigation, ButtonsFollowModeAndPosition) {
    using competitors::navigationState;
    // In Registration mode, all four buttons are off.
    const auto reg = navigationState(RegistrationMode::Registration, 6, 5);
    EXPECT_FALSE(reg.previous || reg.next || reg.remove || reg.insert);

    const struct {
        int regNo, count;
        bool previous, next, insert;
    } cases[] = {
        {1, 5, false, true, true},
        {3, 5, true, true, true},
        {5, 5, true, false, false},
        {1, 1, false, false, false},
    };
    for (const auto& c : cases) {
        // In Change mode, previous needs regNo > 1, next and insert need regNo < count, and remove
        // is always on.
        const auto s = navigationState(RegistrationMode::Change, c.regNo, c.count);
        EXPECT_EQ(s.previous, c.previous) << c.regNo << "/" << c.count;
        EXPECT_EQ(s.next, c.next) << c.regNo << "/" << c.count;
        EXPECT_EQ(s.insert, c.insert) << c.regNo << "/" << c.count;
        EXPECT_TRUE(s.remove);
    }
}

TEST(RegistrationInsert, LeavesAnEmptySlotNotASecondCopy) {
    OpenFolder f;
    for (const char* n : {"一郎", "二郎", "三郎"}) f.addCompetitor(QString::fromUtf8(n));
    int regNo = 2;
    // Records 2 and 3 move up one, and slot 2 becomes an empty slot whose GS points read "0"
    // rather than a copy of 二郎.
    competitors::insertCompetitorBefore(f.session, regNo);
    EXPECT_EQ(f.session.competitorCount, 4);
    EXPECT_TRUE(f.session.folder.loadCompetitor(2).isEmptySlot());
    EXPECT_EQ(f.session.folder.loadCompetitor(3).nameKanji.trimmed(), QStringLiteral("二郎"));
    EXPECT_EQ(f.session.folder.loadCompetitor(4).nameKanji.trimmed(), QStringLiteral("三郎"));
    EXPECT_EQ(f.session.folder.loadCompetitor(2).sajPointsGS.trimmed(), QStringLiteral("0"));
}

TEST(RegistrationBulk, RangeBeyondTheFieldAddsClassOnlyRecordsUpTo999) {
    OpenFolder f;
    int regNo = 0;
    f.addCompetitor(QStringLiteral("一郎"));
    store::BibClassRecord range;
    range.className = QStringLiteral("A");
    range.firstRegNo = 998;
    range.lastRegNo = 1002;
    f.session.folder.saveBibClass(1, range);
    // Range 998–1002 in bib class 1 gives records 998 and 999 class number 1. The master grows
    // with empty slots up to 999 and no further, and competitor 1, outside the range, keeps an
    // empty class.
    EXPECT_EQ(competitors::assignClassesByRange(f.session, regNo),
              competitors::BulkOutcome::Completed);
    EXPECT_EQ(f.session.competitorCount, 999);
    EXPECT_EQ(f.session.folder.loadCompetitor(999).classNo.trimmed(), QStringLiteral("1"));
    EXPECT_TRUE(f.session.folder.loadCompetitor(999).isEmptySlot());
    EXPECT_EQ(f.session.folder.loadCompetitor(1).classNo.trimmed(), QString());
}
