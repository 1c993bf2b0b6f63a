#include "core/timing/Journal.h"

#include "core/store/DeferredFlush.h"

#include "core/store/Platform.h"
#include "core/timing/FrameDecoder.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <map>
#include <optional>

namespace ginrei::timing {

namespace {

using store::platform::PathKind;

// The first line of a day file names the event; a reader takes it from
// there (older files start with the header below and name none).
const char kEventLine[] = "# event ";

const char kHeader[] =
    "# ginrei timing journal: one entry per line, fields separated by tabs\n"
    "# time-of-day kind run phase bib ...\n"
    "#   F bib \"raw frame\"                 a frame applied\n"
    "#   X bib reason \"raw frame\"          a frame not trusted or not known\n"
    "#   C bib field \"old\" \"new\"           a time, status or gate changed by hand\n"
    "# raw frames run from the character after the status to the ETX;\n"
    "# \\xHH stands for a byte that cannot be shown.\n";

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("計時ジャーナル %1 に書き込めません（%2）。").arg(path, reason);
}

// Why `file` did not take a write that would have made it `wantedSize`
// bytes long. Qt gives no reason for a short write; the file-size limit and
// a full disk are named, since each asks something else of the user.
QString writeFailure(const QFile& file, qint64 wantedSize) {
    const qint64 limit = store::platform::fileSizeLimit();
    if (limit >= 0 && wantedSize > limit)
        return QStringLiteral("ファイルの大きさの上限 %1 バイトを超えます").arg(limit);
    if (file.error() == QFileDevice::ResourceError)
        return QStringLiteral("ディスクの空きがありません");
    QString reason = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
        return QStringLiteral("書き込みが途中で止まりました");
    return reason;
}

// An event id as it may stand in a file: printable ASCII without blanks.
bool isEventId(QByteArrayView id) {
    if (id.isEmpty() || id.size() > 64)
        return false;
    for (const char c : id) {
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

QByteArray quoted(QByteArrayView bytes, bool rawBytes) {
    return '"' + journalEscape(bytes, rawBytes) + '"';
}

QByteArray unquoted(QByteArrayView text, bool* ok) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        *ok = false;
        return {};
    }
    return journalUnescape(text.sliced(1, text.size() - 2), ok);
}

}  // namespace

QByteArray journalEscape(QByteArrayView bytes, bool rawBytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain =
            c >= 0x20 && c != 0x7F && c != '"' && c != '\\' && (!rawBytes || c < 0x80);
        if (plain) {
            out.append(ch);
        } else {
            out.append("\\x");
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return out;
}

QByteArray journalUnescape(QByteArrayView text, bool* ok) {
    *ok = true;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.append(text[i]);
            continue;
        }
        bool hexOk = false;
        const int value = i + 3 < text.size() && text[i + 1] == 'x'
                              ? QByteArray(text.sliced(i + 2, 2).data(), 2).toInt(&hexOk, 16)
                              : 0;
        if (!hexOk) {
            *ok = false;
            return {};
        }
        out.append(static_cast<char>(value));
        i += 3;
    }
    return out;
}

Journal::Journal(QString folderPath) : folderPath_(std::move(folderPath)) {}

Journal::~Journal() = default;

QString eventIdFile(const QString& folderPath) {
    return QDir(folderPath).filePath(QStringLiteral("event.id"));
}

QString folderEventId(const QString& folderPath) {
    const QString path = eventIdFile(folderPath);
    if (!QFileInfo(path).isFile())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray id = f.readLine(128).trimmed();
    return isEventId(id) ? QString::fromLatin1(id) : QString();
}

QString ensureFolderEventId(const QString& folderPath) {
    QString known = folderEventId(folderPath);
    if (!known.isEmpty())
        return known;
    // Written beside and renamed over: a reader never sees half an id.
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = eventIdFile(folderPath);
    const QString temporary = path + QStringLiteral(".new");
    QFile f(temporary);
    const QByteArray text = id.toLatin1() + '\n';
    QString error;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() ||
        !store::platform::syncToDisk(f)) {
        error = writeFailure(f, text.size());
        f.close();
        QFile::remove(temporary);
        throw store::StoreError(cannotWrite(path, error));
    }
    f.close();
    if (!store::platform::replaceFile(temporary, path, &error)) {
        QFile::remove(temporary);
        throw store::StoreError(cannotWrite(path, error));
    }
    return id;
}

