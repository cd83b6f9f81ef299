#pragma once

#include <QGroupBox>

class QCheckBox;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace vb {

class Database;

// "COMANDAS DO PERÍODO": the orders of two dates with their net amount and the period's total,
// read again whenever the page comes to the front or a date or the filter changes.
class PeriodOrdersBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PeriodOrdersBox(Database& db, QWidget* parent = nullptr);

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Database& m_db;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QCheckBox* m_onlyOpen = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace vb
