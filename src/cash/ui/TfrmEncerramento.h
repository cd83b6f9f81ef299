#pragma once

#include "cash/core/QuickSettlement.h"
#include "cash/ui/CashWindows.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/core/ConsumptionEntry.h"

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace vb {

// "ENCERRAMENTO": items entered on a comanda and the comanda paid at once with one payment
// method, the change worked out from what was handed over.
class TfrmEncerramento : public TfrmModelo {
    Q_OBJECT
public:
    TfrmEncerramento(Database& db, const QuickSettlementHandOver& handOver, QWidget* parent = nullptr);

    // True once the comanda was paid and released.
    bool settled() const { return m_settled; }

    // Enter in the product code.
    void lookupProduct();
    // Enter in the quantity.
    void saveLine();
    // Leaving "Valor Pago".
    void computeChange();
    // F4.
    void cancelChecked();
    // Esc: settles when an amount was handed over, and closes.
    void closeWindow();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout);
    void buildEntry(QVBoxLayout* layout);
    void buildGrid(QVBoxLayout* layout);
    void buildPayment(QVBoxLayout* layout);
    void buildButtons(QVBoxLayout* layout);

    void reload();
    void showToPay(Money amount);
    void loadProduct(const SaleProduct& product);
    void clearEntry();
    void updateTotal();
    void methodChosen();
    std::optional<PaymentMethod> chosenMethod() const;
    // The amount typed in "Valor Pago"; none, with the cashier told, when it is not one.
    std::optional<Money> paidAmount();
    void settle(Money paid);

    Database& m_db;
    QuickSettlementHandOver m_handOver;
    EntryAccount m_account;
    ConsumptionEntry m_entry;
    QuickSettlement m_settlement;
    std::optional<SaleProduct> m_product;
    std::vector<ConsumptionLine> m_lines;
    std::vector<PaymentMethod> m_methods;
    Money m_toPay;
    bool m_settled = false;
    bool m_askingPaid = false;

    QLabel* m_title = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_order = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_unitPrice = nullptr;
    QLineEdit* m_total = nullptr;
    QPushButton* m_save = nullptr;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_methodCode = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_toPayField = nullptr; // Edit1
    QLineEdit* m_amount = nullptr;     // edtVlParcelado
    QLineEdit* m_paid = nullptr;       // Edit2
    QLineEdit* m_change = nullptr;     // Edit3
    QLineEdit* m_summaryPaid = nullptr;
    QLineEdit* m_summaryTotal = nullptr;
    QLineEdit* m_summaryChange = nullptr; // RzNumericEdit2
};

} // namespace vb
