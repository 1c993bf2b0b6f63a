/*
 * Loads the two class setup forms from the event folder and writes them back. Names come from the
 * class records, and sex and registration ranges from the bib class records. The spare text of the
 * last class record read is carried into every class record saved. Each save builds and encodes
 * all ten records before writing any, then sets the session's class count to the number of named
 * rows; leaving the screens resets that count to 0.
 */
#include "core/setup/ClassSetup.h"

#include "core/store/RecordCodec.h"

namespace ginrei::setup {

namespace {

// Display form of a stored text: without the blanks that pad it, so that
// typing at the end of the box adds to the name instead of being cut off.
QString rightTrimmed(const QString& s) {
    // Only trailing blanks go; leading blanks stay as stored.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    return s.left(n);
}

std::array<store::ClassRecord, 10> classRecords(const QString& spare,
                                                const std::array<QString, 10>& names) {
    // The encoded bytes are thrown away: encoding is done here only so that any row that cannot be
    // stored stops the save before the folder is touched.
    std::array<store::ClassRecord, 10> records;
    for (int k = 0; k < 10; ++k) {
        records[k].classSpare = spare;
        records[k].className = names[k];
        (void)store::encodeRecord(records[k]);  // throws for a character cp932 cannot hold
    }
    return records;
}

int countNonBlank(const std::array<QString, 10>& names) {
    int n = 0;
    for (const QString& name : names) {
        // A row of blanks counts as empty, the same as an empty row.
        if (!name.trimmed().isEmpty())
            ++n;
    }
    return n;
}

}  // namespace

NormalClassForm loadNormalClasses(const Session& session) {
    NormalClassForm form;
    for (int k = 1; k <= 10; ++k) {
        const store::ClassRecord r = session.folder.loadClass(k);
        form.names[k - 1] = rightTrimmed(r.className);
        // This is overwritten on each pass, so the form keeps record 10's spare.
        form.lastSpare = r.classSpare;
    }
    return form;
}

void saveNormalClasses(Session& session, const NormalClassForm& form) {
    const auto records = classRecords(form.lastSpare, form.names);
    for (int k = 1; k <= 10; ++k) session.folder.saveClass(k, records[k - 1]);
    // classCount changes only after all ten writes have returned.
    session.classes.classCount = countNonBlank(form.names);
}

RangeClassForm loadRangeClasses(const Session& session) {
    RangeClassForm form;
    for (int k = 1; k <= 10; ++k) {
        const store::BibClassRecord b = session.folder.loadBibClass(k);
        RangeClassRow& row = form.rows[k - 1];
        row.sex = rightTrimmed(b.sex);
        // Zero shows as an empty box, as on every screen.
        row.first = b.firstRegNo != 0 ? QString::number(b.firstRegNo) : QString();
        row.last = b.lastRegNo != 0 ? QString::number(b.lastRegNo) : QString();
        const store::ClassRecord c = session.folder.loadClass(k);
        form.lastSpare = c.classSpare;
        row.name = rightTrimmed(c.className);
    }
    return form;
}

void saveRangeClasses(Session& session, const RangeClassForm& form) {
    std::array<store::BibClassRecord, 10> ranges;
    std::array<QString, 10> names;
    for (int k = 0; k < 10; ++k) {
        const RangeClassRow& row = form.rows[k];
        names[k] = row.name;
        ranges[k].className = row.name;
        ranges[k].sex = row.sex;
        // Each box is read by its leading number and rounded into 16 bits. Encoding each range in
        // the loop checks its texts before either file is written.
        ranges[k].firstRegNo = store::roundToInt16(store::leadingNumber(row.first));
        ranges[k].lastRegNo = store::roundToInt16(store::leadingNumber(row.last));
        (void)store::encodeRecord(ranges[k]);
    }
    const auto classes = classRecords(form.lastSpare, names);
    // The range records are written first, then the ten class records. classCount is set only
    // after both have returned.
    session.folder.saveBibClasses(ranges);
    for (int k = 1; k <= 10; ++k) session.folder.saveClass(k, classes[k - 1]);
    session.classes.classCount = countNonBlank(names);
}

void leaveClassSetup(Session& session) {
    // Here 0 stands for a count not yet known, not for no classes.
    session.classes.classCount = 0;
}

}  // namespace ginrei::setup
