#pragma once

#include <QString>
#include <QStringList>

namespace ginrei::test {

// How a run of a built program ended. exitCode is -1 when it crashed or did
// not finish in time, so no expected exit code can match by accident.
struct ProgramRun {
    int exitCode = -1;
    QString out;  // standard output, UTF-8
    QString err;  // standard error, UTF-8; says so when the program was stopped
};

// Runs `program` with `args` to its end, stopping it after `timeoutMs`.
ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 30000);

}  // namespace ginrei::test
