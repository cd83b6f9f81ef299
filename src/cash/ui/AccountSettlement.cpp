/*
 * Runs the account closing window modally and reports whether the account was released.
 */
#include "cash/ui/AccountSettlement.h"

#include "cash/ui/TfrmFechamentoCaixa.h"

namespace vb {

bool openAccountSettlement(QWidget* parent, Database& db, const SettlementHandOver& handOver)
{
    TfrmFechamentoCaixa window(db, handOver, parent);
    window.exec();
    return window.released();
}

} // namespace vb
