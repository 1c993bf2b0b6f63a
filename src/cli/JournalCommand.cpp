// ginrei-cli journal: the timing journal of an event folder as a table, one
// line per entry, oldest first.
#include "cli/Commands.h"

#include "core/store/Platform.h"
#include "core/timing/FrameDecoder.h"
#include "core/timing/Journal.h"

#include <cstdio>

namespace ginrei::cli {

namespace {

// Printed to stdout for --help and to stderr after any other wrong arguments.
const char kUsage[] =
    "usage: ginrei-cli journal FOLDER\n"
    "\n"
    "Prints the timing journal of the event in FOLDER (journal/*.txt), one line\n"
    "per entry: date, time of day, run, bib, event, time, correction. Events:\n"
    "start, finish, DF, a frame not applied (with the reason and the characters\n"
    "received), hand changes (field: old -> new) and replacement times (where\n"
    "they came from).\n";

// Returns the event column. It fills *time only for replacement times and finishes; for every
// other kind the time column stays empty.
QString eventOf(const timing::JournalEntry& e, QString* time) {
    using Kind = timing::Journal::Kind;
    if (e.kind == Kind::Correction)
        return QStringLiteral("correction");
    if (e.kind == Kind::Replacement) {
        *time = QString::number(e.replacement.time / 6000) + u':' +
                QStringLiteral("%1.%2")
                    .arg(e.replacement.time % 6000 / 100, 2, 10, QLatin1Char('0'))
                    .arg(e.replacement.time % 100, 2, 10, QLatin1Char('0'));
        return QStringLiteral("replacement time from ") + e.replacement.source + u' ' +
               e.replacement.origin;
    }
    // Rejected frames show the reason, then the received characters as escapedFrame renders them.
    if (e.kind == Kind::Rejected)
        return QStringLiteral("not applied: ") + e.reason + u' ' + timing::escapedFrame(e.raw);
    // Every other entry is decoded again from its raw characters. A frame that no longer decodes
    // is still listed, with its characters escaped.
    const timing::FrameDecodeResult d = timing::decodeFrame(e.raw);
    if (!d.ok())
        return QStringLiteral("unreadable frame ") + timing::escapedFrame(e.raw);
    // Channel S is a start and D a DF; any other channel is a finish, with the channel shown as
    // the run and the time taken as received, as minute and seconds.
    const char16_t c = d.frame.channel.unicode();
    if (c == u'S')
        return QStringLiteral("start");
    if (c == u'D')
        return QStringLiteral("DF");
    *time = d.frame.minute + u':' + d.frame.seconds;
    return QStringLiteral("finish run ") + d.frame.channel;
}

}  // namespace

int runJournal(const QStringList& args) {
    // Help is recognised only as the sole argument.
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Anything other than exactly one argument, or a single argument starting with "--", prints
    // the usage on stderr and exits 2.
    if (args.size() != 1 || args[0].startsWith(u"--")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString& folder = args[0];
    if (store::platform::pathKind(folder) != store::platform::PathKind::Directory) {
        std::fprintf(stderr, "ginrei-cli journal: %s is not a folder\n",
                     folder.toLocal8Bit().constData());
        return 2;
    }
    QString error;
    // The entries read before an error are still printed; the error is reported after the table,
    // with exit 1.
    const std::vector<timing::JournalEntry> entries = timing::readJournal(folder, &error);
    std::fputs("date\ttime of day\trun\tbib\tevent\ttime\tcorrection\n", stdout);
    for (const timing::JournalEntry& e : entries) {
        QString time;
        const QString event = eventOf(e, &time);
        QString correction;
        // The correction column is filled only for hand changes; the old and new values are
        // trimmed of surrounding spaces.
        if (e.kind == timing::Journal::Kind::Correction) {
            correction = QStringLiteral("%1: \"%2\" -> \"%3\"")
                             .arg(e.field, e.oldValue.trimmed(), e.newValue.trimmed());
        }
        const QString line =
            QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                .arg(e.date.toString(u"yyyy-MM-dd"), e.time.toString(u"HH:mm:ss.zzz"),
                     QString::number(e.run), QString::number(e.bib), event, time, correction);
        // Each line is converted to the local 8-bit encoding, the same one used for the error
        // messages on stderr.
        std::fputs(line.toLocal8Bit().constData(), stdout);
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "ginrei-cli journal: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace ginrei::cli
