#include "core/competitors/CompetitorList.h"
#include "core/store/FieldPlaces.h"

#include "core/store/Cp932.h"

namespace ginrei::competitors {

namespace {
// Byte positions of the two fields inside a CompetitorRecord.
constexpr store::FieldPlace kName = store::places::competitorNameKanji;
constexpr store::FieldPlace kAffiliation = store::places::competitorAffiliation;
}  // namespace

std::vector<CompetitorListEntry> readCompetitorList(const Session& session) {
    const int count = session.competitorCount;
    std::vector<CompetitorListEntry> out;
    if (count <= 0)
        return out;
    const QByteArray all =
        session.folder.readRecords(store::EventFolder::FolderFile::Master, 1, count);
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const char* record = all.constData() + qsizetype(i) * store::CompetitorRecord::Size;
        // Decoding only the two fields keeps a full field well below a frame.
        out.push_back(
            {store::cp932::decode(QByteArrayView(record + kName.offset, kName.width)).trimmed(),
             store::cp932::decode(QByteArrayView(record + kAffiliation.offset, kAffiliation.width))
                 .trimmed()});
    }
    return out;
}

}  // namespace ginrei::competitors
