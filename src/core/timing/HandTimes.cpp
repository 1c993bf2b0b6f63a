/*
 * Reads and writes the hand-timing sheets and converts times of day between text and hundredths
 * since midnight. parseTimeOfDay feeds readHandTimes, which rejects the whole sheet at its first
 * bad line, and timeOfDayText feeds writeHandTimes, which writes two decimals that parseTimeOfDay
 * accepts. Writing goes through a ".new" file that is synced and then replaced over the sheet, and
 * each failure there throws StoreError with a message naming the file.
 */
#include "core/timing/HandTimes.h"

#include "core/store/Platform.h"
#include "core/store/StoreError.h"
#include "core/timing/Correction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace ginrei::timing {

namespace {

using store::platform::PathKind;

bool allDigits(QStringView s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString cannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("手計時の記録 %1 に書き込めません（%2）。").arg(path, reason);
}

// A time field of a line: "-" or nothing is no time (-1).
bool readTimeField(const QString& field, int* out) {
    if (field.isEmpty() || field == u"-") {
        *out = -1;
        return true;
    }
    const std::optional<int> t = parseTimeOfDay(field);
    if (!t)
        return false;
    *out = *t;
    return true;
}

}  // namespace

std::optional<int> parseTimeOfDay(QStringView text) {
    // Full-width colons are narrowed here, then the text must split into exactly three parts:
    // "9:05:07.3" gives hours 9, minutes 05, seconds 07 and fraction 3.
    const QString s = narrowDigits(text.toString()).replace(u'：', u':').trimmed();
    const QStringList parts = s.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    const QString& h = parts[0];
    const QString& m = parts[1];
    const QString& secondsPart = parts[2];
    const qsizetype point = secondsPart.indexOf(u'.');
    const QString sec = point < 0 ? secondsPart : secondsPart.left(point);
    const QString frac = point < 0 ? QString() : secondsPart.mid(point + 1);
    // Hours may have one or two digits, minutes and seconds exactly two, the fraction at most two,
    // so "9:5:07" and "9:05:07.123" are refused.
    if (!allDigits(h) || h.size() > 2 || !allDigits(m) || m.size() != 2 || !allDigits(sec) ||
        sec.size() != 2 || frac.size() > 2 || (point >= 0 && !allDigits(frac)))
        return std::nullopt;
    const int hours = h.toInt();
    const int minutes = m.toInt();
    const int seconds = sec.toInt();
    if (hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    // "5" after the point is five tenths: 50 hundredths.
    const int hundredths = frac.isEmpty() ? 0 : (frac + u'0').left(2).toInt();
    return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

QString timeOfDayText(int hundredths) {
    // Hours are not reduced modulo 24, so a valid time of day needs a value below
    // HundredthsPerDay; 3270730 gives back "9:05:07.30".
    const int seconds = hundredths / 100;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

int HandTime::net() const {
    if (start < 0 || finish < 0)
        return 0;
    // Adding a day before the modulo keeps the result non-negative: start 23:59:50.00 (8639000)
    // and finish 0:00:10.00 (1000) give 1000 - 8639000 + 8640000 = 2000, twenty seconds.
    return (finish - start + HundredthsPerDay) % HundredthsPerDay;
}

QString handTimesPath(const QString& folderPath, int run) {
    return QDir(folderPath).filePath(QStringLiteral("handtimes/run%1.txt").arg(run));
}

HandTimes readHandTimes(const QString& path, QString* error) {
    HandTimes times;
    const PathKind kind = store::platform::pathKind(path);
    if (kind == PathKind::Missing)
        return times;
    auto fail = [&](int line, const QString& reason) {
        if (error)
            *error = line > 0 ? QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(reason)
                              : QStringLiteral("%1: %2").arg(path, reason);
        return HandTimes();
    };
    if (kind != PathKind::RegularFile)
        return fail(0, QStringLiteral("通常のファイルではありません"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(0, file.errorString());
    // Tabs or commas separate the fields and keep an empty one in its
    // place; a line with neither is split at its blanks.
    static const QRegularExpression marked(QStringLiteral("[\\t,]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Tabs or commas keep empty fields in their places, so "12,,9:05:07.00" has no start time;
        // fields missing at the end are padded to empty and read as no time.
        QStringList fields = line.contains(marked) ? line.split(marked) : line.split(blanks);
        for (QString& f : fields) f = f.trimmed();
        while (fields.size() < 3) fields << QString();
        if (fields.size() > 3)
            return fail(lineNumber, QStringLiteral("項目が多すぎます"));
        bool bibOk = false;
        const int bib = narrowDigits(fields[0]).toInt(&bibOk);
        if (!bibOk || bib < 1 || bib > 999)
            return fail(lineNumber, QStringLiteral("ゼッケン番号が読めません"));
        HandTime t;
        if (!readTimeField(fields[1], &t.start))
            return fail(lineNumber, QStringLiteral("スタート時刻が読めません"));
        if (!readTimeField(fields[2], &t.finish))
            return fail(lineNumber, QStringLiteral("フィニッシュ時刻が読めません"));
        if (times.contains(bib))
            return fail(lineNumber, QStringLiteral("ゼッケン %1 が２回あります").arg(bib));
        // A line with neither time leaves no entry for its bib.
        if (t.start >= 0 || t.finish >= 0)
            times[bib] = t;
    }
    return times;
}

void writeHandTimes(const QString& path, int run, const HandTimes& times) {
    const QString dir = QFileInfo(path).absolutePath();
    if (store::platform::pathKind(dir) == PathKind::Missing && !QDir().mkpath(dir))
        throw store::StoreError(cannotWrite(path, QStringLiteral("フォルダを作れません")));
    QByteArray text = QStringLiteral(
                          "# ginrei hand times, run %1: bib, start time of day, finish time of "
                          "day (H:MM:SS.hh)\n# \"-\" is a time not taken\n")
                          .arg(run)
                          .toUtf8();
    auto field = [](int t) { return t < 0 ? QByteArray("-") : timeOfDayText(t).toLatin1(); };
    // std::map iterates in key order, so the sheet is written sorted by bib.
    for (const auto& [bib, t] : times) {
        text += QByteArray::number(bib) + '\t' + field(t.start) + '\t' + field(t.finish) + '\n';
    }
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw store::StoreError(cannotWrite(temporary, file.errorString()));
    // The reason is saved before the file is closed and removed, so the message reports the write
    // that failed.
    if (file.write(text) != text.size() || !store::platform::syncToDisk(file)) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(temporary);
        throw store::StoreError(cannotWrite(temporary, reason));
    }
    file.close();
    QString error;
    if (!store::platform::replaceFile(temporary, path, &error)) {
        QFile::remove(temporary);
        throw store::StoreError(cannotWrite(path, error));
    }
}

}  // namespace ginrei::timing
