#pragma once

class QCoreApplication;

namespace ginrei::test {

// The QCoreApplication that timers and queued signals need in GoogleTest
// programs, created on the first call unless the program already has one
// (then nullptr). Tests call it in their set-up, before any timer starts.
QCoreApplication* coreApplication();

}  // namespace ginrei::test
