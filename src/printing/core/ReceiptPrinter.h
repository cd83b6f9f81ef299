#pragma once

#include "platform/posprinter/PosPrinter.h"
#include "printing/core/PrinterSettings.h"

#include <QStringList>

namespace vb::printing {

// The one receipt printer of the program, set up from the settings file the first time it is
// used (not activated: that waits for "Ativar" or the first printout).
pos::PosPrinter& receiptPrinter();
// The settings file that printer uses.
PrinterSettings& receiptPrinterSettings();
// Another settings file for the program's printer (tests, a workstation set up apart): the
// printer is let go and set up again from it.
void useReceiptPrinterSettings(const QString& path);

// The steps of "Ativar": the values reach the layer, the printer is activated and the file is
// rewritten with what the layer then reports (model, port, serial parameters). Throws
// pos::PrinterError with the layer's message when activation fails; nothing is written then.
// Returns false when the printer is active but the file could not be written.
bool activateAndSave(pos::PosPrinter& printer, const PrinterSettings& settings,
                     PrinterSettings::Values values);

// A printout on the receipt printer: activated from the settings file when it is not active,
// the buffer replaced by the lines, and the job sent. A failure reaches the user as the layer's
// message; returns false then.
bool printJob(const QStringList& lines);
bool printJob(pos::PosPrinter& printer, const PrinterSettings& settings, const QStringList& lines);

} // namespace vb::printing
