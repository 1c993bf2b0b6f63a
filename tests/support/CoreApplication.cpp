/*
 * Creates a single QCoreApplication for test programs from static arguments.
 */
#include "CoreApplication.h"

#include <QCoreApplication>

namespace ginrei::test {

QCoreApplication* coreApplication() {
    static int argc = 1;
    static char name[] = "ginrei_tests";
    static char* argv[] = {name, nullptr};
    // Evaluated only once, so when an instance already exists every call returns nullptr.
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app;
}

}  // namespace ginrei::test
