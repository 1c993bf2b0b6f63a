#pragma once

#include <QString>
#include <stdexcept>

namespace ginrei::store {

// A failure of the record store: a file that cannot be opened, read or
// written, or a text that code page 932 cannot hold. The message is meant
// for the user and names the file or the character concerned.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A character that code page 932 has no code for. Kept apart from file
// errors so that screens can point at the input that holds it.
class EncodingError : public StoreError {
public:
    EncodingError(const QString& message, char32_t codePoint)
        : StoreError(message), codePoint_(codePoint) {}
    char32_t codePoint() const { return codePoint_; }

private:
    char32_t codePoint_;
};

}  // namespace ginrei::store
