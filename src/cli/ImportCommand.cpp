// ginrei-cli import FOLDER FILE --kind own|saj|saj-text [--sort KEY] [--replace]
// [--timer-file OUT] [--take-over]: replaces the competitor master of FOLDER
// with a list read from FILE, as the file conversion screen does.

#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/WriterLock.h"

#include "core/Session.h"
#include "core/competitors/MasterImport.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"
#include "sheets/ListLoader.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace ginrei::cli {

namespace {

using competitors::ListKind;
using competitors::SortKey;

// On --help the shared take-over text is printed after this one.
const char kImportHelp[] =
    "usage: ginrei-cli import FOLDER FILE --kind own|saj|saj-text\n"
    "                         [--sort original|dh|sl|gs|sg] [--replace]\n"
    "                         [--timer-file OUT] [--take-over]\n"
    "\n"
    "Replaces the competitor master of the event in FOLDER with the list in\n"
    "FILE; the list's order becomes the registration numbers. FILE is a\n"
    "workbook (.xls, .xlsx, .ods: the first worksheet from its second row) or\n"
    "text (.txt, .csv: code page 932 or UTF-8, comma-separated).\n"
    "  --kind own       name, affiliation, class, name reading, affiliation\n"
    "                   reading\n"
    "  --kind saj       an SAJ master list: a workbook, or text of 19 columns\n"
    "  --kind saj-text  an SAJ master list as text of 18 columns\n"
    "  --sort KEY       an SAJ list by its SAJ points of one discipline, lowest\n"
    "                   first, rows without points last (original: as in FILE)\n"
    "  --replace        replace competitors the folder holds already; a start\n"
    "                   list then has to be registered again\n"
    "  --timer-file OUT also write the competitor file for the timing side\n"
    "                   (own lists only; OUT must not exist)\n"
    "Prints the number of competitors stored. Warnings go to stderr.\n"
    "Exit codes: 0 stored, 2 bad arguments or refused (nothing changed),\n"
    "1 a failure while writing.\n";

// For argument errors: the reason, a pointer to --help, and exit 2.
int usage(const QString& why) {
    put(stderr, QStringLiteral("ginrei-cli import: %1 (see ginrei-cli import --help)\n").arg(why));
    return 2;
}

// For input that parsed but cannot be used (a folder, a list or a value that is refused). Exit 2
// as well, without the help pointer, and always before anything is changed.
int refuse(const QString& why) {
    put(stderr, QStringLiteral("ginrei-cli import: %1\n").arg(why));
    return 2;
}

// Matched exactly and case-sensitively, unlike the sort key below.
std::optional<ListKind> kindFrom(const QString& s) {
    if (s == u"own")
        return ListKind::Own;
    if (s == u"saj")
        return ListKind::SajWorkbook;
    if (s == u"saj-text")
        return ListKind::SajText;
    return std::nullopt;
}

// Lower-cased first, so DH, Dh and dh all select the downhill key.
std::optional<SortKey> sortFrom(const QString& s) {
    const QString k = s.toLower();
    if (k == u"original")
        return SortKey::Original;
    if (k == u"dh")
        return SortKey::DH;
    if (k == u"sl")
        return SortKey::SL;
    if (k == u"gs")
        return SortKey::GS;
    if (k == u"sg")
        return SortKey::SG;
    return std::nullopt;
}

// Each warning goes to stderr on its own line with a "warning: " prefix; stdout keeps only the
// result lines.
void warn(const QStringList& warnings) {
    for (const QString& w : warnings) put(stderr, QStringLiteral("warning: %1\n").arg(w));
}

}  // namespace

