#include "delivery/ui/DeliveryWindows.h"

#include "delivery/ui/TfrmDelivery.h"
#include "delivery/ui/TfrmProcCliente.h"
#include "delivery/ui/TfrmTxEntrega.h"

namespace vb {

std::optional<qint64> chooseCustomer(QWidget* parent, Database& db)
{
    TfrmProcCliente search(db, parent);
    search.exec();
    return search.chosen();
}

void openDeliveryFees(QWidget* parent, Database& db)
{
    TfrmTxEntrega window(db, parent);
    window.exec();
}

void openDeliveryOrder(QWidget* parent, Database& db, const DeliveryOrderHandOver& handOver)
{
    TfrmDelivery window(db, handOver, parent);
    if (!window.openHandedOver()) return;
    window.exec();
}

} // namespace vb
