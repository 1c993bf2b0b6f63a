#include "core/competitors/CompetitorList.h"

#include "core/store/Cp932.h"

namespace ginrei::competitors {

namespace {
// Byte positions of the two fields inside a CompetitorRecord.
constexpr int kNameOffset = 72, kNameWidth = 20;
constexpr int kAffiliationOffset = 131, kAffiliationWidth = 28;
}  // namespace

std::vector<CompetitorListEntry> readCompetitorList(Session& session) {
    const int count = session.competitorCount;
    std::vector<CompetitorListEntry> out;
    if (count <= 0)
        return out;
    const QByteArray all =
        session.folder.file(store::EventFolder::FolderFile::Master).readRange(1, count);
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* record = all.constData() + qsizetype(i) * store::CompetitorRecord::Size;
        // Decoding only the two fields keeps a full field well below a frame.
        out.push_back(
            {store::cp932::decode(QByteArrayView(record + kNameOffset, kNameWidth)).trimmed(),
             store::cp932::decode(QByteArrayView(record + kAffiliationOffset, kAffiliationWidth))
                 .trimmed()});
    }
    return out;
}

}  // namespace ginrei::competitors
