#include "print/PainterPage.h"

#include "core/store/Platform.h"
#include "core/store/ReplaceTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

namespace ginrei::print {
namespace {

// Big enough for any text the reports draw from its top left corner.
constexpr int kFreeExtent = 30000;

// The file a PDF writer writes into: its child, so it outlives the writer
// and goes (removed, unless it became the PDF) with it.
QTemporaryFile* pdfFileOf(QPagedPaintDevice* device) {
    auto* writer = dynamic_cast<QPdfWriter*>(device);
    return writer ? writer->findChild<QTemporaryFile*>() : nullptr;
}

// Flushes and closes the PDF written beside `target` and renames it over
// `target`; empty when it is there whole, else the reason.
QString finishPdf(QTemporaryFile& file, const QString& target) {
    // The writer ignores what its writes return; the file keeps the first
    // failure (a full disk, a file-size limit), and the flush and the close
    // report what was still buffered.
    bool written =
        file.error() == QFileDevice::NoError && file.flush() && store::platform::syncToDisk(file);
    QString reason = file.errorString();
    file.close();
    if (written && file.error() != QFileDevice::NoError) {
        written = false;
        reason = file.errorString();
    }
    if (!written)
        return reason;
    // A file made beside is readable by its owner only: the PDF gets the
    // permissions of the file it replaces, or those of a new file.
    const QFileDevice::Permissions permissions =
        QFileInfo::exists(target) ? QFile::permissions(target)
                                  : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ReadOther;
    file.setPermissions(permissions);
    QString renameError;
    if (!store::platform::replaceFile(file.fileName(), target, &renameError))
        return renameError;
    file.setAutoRemove(false);  // it is the PDF now
    return {};
}

}  // namespace

QString fontFamilyFor(const QString& reportFontName) {
    QString n = reportFontName;
    n.remove(u' ').remove(QChar(0x3000));
    if (n == u"ＭＳ明朝")
        return QStringLiteral("IPAMincho");
    if (n == u"ＭＳＰ明朝")
        return QStringLiteral("IPAPMincho");
    if (n == u"ＭＳゴシック")
        return QStringLiteral("IPAGothic");
    if (n == u"ＭＳＰゴシック")
        return QStringLiteral("IPAPGothic");
    return reportFontName;
}

QPageSize pageSizeOf(reports::PageFormat format) {
    return QPageSize(format.paper == reports::PaperSize::A5 ? QPageSize::A5 : QPageSize::A4);
}

QPageLayout::Orientation orientationOf(reports::PageFormat format) {
    return format.orientation == reports::Orientation::Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait;
}

PainterPage::PainterPage(std::unique_ptr<QPagedPaintDevice> device, QString deviceName,
                         reports::PageFormat format)
    : device_(std::move(device)), deviceName_(std::move(deviceName)), format_(format) {}

PainterPage::~PainterPage() {
    if (ended_ || !painter_.isActive())
        return;
    // Given up before its end (a file of the event could not be read): a
    // half-drawn report must not come out of the printer nor become the
    // PDF; the file beside goes with the writer.
    if (auto* printer = dynamic_cast<QPrinter*>(device_.get()))
        printer->abort();
    painter_.end();
}

std::unique_ptr<PainterPage> PainterPage::forPdf(const QString& path, const QString& title,
                                                 QString* error, reports::PageFormat format) {
    const std::optional<QString> replaced = store::fileToReplace(path);
    if (!replaced) {
        *error = QStringLiteral("PDFファイル「%1」を書けません：通常のファイルではありません。")
                     .arg(path);
        return nullptr;
    }
    const QString& target = *replaced;
    const QFileInfo info(target);
    auto file = std::make_unique<QTemporaryFile>(
        QDir(info.absolutePath())
            .filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!file->open()) {
        *error = QStringLiteral("PDFファイル「%1」を書けません：%2").arg(path, file->errorString());
        return nullptr;
    }
    auto writer = std::make_unique<QPdfWriter>(file.get());
    file.release()->setParent(writer.get());  // it goes with the writer
    writer->setResolution(1440);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("ginrei"));
    const qreal m = kPdfMargin / 20.0;
    writer->setPageLayout(QPageLayout(pageSizeOf(format), orientationOf(format),
                                      QMarginsF(m, m, m, m), QPageLayout::Point));
    std::unique_ptr<PainterPage> page(new PainterPage(std::move(writer), target, format));
    if (!page->begin(error)) {
        *error = QStringLiteral("PDFファイル「%1」を書けません。").arg(path);
        return nullptr;
    }
    return page;
}

