/*
 * Thin openers for the delivery dialogs. Each one builds its window on the stack, runs it modally
 * with exec() and returns when it closes, so whatever the window wrote is already in the database
 * by then. deliveryOrderHandOver assembles what the order window needs from the current session:
 * the waiter code, the board's refresh and a print callback that composes the courier's ticket and
 * sends it to the printer.
 */
#include "delivery/ui/DeliveryWindows.h"

#include "delivery/ui/TfrmDelivery.h"
#include "delivery/ui/TfrmGerarEntrega.h"
#include "delivery/ui/TfrmPrestacaoEntregas.h"
#include "delivery/ui/TfrmProcCliente.h"
#include "delivery/ui/TfrmTxEntrega.h"
#include "foundation/core/Session.h"
#include "printing/core/DeliveryTicket.h"
#include "printing/core/ReceiptPrinter.h"

#include <QDateTime>

namespace vb {

std::optional<qint64> chooseCustomer(QWidget* parent, Database& db)
{
    // chosen() is empty when the search closes without a pick.
    TfrmProcCliente search(db, parent);
    search.exec();
    return search.chosen();
}

void openDeliveryFees(QWidget* parent, Database& db)
{
    TfrmTxEntrega window(db, parent);
    window.exec();
}

DeliveryOrderHandOver deliveryOrderHandOver(Database& db, AccountKind kind, qint64 order,
                                            std::function<void()> refreshBoard)
{
    DeliveryOrderHandOver handOver;
    handOver.kind = kind;
    handOver.order = order;
    // The waiter code is taken from the session when the hand-over is built, not when the order is
    // saved.
    handOver.waiterCode = Session::current().user.employeeCode;
    handOver.refreshBoard = std::move(refreshBoard);
    // The lambda keeps a reference to `db`, so `db` must outlive every copy of the hand-over.
    handOver.print = [&db](const AccountRef& account) {
        const Session& session = Session::current();
        DeliveryTicket ticket(db);
        // With no print width in the session (0 or less), the ticket is laid out 48 columns wide.
        const Printout printout =
            ticket.compose(ticket.inputFor(account.order, account.number, account.kind == AccountKind::App,
                                           session.user.loginName),
                           session.printWidth > 0 ? session.printWidth : 48, QDateTime::currentDateTime());
        printing::printJob(printout.printer);
    };
    return handOver;
}

void openDeliveryOrder(QWidget* parent, Database& db, const DeliveryOrderHandOver& handOver)
{
    TfrmDelivery window(db, handOver, parent);
    // A false result means the order could not be locked or read; the reason was already shown and
    // the window is never displayed.
    if (!window.openHandedOver()) return;
    window.exec();
}

void openDispatch(QWidget* parent, Database& db, AccountKind kind)
{
    TfrmGerarEntrega window(db, kind, parent);
    window.exec();
}

void openCourierSettlement(QWidget* parent, Database& db, const CourierSettlementHandOver& handOver)
{
    TfrmPrestacaoEntregas window(db, handOver, parent);
    // The run is loaded before exec, so it is already shown when the window appears.
    window.reload();
    window.exec();
}

} // namespace vb
