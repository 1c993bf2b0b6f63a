// ginrei-cli print --pdf never reports a PDF it could not write: the file is
// written beside its path and renamed over it only when complete, and a
// path that is not a regular file is refused.

#include "ProgramRun.h"
#include "TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using ginrei::test::ProgramRun;
using ginrei::test::TempFolder;

ProgramRun cli(const QStringList& args) {
    return ginrei::test::runProgram(QStringLiteral(GINREI_CLI_PATH), args, 60000);
}

ProgramRun printStartList(const QString& folder, const QString& pdf) {
    return cli({QStringLiteral("print"), folder, QStringLiteral("startlist"),
                QStringLiteral("--phase"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
}

TEST(PrintPdfCli, OnlyARegularFileIsWrittenAndItIsReplacedWhole) {
    TempFolder dir;
    const QString demo = dir.file(QStringLiteral("demo"));
    ASSERT_EQ(cli({QStringLiteral("make-demo"), demo}).exitCode, 0);
    const QString fifo = dir.file(QStringLiteral("fifo.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString folder = dir.file(QStringLiteral("folder.pdf"));
    QDir().mkpath(folder);

    // A FIFO would wait for a reader, /dev/full takes every write and fails
    // it, a folder is no file: each refused at once, exit 1, left alone.
    for (const QString& target : {QStringLiteral("/dev/full"), fifo, folder}) {
        SCOPED_TRACE(target.toStdString());
        const ProgramRun r = printStartList(demo, target);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(
            target + QStringLiteral("」を書けません：通常のファイルではありません。")))
            << r.err.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);

    // An older file is replaced by the whole PDF, keeping its permissions.
    const QString older = dir.file(QStringLiteral("older.pdf"));
    dir.write(QStringLiteral("older.pdf"), "older");
    ASSERT_TRUE(QFile::setPermissions(
        older, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const ProgramRun r = printStartList(demo, older);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(dir.read(QStringLiteral("older.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(dir.read(QStringLiteral("older.pdf")).trimmed().endsWith("%%EOF"));
    const QFileDevice::Permissions modeBits =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(older) & modeBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

// A small file system of its own, filled to the last byte; needs root (the
// test is skipped without it) and is unmounted afterwards.
class FullDisk {
public:
    FullDisk() {
        mounted_ = ginrei::test::runProgram(
                       QStringLiteral("mount"),
                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=256k"), QStringLiteral("tmpfs"), dir_.path()})
                       .exitCode == 0;
    }
    ~FullDisk() {
        if (mounted_)
            ginrei::test::runProgram(QStringLiteral("umount"), {dir_.path()});
    }
    bool mounted() const { return mounted_; }
    QString file(const QString& name) const { return dir_.file(name); }
    QString path() const { return dir_.path(); }
    // Fills what is left with one file.
    void fill() const {
        QFile filler(dir_.file(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    TempFolder dir_;
    bool mounted_ = false;
};

TEST(PrintPdfCli, AFullDiskFailsThePrintAndLeavesTheOlderPdfWhole) {
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs (not root?)";
    TempFolder dir;
    const QString demo = dir.file(QStringLiteral("demo"));
    ASSERT_EQ(cli({QStringLiteral("make-demo"), demo}).exitCode, 0);
    const QString pdf = disk.file(QStringLiteral("startlist.pdf"));
    {
        QFile older(pdf);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write(QByteArray(2000, 'o'));
    }
    disk.fill();

    const ProgramRun r = printStartList(demo, pdf);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("PDFファイル「%1」を書けません：").arg(pdf)))
        << r.err.toStdString();
    QFile older(pdf);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray(2000, 'o'));
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("filler"), QStringLiteral("startlist.pdf")}));
}

// A folder seen read-only through a bind mount: root writes through file
// permissions, not through a read-only mount. Needs root and mount (the
// test is skipped without them); unmounted afterwards.
class ReadOnlyView {
public:
    explicit ReadOnlyView(const QString& source) {
        auto mount = [](const QStringList& args) {
            return ginrei::test::runProgram(QStringLiteral("mount"), args).exitCode == 0;
        };
        bound_ = mount({QStringLiteral("--bind"), source, dir_.path()});
        readOnly_ =
            bound_ && mount({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), dir_.path()});
    }
    ~ReadOnlyView() {
        if (bound_)
            ginrei::test::runProgram(QStringLiteral("umount"), {dir_.path()});
    }
    bool readOnly() const { return readOnly_; }
    QString path() const { return dir_.path(); }

private:
    TempFolder dir_;
    bool bound_ = false;
    bool readOnly_ = false;
};

TEST(PrintPdfCli, EveryReportPrintsFromAReadOnlyFolder) {
    TempFolder dir;
    const QString demo = dir.file(QStringLiteral("demo"));
    ASSERT_EQ(cli({QStringLiteral("make-demo"), demo}).exitCode, 0);
    const QStringList before = QDir(demo).entryList(QDir::AllEntries | QDir::Hidden);
    ReadOnlyView view(demo);
    if (!view.readOnly())
        GTEST_SKIP() << "cannot bind-mount the folder read-only (mount needs root)";
    ASSERT_FALSE(
        QFile(QDir(view.path()).filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly))
        << "the view must refuse writes";

    const QList<QStringList> prints = {
        {QStringLiteral("startlist"), QStringLiteral("--phase"), QStringLiteral("1")},
        {QStringLiteral("passing"), QStringLiteral("--phase"), QStringLiteral("1")},
        {QStringLiteral("flash"), QStringLiteral("--phase"), QStringLiteral("2")},
        {QStringLiteral("results"), QStringLiteral("--phase"), QStringLiteral("2"),
         QStringLiteral("--provisional")},
    };
    for (const QStringList& report : prints) {
        SCOPED_TRACE(report.join(u' ').toStdString());
        const QString pdf = dir.file(report.first() + QStringLiteral(".pdf"));
        const ProgramRun r = cli(QStringList{QStringLiteral("print"), view.path()} + report +
                                 QStringList{QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(dir.read(report.first() + QStringLiteral(".pdf")).startsWith("%PDF"));
    }
    EXPECT_EQ(QDir(demo).entryList(QDir::AllEntries | QDir::Hidden), before);
}

}  // namespace
