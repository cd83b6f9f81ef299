#pragma once

#include <functional>
#include <QDate>
#include <QStringList>

class QWidget;

namespace vb {

class Database;
class PageReport;

// Where the text reports of the cash page go: the page-report preview. Tests take the report
// instead.
std::function<void(QWidget*, const PageReport&)>& cashReportViewer();
void showTextReport(QWidget* parent, const QString& title, const QStringList& lines, int width);

// The reports and the closing of the summary page, each as its button does it.
namespace cashactions {

// "Imprimir Caixa": the report of the open cash.
void printOpenCash(QWidget* parent, Database& db);
// "Sintético": the cash closed on the day.
void printClosedDay(QWidget* parent, Database& db, const QDate& day);
// "Detalhado": every order of the day's cash on the receipt printer.
void printDetailed(QWidget* parent, Database& db, const QDate& day);
// "Imprimir Recebimentos": the closings of a period.
void printPeriod(QWidget* parent, Database& db, const QDate& from, const QDate& to);
// "Vendas por Garçon".
void printWaiterSales(QWidget* parent, Database& db, const QDate& from, const QDate& to);
void printStock(QWidget* parent, Database& db);
void printPriceTable(QWidget* parent, Database& db);
// "Encerrar o Caixa": true when the cash was closed.
bool closeCash(QWidget* parent, Database& db);

} // namespace cashactions

} // namespace vb
