#pragma once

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
};

// Opens the account closing for the account sent to closing, modally.
void openAccountSettlement(QWidget* parent, Database& db, const SettlementHandOver& handOver);

} // namespace vb
