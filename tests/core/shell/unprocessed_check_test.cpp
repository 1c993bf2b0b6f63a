// The unprocessed-competitor check of the results print, over Racefile.dat
// records.

#include "TempFolder.h"
#include "core/shell/Menus.h"
#include "core/store/SessionStore.h"

#include <gtest/gtest.h>

#include "FailOnMessage.h"  // prints QStrings in failures
#include "UnlockedFolder.h"

using namespace ginrei;
using namespace ginrei::test;

namespace {

// One Racefile.dat record with the two status fields as given.
QByteArray race(const char* status1, const char* status2) {
    // Each record comes out 22 bytes long: both times, then each status left-justified in two
    // columns and followed by two blanks, so an empty status is stored as blanks.
    return QByteArray("100.00 101.00 ") + QByteArray(status1).leftJustified(2, ' ') + "  " +
           QByteArray(status2).leftJustified(2, ' ') + "  ";
}

struct UnprocessedCase {
    const char* name;
    int menuMode;
    QByteArray races;  // records 1, 2, 3
    int record;        // the record reported, 0 for none
};

class UnprocessedTest : public testing::TestWithParam<UnprocessedCase> {};

TEST_P(UnprocessedTest, Check) {
    TempFolder event;
    QByteArray master;
    for (int i = 0; i < 3; ++i) master += QByteArray(285, ' ');
    event.write(QStringLiteral("Master.dat"), master);
    event.write(QStringLiteral("Racefile.dat"), GetParam().races);
    Session s;
    ginrei::test::openEventFolder(s, event.path());
    s.menuMode = phaseFromNumber(GetParam().menuMode).value();

    const std::optional<int> found = shell::findUnprocessed(s);

    EXPECT_EQ(found.value_or(0), GetParam().record);
    // The folder files are closed explicitly before the temporary folder is removed at the end of
    // the scope.
    s.folder.closeFolderFiles();
}

// In RecordsPastTheFileAreUnprocessed, Racefile.dat holds one processed record while Master.dat is
// three 285-byte blocks, so record 2, the first with no race record at all, is reported.
const UnprocessedCase kCases[] = {
    {"AllProcessed", 5, race("0", "0") + race("1", "1") + race("0", "3"), 0},
    {"BlankRunTwoAfterCleanRunOne", 5, race("0", "0") + race("0", "") + race("0", ""), 2},
    {"BlankRunOneCountsAsNoMark", 5, race("", "x") + race("0", ""), 1},
    {"NotAdmittedIsProcessed", 5, race("0", "99") + race("0", "0") + race("0", "2"), 0},
    {"MarkedInRunOneIsNotReported", 5, race("1", "") + race("2", "") + race("3", ""), 0},
    {"RunOneNeverReports", 4, race("", "") + race("x", "") + race("", ""), 0},
    {"OneRunEventNeverReports", 2, race("", "") + race("", ""), 0},
    {"RecordsPastTheFileAreUnprocessed", 9, race("0", "0"), 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnprocessedTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Unprocessed, MessageNamesTheRecord) {
    EXPECT_EQ(shell::unprocessedMessage(12), QStringLiteral(" NO.  12の選手のﾃﾞｰﾀｰは未処理です。"));
}

}  // namespace