QString Journal::directory(const QString& folderPath) {
    return QDir(folderPath).filePath(QStringLiteral("journal"));
}

QString Journal::fileFor(const QString& folderPath, QDate date) {
    return QDir(directory(folderPath))
        .filePath(date.toString(u"yyyy-MM-dd") + QStringLiteral(".txt"));
}

// The file of `date`, opened for appending (created with its header). The
// journal folder and file must be what they seem: a link or a device there
// would take the record somewhere else, so they are refused.
QFile& Journal::fileOfDay(QDate date) {
    if (file_ && openDate_ == date)
        return *file_;
    if (file_ && dirty_)
        sync();
    file_.reset();
    // Without an event folder the path would be taken from the working
    // folder: the record would go where nobody looks for it.
    if (folderPath_.isEmpty())
        throw store::StoreError(cannotWrite(QStringLiteral("journal"),
                                            QStringLiteral("データフォルダが開かれていません")));
    const QString dir = directory(folderPath_);
    const PathKind dirKind = store::platform::pathKind(dir);
    if (dirKind == PathKind::Missing) {
        if (!QDir().mkpath(dir))
            throw store::StoreError(cannotWrite(dir, QStringLiteral("フォルダを作れません")));
    } else if (dirKind != PathKind::Directory) {
        throw store::StoreError(cannotWrite(dir, QStringLiteral("フォルダではありません")));
    }
    const QString path = fileFor(folderPath_, date);
    const PathKind kind = store::platform::pathKind(path);
    if (kind != PathKind::Missing && kind != PathKind::RegularFile)
        throw store::StoreError(cannotWrite(path, QStringLiteral("通常のファイルではありません")));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        throw store::StoreError(cannotWrite(path, file->errorString()));
    // A new file starts with the event it belongs to and the header; they
    // go out with the first entry, in the same write.
    pending_.clear();
    if (file->size() == 0) {
        pending_ = kEventLine + ensureFolderEventId(folderPath_).toLatin1() + '\n' + kHeader;
    } else {
        // A line left without its end (by a program stopped in the middle
        // of a write) is closed, so that this session's first entry starts
        // on a line of its own; the reader skips the damaged line.
        char last = '\n';
        if (!file->seek(file->size() - 1) || !file->getChar(&last))
            throw store::StoreError(cannotWrite(path, file->errorString()));
        if (last != '\n')
            pending_ = "\n";
    }
    file_ = std::move(file);
    openDate_ = date;
    return *file_;
}

