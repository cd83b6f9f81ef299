/*
 * Keeps one process-wide receipt printer and its settings file in a function-local static, and
 * creates and configures the printer on first use. A print job activates the printer from the file
 * when it is not active, saves what the layer then reports, and sends the lines. Printer errors
 * are shown in dialogs.
 */
#include "printing/core/ReceiptPrinter.h"

#include "foundation/core/Dialogs.h"

#include <memory>
#include <QCoreApplication>

namespace vb::printing {

namespace {
struct Instance {
    PrinterSettings settings;
    std::unique_ptr<pos::PosPrinter> printer;
};

Instance& instance()
{
    static Instance i;
    return i;
}

void configureFromFile(Instance& i)
{
    // The program's own settings for the layer: an Epson-compatible printer checked before each
    // job; the file overrides the rest.
    pos::PrinterConfig base;
    base.model = pos::Model::EscPosEpson;
    base.checkPrinter = true;
    // load() falls back to base for the model, port and device parameters, and toConfig() writes
    // the file's values over base.
    i.printer->setConfig(i.settings.toConfig(i.settings.load(base), base));
}

QString notSaved(const PrinterSettings& settings)
{
    return QStringLiteral("A impressora foi ativada, mas não foi possível gravar as configurações em %1")
        .arg(settings.path());
}
} // namespace

pos::PosPrinter& receiptPrinter()
{
    Instance& i = instance();
    // The printer is created only once, and later calls reuse it. The post routine is registered
    // only when a QCoreApplication exists.
    if (!i.printer) {
        i.printer = std::make_unique<pos::PosPrinter>();
        configureFromFile(i);
        // The port is closed while the event loop's sockets still exist, not after.
        if (QCoreApplication::instance()) qAddPostRoutine([] { instance().printer.reset(); });
    }
    return *i.printer;
}

PrinterSettings& receiptPrinterSettings()
{
    return instance().settings;
}

void useReceiptPrinterSettings(const QString& path)
{
    Instance& i = instance();
    i.settings.setPath(path);
    // Before the printer exists, only the path changes; the first receiptPrinter() call then reads
    // the new file.
    if (!i.printer) return;
    i.printer->deactivate();
    configureFromFile(i);
}

bool activateAndSave(pos::PosPrinter& printer, const PrinterSettings& settings,
                     PrinterSettings::Values values)
{
    printer.setConfig(settings.toConfig(values, printer.config()));
    printer.activate();
    // The values are refreshed from the layer after activate(), so the file records the model,
    // port and parameters actually in use.
    values.modelo = int(printer.config().model);
    values.porta = printer.port();
    values.deviceParams = printer.config().deviceParams;
    return settings.save(values);
}

bool printJob(pos::PosPrinter& printer, const PrinterSettings& settings, const QStringList& lines)
{
    try {
        // A failed save only shows a warning, and the job is still printed.
        if (!printer.active() && !activateAndSave(printer, settings, settings.load(printer.config())))
            Dialogs::warn(notSaved(settings));
        printer.buffer().clear();
        printer.buffer() << lines;
        printer.print();
        return true;
    } catch (const pos::PrinterError& e) {
        // Only pos::PrinterError is caught here; any other exception propagates out of printJob.
        Dialogs::error(e.message());
    }
    return false;
}

bool printJob(const QStringList& lines)
{
    return printJob(receiptPrinter(), receiptPrinterSettings(), lines);
}

} // namespace vb::printing
