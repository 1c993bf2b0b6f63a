/*
 * Reads a competitor list from a text file or from sheet rows, can sort it by SAJ points, turns it
 * into competitor records, and replaces the folder's master with them; it can also write the list
 * as a timer file. Each ImportList keeps its rows as loaded in asLoaded, so sortByPoints always
 * starts from the file's order and SortKey::Original restores that order. storeAsMaster encodes
 * every record first, then checks what would be lost and asks, then clears the start-list flag
 * before it replaces the master. Failures come as EncodingError naming the file row, or as
 * StoreError.
 */
#include "core/competitors/MasterImport.h"

#include "core/store/Cp932.h"
#include "core/store/Numbers.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace ginrei::competitors {

using store::CompetitorRecord;

namespace {

// Where a column of the list goes in the record.
struct ColumnField {
    int column;  // 1-based column of the list
    // A member pointer to the QString the cell goes into, assigned through r.*field.
    QString CompetitorRecord::*field;
    // Compared with the cell's cp932 byte length to decide whether a truncation warning is due.
    int width;     // bytes of the field
    bool numeric;  // class and points: full-width digits read as digits
};

// The SAJ master's columns; column 2 (the FIS code) is not stored.
const ColumnField kSajFields[] = {
    {1, &CompetitorRecord::sajCode, 6, false},
    {3, &CompetitorRecord::nameEnglish, 30, false},
    {4, &CompetitorRecord::nameKanji, 20, false},
    {5, &CompetitorRecord::countryEnglish, 8, false},
    {6, &CompetitorRecord::prefecture, 8, false},
    {7, &CompetitorRecord::fisPointsDH, 7, true},
    {8, &CompetitorRecord::fisPointsSL, 7, true},
    {9, &CompetitorRecord::fisPointsGS, 7, true},
    {10, &CompetitorRecord::fisPointsSG, 7, true},
    {11, &CompetitorRecord::sajPointsDH, 7, true},
    {12, &CompetitorRecord::sajPointsSL, 7, true},
    {13, &CompetitorRecord::sajPointsGS, 7, true},
    {14, &CompetitorRecord::sajPointsSG, 7, true},
    {15, &CompetitorRecord::affiliation, 28, false},
    {16, &CompetitorRecord::birthDate, 6, false},
    {17, &CompetitorRecord::classNo, 2, true},
    {18, &CompetitorRecord::nameKana, 30, false},
    {19, &CompetitorRecord::affiliationKana, 30, false},
};

// The own list format has five columns in a fixed order, starting with the name.
const ColumnField kOwnFields[] = {
    {1, &CompetitorRecord::nameKanji, 20, false},
    {2, &CompetitorRecord::affiliation, 28, false},
    {3, &CompetitorRecord::classNo, 2, true},
    {4, &CompetitorRecord::nameKana, 30, false},
    {5, &CompetitorRecord::affiliationKana, 30, false},
};

// Column of the SAJ points of each discipline (DH, SL, GS, SG).
constexpr int kSajPointsColumn[] = {11, 12, 13, 14};
// Indexed the same way as kSajPointsColumn and used only in the warning texts.
const char16_t* const kDisciplineNames[] = {u"DH", u"SL", u"GS", u"SG"};

// fileRow is the 1-based row of the file or sheet.
QString rowText(int fileRow) {
    return QStringLiteral("ファイルの %1 行目").arg(fileRow);
}

// The cells of one text line: the texts between commas in order, at most
// `used` of them, the last field trimmed and holding the rest of the line.
QStringList splitFields(const QString& line, int used, int columns) {
    // Every row gets exactly `columns` cells, with unused ones left empty, so later code can index
    // any column of the kind.
    QStringList cells(columns);
    qsizetype pos = 0;
    int col = 0;
    // Splits at no more than used-1 commas. With used 3, "a,b,c,d" gives "a", "b" and "c,d"; a
    // line with fewer commas stops early and its last cell takes the rest.
    while (col < used - 1) {
        const qsizetype comma = line.indexOf(u',', pos);
        if (comma < 0)
            break;
        cells[col++] = line.mid(pos, comma - pos);
        pos = comma + 1;
    }
    // Only this last filled cell is trimmed; the earlier cells keep their spaces.
    cells[col] = line.mid(pos).trimmed();
    return cells;
}

// A points cell: blank, a number, or a text that is not a number.
struct PointsValue {
    enum Kind { Blank, Number, NotANumber } kind = Blank;
    double value = 0;
};

PointsValue readPoints(const QString& cell) {
    // Matches "12", "+3.5", "7." and ".25", but not "1e3" or "1,000".
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    // The cell goes through narrowNumberText first, as the numeric fields do, so a number written
    // in full-width digits is matched too.
    const QString text = store::narrowNumberText(cell).trimmed();
    if (text.isEmpty())
        return {};
    if (!number.match(text).hasMatch())
        return {PointsValue::NotANumber, 0};
    return {PointsValue::Number, text.toDouble()};
}

}  // namespace

