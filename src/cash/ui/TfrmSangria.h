#pragma once

#include "cash/core/CashMovements.h"
#include "foundation/ui/TfrmModelo.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace vb {

class Database;

// A withdrawal or a supply of the cash: the new record on one page, the open ones on the other.
// The record is written when the window closes and the person says so.
class CashMovementWindow : public TfrmModelo {
    Q_OBJECT
public:
    CashMovementWindow(Database& db, CashMovementKind kind, QWidget* parent = nullptr);

    QTableWidget* list() const { return m_list; }
    // The selected row's record of the list, for deleting and reprinting.
    void deleteSelected();
    void reprintSelected();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    void reject() override;

private:
    void fillEmployees(QComboBox* box);
    void reloadList();
    // Asks, saves and prints; false when the window must stay open.
    bool finish();
    std::optional<CashMovement> typedRecord();
    std::optional<CashMovement> selectedRecord() const;
    void textReceipt(const CashMovement& record);

    Database& m_db;
    CashMovements m_movements;
    std::vector<CashMovement> m_open;
    QDate m_openedOn;
    QTime m_openedAt;
    QTabWidget* m_pages = nullptr;
    QComboBox* m_employee = nullptr;
    QComboBox* m_cashEmployee = nullptr;
    QLineEdit* m_value = nullptr;
    QLineEdit* m_note = nullptr;
    QTableWidget* m_list = nullptr;
    bool m_finished = false;
};

// "Lancamento de Sangria do Caixa".
class TfrmSangria : public CashMovementWindow {
    Q_OBJECT
public:
    explicit TfrmSangria(Database& db, QWidget* parent = nullptr)
        : CashMovementWindow(db, CashMovementKind::Withdrawal, parent)
    {}
};

// "Lancamento de Abastecimento do Caixa".
class TfrmAbastecimento : public CashMovementWindow {
    Q_OBJECT
public:
    explicit TfrmAbastecimento(Database& db, QWidget* parent = nullptr)
        : CashMovementWindow(db, CashMovementKind::Supply, parent)
    {}
};

} // namespace vb
