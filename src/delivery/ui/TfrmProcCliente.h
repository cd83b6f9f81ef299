#pragma once

#include "delivery/core/Customers.h"
#include "foundation/ui/TfrmModelo.h"

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

// Finds a customer by any part of the name, address, district or a telephone.
class TfrmProcCliente : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmProcCliente(Database& db, QWidget* parent = nullptr);

    std::optional<qint64> chosen() const { return m_chosen; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void search();
    void choose();

    Customers m_customers;
    std::vector<CustomerRow> m_rows;
    std::optional<qint64> m_chosen;

    QLineEdit* m_edtPesquisa = nullptr;
    QTableWidget* m_gridClientes = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
