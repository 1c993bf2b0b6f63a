/*
 * Text helpers shared by the reports: fixed-width padding, trimming stored fields, run-time text,
 * PDF file names, font names and the page footer drawn at a fixed height.
 */
#include "core/reports/ReportText.h"
#include "core/results/TimeValues.h"

#include <QStringList>

namespace ginrei::reports {

// Right-aligns the trimmed value in width characters, e.g. "42" at width 5 gives three spaces and
// then "42"; a value too long gives an empty string rather than a cut one.
QString padRight(const QString& value, int width) {
    const QString t = value.trimmed();
    if (t.size() > width)
        return {};
    return QString(width - t.size(), u' ') + t;
}

QString padRight(int value, int width) {
    return padRight(QString::number(value), width);
}

QString leftPart(const QString& stored, int count) {
    QString s = stored.left(count);
    while (!s.isEmpty() && (s.back() == u' ' || s.back() == QChar(0x3000))) s.chop(1);
    return s;
}

QString runTimeText(const QString& stored) {
    return results::minutesField(stored).toString() + u':' +
           results::secondsField(stored).toString();
}

QString reportFileName(const QString& eventName, const QString& report, const QString& className,
                       const QString& run) {
    QStringList parts;
    for (const QString& part : {eventName, report, className, run}) {
        QString t = part.trimmed();
        // Empty parts are skipped so the name gets no doubled or trailing underscores.
        if (!t.isEmpty())
            parts << t;
    }
    QString name = parts.join(u'_');
    for (QChar& c : name) {
        // Control characters and characters reserved in file paths become underscores.
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return name + QStringLiteral(".pdf");
}

QString gothicFontName() {
    return QStringLiteral("ＭＳ ゴシック");
}

QString minchoFontName() {
    return QStringLiteral("ＭＳ 明朝");
}

void printPageFooter(Page& page, const store::EventSettings& settings, int pageCount) {
    const int w = page.pageWidth();
    // The footer sits at y 14000 whatever the paper size.
    const int base = 14000;
    page.line(0, base, w, base);
    page.line(0, base + 300, 1000, base + 300);
    page.line(w - 1000, base + 300, w, base + 300);
    // Both fields untrimmed, as stored: the venue cut to 16 characters.
    page.text(100, base - 250, settings.venue.left(16) + u'/' + settings.eventDate);
    // With a known pageCount this prints "n / total"; otherwise it prints "Page / n".
    page.text(9500, base - 250,
              pageCount > 0 ? QStringLiteral("%1 / %2").arg(page.pageNumber()).arg(pageCount)
                            : QStringLiteral("Page / %1").arg(page.pageNumber()));
}

}  // namespace ginrei::reports
