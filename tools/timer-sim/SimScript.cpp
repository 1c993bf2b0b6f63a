/*
 * Reads, writes and generates simulator scripts, and builds the timer frames they turn into.
 * parseScriptLine turns a text line into an impulse, a wait or a raw frame, using parseRunTime for
 * run times and unescapeRaw for raw bytes. scriptLine prints items back, using escapeRaw for raw
 * frames. encodeFrame lays out the 20-byte frame of an impulse, and generateRace draws a random
 * race and orders its impulses with Wait items for the gaps.
 */
#include "SimScript.h"

#include <QRegularExpression>
#include <algorithm>
#include <random>

namespace ginrei::timersim {

int parseRunTime(const QString& text) {
    // Minutes are optional, seconds take one or two digits and hundredths exactly two: '1:23.45'
    // gives (60+23)*100+45 = 8345, '59.99' gives 5999, and '1:63.00' fails the seconds check.
    static const QRegularExpression re(QStringLiteral(R"(^(?:(\d{1,2}):)?(\d{1,2})\.(\d{2})$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    const int minutes = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
    const int seconds = m.captured(2).toInt();
    if (seconds >= 60)
        return -1;
    return (minutes * 60 + seconds) * 100 + m.captured(3).toInt();
}

namespace {

// The text after "raw " with its \xHH escapes decoded; empty when an
// escape is broken.
QByteArray unescapeRaw(const QString& text) {
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        bool ok = false;
        // An escape needs a backslash, 'x' and two hex digits, and i+3 must be inside the text.
        // '\x03' adds byte 3 and skips the three escape characters; '\x0' at the end fails the
        // length check and gives an empty array.
        const int v = i + 3 < in.size() && in[i + 1] == 'x' ? in.mid(i + 2, 2).toInt(&ok, 16) : 0;
        if (!ok)
            return {};
        out += static_cast<char>(v);
        i += 3;
    }
    return out;
}

QString escapeRaw(const QByteArray& raw) {
    QString text;
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        // Printable ASCII other than the backslash is written as it is; any other byte, the
        // backslash included, becomes \xHH with two lowercase hex digits, which unescapeRaw reads
        // back.
        if (u >= 0x20 && u < 0x7F && c != '\\')
            text += QChar::fromLatin1(c);
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return text;
}

}  // namespace

std::optional<ScriptItem> parseScriptLine(const QString& line, QString* error) {
    if (error)
        error->clear();
    // Raw lines are checked before trimming, so blanks inside the frame and at its end survive;
    // only trailing CR and LF are dropped. An empty result counts as an error.
    if (line.startsWith(QStringLiteral("raw "))) {
        QString text = line.mid(4);
        while (text.endsWith(u'\n') || text.endsWith(u'\r')) text.chop(1);
        const QByteArray raw = unescapeRaw(text);
        if (raw.isEmpty()) {
            if (error)
                *error = QStringLiteral("not a frame: %1").arg(line.trimmed());
            return std::nullopt;
        }
        return ScriptItem::rawFrame(raw);
    }
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
        return std::nullopt;
    const QStringList parts = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
    auto fail = [&]() -> std::optional<ScriptItem> {
        if (error)
            *error = QStringLiteral("not an impulse: %1").arg(trimmed);
        return std::nullopt;
    };
    if (parts[0] == u"wait") {
        bool ok = false;
        const double s = parts.size() == 2 ? parts[1].toDouble(&ok) : 0;
        if (!ok || s < 0)
            return fail();
        return ScriptItem::wait(s);
    }
    if (parts[0].size() != 1)
        return fail();
    const char channel = parts[0][0].toLatin1();
    bool ok = false;
    const int bib = parts.size() >= 2 ? parts[1].toInt(&ok) : -1;
    // Bibs run from 0 to 999 to fit the three frame digits, so 'S 1000' fails.
    if (!ok || bib < 0 || bib > 999)
        return fail();
    if (channel == 'S' || channel == 'D') {
        // S and D take no time, so 'S 12 1:00.00' fails on its third part.
        if (parts.size() != 2)
            return fail();
        return ScriptItem::impulse(channel, bib);
    }
    if (channel == '1' || channel == '2') {
        // Channels 1 and 2 need exactly one time, so '1 12' fails.
        const int t = parts.size() == 3 ? parseRunTime(parts[2]) : -1;
        if (t < 0)
            return fail();
        return ScriptItem::impulse(channel, bib, t);
    }
    return fail();
}

QString scriptLine(const ScriptItem& item) {
    // The wait uses QString::arg's default number format, so 2.5 prints as 'wait 2.5'.
    if (item.kind == ScriptItem::Kind::Wait)
        return QStringLiteral("wait %1").arg(item.waitSeconds);
    if (item.kind == ScriptItem::Kind::Raw)
        return QStringLiteral("raw ") + escapeRaw(item.raw);
    QString text = QChar::fromLatin1(item.channel) + u' ' + QString::number(item.bib);
    if (item.channel == '1' || item.channel == '2') {
        // 8345 prints as 1:23.45, from 8345/6000 = 1, 8345/100%60 = 23 and 8345%100 = 45. Minutes
        // are not capped, so 72345 gives 12:03.45.
        const int h = item.hundredths;
        text += QStringLiteral(" %1:%2.%3")
                    .arg(h / 6000)
                    .arg(h / 100 % 60, 2, 10, QChar(u'0'))
                    .arg(h % 100, 2, 10, QChar(u'0'));
    }
    return text;
}

QByteArray encodeFrame(char channel, int bib, int hundredths) {
    // Each field wraps so it fits two digits, and the bib keeps its last three digits. For example
    // 72345 gives hours 00, minutes 12, seconds 03 and hundredths 45, written as '0012:03.45'.
    const int hours = hundredths / 360000 % 100;
    const int minutes = hundredths / 6000 % 60;
    const int seconds = hundredths / 100 % 60;
    const int hund = hundredths % 100;
    QByteArray f = QByteArrayLiteral("T ");
    f += channel;
    f += '0';
    f += QByteArray::number(bib % 1000).rightJustified(3, '0');
    f += ' ';
    f += QByteArray::number(hours).rightJustified(2, '0');
    f += QByteArray::number(minutes).rightJustified(2, '0');
    f += ':';
    f += QByteArray::number(seconds).rightJustified(2, '0');
    f += '.';
    f += QByteArray::number(hund).rightJustified(2, '0');
    f += ' ';
    f += '\x03';
    return f;
}

QList<ScriptItem> generateRace(const RaceOptions& o) {
    struct Timed {
        double at;
        ScriptItem item;
    };
    std::mt19937 rng(o.seed);
    // Run times follow a normal distribution around the mean with a 5% spread, and are floored at
    // half the mean.
    std::normal_distribution<double> runTime(o.meanRunSeconds, o.meanRunSeconds * 0.05);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Timed> events;
    for (int i = 0; i < o.starters; ++i) {
        const int bib = o.firstBib + i;
        const double start = i * o.intervalSeconds;
        events.push_back({start, ScriptItem::impulse('S', bib)});
        const double run = std::max(runTime(rng), o.meanRunSeconds * 0.5);
        // A DF comes with probability dfRate and is placed between 20% and 80% of the drawn run
        // after the start.
        if (unit(rng) < o.dfRate) {
            events.push_back(
                {start + run * (0.2 + 0.6 * unit(rng)), ScriptItem::impulse('D', bib)});
        } else {
            // The run is rounded to hundredths and the finish is scheduled exactly that many
            // hundredths after the start, so the script's gaps reproduce the time in the frame.
            const int hundredths = static_cast<int>(run * 100 + 0.5);
            events.push_back({start + hundredths / 100.0,
                              ScriptItem::impulse(o.finishChannel, bib, hundredths)});
        }
    }
    // Equal times keep the order in which they were pushed, and each bib's start is pushed before
    // its end.
    std::stable_sort(events.begin(), events.end(),
                     [](const Timed& a, const Timed& b) { return a.at < b.at; });
    QList<ScriptItem> script;
    double clock = 0;
    for (const Timed& e : events) {
        // A Wait is added only for a positive gap, so events at the same moment follow each other
        // directly. The clock takes each event's absolute time, so the gaps add up to that time.
        if (e.at > clock)
            script.append(ScriptItem::wait(e.at - clock));
        clock = e.at;
        script.append(e.item);
    }
    return script;
}

}  // namespace ginrei::timersim
