#pragma once

#include <QWidget>

namespace vb {

class Database;

// "RESUMO" of the "CAIXA | DIVERSOS" tab: the cash summary, its reports and the cash movements.
class CashSummaryPage : public QWidget {
    Q_OBJECT
public:
    CashSummaryPage(Database& db, QWidget* parent = nullptr);

private:
    Database& m_db;
};

} // namespace vb
