#pragma once

#include "foundation/core/Account.h"

#include <functional>
#include <QtGlobal>

class QWidget;

namespace vb {

class Database;

// What the board opens; each is run with the main window's timers paused.
// An empty one is the delivery subsystem's own: the order window, the order's cancellation, the
// courier's run and its settlement.
struct DeliveryBoardHooks {
    std::function<void(qint64 order, bool app)> openOrder;
    std::function<void(const AccountRef& order)> cancelOrder;
    std::function<void(qint64 batch)> settleBatch;
    // "Gerar Entrega" on DELIVERY (delivery orders) and CONTROLE DE ENTREGAS (app orders).
    std::function<void(bool app)> dispatch;
    // The main screen's account panel, cleared once an order of a courier's run is paid.
    std::function<void()> clearAccountPanel;
};

// Brings the delivery tabs below `root` to life: the lists and their "Atualizar Lista", the app
// orders and couriers' runs as buttons rebuilt every five seconds while their tab is shown (never
// behind a dialog), and opening an order or a batch from them.
void attachDeliveryBoard(QWidget* root, Database& db, const DeliveryBoardHooks& hooks);

} // namespace vb
