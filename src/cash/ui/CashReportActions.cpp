/*
 * Runs the reports and the cash closing of the cash summary page, one function per button. Most
 * actions first ask waiterRefused and stop when it refuses. The work runs inside guarded with the
 * parent widget. Text reports go through cashReportViewer, a replaceable function object that
 * previews a page report by default. closeCash checks the user's closing access, shows the
 * open-cash report, asks for confirmation and only then closes.
 */
#include "cash/ui/CashReportActions.h"

#include "cash/core/CashClosing.h"
#include "cash/core/CashReports.h"
#include "cash/core/CashSummary.h"
#include "foundation/core/Database.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/PageReportPrinter.h"
#include "foundation/ui/UiGuard.h"
#include "platform/pagereport/PageReport.h"
#include "printing/core/ReceiptPrinter.h"

#include <QDateTime>

namespace vb {

std::function<void(QWidget*, const PageReport&)>& cashReportViewer()
{
    // Built once on the first call and returned by reference, so assigning to it redirects every
    // later report, for example to a test that keeps the report.
    static std::function<void(QWidget*, const PageReport&)> viewer =
        [](QWidget* parent, const PageReport& r) { previewPageReport(parent, r); };
    return viewer;
}

void showTextReport(QWidget* parent, const QString& title, const QStringList& lines, int width)
{
    // The lines are laid out as a page report with the given title and column width before the
    // viewer gets them.
    cashReportViewer()(parent, textPageReport(title, lines, width));
}

namespace cashactions {

namespace {

QString login()
{
    // The session user's login name is printed on each report heading.
    return Session::current().user.loginName;
}

void cashReport(QWidget* parent, Database& db, const CashScope& scope)
{
    guarded(
        [&] {
            const CashReport report = CashSummary(db).report(scope);
            // The cash report is laid out 47 columns wide, unlike the other reports, which take
            // the width CashReports gives.
            showTextReport(parent, QStringLiteral("FECHAMENTO DE CAIXA"),
                           cashReportLines(report, scope, login(), QDateTime::currentDateTime()), 47);
        },
        parent);
}

} // namespace

void printOpenCash(QWidget* parent, Database& db)
{
    if (waiterRefused()) return;
    cashReport(parent, db, CashScope::open());
}

void printClosedDay(QWidget* parent, Database& db, const QDate& day)
{
    if (waiterRefused()) return;
    cashReport(parent, db, CashScope::day(day));
}

void printPeriod(QWidget* parent, Database& db, const QDate& from, const QDate& to)
{
    if (waiterRefused()) return;
    cashReport(parent, db, CashScope::period(from, to));
}

void printDetailed(QWidget* parent, Database& db, const QDate& day)
{
    guarded(
        [&] {
            // An empty list sends nothing to the printer.
            const QStringList lines =
                CashReports(db).detailedClosing(day, login(), QDateTime::currentDateTime());
            // A printer that fails says so in its own words.
            if (!lines.isEmpty()) printing::printJob(lines);
        },
        parent);
}

void printWaiterSales(QWidget* parent, Database& db, const QDate& from, const QDate& to)
{
    // The format is asked before the waiter check, so the question is shown even when the check
    // then refuses.
    const bool synthetic = Dialogs::ask(QStringLiteral("Imprimir em formato sintético?"));
    if (waiterRefused()) return;
    guarded(
        [&] {
            CashReports reports(db);
            const TwoWayReport r =
                reports.waiterSales(from, to, synthetic, login(), QDateTime::currentDateTime());
            // The same report is produced twice: printer lines go to the receipt printer and
            // separate preview lines go to the viewer.
            printing::printJob(r.printer);
            showTextReport(parent, QStringLiteral("RELAÇÃO DE VENDAS"), r.preview, reports.printWidth());
        },
        parent);
}

void printStock(QWidget* parent, Database& db)
{
    if (waiterRefused()) return;
    guarded(
        [&] {
            CashReports reports(db);
            showTextReport(parent, QStringLiteral("RELAÇÃO DE ESTOQUE"),
                           reports.stockLines(login(), QDateTime::currentDateTime()), reports.printWidth());
        },
        parent);
}

void printPriceTable(QWidget* parent, Database& db)
{
    if (waiterRefused()) return;
    guarded(
        [&] {
            CashReports reports(db);
            showTextReport(parent, QStringLiteral("TABELA DE PREÇOS"),
                           reports.priceTableLines(login(), QDateTime::currentDateTime()),
                           reports.printWidth());
        },
        parent);
}

bool closeCash(QWidget* parent, Database& db)
{
    if (waiterRefused()) return false;
    bool closed = false;
    guarded(
        [&] {
            CashClosing closing(db);
            // The user code is reduced to its digits before being read as a number; a code with no
            // digits reads as 0.
            if (!closing.mayClose(text::digitsOnly(Session::current().user.userCode).toLongLong())) {
                Dialogs::warn(QStringLiteral("Usuário sem acesso de fechar o caixa"));
                return;
            }
            // The report of the open cash is shown before the question, so the cashier sees the
            // totals about to be closed.
            cashReport(parent, db, CashScope::open());
            if (!Dialogs::ask(QStringLiteral("Deseja encerrar o caixa agora?"))) return;
            if (closing.close() == CashClosing::Result::Busy) {
                Dialogs::warn(
                    QStringLiteral("Outra estação está encerrando o caixa. Tente de novo em instantes."));
                return;
            }
            closed = true;
            Dialogs::inform(QStringLiteral("Caixa fechado com sucesso."), QStringLiteral("Informação"));
        },
        parent);
    // Stays false when the user is refused, lacks access, declines, or another station is closing.
    return closed;
}

} // namespace cashactions

} // namespace vb