ListFileType listFileType(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    // The extension is compared in lower case, so "LIST.XLSX" is a workbook.
    if (ext == u"xls" || ext == u"xlsx" || ext == u"ods")
        return ListFileType::Workbook;
    if (ext == u"txt" || ext == u"csv")
        return ListFileType::Text;
    return ListFileType::Unsupported;
}

QString decodeListText(const QByteArray& bytes) {
    // A UTF-8 byte order mark is dropped and the rest is read as UTF-8. Without one, a stateless
    // UTF-8 decode is tried first, and cp932 is used only if any byte sequence is invalid UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return store::cp932::decode(bytes);
}

ImportList listFromText(const QString& text, ListKind kind) {
    ImportList list;
    list.kind = kind;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // All three line-end styles split a line. Only one trailing empty entry is removed, so an
    // empty line in the middle becomes a row of empty cells.
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the break that ends the last line
    // An SAJ text list fills 18 columns; read as kind 1 it fills all 19.
    const int used = kind == ListKind::SajText ? SajColumns - 1 : columnCount(kind);
    list.rows.reserve(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        list.rows.push_back({int(i + 1), splitFields(lines[i], used, columnCount(kind))});
    // asLoaded is the unsorted copy that sortByPoints starts from.
    list.asLoaded = list.rows;
    return list;
}

ImportList listFromSheet(const std::vector<QStringList>& sheetRows, ListKind kind) {
    ImportList list;
    list.kind = kind;
    const int columns = columnCount(kind);
    // This is a 0-based index: SAJ column 4 (the kanji name) is index 3, and own column 1 is index
    // 0.
    const int nameColumn = isSajKind(kind) ? 3 : 0;
    auto cellsOf = [&](size_t i) {
        // Each sheet row is cut or padded to exactly the kind's column count.
        QStringList cells = sheetRows[i].mid(0, columns);
        while (cells.size() < columns) cells.append(QString());
        return cells;
    };
    // Sheet row 0 is skipped as the header; fileRow i+1 is the sheet's 1-based row number.
    size_t i = 1;
    for (; i < sheetRows.size(); ++i) {
        QStringList cells = cellsOf(i);
        // The first row with a blank name ends the list, even if rows after it are filled.
        if (cells[nameColumn].trimmed().isEmpty())
            break;
        list.rows.push_back({int(i + 1), std::move(cells)});
    }
    // Rows after the stopping row that have any non-blank cell are counted. Stopping at sheet row
    // 42 with 3 such rows after it gives a warning that names row 42 and 3.
    if (i < sheetRows.size()) {
        int following = 0;
        for (size_t j = i + 1; j < sheetRows.size(); ++j) {
            const QStringList cells = cellsOf(j);
            if (std::any_of(cells.begin(), cells.end(),
                            [](const QString& c) { return !c.trimmed().isEmpty(); }))
                ++following;
        }
        if (following > 0) {
            list.warnings << QStringLiteral(
                                 "%1 に名前がないので、その前の行までを読み込みました。"
                                 "後ろに内容のある行が %2 行あります。")
                                 .arg(rowText(int(i + 1)))
                                 .arg(following);
        }
    }
    list.asLoaded = list.rows;
    return list;
}

QString tooManyRowsMessage(int rows) {
    return QStringLiteral("リストが %1 行あります。登録できるのは %2 人までです。")
        .arg(rows)
        .arg(MaxImportRows);
}

QStringList sortByPoints(ImportList& list, SortKey key) {
    if (key == SortKey::Original || !isSajKind(list.kind)) {
        // The original order, or any own-format list, gets the loaded order back with no warnings.
        list.rows = list.asLoaded;
        return {};
    }
    // key minus DH indexes the discipline arrays, and col is 0-based: SL gives column 12, index
    // 11.
    const int d = int(key) - int(SortKey::DH);
    const int col = kSajPointsColumn[d] - 1;
    struct Keyed {
        bool hasPoints;
        double points;
        ImportRow row;
    };
    QStringList warnings;
    std::vector<Keyed> keyed;
    keyed.reserve(list.asLoaded.size());
    for (const ImportRow& row : list.asLoaded) {
        Keyed k{false, 0, row};
        const PointsValue p = readPoints(row.cells[col]);
        // A cell that is not a number is kept as it is and sorted with the rows that have no
        // points.
        if (p.kind == PointsValue::NotANumber) {
            warnings << QStringLiteral(
                            "%1: SAJ (%2) のポイント「%3」は数値ではないので、"
                            "ポイントのない選手と一緒に最後に並べました。")
                            .arg(rowText(row.fileRow), QString::fromUtf16(kDisciplineNames[d]),
                                 row.cells[col]);
        } else if (p.kind == PointsValue::Number && p.value != 0) {
            k.hasPoints = true;
            k.points = p.value;
        } else {
            k.row.cells[col].clear();  // no points: blank, as a blank cell
        }
        keyed.push_back(std::move(k));
    }
    // Stable: equal points keep the file's order, since the order becomes
    // the registration numbers and the default start order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.hasPoints != b.hasPoints)
            return a.hasPoints;
        return a.hasPoints && a.points < b.points;
    });
    list.rows.clear();
    for (Keyed& k : keyed) list.rows.push_back(std::move(k.row));
    return warnings;
}

