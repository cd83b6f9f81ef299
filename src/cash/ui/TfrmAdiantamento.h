/*
 * Declares the advances window of one order, whose public add, deleteSelected and printSelected
 * act on the entry fields and the selected grid row, with the grid exposed through list.
 */
#pragma once

#include "cash/core/Advances.h"
#include "cash/ui/CashWindows.h"
#include "foundation/ui/TfrmModelo.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace vb {

// "Adiantamentos": money received on the settlement's order before it is settled.
class TfrmAdiantamento : public TfrmModelo {
    Q_OBJECT
public:
    TfrmAdiantamento(Database& db, const AdvancesHandOver& handOver, QWidget* parent = nullptr);

    QTableWidget* list() const { return m_list; }
    void add();
    void deleteSelected();
    void printSelected();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void methodChosen();
    void reload();

    Database& m_db;
    AdvancesHandOver m_handOver;
    Advances m_advances;
    // Payment methods in the same order as the combo, so the combo's current index picks one
    // directly.
    std::vector<PaymentMethod> m_methods;
    // The advances as last read; grid row r shows m_listed[r].
    std::vector<Advance> m_listed;
    QComboBox* m_method = nullptr;
    QLineEdit* m_value = nullptr;
    QDateEdit* m_due = nullptr;
    QLineEdit* m_document = nullptr;
    QLineEdit* m_authorization = nullptr;
    QTableWidget* m_list = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace vb
