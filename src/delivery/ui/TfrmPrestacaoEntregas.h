#pragma once

#include "delivery/core/CourierSettlement.h"
#include "delivery/ui/DeliveryWindows.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;

namespace vb {

// "PRESTAÇÃO DE CONTAS DA ENTREGA": a courier back from a run. Each order is paid on its own
// window; leaving closes the run once every order is paid.
class TfrmPrestacaoEntregas : public TfrmModelo {
    Q_OBJECT
public:
    TfrmPrestacaoEntregas(Database& db, const CourierSettlementHandOver& handOver, QWidget* parent = nullptr);

    // Reads the run: its orders, what they add up to, and the receipts taken so far.
    void reload();
    // Enter or a double-click on an order: its payment, unless it is paid already.
    void openSelectedOrder();
    void printBatchList();
    // "Sair [ESC]": closes the run when everything is paid; stays open while an order is unpaid
    // and some receipt was already taken.
    void leave();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout);
    void buildGrids(QVBoxLayout* layout);
    void fillOrders();
    void fillReceipts();

    Database& m_db;
    CourierSettlementHandOver m_handOver;
    CourierSettlement m_run;
    QString m_courier;
    std::vector<RunOrder> m_orders;
    RunSums m_sums;

    QLabel* m_count = nullptr;
    QLineEdit* m_products = nullptr;
    QLineEdit* m_fees = nullptr;
    QLineEdit* m_change = nullptr;
    QLineEdit* m_subtotal = nullptr;
    QLineEdit* m_changeFor = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_received = nullptr;
    QLineEdit* m_balance = nullptr;
    QTableWidget* m_grid = nullptr;
    QTableWidget* m_receipts = nullptr;
};

} // namespace vb
