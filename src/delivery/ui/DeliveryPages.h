#pragma once

class QWidget;

namespace vb {

class Database;

// The delivery tabs of the main window. Their lists and buttons are laid out; what they show and
// open comes with the delivery board, which turns each into a page class of its own.
// "APLICATIVOS": orders from the ordering apps; "Pedido APP" takes a new one.
QWidget* appOrdersPage(Database& db);
QWidget* deliveryControlPage(); // "CONTROLE DE ENTREGAS": courier runs being put together
QWidget* deliveriesPage();      // "ENTREGAS": orders out for delivery
QWidget* couriersPage();        // "ENTREGADORES": the couriers' runs of a period
// "DELIVERY": the delivery orders of a period; "Novo Pedido" takes an order by telephone.
QWidget* deliveryOrdersPage(Database& db);

} // namespace vb
