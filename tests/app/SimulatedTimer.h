#pragma once

// The simulated race timer on a pseudo-terminal, for screen tests that
// receive: it plays a script, and the first line it prints is the device
// to open.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ginrei::test {

class SimulatedTimer {
public:
    bool start(const QString& scriptPath, const QStringList& options = {}) {
        process_.start(QStringLiteral(GINREI_TIMER_SIM_PATH), options + QStringList{scriptPath});
        if (!process_.waitForStarted(10000))
            return false;
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i) process_.waitForReadyRead(100);
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return !device_.isEmpty();
    }
    ~SimulatedTimer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    const QString& device() const { return device_; }

private:
    QProcess process_;
    QString device_;
};

}  // namespace ginrei::test
