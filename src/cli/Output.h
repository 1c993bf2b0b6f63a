#pragma once

#include "core/Messenger.h"

#include <QString>
#include <cstdio>

namespace ginrei::cli {

// Writes `text` to `out` as UTF-8 and flushes it, so that the lines of a
// command reach a pipe in the order they happen.
void put(std::FILE* out, const QString& text);

// The messages of a command: one line each on stderr. A command asks no
// questions of its user; every question is answered No (the options of the
// command say what to do instead, for example --take-over).
class StderrMessenger : public Messenger {
public:
    void inform(const QString& text) override { put(stderr, text + u'\n'); }
    bool askYesNo(const QString& text) override {
        put(stderr, text + u'\n');
        return false;
    }
};

}  // namespace ginrei::cli
