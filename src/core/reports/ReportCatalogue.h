#pragma once

#include "core/Messenger.h"
#include "core/Phase.h"
#include "core/Session.h"
#include "core/reports/HandMarks.h"
#include "core/reports/Page.h"
#include "core/reports/PassingTableReport.h"
#include "core/reports/ReportState.h"
#include "core/results/ResultList.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <span>

namespace ginrei::reports {

// The reports of the catalogue.
enum class ReportId { StartList, PassingTable, Results, Flash, Penalty, PointsList, TimeSheet };

// The choices a report takes besides the class or the whole field and the
// body font, which every report takes.
enum class ReportOption : unsigned {
    Header = 1U << 0,       // ヘッダー無し: page 1 without the header block
    Points = 1U << 1,       // ポイントを印刷: race points printed or left out
    Places = 1U << 2,       // 印刷人数: the last place printed
    PerPage = 1U << 3,      // １ページに表示する人数: boxes a page
    Provisional = 1U << 4,  // results with competitors still to come, printed as provisional
    Bib = 1U << 5,          // the competitor whose sheet is printed
    Paper = 1U << 6,        // the paper, A4 or A5, of a report printed on either
};

constexpr unsigned optionSet(std::initializer_list<ReportOption> options) {
    unsigned set = 0;
    for (ReportOption o : options) set |= static_cast<unsigned>(o);
    return set;
}

// A set of phases, by their numbers.
constexpr unsigned phaseSet(std::initializer_list<Phase> phases) {
    unsigned set = 0;
    for (Phase p : phases) set |= 1U << static_cast<unsigned>(p);
    return set;
}

// What one print asks for beyond the report state (class, whole field,
// header, body font): the choices of the screen or the command line that
// only some reports read.
struct ReportRequest {
    std::optional<bool> printPoints;               // Points; empty: the event's setting decides
    int places = 40;                               // Places
    PassingPerPage perPage = PassingPerPage::P60;  // PerPage
    HandCorrected handCorrected;                   // the times typed by hand, marked where printed
    bool provisional = false;        // Provisional: print an incomplete list without asking
    int bib = 0;                     // Bib
    std::optional<PaperSize> paper;  // Paper; empty: the entry's own
};

// What a report's gate and layout work on. The phase is session.menuMode.
struct ReportJob {
    ReportJob(Session& session, ReportState& state, Messenger& messenger,
              const ReportRequest& request)
        : session(session), state(state), messenger(messenger), request(request) {}

    Session& session;
    ReportState& state;
    Messenger& messenger;
    const ReportRequest& request;
    // The classification the results print from, built once per print: by
    // the gate for its provisional check, or by the caller that asked the
    // question itself. The layout builds it only when neither did, so what
    // the official was asked about is what is printed.
    std::optional<results::ResultList> resultList;
};

// One report, declared once: what the print screens and `ginrei-cli print`
// know of it.
struct ReportEntry {
    ReportId id;
    const char16_t* name;       // as typed on the command line
    const char16_t* title;      // the document's title, the base of its PDF file name
    const char16_t* summary;    // what it prints, by phase, for the command line's help
    unsigned phases;            // phaseSet of the phases it is printed in
    unsigned options;           // optionSet of the choices it takes
    PageFormat format;          // the sheet it is printed on
    bool marksHandCorrections;  // prints times, marking those typed by hand
    // The menus' gates on the way to this report in the phase: false, with
    // the message given, when the program would refuse it. A gate may keep
    // in the state what the report prints from (the second-run order).
    bool (*gate)(ReportJob& job);
    // Lays the report out on the page and ends the document; whether the
    // page delivered it (page.error() says why not). Throws StoreError.
    bool (*layout)(Page& page, ReportJob& job);
    // The message the screens show once the report went out; null for none.
    QString (*printedMessage)();

    bool accepts(Phase phase) const { return (phases >> static_cast<unsigned>(phase)) & 1U; }
    bool takes(ReportOption option) const { return (options & static_cast<unsigned>(option)) != 0; }
};

// The sheet a print of `entry` goes on: the entry's, on the paper asked
// for when the entry takes a choice of paper.
PageFormat pageFormatFor(const ReportEntry& entry, const ReportRequest& request);

// Every report, in the order the help lists them.
std::span<const ReportEntry> reportCatalogue();
const ReportEntry& catalogueEntry(ReportId id);
// The report typed on the command line, or null.
const ReportEntry* findReport(const QString& name);

}  // namespace ginrei::reports
