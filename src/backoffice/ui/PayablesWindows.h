#pragma once

#include <functional>
#include <optional>
#include <QtGlobal>

class QLabel;
class QWidget;

namespace vb {

class Database;

// The windows of the bills owed: the payables, their suppliers and management accounts.

// "LANÇAMENTO DE CONTAS A PAGAR".
void openPayables(QWidget* parent, Database& db);
void openSupplierRegister(QWidget* parent, Database& db);
void openManagementAccountRegister(QWidget* parent, Database& db);

// "PROCURA FORNECEDOR" / "PROCURA CONTA GERENCIAL": the code chosen, or nothing.
std::optional<qint64> chooseSupplier(QWidget* parent, Database& db);
std::optional<qint64> chooseManagementAccount(QWidget* parent, Database& db);

// The payables part of the cash summary page: its due-date filter (`cbFiltroContas`, `DtVenc1`,
// `DtVenc2`) shows the total in a label of its own (`lblTotalContas`), and `btnContasPagar`
// previews the list. Returns the function that re-reads the total.
std::function<void()> attachPayablesSummary(QWidget* summaryPage, Database& db);

} // namespace vb
