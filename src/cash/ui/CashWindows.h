#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Money.h"

#include <functional>
#include <QString>

class QWidget;

namespace vb {

class Database;

// The cash windows other subsystems open, each modal.

// What "Encerrar Mesa" hands to the account closing ("FECHAMENTO DE CONTA").
struct SettlementHandOver {
    AccountRef account;
    Money products;
    Money service;
    Money cover;
    Money total;
    QString waiterName;
    QString customer;    // pedido.codcli
    qint64 controle = 0; // r000001.controle of the account sent to closing
    // The main window's bill routine, for "F5 - Imprimir Comanda" and the bill printed on payment.
    std::function<void()> printBill;
};
// True when the account was paid and released: the caller clears its account panel.
bool openAccountSettlement(QWidget* parent, Database& db, const SettlementHandOver& handOver);

// What the join of comandas hands to the quick settlement ("ENCERRAMENTO") of a comanda.
struct QuickSettlementHandOver {
    AccountRef account;
    QString waiterCode; // of the lines entered there
};
// True when the comanda was paid and released.
bool openQuickSettlement(QWidget* parent, Database& db, const QuickSettlementHandOver& handOver);

// "Adiantamentos" of an order, from the settlement: no more than `limit` may be advanced.
struct AdvancesHandOver {
    qint64 order = 0;
    Money limit;
    // What the settlement shows: the account, its waiter, and the advances and parts entered.
    QString accountLabel;
    QString waiterName;
    Money entered;
};
void openAdvances(QWidget* parent, Database& db, const AdvancesHandOver& handOver);

} // namespace vb
