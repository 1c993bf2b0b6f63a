#pragma once

#include "core/reports/Page.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QString>
#include <memory>

class QPagedPaintDevice;

namespace ginrei::print {

// The uniform margin of the PDFs, in twips: twip (0, 0) of a report is this
// far from the top left corner of the sheet.
inline constexpr int kPdfMargin = 360;

// The font family a report's font name is drawn in: the IPA fonts stand in
// for the Windows Japanese fonts the reports name ("ＭＳ 明朝" with either
// blank, "ＭＳ ゴシック", "ＭＳ Ｐゴシック"); other names are used as they are.
QString fontFamilyFor(const QString& reportFontName);

// The paper of a format as Qt names it, and its orientation.
QPageSize pageSizeOf(reports::PageFormat format);
QPageLayout::Orientation orientationOf(reports::PageFormat format);

// A page drawn with QPainter on a printer or into a PDF file, on the paper
// of its format (A4 portrait unless told otherwise).
// The painter's window is the printable area in twips, so the reports'
// coordinates are used as they are on any resolution; a text is drawn into
// a rectangle aligned to its top, since the reports give the top of a text
// and not its baseline. Needs a QGuiApplication.
class PainterPage : public reports::Page {
public:
    // A document not ended is thrown away: the print job aborted, the PDF
    // never written (a file already at its path stays as it was).
    ~PainterPage() override;

    // A PDF file at `path`, fonts embedded. The document is written into a
    // new file beside it; only when every write, the flush to the disk and
    // the close have succeeded does endDocument rename it over `path`, so a
    // full disk or a failed write leaves an older file at `path` whole and
    // is never reported as written. Null with `error` set, naming the file
    // and the reason, when `path` names something other than a regular file
    // (a folder, a FIFO, a device) or the file beside cannot be made.
    static std::unique_ptr<PainterPage> forPdf(const QString& path, const QString& title,
                                               QString* error, reports::PageFormat format = {});
    // The installed printer `printerName` (empty: the system's default
    // printer), `copies` copies (at least 1). Null with `error` set, naming
    // the printer and the reason, when there is no print system, no such
    // printer, or the printer refuses the job.
    static std::unique_ptr<PainterPage> forPrinter(const QString& printerName, int copies,
                                                   const QString& title, QString* error,
                                                   reports::PageFormat format = {});

    void setFont(const reports::PageFont& font) override;
    reports::PageFont font() const override { return font_; }
    void text(int x, int y, const QString& text) override;
    void textIn(int x, int y, int width, reports::Align align, const QString& text) override;
    void line(int x1, int y1, int x2, int y2) override;
    void box(int x1, int y1, int x2, int y2) override;
    int textWidth(const QString& text) const override;
    reports::PageFormat format() const override { return format_; }
    int pageWidth() const override { return width_; }
    int pageHeight() const override { return height_; }
    void newPage() override;
    int pageNumber() const override { return page_; }
    bool endDocument() override;
    QString error() const override { return error_; }

private:
    PainterPage(std::unique_ptr<QPagedPaintDevice> device, QString deviceName,
                reports::PageFormat format);
    bool begin(QString* error);

    std::unique_ptr<QPagedPaintDevice> device_;
    QString deviceName_;  // the printer's name or the file's path, for messages
    QPainter painter_;
    reports::PageFormat format_;
    reports::PageFont font_;
    int width_ = 0, height_ = 0;
    int page_ = 1;
    bool ended_ = false;
    QString error_;
};

}  // namespace ginrei::print