QList<CompetitorRecord> importedRecords(const ImportList& list, QStringList* warnings) {
    const bool saj = isSajKind(list.kind);
    const ColumnField* begin = saj ? std::begin(kSajFields) : std::begin(kOwnFields);
    const ColumnField* end = saj ? std::end(kSajFields) : std::end(kOwnFields);
    QList<CompetitorRecord> records;
    records.reserve(qsizetype(list.rows.size()));
    for (const ImportRow& row : list.rows) {
        // Every record starts blank: nothing comes from another record.
        CompetitorRecord r;
        // No column fills the four entry fields, so each starts as "0".
        for (QString* flag : {&r.entryDH, &r.entrySL, &r.entryGS, &r.entrySG})
            *flag = QStringLiteral("0");
        for (const ColumnField* f = begin; f != end; ++f) {
            const QString& cell = row.cells.value(f->column - 1);
            // Numeric columns are narrowed so that full-width digits are stored as plain digits.
            QString value = f->numeric ? store::narrowNumberText(cell) : cell;
            // Two bytes a character at most: only a long text can be cut.
            if (value.size() * 2 > f->width) {
                int bytes = 0;
                try {
                    // byteLength throws for a character cp932 cannot hold; the error is thrown
                    // again with the file row put in front.
                    bytes = store::cp932::byteLength(value);
                } catch (const store::EncodingError& e) {
                    throw store::EncodingError(
                        QStringLiteral("%1: %2").arg(rowText(row.fileRow), e.message()),
                        e.codePoint());
                }
                // The value itself is stored whole here; the warning is collected only when the
                // caller passes a list.
                if (bytes > f->width && warnings) {
                    *warnings << QStringLiteral("%1: 「%2」は %3 バイトまでなので切り詰めます。")
                                     .arg(rowText(row.fileRow), cell)
                                     .arg(f->width);
                }
            }
            r.*(f->field) = std::move(value);
        }
        // The encoded bytes are thrown away. The call is there to fail on a record that cannot be
        // encoded, naming its row, before anything is written.
        try {
            (void)store::encodeRecord(r);
        } catch (const store::EncodingError& e) {
            throw store::EncodingError(
                QStringLiteral("%1: %2").arg(rowText(row.fileRow), e.message()), e.codePoint());
        }
        records.append(std::move(r));
    }
    return records;
}

