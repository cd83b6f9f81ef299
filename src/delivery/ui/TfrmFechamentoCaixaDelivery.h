#pragma once

#include "delivery/core/CourierSettlement.h"
#include "foundation/ui/TfrmModelo.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace vb {

class OrderLock;

// "FECHAMENTO DELIVERY": the payment of one order of a courier's run. The parts typed stay with
// the order between visits; with nothing left to pay, closing the window bills the order.
class TfrmFechamentoCaixaDelivery : public TfrmModelo {
    Q_OBJECT
public:
    TfrmFechamentoCaixaDelivery(Database& db, qint64 batch, const QString& courier, const RunOrder& order,
                                QWidget* parent = nullptr);
    ~TfrmFechamentoCaixaDelivery() override;

    // Takes the order for this window, so no other workstation pays it meanwhile. False, with the
    // cashier told, when another one has it.
    bool begin();
    // True once the order was paid and billed here.
    bool closed() const { return m_closed; }
    // The main screen's account panel, cleared once the order is paid.
    void setOnPaid(std::function<void()> paid) { m_onPaid = std::move(paid); }

    void methodChosen();
    void addPayment();
    void checkAll(bool checked);
    void cancelChecked();
    // "ESC - Fechar": bills the order when nothing is left to pay, and closes in every case but a
    // failure, which keeps the window open as it was.
    void closeWindow();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout, qint64 batch, const QString& courier);
    void buildEntry(QVBoxLayout* layout);
    void buildGrids(QVBoxLayout* layout);
    void recompute();
    const PaymentMethod* chosenMethod() const;

    Database& m_db;
    CourierOrderPayment m_payment;
    std::unique_ptr<OrderLock> m_lock;
    std::vector<PaymentMethod> m_methods;
    std::function<void()> m_onPaid;
    bool m_closed = false;

    QComboBox* m_method = nullptr;
    QDateEdit* m_firstDue = nullptr;
    QSpinBox* m_instalments = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_document = nullptr;
    QLineEdit* m_authorization = nullptr;
    QLineEdit* m_bank = nullptr;
    QLineEdit* m_cheque = nullptr;
    QLineEdit* m_ourNumber = nullptr;
    QTableWidget* m_parts = nullptr;
    QTableWidget* m_perMethod = nullptr;
    QLineEdit* m_partsTotal = nullptr;
    QLineEdit* m_balance = nullptr;
    QPushButton* m_checkAll = nullptr;
};

} // namespace vb
