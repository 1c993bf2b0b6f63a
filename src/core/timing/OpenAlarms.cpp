/*
 * Rebuilds from the event folder's journal the frame alarms of one phase that no hand change has
 * closed yet. Entries are taken in journal order. Each rejected frame with a known reason other
 * than an unknown channel opens an alarm. Each correction closes the alarms opened before it for
 * its bib, and those whose bib is 0 or less.
 */
#include "core/timing/OpenAlarms.h"

#include "core/timing/Journal.h"

#include <optional>

namespace ginrei::timing {

namespace {

// The rejection a journal entry names, back from its journal name.
std::optional<FrameRejection> rejectionNamed(const QString& name) {
    // A name matching none of these six gives nullopt, and openAlarms skips that entry.
    for (FrameRejection r :
         {FrameRejection::NoEtx, FrameRejection::TooLong, FrameRejection::UnknownChannel,
          FrameRejection::BadBib, FrameRejection::BadTime, FrameRejection::LengthChanged}) {
        if (rejectionName(r) == name)
            return r;
    }
    return std::nullopt;
}

}  // namespace

std::vector<FrameAlarm> openAlarms(const QString& folderPath, Phase phase, QString* error) {
    std::vector<FrameAlarm> open;
    for (const JournalEntry& e : readJournal(folderPath, error)) {
        if (e.phase != phase)
            continue;
        if (e.kind == Journal::Kind::Correction) {
            // Example: open alarms for bib 12 and bib 0; a correction of bib 7 removes the bib 0
            // alarm and keeps bib 12.
            std::erase_if(open, [&](const FrameAlarm& a) { return a.bib == e.bib || a.bib <= 0; });
            continue;
        }
        if (e.kind != Journal::Kind::Rejected)
            continue;
        const std::optional<FrameRejection> reason = rejectionNamed(e.reason);
        if (!reason || *reason == FrameRejection::UnknownChannel)
            continue;
        open.push_back(frameAlarm(e.raw, *reason, e.time));
    }
    return open;
}

}  // namespace ginrei::timing
