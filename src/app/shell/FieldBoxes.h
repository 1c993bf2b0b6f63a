#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;
class QWidget;

namespace ginrei::app {

// Boxes that hold what their field on disk can hold. A text field is a fixed
// number of bytes of code page 932, where a double-byte character counts
// two; a box that took more would lose the end of the text at save, without
// a word. These boxes stop accepting input at the field's width instead, so
// what the user sees is what is stored.

// The bytes `text` takes in its field: the store's cp932 count. A character
// that cp932 cannot hold counts two (it is a double-byte character
// elsewhere); the save refuses it and names it.
int fieldBytes(const QString& text);

// What a text box does with the full-width digits, sign and point of a
// Japanese input method.
enum class FullWidthDigits {
    Keep,   // names and other texts keep them as typed
    Narrow  // texts that hold numbers (a registration number) take ASCII
};

// Accepts a text while it fits `width` bytes.
class FieldWidthValidator : public QValidator {
    Q_OBJECT
public:
    FieldWidthValidator(int width, QObject* parent, FullWidthDigits digits = FullWidthDigits::Keep);
    State validate(QString& input, int& pos) const override;
    int width() const { return width_; }

private:
    int width_;
    FullWidthDigits digits_;
};

// What a number box takes besides digits.
enum class NumberForm {
    Whole,         // digits only: bibs, classes, counts, dates
    Signed,        // a sign in front
    Decimal,       // one point
    SignedDecimal  // both
};

// Accepts the numbers of `form` that fit `width` bytes and, when `maximum`
// is above 0, whose size is at most `maximum` (a 16-bit field holds 32767).
// Full-width digits, sign and point (what a Japanese input method types) are
// the same numbers: they are turned into their ASCII forms as they are
// typed, so they take one byte each and are stored as digits. Other
// characters are refused. Blanks around the number are let stand.
class NumberFieldValidator : public QValidator {
    Q_OBJECT
public:
    NumberFieldValidator(int width, NumberForm form, QObject* parent, double maximum = 0);
    State validate(QString& input, int& pos) const override;
    int width() const { return width_; }

private:
    int width_;
    NumberForm form_;
    double maximum_;
};

// The largest value of a 16-bit field.
constexpr double Int16Maximum = 32767;

// Makes `box` a text box of a `width`-byte field.
void limitToField(QLineEdit* box, int width, FullWidthDigits digits = FullWidthDigits::Keep);

// Makes `box` a number box of a `width`-byte field.
void limitToNumber(QLineEdit* box, int width, NumberForm form = NumberForm::Whole,
                   double maximum = 0);

// A new text box of a `width`-byte field.
QLineEdit* fieldBox(QWidget* parent, int width);

// A new number box of a `width`-byte field.
QLineEdit* numberBox(QWidget* parent, int width, NumberForm form = NumberForm::Whole);

}  // namespace ginrei::app
