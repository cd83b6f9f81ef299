#pragma once

class QWidget;

namespace vb {

// The delivery tabs of the main window. Their lists and buttons are laid out; what they show and
// open comes with the delivery board, which turns each into a page class of its own.
QWidget* appOrdersPage();       // "APLICATIVOS": orders from the ordering apps
QWidget* deliveryControlPage(); // "CONTROLE DE ENTREGAS": courier runs being put together
QWidget* deliveryOrdersPage();  // "DELIVERY": the delivery orders of a period
QWidget* deliveriesPage();      // "ENTREGAS": orders out for delivery
QWidget* couriersPage();        // "ENTREGADORES": the couriers' runs of a period

} // namespace vb
