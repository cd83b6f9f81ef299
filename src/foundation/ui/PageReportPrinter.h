#pragma once

#include "platform/pagereport/PageReport.h"

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace vb {

// Draws every page of the report from the top left of the printable area: six lines to the inch,
// each text at its pitch in a monospaced font, bold or expanded as it asks.
void drawPageReport(const PageReport& report, QPagedPaintDevice& device);

// The report in a preview titled with its name, from which it goes to a printer of the system or
// to a PDF file. The main screen's timers rest while it is open.
void previewPageReport(QWidget* parent, const PageReport& report);

// The printer the preview starts with; tests point it at a PDF file.
std::function<void(QPrinter&)>& pageReportPrinterSetup();

} // namespace vb
