/*
 * Builds the answers for the live-results views of an event: full HTML pages, HTML fragments and
 * JSON. renderLive picks a view from query.view and query.arg, builds that view's main section,
 * and html() wraps it in the page shell (style, header, nav, script) unless a fragment was asked
 * for. JSON views all start from eventJson, which carries the caller's version, and add rankings,
 * start lists or finishes to it. Path segments pass through segmentNumber, and any view whose
 * argument does not match falls through to notFoundReply. The embedded script re-fetches the main
 * section as a fragment whenever /events signals an update, so each main section has to stand on
 * its own.
 */
#include "live/LiveRender.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace ginrei::live {

namespace {

// Content types shared by every HTML and JSON answer built below.
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray kJson = QByteArrayLiteral("application/json; charset=utf-8");

// Every value taken from the event and put into HTML goes through here, so markup characters in
// names, venues or titles show as text.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Only a positive gap gets text, with a leading plus sign; zero or negative gives an empty cell.
// For example, 150 becomes "+" followed by hundredthsText(150), and a gap of 0 shows blank.
QString gapText(int gap) {
    return gap > 0 ? u'+' + hundredthsText(gap) : QString();
}

// ---------------------------------------------------------------- JSON

QJsonObject competitorJson(const LiveEvent& event, int bib) {
    // The bib is always present. The other fields are added only when event.find knows the bib, so
    // an unknown bib yields an object holding just the bib.
    QJsonObject o{{QStringLiteral("bib"), bib}};
    if (const LiveCompetitor* c = event.find(bib)) {
        o.insert(QStringLiteral("name"), c->name);
        o.insert(QStringLiteral("affiliation"), c->affiliation);
        o.insert(QStringLiteral("class"), c->classNo);
        // Times are sent as text from hundredthsText, while the status fields are passed through
        // unchanged.
        o.insert(QStringLiteral("run1"), hundredthsText(c->h1));
        o.insert(QStringLiteral("run2"), hundredthsText(c->h2));
        o.insert(QStringLiteral("status1"), c->s1);
        o.insert(QStringLiteral("status2"), c->s2);
    }
    return o;
}

// One competitor object per bib, in the order given; a bib listed twice appears twice.
QJsonArray bibsJson(const LiveEvent& event, const std::vector<int>& bibs) {
    QJsonArray a;
    for (const int bib : bibs) a.append(competitorJson(event, bib));
    return a;
}

// Each ranked row is the competitor object plus rank, total and gap. The waiting, DNS, DNF and DQ
// lists go out as plain competitor arrays.
QJsonObject rankingJson(const LiveEvent& event, const LiveRanking& r) {
    QJsonArray rows;
    for (const LiveRankRow& row : r.ranked) {
        QJsonObject o = competitorJson(event, row.bib);
        o.insert(QStringLiteral("rank"), row.rank);
        o.insert(QStringLiteral("total"), hundredthsText(row.total));
        o.insert(QStringLiteral("gap"), gapText(row.gap));
        rows.append(o);
    }
    return {{QStringLiteral("class"), r.classNo},
            {QStringLiteral("name"), r.name},
            {QStringLiteral("ranked"), rows},
            {QStringLiteral("waiting"), bibsJson(event, r.waiting)},
            {QStringLiteral("dns"), bibsJson(event, r.dns)},
            {QStringLiteral("dnf"), bibsJson(event, r.dnf)},
            {QStringLiteral("dq"), bibsJson(event, r.dq)}};
}

// Each finish becomes the competitor object plus the run and the order carried in the finish
// record.
QJsonArray finishersJson(const LiveEvent& event, const std::vector<LiveFinish>& finishes) {
    QJsonArray a;
    for (const LiveFinish& f : finishes) {
        QJsonObject o = competitorJson(event, f.bib);
        o.insert(QStringLiteral("run"), f.run);
        o.insert(QStringLiteral("order"), f.order);
        a.append(o);
    }
    return a;
}

QJsonArray startListJson(const LiveEvent& event, int run) {
    QJsonArray a;
    // Only the bib is taken from each start-list entry; competitorJson looks it up again to fill
    // the fields.
    for (const LiveCompetitor* c : event.startList(run)) a.append(competitorJson(event, c->bib));
    return a;
}

// Header shared by every JSON answer. The version is passed through as given, and runs is 2 or 1
// from twoRuns.
QJsonObject eventJson(const LiveEvent& event, qint64 version) {
    return {{QStringLiteral("version"), version},
            {QStringLiteral("eventName"), event.eventName},
            {QStringLiteral("venue"), event.venue},
            {QStringLiteral("date"), event.eventDate},
            {QStringLiteral("runs"), event.twoRuns ? 2 : 1},
            {QStringLiteral("currentRun"), event.currentRun}};
}

// JSON answers built here always carry status 200; errors go through notFoundReply instead.
LiveReply json(const QJsonObject& o) {
    return {200, kJson, QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

// ---------------------------------------------------------------- pages

const char16_t kStyle[] =
    uR"(<style>
*{box-sizing:border-box}
body{margin:0;font-family:"IPAGothic","Noto Sans CJK JP",sans-serif;background:#fff;color:#111;
 font-size:clamp(15px,1.6vw,34px)}
header{background:#0b3d91;color:#fff;padding:.4em .6em}
header h1{font-size:1.2em;margin:0}
nav{display:flex;flex-wrap:wrap;gap:.3em;padding:.3em .6em;background:#e8eef8}
nav a{padding:.2em .5em;border-radius:.3em;background:#fff;color:#0b3d91;text-decoration:none}
main{padding:.3em .6em}
h2{font-size:1.05em;margin:.8em 0 .3em;border-bottom:2px solid #0b3d91}
table{border-collapse:collapse;width:100%}
th,td{padding:.2em .35em;border-bottom:1px solid #ddd;text-align:left;white-space:nowrap}
td.n{text-align:right;font-variant-numeric:tabular-nums}
tr:nth-child(even){background:#f5f7fb}
.off{color:#a00}
#state{float:right;font-size:.7em}
@media (max-width:600px){.wide{display:none}th,td{padding:.15em .2em}}
</style>)";

// Listens on /events and, on each update event and on each (re)connection, fetches the current
// path with ?part=main and replaces the contents of the element with id "live". Because it uses
// location.pathname, any query string on the page is dropped. A failed or non-OK fetch leaves the
// page unchanged. page() and renderLive's fragment handling exist to serve this script.
const char16_t kScript[] =
    uR"(<script>
(function(){
  var state=document.getElementById('state');
  function refresh(){
    fetch(location.pathname+'?part=main',{cache:'no-store'}).then(function(r){
      if(!r.ok)return; return r.text().then(function(t){document.getElementById('live').innerHTML=t;});
    }).catch(function(){});
  }
  var es=new EventSource('/events');
  es.addEventListener('update',refresh);
  es.onopen=function(){state.textContent='● 接続中';refresh();};
  es.onerror=function(){state.textContent='○ 再接続中…';};
})();
</script>)";

// Per-class links appear only when there are more than one class. With a single class, the overall
// link is the only ranking link.
QString nav(const LiveEvent& event) {
    QString s = QStringLiteral("<nav><a href=\"/\">トップ</a>");
    for (const LiveRanking& r : event.classes) {
        if (event.classes.size() > 1)
            s += QStringLiteral("<a href=\"/ranking/%1\">%2</a>").arg(r.classNo).arg(esc(r.name));
    }
    s += QStringLiteral(
        "<a href=\"/ranking\">総合</a><a href=\"/startlist/1\">スタートリスト1本目</a>");
    if (event.twoRuns)
        s += QStringLiteral("<a href=\"/startlist/2\">スタートリスト2本目</a>");
    s += QStringLiteral(
        "<a href=\"/announcer/start\">放送スタート</a><a "
        "href=\"/announcer/finish\">放送ゴール</a>");
    return s + QStringLiteral("</nav>");
}

// The main section is inserted without escaping, so callers must pass HTML already built from
// escaped values. An empty event name is replaced by a fixed default heading.
QString page(const LiveEvent& event, const QString& title, const QString& main) {
    QString s = QStringLiteral(
                    "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"
                    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                    "<title>%1</title>")
                    .arg(esc(title));
    s += QString::fromUtf16(kStyle);
    // The three-argument arg() fills all its placeholders in one pass, so a percent sign inside
    // the name, venue or date is not substituted again.
    s += QStringLiteral(
             "</head><body><header><span id=\"state\"></span><h1>%1</h1><div>%2 %3</div>"
             "</header>")
             .arg(esc(event.eventName.isEmpty() ? QStringLiteral("速報") : event.eventName),
                  esc(event.venue), esc(event.eventDate));
    s += nav(event);
    s += QStringLiteral("<main id=\"live\">") + main + QStringLiteral("</main>");
    s += QString::fromUtf16(kScript);
    return s + QStringLiteral("</body></html>");
}

// Returns the bib, name and affiliation cells. An unknown bib still shows its number, with empty
// name and affiliation cells.
QString personCells(const LiveEvent& event, int bib) {
    const LiveCompetitor* c = event.find(bib);
    return QStringLiteral("<td class=\"n\">%1</td><td>%2</td><td class=\"wide\">%3</td>")
        .arg(bib)
        .arg(esc(c ? c->name : QString()), esc(c ? c->affiliation : QString()));
}

// An unknown bib shows hundredthsText(0). The second time column appears only in two-run events,
// matching the headings from runHeads.
QString runCells(const LiveEvent& event, int bib) {
    const LiveCompetitor* c = event.find(bib);
    QString s = QStringLiteral("<td class=\"n\">%1</td>").arg(hundredthsText(c ? c->h1 : 0));
    if (event.twoRuns)
        s += QStringLiteral("<td class=\"n\">%1</td>").arg(hundredthsText(c ? c->h2 : 0));
    return s;
}

// Headings kept in step with runCells: two columns for two runs, one otherwise.
QString runHeads(const LiveEvent& event) {
    return event.twoRuns ? QStringLiteral("<th>1本目</th><th>2本目</th>")
                         : QStringLiteral("<th>タイム</th>");
}

// An empty list yields nothing at all, not even the heading, unlike personTable.
QString section(const LiveEvent& event, const QString& title, const std::vector<int>& bibs) {
    if (bibs.empty())
        return {};
    QString s = QStringLiteral(
                    "<h2 class=\"off\">%1</h2><table><tr><th>ゼッケン</th><th>氏名</th>"
                    "<th class=\"wide\">所属</th>%2</tr>")
                    .arg(esc(title), runHeads(event));
    for (const int bib : bibs) {
        s += QStringLiteral("<tr data-bib=\"%1\">").arg(bib) + personCells(event, bib) +
             runCells(event, bib) + QStringLiteral("</tr>");
    }
    return s + QStringLiteral("</table>");
}

QString rankingMain(const LiveEvent& event, const LiveRanking& r) {
    QString s = QStringLiteral("<h2>%1 %2</h2>")
                    .arg(esc(r.name), event.currentRun == 2 ? QStringLiteral("（合計）")
                                                            : QStringLiteral("（1本目）"));
    // Appended, not put in with arg(): the text so far holds the class
    // name, whose own "%1" would take the place meant for the headings.
    s += QStringLiteral(
             "<table id=\"ranking\"><tr><th>順位</th><th>ゼッケン</th><th>氏名</th>"
             "<th class=\"wide\">所属</th>") +
         runHeads(event);
    // The total column exists in every two-run event. It is filled only once currentRun is 2 and
    // left as an empty cell before that, so rows keep the same column count as the headings.
    if (event.twoRuns)
        s += QStringLiteral("<th>合計</th>");
    s += QStringLiteral("<th>差</th></tr>");
    for (const LiveRankRow& row : r.ranked) {
        s += QStringLiteral("<tr data-bib=\"%1\"><td class=\"n\">%2</td>")
                 .arg(row.bib)
                 .arg(row.rank) +
             personCells(event, row.bib) + runCells(event, row.bib);
        if (event.twoRuns)
            s += QStringLiteral("<td class=\"n\">%1</td>")
                     .arg(event.currentRun == 2 ? hundredthsText(row.total) : QString());
        s += QStringLiteral("<td class=\"n\">%1</td></tr>").arg(gapText(row.gap));
    }
    s += QStringLiteral("</table>");
    // The four status sections follow the table, and each is left out when its list is empty.
    s += section(event, QStringLiteral("2本目待ち"), r.waiting);
    s += section(event, QStringLiteral("DNS（不出走）"), r.dns);
    s += section(event, QStringLiteral("DNF（途中棄権）"), r.dnf);
    s += section(event, QStringLiteral("DQ（失格）"), r.dq);
    return s;
}

// A titled table of bibs with name and affiliation (always shown, so that
// the page keeps its layout when the list is empty).
QString personTable(const LiveEvent& event, const QString& title, const QString& id,
                    const std::vector<int>& bibs) {
    QString s = QStringLiteral(
                    "<h2>%1</h2><table id=\"%2\"><tr><th>ゼッケン</th><th>氏名</th>"
                    "<th class=\"wide\">所属</th></tr>")
                    .arg(esc(title), id);
    for (const int bib : bibs) {
        s += QStringLiteral("<tr data-bib=\"%1\">").arg(bib) + personCells(event, bib) +
             QStringLiteral("</tr>");
    }
    return s + QStringLiteral("</table>");
}

QString finishersMain(const LiveEvent& event) {
    QString s = QStringLiteral(
                    "<h2>最新のゴール（%1本目）</h2><table id=\"finishers\"><tr><th>着順</th>"
                    "<th>ゼッケン</th><th>氏名</th><th class=\"wide\">所属</th>%2</tr>")
                    .arg(event.currentRun)
                    .arg(runHeads(event));
    // At most ten recent finishers, numbered by the order stored in each finish record. The
    // on-course and next-to-start tables that follow are always shown, even when empty.
    for (const LiveFinish& f : event.lastFinishers(10)) {
        s += QStringLiteral("<tr data-bib=\"%1\"><td class=\"n\">%2</td>").arg(f.bib).arg(f.order) +
             personCells(event, f.bib) + runCells(event, f.bib) + QStringLiteral("</tr>");
    }
    s += QStringLiteral("</table>");
    s += personTable(event, QStringLiteral("コース上"), QStringLiteral("oncourse"), event.onCourse);
    s += personTable(event, QStringLiteral("次のスタート"), QStringLiteral("next"),
                     event.nextToStart);
    return s;
}

QString startListMain(const LiveEvent& event, int run) {
    QString s = QStringLiteral(
                    "<h2>スタートリスト %1本目</h2><table id=\"startlist\"><tr><th>順</th>"
                    "<th>ゼッケン</th><th>氏名</th><th class=\"wide\">所属</th>"
                    "<th class=\"wide\">クラス</th></tr>")
                    .arg(run);
    // While the run-two order is not built, a notice row is placed before any entries; entries
    // that startList returns are still listed after it.
    if (run == 2 && !event.runTwoOrderBuilt)
        s += QStringLiteral(
            "<tr><td colspan=\"5\">２本目のスタート順はまだ決まっていません</td></tr>");
    // Positions are counted from 1 in the order startList returns, not read from the competitor.
    int position = 0;
    for (const LiveCompetitor* c : event.startList(run)) {
        QString className;
        // classNo is 1-based into event.classes; a number outside 1..size leaves the class cell
        // empty instead of indexing out of range.
        if (c->classNo >= 1 && c->classNo <= static_cast<int>(event.classes.size()))
            className = event.classes[c->classNo - 1].name;
        s += QStringLiteral("<tr data-bib=\"%1\"><td class=\"n\">%2</td>")
                 .arg(c->bib)
                 .arg(++position) +
             personCells(event, c->bib) +
             QStringLiteral("<td class=\"wide\">%1</td></tr>").arg(esc(className));
    }
    return s + QStringLiteral("</table>");
}

// The announcer's pages: one competitor in large type (bib, name,
// affiliation and, at the finish, the run's time and the two-run total),
// then those who start next. Read-only: the confirmation stays in the
// finish window of the timing PC.
const char16_t kAnnouncerStyle[] =
    uR"(<style>
.panel{font-size:2.2em;line-height:1.25;padding:.3em .2em;border-bottom:3px solid #0b3d91}
.panel .bib{font-size:1.4em;font-weight:bold;color:#0b3d91}
.panel .time{font-variant-numeric:tabular-nums}
.panel .label{font-size:.5em;color:#555;margin-right:.5em}
</style>)";

// A bib of 0 or less, or one the event does not know, gives a placeholder panel without a data-bib
// attribute.
QString announcerPanel(const LiveEvent& event, const QString& id, int bib, bool withTimes) {
    const LiveCompetitor* c = bib > 0 ? event.find(bib) : nullptr;
    if (!c)
        return QStringLiteral(
                   "<div class=\"panel\" id=\"%1\"><span class=\"label\">"
                   "まだいません</span></div>")
            .arg(id);
    // After %1 takes the id, the single-argument arg(bib) fills both %2 markers, one in the
    // attribute and one in the text. The two-argument call then fills %3 and %4 in one pass.
    QString s = QStringLiteral(
                    "<div class=\"panel\" id=\"%1\" data-bib=\"%2\">"
                    "<div><span class=\"label\">ｾﾞｯｹﾝ</span>"
                    "<span class=\"bib\">%2</span></div>"
                    "<div>%3</div><div>%4</div>")
                    .arg(id)
                    .arg(bib)
                    .arg(esc(c->name), esc(c->affiliation));
    // The time shown is run two's when currentRun is 2, else run one's. The total appears only
    // when both times are positive; for example, h1 6012 and h2 5988 give hundredthsText(12000).
    if (withTimes) {
        const bool runTwo = event.currentRun == 2;
        const int time = runTwo ? c->h2 : c->h1;
        s += QStringLiteral(
                 "<div><span class=\"label\">%1</span><span class=\"time\" "
                 "id=\"time\">%2</span></div>")
                 .arg(runTwo ? QStringLiteral("２本目") : QStringLiteral("タイム"),
                      hundredthsText(time));
        if (runTwo && c->h1 > 0 && c->h2 > 0)
            s += QStringLiteral(
                     "<div><span class=\"label\">合計</span><span class=\"time\" "
                     "id=\"total\">%1</span></div>")
                     .arg(hundredthsText(c->h1 + c->h2));
    }
    return s + QStringLiteral("</div>");
}

// The style block sits inside the main section, so fragments fetched by the script keep the
// large-type layout. The finish view shows the most recent finisher, or the placeholder when there
// is none; the start view shows lastStarted. Both end with the next-to-start table.
QString announcerMain(const LiveEvent& event, bool finish) {
    QString s = QString::fromUtf16(kAnnouncerStyle);
    if (finish) {
        const std::vector<LiveFinish> last = event.lastFinishers(1);
        s += QStringLiteral("<h2>ゴール（%1本目）</h2>").arg(event.currentRun);
        s += announcerPanel(event, QStringLiteral("announcer-finish"),
                            last.empty() ? 0 : last.front().bib, true);
    } else {
        s += QStringLiteral("<h2>スタート（%1本目）</h2>").arg(event.currentRun);
        s += announcerPanel(event, QStringLiteral("announcer-start"), event.lastStarted, false);
    }
    return s + personTable(event, QStringLiteral("次のスタート"), QStringLiteral("next"),
                           event.nextToStart);
}

// With fragment set, only the main section is sent, and the title and page shell are not used.
LiveReply html(const LiveEvent& event, const QString& title, const QString& main, bool fragment) {
    return {200, kHtml, (fragment ? main : page(event, title, main)).toUtf8()};
}

// A number 1..max from a path segment; 0 when it is anything else.
int segmentNumber(const QString& s, int max) {
    bool ok = false;
    const int n = s.toInt(&ok);
    // The text must equal the canonical decimal of n, so "01", "+1" and " 1" are rejected. With
    // max 3, "2" gives 2 while "02" and "4" give 0. A max of 0, such as an event with no classes,
    // always gives 0.
    return ok && n >= 1 && n <= max && s == QString::number(n) ? n : 0;
}

}  // namespace

// Plain-text 404 used for every unmatched view argument.
LiveReply notFoundReply() {
    return {404, QByteArrayLiteral("text/plain; charset=utf-8"),
            QStringLiteral("ページがありません\n").toUtf8()};
}

LiveReply renderLive(const LiveEvent& event, qint64 version, const LiveQuery& query) {
    const int classCount = static_cast<int>(event.classes.size());
    const int runCount = event.twoRuns ? 2 : 1;
    const QString& arg = query.arg;
    switch (query.view) {
        case LiveView::Front: {
            QString main = finishersMain(event);
            // With exactly one class, the front page also carries the overall ranking below the
            // finishers.
            if (classCount == 1)
                main += rankingMain(event, event.overall);
            return html(event, QStringLiteral("速報"), main, query.fragment);
        }
        case LiveView::Ranking:
            // An empty argument means the overall ranking, a valid number means that class
            // (1-based), and anything else breaks to the 404.
            if (arg.isEmpty())
                return html(event, QStringLiteral("総合"), rankingMain(event, event.overall),
                            query.fragment);
            if (const int k = segmentNumber(arg, classCount)) {
                const LiveRanking& r = event.classes[k - 1];
                return html(event, r.name, rankingMain(event, r), query.fragment);
            }
            break;
        case LiveView::StartList:
            // Only run 1, or run 2 in a two-run event, is accepted.
            if (const int run = segmentNumber(arg, runCount))
                return html(event, QStringLiteral("スタートリスト"), startListMain(event, run),
                            query.fragment);
            break;
        case LiveView::AnnouncerStart:
            return html(event, QStringLiteral("スタート選手"), announcerMain(event, false),
                        query.fragment);
        case LiveView::AnnouncerFinish:
            return html(event, QStringLiteral("ゴール選手"), announcerMain(event, true),
                        query.fragment);
        case LiveView::EventApi:
            return json(eventJson(event, version));
        // The full snapshot: every class ranking, the overall ranking, the last ten finishers, who
        // is on course and who starts next.
        case LiveView::ResultsApi: {
            QJsonObject o = eventJson(event, version);
            QJsonArray classes;
            for (const LiveRanking& r : event.classes) classes.append(rankingJson(event, r));
            o.insert(QStringLiteral("classes"), classes);
            o.insert(QStringLiteral("overall"), rankingJson(event, event.overall));
            o.insert(QStringLiteral("lastFinishers"),
                     finishersJson(event, event.lastFinishers(10)));
            o.insert(QStringLiteral("onCourse"), bibsJson(event, event.onCourse));
            o.insert(QStringLiteral("nextToStart"), bibsJson(event, event.nextToStart));
            return json(o);
        }
        case LiveView::RankingApi: {
            QJsonObject o = eventJson(event, version);
            // The literal "overall" selects the overall ranking; otherwise the argument must be a
            // class number.
            if (arg == QLatin1String("overall")) {
                o.insert(QStringLiteral("ranking"), rankingJson(event, event.overall));
                return json(o);
            }
            if (const int k = segmentNumber(arg, classCount)) {
                o.insert(QStringLiteral("ranking"), rankingJson(event, event.classes[k - 1]));
                return json(o);
            }
            break;
        }
        case LiveView::StartListApi:
            if (const int run = segmentNumber(arg, runCount)) {
                QJsonObject o = eventJson(event, version);
                o.insert(QStringLiteral("run"), run);
                // Run one's order always counts as built; run two's follows runTwoOrderBuilt.
                o.insert(QStringLiteral("built"), run == 1 || event.runTwoOrderBuilt);
                o.insert(QStringLiteral("startList"), startListJson(event, run));
                return json(o);
            }
            break;
        case LiveView::FinishesApi:
            if (const int run = segmentNumber(arg, runCount)) {
                QJsonObject o = eventJson(event, version);
                o.insert(QStringLiteral("run"), run);
                // finishes is indexed by run minus one. segmentNumber already limited run to
                // runCount, so a one-run event only ever reads index 0.
                o.insert(QStringLiteral("finishes"), finishersJson(event, event.finishes[run - 1]));
                return json(o);
            }
            break;
    }
    // Every case that breaks out of the switch, with an argument that did not match, ends here.
    return notFoundReply();
}

}  // namespace ginrei::live
