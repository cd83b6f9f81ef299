#include "foundation/ui/PageReportPrinter.h"

#include "foundation/ui/MainTimers.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QPrintPreviewDialog>

namespace vb {

namespace {

// A monospaced font whose characters are exactly one pitch wide, no taller than a line.
QFont pitchFont(const PageStyle& style, double pitch, double lineHeight, QPaintDevice& device)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setBold(style.bold);
    font.setPixelSize(1000);
    const double advancePerPixel = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('M')) / 1000.0;
    font.setPixelSize(std::max(1, int(std::min(pitch / advancePerPixel, lineHeight))));
    // Expanded letters are as tall and twice as wide.
    if (style.expanded) font.setStretch(200);
    // What rounding to whole pixels left over goes between the letters, so columns stay in place.
    const double advance = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('M'));
    font.setLetterSpacing(QFont::AbsoluteSpacing, pitch * (style.expanded ? 2 : 1) - advance);
    return font;
}

} // namespace

void drawPageReport(const PageReport& report, QPagedPaintDevice& device)
{
    QPainter painter(&device);
    const double dpiX = device.logicalDpiX();
    const double lineHeight = device.logicalDpiY() / 6.0;
    // A form laid out for a wider carriage than this paper's printable width is drawn smaller, whole.
    double right = 0;
    for (int page = 0; page < report.pageTotal(); ++page)
        for (const PageReport::Item& item : report.items(page))
            right = std::max(right, (item.x + item.width()) * dpiX);
    const double fit = std::min(
        {1.0, device.width() / std::max(right, 1.0), device.height() / (report.linesPerPage() * lineHeight)});
    painter.scale(fit, fit);
    for (int page = 0; page < report.pageTotal(); ++page) {
        if (page > 0) device.newPage();
        for (const PageReport::Item& item : report.items(page)) {
            const QFont font = pitchFont(item.style, dpiX / item.style.cpi, lineHeight, device);
            painter.save();
            painter.setFont(font);
            painter.translate(item.x * dpiX,
                              (item.line - 1) * lineHeight + QFontMetricsF(font, &device).ascent());
            painter.drawText(QPointF(0, 0), item.text);
            painter.restore();
        }
    }
}

std::function<void(QPrinter&)>& pageReportPrinterSetup()
{
    static std::function<void(QPrinter&)> setup = [](QPrinter&) {};
    return setup;
}

void previewPageReport(QWidget* parent, const PageReport& report)
{
    const MainTimersPause pause;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report.title());
    pageReportPrinterSetup()(printer);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("pageReportPreview"));
    preview.setWindowTitle(report.title());
    // Large enough to read the page without zooming.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        preview.resize(screen->availableGeometry().size() * 0.9);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) { drawPageReport(report, *target); });
    preview.exec();
}

} // namespace vb