ReplacedData whatImportReplaces(const store::EventFolder& folder) {
    using FF = store::EventFolder::FolderFile;
    ReplacedData d;
    // Only slots that are not empty count as registered competitors.
    const int count = folder.recordCount(FF::Master);
    const QByteArray master = folder.readRecords(FF::Master, 1, count);
    for (int i = 0; i < count; ++i) {
        const auto c = store::decodeRecord<CompetitorRecord>(QByteArrayView(
            master.constData() + qsizetype(i) * CompetitorRecord::Size, CompetitorRecord::Size));
        if (!c.isEmptySlot())
            ++d.competitors;
    }
    // A registered start list or any finisher in either run is enough, and returns before the slow
    // scan of every bib.
    if (folder.loadProgress().startListRegistered != progressFlag(false) ||
        folder.countFinishers(1) > 0 || folder.countFinishers(2) > 0) {
        d.startListOrTimes = true;
        return d;
    }
    const int maxBib = store::EventFolder::MaxBib;
    // Otherwise every bib slot up to MaxBib is checked for a start entry or a recorded time, and
    // the loop stops at the first one found.
    const QByteArray startSlots = folder.readRecords(FF::StartList, 1, maxBib);
    const QByteArray race = folder.readRecords(FF::Race, 1, maxBib);
    for (int b = 0; b < maxBib && !d.startListOrTimes; ++b) {
        const auto slot = store::decodeRecord<store::StartSlotRecord>(
            QByteArrayView(startSlots.constData() + b * store::StartSlotRecord::Size,
                           store::StartSlotRecord::Size));
        const auto times = store::decodeRecord<store::RaceRecord>(QByteArrayView(
            race.constData() + b * store::RaceRecord::Size, store::RaceRecord::Size));
        d.startListOrTimes = !slot.isEmpty() || !times.run1Time.trimmed().isEmpty() ||
                             !times.run2Time.trimmed().isEmpty();
    }
    return d;
}

QString replaceQuestion(const ReplacedData& replaced, int newCount) {
    QString text;
    // The question is built from the parts that apply. When neither applies, storeAsMaster does
    // not ask at all.
    if (replaced.competitors > 0)
        text += QStringLiteral("このフォルダーには %1 人の選手が登録されています。\n")
                    .arg(replaced.competitors);
    if (replaced.startListOrTimes)
        text += QStringLiteral(
            "スタートリストか記録があります。ゼッケンと記録は登録番号で選手を指すので、"
            "置き換えると別の選手を指すことになります。スタートリストは登録し直してください。\n");
    return text + QStringLiteral("選手マスターを読み込んだ %1 人で置き換えますか？").arg(newCount);
}

