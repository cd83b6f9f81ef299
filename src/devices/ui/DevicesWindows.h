#pragma once

#include <functional>
#include <optional>

class QWidget;

namespace vb {

// The windows of the devices beside the till: the scale and the receipt printer's set-up.

// "BALANÇA": the weight in kg the operator confirmed, or nothing when the reading was given up.
std::optional<double> readScaleWeight(QWidget* parent);

// "Configuração da Balança": the scale's model and port, as both scale windows read them.
void openScaleSetup(QWidget* parent);

// The receipt printer's settings panel ("CONFIGURAÇÕES") floats over a page. It is built hidden
// with the page, so its lists and stored settings are read once; the function returned shows it.
std::function<void()> attachPrinterSetup(QWidget* page);

} // namespace vb
