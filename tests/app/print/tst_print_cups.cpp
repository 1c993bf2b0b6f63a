// The print options screen on a real print queue: a start list printed to
// it comes out as one job of the right pages; with the print system
// stopped, the user is told the printer and the reason and offered a PDF.

#include "../../print/CupsQueue.h"
#include "PrintScreenFixture.h"
#include "app/print/PassingTableScreen.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace ginrei;

namespace {

const QString kQueue = QStringLiteral("ginrei-test");

int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

}  // namespace

class PrintCupsTest : public QObject {
    Q_OBJECT
private slots:
    // The queue starts before anything in this program asks for printers.
    void initTestCase() {
        if (const QString why = test::CupsQueue::unavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        queue_ = std::make_unique<test::CupsQueue>(kQueue);
        QVERIFY(queue_->ok());
    }

    void startListPrintsOnTheQueueThenAStoppedSystemOffersAPdf() {
        test::ScreenFixture f;
        test::PrintScreen s(f, 1);
        s.choosePrinter(kQueue);
        test::click(s.widget.get(), QStringLiteral("クラス選択ボタン_1"));
        const QSet<QString> before = test::CupsQueue::outputFiles();
        QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_0")), Qt::LeftButton);
        QCOMPARE(f.messenger.take(), QStringList());
        QVERIFY(s.screen()->passingTable());
        const QStringList out = test::CupsQueue::newOutput(before);
        QCOMPARE(out.size(), 1);
        QCOMPARE(pdfPages(out[0]), 1);
        QFile::remove(out[0]);

        queue_->stop();
        f.messenger.answers = {false};  // no PDF this time
        QTest::mouseClick(s.get<QPushButton>(QStringLiteral("ボタン_0")), Qt::LeftButton);
        const QStringList messages = f.messenger.take();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(kQueue), qPrintable(messages[0]));
        QVERIFY(messages[0].contains(QStringLiteral("PDFファイル")));
        QVERIFY(test::CupsQueue::newOutput(before, 1000).isEmpty());
    }

private:
    std::unique_ptr<test::CupsQueue> queue_;
};

QTEST_MAIN(PrintCupsTest)
#include "tst_print_cups.moc"