// Writes the entry whole or not at all: a write that stops short (a full
// disk, the file-size limit) is cut back to where the file ended, so that
// no half line is left for the next entry to be appended to.
void Journal::appendLine(const QDateTime& when, const QByteArray& line) {
    QFile& file = fileOfDay(when.date());
    const QByteArray text =
        pending_ + when.time().toString(u"HH:mm:ss.zzz").toLatin1() + '\t' + line + '\n';
    const qint64 start = file.size();
    qint64 written = 0;
    while (written < text.size()) {
        const qint64 n = file.write(text.constData() + written, text.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != text.size()) {
        const QString reason = writeFailure(file, start + text.size());
        if (file.size() > start)
            file.resize(start);  // if even this fails, the next session closes the line
        file_.reset();           // reopened (and re-checked) by the next entry
        throw store::StoreError(cannotWrite(fileFor(folderPath_, when.date()), reason));
    }
    pending_.clear();
    dirty_ = true;
}

namespace {

QByteArray head(char kind, Phase phase, int bib) {
    QByteArray h;
    h += kind;
    h += '\t';
    h += QByteArray::number(runOf(phase));
    h += '\t';
    h += QByteArray::number(phaseNumber(phase));
    h += '\t';
    h += QByteArray::number(bib);
    return h;
}

}  // namespace

void Journal::appendFrame(const QDateTime& when, Phase phase, int bib, QByteArrayView raw) {
    appendLine(when, head('F', phase, bib) + '\t' + quoted(raw, true));
}

void Journal::appendRejected(const QDateTime& when, Phase phase, int bib, const QString& reason,
                             QByteArrayView raw) {
    appendLine(when, head('X', phase, bib) + '\t' + reason.toUtf8() + '\t' + quoted(raw, true));
}

void Journal::appendCorrection(const QDateTime& when, Phase phase, int bib, const QString& field,
                               const QString& oldValue, const QString& newValue) {
    appendLine(when, head('C', phase, bib) + '\t' + field.toUtf8() + '\t' +
                         quoted(oldValue.toUtf8(), false) + '\t' +
                         quoted(newValue.toUtf8(), false));
}

namespace {

// Hundredths as seconds with two decimals ("63.40", "-0.05").
QByteArray secondsField(int hundredths) {
    const int magnitude = hundredths < 0 ? -hundredths : hundredths;
    QByteArray text = QByteArray::number(magnitude / 100) + '.' +
                      QByteArray::number(magnitude % 100).rightJustified(2, '0');
    return hundredths < 0 ? '-' + text : text;
}

// The value of secondsField, or nothing when the text is not one.
std::optional<int> readSecondsField(QByteArray text) {
    const bool negative = text.startsWith('-');
    if (negative)
        text = text.sliced(1);
    const qsizetype point = text.indexOf('.');
    if (point < 1 || text.size() - point != 3)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const int whole = text.left(point).toInt(&ok1);
    const int part = text.sliced(point + 1).toInt(&ok2);
    if (!ok1 || !ok2 || whole < 0 || part < 0)
        return std::nullopt;
    const int value = whole * 100 + part;
    return negative ? -value : value;
}

}  // namespace

void Journal::appendReplacement(const QDateTime& when, Phase phase, int bib,
                                const JournalReplacement& r) {
    QByteArray neighbours;
    for (const JournalReplacement::Neighbour& n : r.neighbours) {
        if (!neighbours.isEmpty())
            neighbours += ',';
        neighbours += QByteArray::number(n.bib) + ':' + secondsField(n.aTime) + ':' +
                      secondsField(n.replacement);
    }
    appendLine(when, head('R', phase, bib) + '\t' + r.source.toUtf8() + '\t' +
                         quoted(r.origin.toUtf8(), false) + '\t' + secondsField(r.ownTime) + '\t' +
                         secondsField(r.correction) + '\t' + secondsField(r.time) + '\t' +
                         neighbours);
}

void Journal::sync(store::DeferredFlush* deferred) {
    if (!dirty_ || !file_)
        return;
    if (deferred) {
        // The entries were written unbuffered; the flush thread takes the
        // file in order, before the flush of the time that follows it.
        deferred->flush(file_->fileName());
        dirty_ = false;
        return;
    }
    if (!store::platform::syncToDisk(*file_)) {
        const QString reason = file_->errorString();
        file_.reset();
        throw store::StoreError(cannotWrite(fileFor(folderPath_, openDate_), reason));
    }
    dirty_ = false;
}

QString Journal::takeUnsyncedPath() {
    if (!dirty_ || !file_)
        return {};
    dirty_ = false;
    return file_->fileName();
}

QString rejectionName(FrameRejection reason) {
    switch (reason) {
        case FrameRejection::NoEtx:
            return QStringLiteral("no-etx");
        case FrameRejection::TooLong:
            return QStringLiteral("too-long");
        case FrameRejection::UnknownChannel:
            return QStringLiteral("unknown-channel");
        case FrameRejection::BadBib:
            return QStringLiteral("bad-bib");
        case FrameRejection::BadTime:
            return QStringLiteral("bad-time");
        case FrameRejection::LengthChanged:
            return QStringLiteral("length-changed");
        case FrameRejection::None:
            break;
    }
    return QStringLiteral("none");
}

namespace {

QString withoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

}  // namespace

void journalHandChanges(Journal& journal, const QDateTime& when, Phase phase, int bib,
                        const store::RaceRecord& before, const store::RaceRecord& after) {
    const bool run2 = runOf(phase) == 2;
    const struct {
        const char16_t* name;
        const QString& oldValue;
        const QString& newValue;
    } fields[] = {
        {u"time", run2 ? before.run2Time : before.run1Time, run2 ? after.run2Time : after.run1Time},
        {u"status", run2 ? before.run2Status : before.run1Status,
         run2 ? after.run2Status : after.run1Status},
        {u"gate", run2 ? before.run2Gate : before.run1Gate, run2 ? after.run2Gate : after.run1Gate},
    };
    for (const auto& f : fields) {
        if (withoutTrailingBlanks(f.oldValue) != withoutTrailingBlanks(f.newValue))
            journal.appendCorrection(when, phase, bib, QString::fromUtf16(f.name), f.oldValue,
                                     f.newValue);
    }
}

void applyHandChange(store::RaceRecord& race, int run, const QString& field, const QString& value) {
    if (field == u"time")
        (run == 2 ? race.run2Time : race.run1Time) = value;
    else if (field == u"status")
        (run == 2 ? race.run2Status : race.run1Status) = value;
    else if (field == u"gate")
        (run == 2 ? race.run2Gate : race.run1Gate) = value;
}

// --- reading ---------------------------------------------------------------

namespace {

bool parseReplacement(const QList<QByteArray>& f, JournalReplacement& r) {
    r.source = QString::fromUtf8(f[5]);
    bool ok = true;
    r.origin = QString::fromUtf8(unquoted(f[6], &ok));
    const std::optional<int> own = readSecondsField(f[7]);
    const std::optional<int> correction = readSecondsField(f[8]);
    const std::optional<int> time = readSecondsField(f[9]);
    if (!ok || !own || !correction || !time || (r.source != u"backup" && r.source != u"hand"))
        return false;
    r.ownTime = *own;
    r.correction = *correction;
    r.time = *time;
    for (const QByteArray& item : f[10].split(',')) {
        const QList<QByteArray> parts = item.split(':');
        bool bibOk = false;
        const int bib = parts.size() == 3 ? parts[0].toInt(&bibOk) : 0;
        const std::optional<int> a = parts.size() == 3 ? readSecondsField(parts[1]) : std::nullopt;
        const std::optional<int> b = parts.size() == 3 ? readSecondsField(parts[2]) : std::nullopt;
        if (!bibOk || !a || !b)
            return false;
        r.neighbours.push_back({bib, *a, *b});
    }
    return true;
}

bool parseLine(const QByteArray& line, JournalEntry& e) {
    const QList<QByteArray> f = line.split('\t');
    if (f.size() < 6)
        return false;
    e.time = QTime::fromString(QString::fromLatin1(f[0]), u"HH:mm:ss.zzz");
    bool ok1 = false, ok2 = false, ok3 = false;
    e.run = f[2].toInt(&ok1);
    // A line whose phase is not a timing phase was not written by this
    // program: it is refused rather than replayed into an unknown run.
    const std::optional<Phase> phase = timingPhaseFromNumber(f[3].toInt(&ok2));
    e.bib = f[4].toInt(&ok3);
    if (!e.time.isValid() || !ok1 || !ok2 || !ok3 || !phase)
        return false;
    e.phase = *phase;
    bool ok = true;
    if (f[1] == "F" && f.size() == 6) {
        e.kind = Journal::Kind::Frame;
        e.raw = unquoted(f[5], &ok);
    } else if (f[1] == "X" && f.size() == 7) {
        e.kind = Journal::Kind::Rejected;
        e.reason = QString::fromUtf8(f[5]);
        e.raw = unquoted(f[6], &ok);
    } else if (f[1] == "C" && f.size() == 8) {
        e.kind = Journal::Kind::Correction;
        e.field = QString::fromUtf8(f[5]);
        e.oldValue = QString::fromUtf8(unquoted(f[6], &ok));
        bool ok4 = true;
        e.newValue = QString::fromUtf8(unquoted(f[7], &ok4));
        ok = ok && ok4 && (e.field == u"time" || e.field == u"status" || e.field == u"gate");
    } else if (f[1] == "R" && f.size() == 11) {
        e.kind = Journal::Kind::Replacement;
        ok = parseReplacement(f, e.replacement);
    } else {
        return false;
    }
    return ok;
}

}  // namespace

std::vector<JournalEntry> readJournalFile(const QString& path, QString* error, QString* eventId) {
    std::vector<JournalEntry> entries;
    QStringList problems;
    const auto done = [&] {
        if (error && !problems.isEmpty())
            *error = problems.join(u'\n');
        return entries;
    };
    if (eventId)
        eventId->clear();
    // A link is followed (a journal kept elsewhere and linked in), but only
    // to a regular file: a FIFO would block the reader for good.
    PathKind kind = store::platform::pathKind(path);
    if (kind == PathKind::SymbolicLink)
        kind = store::platform::pathKind(QFileInfo(path).canonicalFilePath());
    if (kind != PathKind::RegularFile) {
        problems << QStringLiteral("%1: not a journal file").arg(path);
        return done();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << QStringLiteral("%1: %2").arg(path, file.errorString());
        return done();
    }
    const QDate date = QDate::fromString(QFileInfo(path).completeBaseName(), u"yyyy-MM-dd");
    int lineNumber = 0;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++lineNumber;
        const bool complete = line.endsWith('\n');
        if (complete)
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);  // a file that went through an editor on Windows
        if (lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);  // and was saved with a byte-order mark
        if (lineNumber == 1 && line.startsWith(kEventLine)) {
            const QByteArray id = line.mid(static_cast<qsizetype>(sizeof(kEventLine) - 1));
            if (eventId && isEventId(id))
                *eventId = QString::fromLatin1(id);
            continue;
        }
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        JournalEntry e;
        e.date = date;
        e.lineNumber = lineNumber;
        // A last line without its end is one being written, or one the
        // program was stopped while writing: its frame was never applied,
        // so it is left out.
        if (!complete && file.atEnd())
            break;
        if (!parseLine(line, e)) {
            problems << QStringLiteral("%1:%2: unreadable journal line, skipped")
                            .arg(path)
                            .arg(lineNumber);
            continue;
        }
        entries.push_back(std::move(e));
    }
    return done();
}

