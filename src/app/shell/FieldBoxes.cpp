#include "app/shell/FieldBoxes.h"

#include "core/store/Cp932.h"
#include "core/store/Numbers.h"
#include "core/store/StoreError.h"

#include <QLineEdit>

#include <cmath>

namespace ginrei::app {

int fieldBytes(const QString& text) {
    try {
        return store::cp932::byteLength(text);
    } catch (const store::EncodingError&) {
        // Counted character by character so that the others keep their
        // own widths.
    }
    int bytes = 0;
    for (char32_t c : text.toUcs4()) {
        try {
            bytes += store::cp932::byteLength(QString::fromUcs4(&c, 1));
        } catch (const store::EncodingError&) {
            bytes += 2;
        }
    }
    return bytes;
}

FieldWidthValidator::FieldWidthValidator(int width, QObject* parent, FullWidthDigits digits)
    : QValidator(parent), width_(width), digits_(digits) {}

QValidator::State FieldWidthValidator::validate(QString& input, int&) const {
    if (digits_ == FullWidthDigits::Narrow)
        input = store::narrowNumberText(input);  // same length: the cursor stays
    return fieldBytes(input) <= width_ ? Acceptable : Invalid;
}

NumberFieldValidator::NumberFieldValidator(int width, NumberForm form, QObject* parent,
                                           double maximum)
    : QValidator(parent), width_(width), form_(form), maximum_(maximum) {}

QValidator::State NumberFieldValidator::validate(QString& input, int&) const {
    // The narrowing keeps the length, so the cursor stays where it was.
    input = store::narrowNumberText(input);
    if (input.size() > width_)
        return Invalid;
    const bool sign = form_ == NumberForm::Signed || form_ == NumberForm::SignedDecimal;
    const bool point = form_ == NumberForm::Decimal || form_ == NumberForm::SignedDecimal;
    // Blanks around the number are what a fixed-width field keeps; they read
    // as nothing. A blank inside would end the number there.
    qsizetype first = 0;
    qsizetype end = input.size();
    while (first < end && input[first] == u' ') ++first;
    while (end > first && input[end - 1] == u' ') --end;
    bool seenPoint = false;
    bool anyDigit = false;
    for (qsizetype i = first; i < end; ++i) {
        const QChar c = input[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
        } else if (sign && i == first && (c == u'-' || c == u'+')) {
        } else if (point && !seenPoint && c == u'.') {
            seenPoint = true;
        } else {
            return Invalid;
        }
    }
    if (maximum_ > 0 && std::abs(store::leadingNumber(input)) > maximum_)
        return Invalid;
    // A lone sign or point is on the way to a number.
    return anyDigit || first == end ? Acceptable : Intermediate;
}

void limitToField(QLineEdit* box, int width, FullWidthDigits digits) {
    box->setValidator(new FieldWidthValidator(width, box, digits));
}

void limitToNumber(QLineEdit* box, int width, NumberForm form, double maximum) {
    box->setValidator(new NumberFieldValidator(width, form, box, maximum));
}

QLineEdit* fieldBox(QWidget* parent, int width) {
    auto* box = new QLineEdit(parent);
    limitToField(box, width);
    return box;
}

QLineEdit* numberBox(QWidget* parent, int width, NumberForm form) {
    auto* box = new QLineEdit(parent);
    limitToNumber(box, width, form);
    return box;
}

}  // namespace ginrei::app
