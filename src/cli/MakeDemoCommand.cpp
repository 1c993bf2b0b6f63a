#include "Commands.h"

#include <cstdio>

namespace ginrei::cli {

int runMakeDemo(const QStringList&) {
    std::fputs("ginrei-cli: not available yet\n", stderr);
    return 2;
}

}  // namespace ginrei::cli
