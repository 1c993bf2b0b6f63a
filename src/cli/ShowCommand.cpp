/*
 * Implements `show`: it looks up a table name in a fixed list that pairs each name with a data
 * file and a record type. It then reads every record of that file read-only and prints them
 * tab-separated under a header of field names. Each entry is made by the table template from the
 * record type: its size, fieldNames for the header, and cellsOf, which decodes the bytes and
 * visits each field with CellLister. One record type may back several files, such as
 * RankEntryRecord for three rankings.
 */
#include "cli/Commands.h"
#include "cli/Output.h"

#include "core/store/CompetitorRecords.h"
#include "core/store/RaceRecords.h"
#include "core/store/RecordFile.h"
#include "core/store/SettingsRecords.h"
#include "core/store/ShellRecords.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <functional>

namespace ginrei::cli {
namespace {

using namespace ginrei::store;

// Writes UTF-8 text to a stdio stream.
// A text field as printed: trailing blanks (the padding) removed, and every
// control character written as an escape: tab, line feed and carriage
// return would break the line into other cells, and the others (escape
// sequences from a damaged file) would act on the user's terminal.
QString cellText(const QString& value) {
    // Only trailing spaces are cut, before escaping, so an all-blank field prints as an empty cell
    // while leading blanks stay.
    QString s = value;
    while (s.endsWith(u' ')) s.chop(1);
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // The C1 range 0x7F to 0x9F is escaped as well; for example ESC (0x1B) is written as \x1b,
        // always two lowercase hex digits.
        if (u == u'\t')
            out += QStringLiteral("\\t");
        else if (u == u'\n')
            out += QStringLiteral("\\n");
        else if (u == u'\r')
            out += QStringLiteral("\\r");
        else if (u < 0x20 || (u >= 0x7F && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString realText(float v) {
    // numberText writes 0 for what a text field cannot hold; a listing
    // should show what the bytes say.
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return numberText(v);
}

// Collects the printed values of one record's fields, in layout order.
class CellLister {
public:
    // The field name and index arguments are ignored; the order of the visit calls alone sets the
    // column order, which has to follow fieldNames<R> for the cells to sit under the header.
    void text(FieldName, int, int, const QString& v) { cells << cellText(v); }
    void int16(FieldName, int, const int16_t& v) { cells << numberText(int(v)); }
    void float32(FieldName, int, const float& v) { cells << realText(v); }
    QStringList cells;
};

// name is the word given on the command line, file the data file's name in the folder,
// recordLength the bytes per record; header and cells are instantiated for the table's record
// type.
struct Table {
    const char* name;
    const char16_t* file;
    int recordLength;
    QStringList (*header)();
    QStringList (*cells)(QByteArrayView bytes);
};

template <class R>
QStringList cellsOf(QByteArrayView bytes) {
    // runShow always passes exactly recordLength bytes, taken from R::Size by the table template.
    R r = decodeRecord<R>(bytes);
    CellLister lister;
    r.visit(lister);
    return lister.cells;
}

template <class R>
constexpr Table table(const char* name, const char16_t* file) {
    return Table{name, file, R::Size, &fieldNames<R>, &cellsOf<R>};
}

const Table kTables[] = {
    table<EventSettings>("settings", u"Kihon.dat"),
    table<ProgressRecord>("progress", u"sintyoku.dat"),
    table<PointsOrScoreRecord>("points-or-score", u"insatusutairu.dat"),
    table<ScoreParametersRecord>("score-parameters", u"tokuten.dat"),
    table<CompetitorRecord>("competitors", u"Master.dat"),
    table<ClassRecord>("classes", u"kurasu.dat"),
    table<BibClassRecord>("bib-classes", u"zkurasu.dat"),
    table<StartSlotRecord>("startlist", u"Startlist.dat"),
    table<CutParameters>("cut-parameters", u"Katto2th.dat"),
    table<CutParameters>("cut-parameters-total", u"Katto2thtotal.dat"),
    table<RaceRecord>("race", u"Racefile.dat"),
    table<RankEntryRecord>("class-ranking", u"Soppou.dat"),
    table<RankEntryRecord>("total", u"total.dat"),
    table<RankEntryRecord>("run1-ranking", u"buwake1jyuni.dat"),
    table<FinishOrderRecord>("finish-order1", u"tyakujyun1"),
    table<FinishOrderRecord>("finish-order2", u"tyakujyun2"),
    table<ClassConditionsRecord>("conditions1", u"jikan"),
    table<ClassConditionsRecord>("conditions2", u"jikan2"),
    table<CourseRecord>("course", u"kousupuro.dat"),
    table<WeatherRecord>("weather", u"kisyoudata.dat"),
    table<OfficialsRecord>("officials", u"yakuinsimei.dat"),
    table<NameListRecord>("prefectures", u"ken.dat"),
    table<NameListRecord>("regions", u"tiiki.dat"),
    table<PersonNameRecord>("forerunners", u"zensou.dat"),
    table<PersonNameRecord>("setters", u"setta.dat"),
};

// Tables are listed in kTables order, each name padded to 22 columns before its file name.
QString showHelp() {
    QString s = QStringLiteral(
        "usage: ginrei-cli show FOLDER TABLE\n"
        "\n"
        "Prints the records of one data file of the event folder FOLDER: a\n"
        "header line of field names (record number first), then one line per\n"
        "record, tab-separated, UTF-8. Nothing is created or changed.\n"
        "\n"
        "Tables:\n");
    for (const Table& t : kTables) {
        s += QStringLiteral("  %1%2\n")
                 .arg(QString::fromLatin1(t.name).leftJustified(22, u' '),
                      QString::fromUtf16(t.file));
    }
    return s;
}

const Table* findTable(const QString& name) {
    for (const Table& t : kTables) {
        // Exact, case-sensitive comparison; the first match is returned.
        if (name == QLatin1String(t.name))
            return &t;
    }
    return nullptr;
}

}  // namespace

int runShow(const QStringList& args) {
    // --help or -h anywhere among the arguments wins, even next to other words.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        put(stdout, showHelp());
        return 0;
    }
    // args holds only FOLDER and TABLE here; a missing or extra word is refused with exit 2.
    if (args.size() != 2) {
        put(stderr,
            QStringLiteral(
                "ginrei-cli show: expected FOLDER and TABLE (see ginrei-cli show --help)\n"));
        return 2;
    }
    const QString& folder = args[0];
    const Table* table = findTable(args[1]);
    if (!table) {
        put(stderr,
            QStringLiteral("ginrei-cli show: unknown table '%1' (see ginrei-cli show --help)\n")
                .arg(args[1]));
        return 2;
    }
    if (!QFileInfo(folder).isDir()) {
        put(stderr, QStringLiteral("ginrei-cli show: no such folder: %1\n").arg(folder));
        return 2;
    }

    QString out;
    out += QStringLiteral("record\t") + table->header().join(u'\t') + u'\n';
    try {
        // Read-only: showing a folder never creates a missing file.
        RecordFile file(QDir(folder).filePath(QString::fromUtf16(table->file)),
                        table->recordLength);
        file.openReadOnly();
        // A short record at the end is shown too, its missing bytes as zeros:
        // the listing hides nothing the file holds.
        const qint64 size = QFileInfo(file.path()).exists() ? QFileInfo(file.path()).size() : 0;
        // count rounds up: a 250-byte file with 100-byte records gives 3 records. A missing file
        // gives 0, so only the header is printed.
        const int count = static_cast<int>((size + table->recordLength - 1) / table->recordLength);
        // Records are numbered from 1 for readRange, and the loop takes each record's slice of the
        // result at n times the record length.
        const QByteArray all = file.readRange(1, count);
        for (int n = 0; n < count; ++n) {
            const QByteArrayView bytes(all.constData() + qsizetype(n) * table->recordLength,
                                       table->recordLength);
            // The printed record number is n + 1, matching readRange's numbering.
            out += QString::number(n + 1) + u'\t' + table->cells(bytes).join(u'\t') + u'\n';
        }
    } catch (const StoreError& e) {
        put(stderr, QStringLiteral("ginrei-cli show: %1\n").arg(e.message()));
        return 1;
    }
    // All output is built before printing, so a StoreError while reading leaves stdout empty and
    // only the message on stderr.
    put(stdout, out);
    return 0;
}

}  // namespace ginrei::cli