int runImport(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption kindOption(QStringLiteral("kind"), QString(), QStringLiteral("KIND"));
    const QCommandLineOption sortOption(QStringLiteral("sort"), QString(), QStringLiteral("KEY"));
    const QCommandLineOption replaceOption(QStringLiteral("replace"));
    const QCommandLineOption timerOption(QStringLiteral("timer-file"), QString(),
                                         QStringLiteral("OUT"));
    const QCommandLineOption takeOverOption(QStringLiteral("take-over"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions(
        {kindOption, sortOption, replaceOption, timerOption, takeOverOption, helpOption});
    // QCommandLineParser expects the program's name first; its error text covers unknown options
    // and an option left without its value.
    if (!parser.parse(QStringList{QStringLiteral("ginrei-cli import")} + args))
        return usage(parser.errorText());
    if (parser.isSet(helpOption)) {
        std::fputs(kImportHelp, stdout);
        // The take-over help is shared with the other commands that lock the folder for writing.
        std::fputs(kTakeOverHelp, stdout);
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return usage(QStringLiteral("give the folder and the list file"));
    const QString& folderPath = positional[0];
    const QString& listPath = positional[1];
    // Checked apart from its value so that a missing --kind and a wrong one get different
    // messages.
    if (!parser.isSet(kindOption))
        return usage(QStringLiteral("--kind own, saj or saj-text is needed"));
    const std::optional<ListKind> kind = kindFrom(parser.value(kindOption));
    if (!kind)
        return usage(QStringLiteral("--kind takes own, saj or saj-text"));
    std::optional<SortKey> sort;
    if (parser.isSet(sortOption)) {
        sort = sortFrom(parser.value(sortOption));
        if (!sort)
            return usage(QStringLiteral("--sort takes original, dh, sl, gs or sg"));
        // "original" is allowed with any kind; only sorting by points needs an SAJ list.
        if (*sort != SortKey::Original && !competitors::isSajKind(*kind))
            return usage(QStringLiteral("--sort by points is for SAJ lists"));
    }
    QString timerPath;
    if (parser.isSet(timerOption)) {
        if (*kind != ListKind::Own)
            return usage(QStringLiteral("--timer-file is written from own lists only"));
        // Made absolute now; the same path is checked for existence, written and printed later.
        timerPath = QFileInfo(parser.value(timerOption)).absoluteFilePath();
    }
    // A folder that is not there is a mistake, not a new event.
    if (!QFileInfo(folderPath).isDir())
        return refuse(QStringLiteral("no such folder: %1").arg(folderPath));

    // The list is read and checked before the folder is locked or opened, so a list that cannot be
    // loaded leaves the folder untouched.
    sheets::LoadedList loaded = sheets::loadCompetitorList(listPath, *kind);
    if (!loaded.loaded)
        return refuse(loaded.error);
    competitors::ImportList& list = loaded.list;
    // The loader's warnings come first, then any warnings from sorting.
    warn(list.warnings);
    if (sort)
        warn(competitors::sortByPoints(list, *sort));
    QStringList cutWarnings;
    try {
        (void)competitors::importedRecords(list, &cutWarnings);
        if (!timerPath.isEmpty())
            (void)competitors::timerFileBytes(list);
    } catch (const store::EncodingError& e) {
        return refuse(e.message());
    }
    warn(cutWarnings);
    // Checked before the master is stored, so a refusal here leaves the folder as it was; the
    // timer file itself is written only after the store succeeds.
    if (!timerPath.isEmpty() && QFileInfo::exists(timerPath)) {
        return refuse(QStringLiteral("%1 exists already; remove it or give another name")
                          .arg(QDir::toNativeSeparators(timerPath)));
    }

    Session session;
    const store::WriteAccess* access =
        lockForWriting(session.folderLock, folderPath, "import", parser.isSet(takeOverOption));
    if (!access)
        return 2;
    StderrMessenger messenger;
    competitors::StoreOutcome outcome;
    try {
        store::openEventFolder(session, *access);
        outcome = competitors::storeAsMaster(session, list, messenger, parser.isSet(replaceOption));
    } catch (const store::EncodingError& e) {
        return refuse(e.message());
    } catch (const store::StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli import: %1\n").arg(e.message()));
        return 1;
    }
    switch (outcome) {
        case competitors::StoreOutcome::Stored:
            break;
        // Declined: the folder already holds competitors and --replace was not given, so the
        // master stays as it was.
        case competitors::StoreOutcome::Declined:
            return refuse(
                QStringLiteral("nothing changed; run again with --replace to replace them"));
        case competitors::StoreOutcome::Empty:
        // These two end with exit 2 and no message from this command.
        case competitors::StoreOutcome::TooMany:
            return 2;
    }
    // The printed count is the session's competitor count after the store, not the number of rows
    // in the list.
    const QString master = QDir::toNativeSeparators(session.folder.filePath(
        store::EventFolder::fileName(store::EventFolder::FolderFile::Master)));
    put(stdout,
        QStringLiteral("%1 competitors stored in %2\n").arg(session.competitorCount).arg(master));
    if (!timerPath.isEmpty()) {
        // Written only after the master is stored; a failure here exits 1 with the new master
        // already in place.
        try {
            competitors::writeTimerFile(list, timerPath);
        } catch (const store::StoreError& e) {
            put(stderr, QStringLiteral("ginrei-cli import: %1\n").arg(e.message()));
            return 1;
        }
        put(stdout,
            QStringLiteral("timer file written: %1\n").arg(QDir::toNativeSeparators(timerPath)));
    }
    return 0;
}

}  // namespace ginrei::cli
