#pragma once

#include "foundation/ui/TfrmModelo.h"

class QCheckBox;
class QDateEdit;
class QProgressBar;
class QTableWidget;

namespace vb {

class Database;

// "Produtos Vendidos": how much of each product was sold in a period, on screen and printed.
class TfrmProdutosVendidos : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmProdutosVendidos(Database& db, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    void refresh();
    void print();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    Database& m_db;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableWidget* m_grid = nullptr;
    QProgressBar* m_gauge = nullptr;
    QCheckBox* m_perOrder = nullptr;
};

} // namespace vb
