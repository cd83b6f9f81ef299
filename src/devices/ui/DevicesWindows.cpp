/*
 * Opens the scale windows as modal dialogs with settings from the default file, and builds the
 * receipt printer panel hidden on a page, handing back a function that shows it.
 */
#include "devices/ui/DevicesWindows.h"

#include "devices/ui/PrinterConfigPanel.h"
#include "devices/ui/TfrmBalanca.h"
#include "devices/ui/TfrmBalancaConf.h"
#include "printing/core/ReceiptPrinter.h"

namespace vb {

std::optional<double> readScaleWeight(QWidget* parent)
{
    TfrmBalanca scale(nullptr, ScaleSettings(), parent);
    // Any result other than Accepted gives nullopt; the weight is read only after acceptance.
    if (scale.exec() != QDialog::Accepted) return std::nullopt;
    return scale.weight();
}

void openScaleSetup(QWidget* parent)
{
    TfrmBalancaConf setup(nullptr, ScaleSettings(), parent);
    setup.exec();
}

std::function<void()> attachPrinterSetup(QWidget* page)
{
    auto* panel =
        new devices::PrinterConfigPanel(printing::receiptPrinter(), printing::receiptPrinterSettings(), page);
    panel->hide();
    return [panel, page] { panel->openOver(page); };
}

} // namespace vb