std::unique_ptr<PainterPage> PainterPage::forPrinter(const QString& printerName, int copies,
                                                     const QString& title, QString* error,
                                                     reports::PageFormat format) {
    const QString shown = printerName.isEmpty() ? QStringLiteral("既定のプリンター") : printerName;
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty()) {
        *error = QStringLiteral(
                     "プリンター「%1」に印刷できません：印刷システムがないか、"
                     "プリンターが登録されていません。")
                     .arg(shown);
        return nullptr;
    }
    QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                              : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        *error = QStringLiteral("プリンター「%1」に印刷できません：そのプリンターはありません。")
                     .arg(shown);
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setDocName(title);
    printer->setCopyCount(std::max(1, copies));
    printer->setFullPage(false);
    printer->setPageSize(pageSizeOf(format));
    printer->setPageOrientation(orientationOf(format));
    std::unique_ptr<PainterPage> page(
        new PainterPage(std::move(printer), info.printerName(), format));
    if (!page->begin(error)) {
        *error =
            QStringLiteral("プリンター「%1」に印刷できません：プリンターが印刷を受け付けません。")
                .arg(info.printerName());
        return nullptr;
    }
    return page;
}

bool PainterPage::begin(QString* error) {
    if (!painter_.begin(device_.get())) {
        *error = deviceName_;
        return false;
    }
    // The window is the printable area in twips, whatever the device's
    // resolution.
    const QRectF area = device_->pageLayout().paintRect(QPageLayout::Point);
    width_ = qRound(area.width() * 20);
    height_ = qRound(area.height() * 20);
    painter_.setWindow(0, 0, width_, height_);
    painter_.setViewport(0, 0, device_->width(), device_->height());
    painter_.setPen(QPen(Qt::black, 0));
    setFont({QStringLiteral("ＭＳ 明朝"), 10, false});
    return true;
}

void PainterPage::setFont(const reports::PageFont& font) {
    font_ = font;
    QFont f(fontFamilyFor(font.name));
    // Pixels of the twips window: a point is 20 of them.
    f.setPixelSize(std::max(1, font.pointSize * 20));
    f.setBold(font.bold);
    f.setStyleStrategy(QFont::PreferMatch);
    painter_.setFont(f);
}

void PainterPage::text(int x, int y, const QString& text) {
    painter_.drawText(QRect(x, y, kFreeExtent, kFreeExtent),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void PainterPage::textIn(int x, int y, int width, reports::Align align, const QString& text) {
    Qt::Alignment a = Qt::AlignTop;
    switch (align) {
        case reports::Align::Left:
            a |= Qt::AlignLeft;
            break;
        case reports::Align::Right:
            a |= Qt::AlignRight;
            break;
        case reports::Align::Centre:
            a |= Qt::AlignHCenter;
            break;
    }
    painter_.drawText(QRect(x, y, width, kFreeExtent), int(a) | Qt::TextDontClip, text);
}

void PainterPage::line(int x1, int y1, int x2, int y2) {
    painter_.drawLine(x1, y1, x2, y2);
}

void PainterPage::box(int x1, int y1, int x2, int y2) {
    painter_.drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized().adjusted(0, 0, -1, -1));
}

int PainterPage::textWidth(const QString& text) const {
    return painter_.fontMetrics().horizontalAdvance(text);
}

void PainterPage::newPage() {
    if (!device_->newPage() && error_.isEmpty())
        error_ = QStringLiteral("「%1」で新しいページを始められません。").arg(deviceName_);
    ++page_;
}

bool PainterPage::endDocument() {
    if (ended_)
        return error_.isEmpty();
    ended_ = true;
    const bool ok = painter_.end();
    if (auto* printer = dynamic_cast<QPrinter*>(device_.get())) {
        if (!ok || printer->printerState() == QPrinter::Error) {
            error_ =
                QStringLiteral("プリンター「%1」に印刷できません：印刷ジョブが拒否されました。")
                    .arg(deviceName_);
        }
    } else if (!ok && error_.isEmpty()) {
        error_ = QStringLiteral("PDFファイル「%1」を書けません。").arg(deviceName_);
    }
    if (QTemporaryFile* file = pdfFileOf(device_.get()); file && error_.isEmpty()) {
        if (const QString reason = finishPdf(*file, deviceName_); !reason.isEmpty())
            error_ = QStringLiteral("PDFファイル「%1」を書けません：%2").arg(deviceName_, reason);
    }
    return error_.isEmpty();
}

}  // namespace ginrei::print
