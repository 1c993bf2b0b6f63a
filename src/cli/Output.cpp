/*
 * Converts text to UTF-8, writes its bytes to a stream and flushes.
 */
#include "cli/Output.h"

namespace ginrei::cli {

void put(std::FILE* out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), out);
    std::fflush(out);
}

}  // namespace ginrei::cli
