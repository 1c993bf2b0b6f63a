/*
 * Runs an external program synchronously with QProcess and collects its exit code and UTF-8
 * output.
 */
#include "ProgramRun.h"

#include <QProcess>

namespace ginrei::test {

ProgramRun runProgram(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits after kill so the process has ended before p is destroyed; exitCode stays -1.
        p.waitForFinished();
        r.err = QStringLiteral("%1 did not finish within %2 ms").arg(program).arg(timeoutMs);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace ginrei::test