QStringList journalFiles(const QString& folderPath) {
    const QDir dir(Journal::directory(folderPath));
    if (store::platform::pathKind(dir.path()) != PathKind::Directory)
        return {};
    // YYYY-MM-DD.txt, spelled so that no "??-" trigraph appears.
    const QString dayFile = QStringLiteral(
        "????"
        "-??"
        "-??"
        ".txt");
    QStringList names = dir.entryList({dayFile}, QDir::Files, QDir::Name);
    QStringList paths;
    for (const QString& n : names) paths << dir.filePath(n);
    return paths;
}

std::vector<JournalEntry> readJournal(const QString& folderPath, QString* error) {
    std::vector<JournalEntry> all;
    QStringList problems;
    for (const QString& path : journalFiles(folderPath)) {
        QString fileError;
        std::vector<JournalEntry> entries = readJournalFile(path, &fileError);
        all.insert(all.end(), std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
        if (!fileError.isEmpty())
            problems << fileError;
    }
    if (error && !problems.isEmpty())
        *error = problems.join(u'\n');
    return all;
}

std::vector<int> handCorrectedTimes(const QString& folderPath, int run, QString* error) {
    // For each bib: was the last entry that set its time in `run` a hand
    // correction? A finish frame of the run sets the time anew.
    std::map<int, bool> byHand;
    for (const JournalEntry& e : readJournal(folderPath, error)) {
        if (e.run != run)
            continue;
        if (e.kind == Journal::Kind::Correction && e.field == u"time" && e.oldValue != e.newValue) {
            byHand[e.bib] = true;
        } else if (e.kind == Journal::Kind::Frame && !e.raw.isEmpty()) {
            const FrameDecodeResult decoded = decodeFrame(e.raw);
            if (decoded.ok() && decoded.frame.channel == (run == 2 ? u'2' : u'1'))
                byHand[e.bib] = false;
        }
    }
    std::vector<int> bibs;
    for (const auto& [bib, hand] : byHand) {
        if (hand)
            bibs.push_back(bib);
    }
    return bibs;
}

}  // namespace ginrei::timing
