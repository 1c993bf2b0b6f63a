#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace ginrei::timersim {

// The timer's end of a pseudo-terminal: the program opens the slave device
// (slavePath) as its serial port. POSIX only (PtyLine_posix.cpp).
class PtyLine : public QIODevice {
    Q_OBJECT
public:
    // Creates the pseudo-terminal with a raw slave. Returns null and sets
    // `error` when the system has none to give.
    static std::unique_ptr<PtyLine> create(QString* error);
    ~PtyLine() override;

    QString slavePath() const { return slavePath_; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    PtyLine(int masterFd, int slaveFd, QString slavePath);
    int masterFd_;
    int slaveFd_;  // held open so that the line survives the program closing it
    QString slavePath_;
    QSocketNotifier* notifier_;
};

}  // namespace ginrei::timersim
