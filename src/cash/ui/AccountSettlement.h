#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace vb {

class Database;

// What "Encerrar Mesa" hands to the account closing ("FECHAMENTO DE CONTA").
struct SettlementHandOver {
    QString products;
    QString service;
    QString cover;
    QString total;
    QString toPay;
    QString number;
    QString waiter;
    QString order;
    QString customer; // pedido.codcli
    QString controle; // r000001.controle
    // The main window's bill routine, for "F5 - Imprimir Comanda" and the bill printed on payment.
    std::function<void()> printBill;
};

// Opens the account closing for the account sent to closing, modally. True when the account was
// paid and released: the caller clears its account panel.
bool openAccountSettlement(QWidget* parent, Database& db, const SettlementHandOver& handOver);

} // namespace vb