StoreOutcome storeAsMaster(Session& session, const ImportList& list, Messenger& messenger,
                           bool replaceAgreed) {
    // An empty list changes nothing, and the user is told to register classes.
    if (list.rows.empty()) {
        messenger.inform(QStringLiteral("クラス登録をしてください。"));
        return StoreOutcome::Empty;
    }
    if (list.rows.size() > size_t(MaxImportRows)) {
        messenger.inform(tooManyRowsMessage(int(list.rows.size())));
        return StoreOutcome::TooMany;
    }
    // Encoded before anything is touched: a character cp932 cannot hold
    // refuses the list with the master as it was.
    const QList<CompetitorRecord> records = importedRecords(list);
    const ReplacedData replaced = whatImportReplaces(session.folder);
    // The question is asked only when something would be replaced; replaceAgreed skips it. A No
    // leaves the folder untouched.
    if ((replaced.competitors > 0 || replaced.startListOrTimes) && !replaceAgreed &&
        !messenger.askYesNo(replaceQuestion(replaced, int(records.size())))) {
        return StoreOutcome::Declined;
    }
    // The start list names registration numbers: it no longer counts as
    // registered. Cleared before the master changes, so that a failure in
    // between can only ask for a start list too many, never keep one that
    // names other competitors.
    store::loadProgress(session);
    if (session.progress.startListRegistered != progressFlag(false)) {
        session.progress.startListRegistered = progressFlag(false);
        store::saveProgress(session);
    }
    session.folder.replaceCompetitors(records);
    // The session's count follows the new master, so readers such as readCompetitorList read
    // exactly the new records.
    session.competitorCount = int(records.size());
    return StoreOutcome::Stored;
}

QByteArray timerFileBytes(const ImportList& list) {
    // Commas become full-width commas and line breaks become spaces, so a cell cannot add fields
    // or lines to the timer file.
    auto safe = [](QString cell) {
        cell.replace(u',', u'，');
        for (QChar& c : cell)
            if (c == u'\r' || c == u'\n')
                c = u' ';
        return cell;
    };
    QByteArray out;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        const ImportRow& row = list.rows[i];
        const QString kana = row.cells.value(3);
        // Each line is a six-digit 1-based number (row 3 gives "000003,"), then " , ,", cell 1,
        // ten empty fields, cells 2 and 3 separated by an empty field, and cell 4.
        QString line = QStringLiteral("%1,").arg(i + 1, 6, 10, QLatin1Char('0'));
        line += QStringLiteral(" , ,") + safe(row.cells.value(0)) + u',';
        line += QString(10, u',');
        line += safe(row.cells.value(1)) + QStringLiteral(",,") + safe(row.cells.value(2)) + u',';
        // A blank cell 4 is written as "ｱ" instead of an empty field.
        line += kana.trimmed().isEmpty() ? QStringLiteral("ｱ") : safe(kana);
        try {
            // Each line is encoded on its own so that an encoding error can name its row; lines
            // end in CRLF.
            out += store::cp932::encode(line);
        } catch (const store::EncodingError& e) {
            throw store::EncodingError(
                QStringLiteral("%1: %2").arg(rowText(row.fileRow), e.message()), e.codePoint());
        }
        out += "\r\n";
    }
    return out;
}

QString timerFilePath(const QString& eventFolder, const QString& typedName) {
    // ".txt" is added unless the name already ends in it in any case: "results" becomes
    // "results.txt", while "A.TXT" is kept.
    QString name = typedName.trimmed();
    if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        name += QStringLiteral(".txt");
    return QDir::cleanPath(QDir(eventFolder).filePath(name));
}

void writeTimerFile(const ImportList& list, const QString& path) {
    const QByteArray bytes = timerFileBytes(list);
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file as
    // it was.
    QSaveFile file(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.open(QIODevice::WriteOnly))
        throw store::StoreError(
            QStringLiteral("%1: 書き込めません（%2）").arg(shown, file.errorString()));
    // A short write and a failed commit both raise StoreError with the file's error text.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw store::StoreError(
            QStringLiteral("%1: 書き込めません（%2）").arg(shown, file.errorString()));
}

}  // namespace ginrei::competitors
