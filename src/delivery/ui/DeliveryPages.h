#pragma once

#include <QWidget>

namespace vb {

// The delivery tabs of the main window. Their lists and buttons are laid out; what they show and
// open comes with the delivery board.

// "APLICATIVOS": orders from the ordering apps.
class AppOrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit AppOrdersPage(QWidget* parent = nullptr);
};

// "CONTROLE DE ENTREGAS": courier runs being put together.
class DeliveryControlPage : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryControlPage(QWidget* parent = nullptr);
};

// "DELIVERY": the delivery orders of a period.
class DeliveryOrdersPage : public QWidget {
    Q_OBJECT
public:
    explicit DeliveryOrdersPage(QWidget* parent = nullptr);
};

// "ENTREGAS": orders out for delivery.
class DeliveriesPage : public QWidget {
    Q_OBJECT
public:
    explicit DeliveriesPage(QWidget* parent = nullptr);
};

// "ENTREGADORES": the couriers' runs of a period.
class CouriersPage : public QWidget {
    Q_OBJECT
public:
    explicit CouriersPage(QWidget* parent = nullptr);
};

} // namespace vb
