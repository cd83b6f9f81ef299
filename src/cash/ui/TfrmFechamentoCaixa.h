#pragma once

#include "cash/core/AccountSettlement.h"
#include "cash/ui/CashWindows.h"
#include "foundation/core/PixSettings.h"
#include "foundation/ui/TfrmModelo.h"

#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vb {

class OrderLock;

// "FECHAMENTO DE CONTA": the cashier splits what the account owes over payment methods and
// instalments; with nothing left to pay, closing the window settles the account.
class TfrmFechamentoCaixa : public TfrmModelo {
    Q_OBJECT
public:
    TfrmFechamentoCaixa(Database& db, const SettlementHandOver& handOver, QWidget* parent = nullptr);
    ~TfrmFechamentoCaixa() override;

    // Takes the order for this window, so no other workstation settles or cancels it while the
    // window is open, and reads what the account owes now. False, with the cashier told why, when
    // another workstation has it.
    bool begin();

    // True once the account was paid and released.
    bool released() const { return m_released; }

    void methodChosen();
    void addPayment();
    void checkAll(bool checked);
    void cancelChecked();
    void printBill();
    void openAdvances();
    // "ESC - Fechar": settles when nothing is left to pay, and closes in every case.
    void closeWindow();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildHeader(class QVBoxLayout* layout);
    void buildEntry(QVBoxLayout* layout);
    void buildGrids(QVBoxLayout* layout);
    void buildButtons(QVBoxLayout* layout);
    void recompute();
    // The account's values as the settlement now covers them.
    void showDue(const AccountDue& due);
    void discountEdited();
    const PaymentMethod* chosenMethod() const;
    Money amountOf(const QLineEdit* field) const;
    // With a PIX method chosen and the establishment's key set, the QR code of the amount typed.
    void updatePix();

    Database& m_db;
    SettlementHandOver m_handOver;
    AccountSettlement m_settlement;
    std::unique_ptr<OrderLock> m_lock;
    std::vector<PaymentMethod> m_methods;
    SettlementTotals m_totals;
    bool m_released = false;

    QLabel* m_number = nullptr;
    QLabel* m_waiter = nullptr;
    QLabel* m_order = nullptr;
    QLineEdit* m_products = nullptr;
    QLineEdit* m_service = nullptr;
    QLineEdit* m_cover = nullptr;
    QLineEdit* m_discountTotal = nullptr;
    QLineEdit* m_accountNet = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_discount = nullptr;
    QDateEdit* m_firstDue = nullptr;
    QSpinBox* m_instalments = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_document = nullptr;
    QLineEdit* m_authorization = nullptr;
    QLineEdit* m_cheque = nullptr;
    QLineEdit* m_bank = nullptr;
    QLineEdit* m_ourNumber = nullptr;
    QPushButton* m_add = nullptr;
    QTableWidget* m_parts = nullptr;
    QTableWidget* m_perMethod = nullptr;
    QLineEdit* m_partsNet = nullptr;
    QLineEdit* m_advances = nullptr;
    QLineEdit* m_balance = nullptr;
    QPushButton* m_checkAll = nullptr;
    PixSettings m_pixSettings;
    class PixQrPanel* m_pix = nullptr;
};

} // namespace vb
