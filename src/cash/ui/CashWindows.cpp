/*
 * Opens the cash windows of other subsystems modally, each on the stack, and returns what the
 * window reports once it closes. The account settlement returns false without showing the window
 * when begin fails.
 */
#include "cash/ui/CashWindows.h"

#include "cash/ui/TfrmAdiantamento.h"
#include "cash/ui/TfrmEncerramento.h"
#include "cash/ui/TfrmFechamentoCaixa.h"

namespace vb {

bool openAccountSettlement(QWidget* parent, Database& db, const SettlementHandOver& handOver)
{
    TfrmFechamentoCaixa window(db, handOver, parent);
    if (!window.begin()) return false;
    window.exec();
    return window.released();
}

void openAdvances(QWidget* parent, Database& db, const AdvancesHandOver& handOver)
{
    TfrmAdiantamento window(db, handOver, parent);
    window.exec();
}

bool openQuickSettlement(QWidget* parent, Database& db, const QuickSettlementHandOver& handOver)
{
    TfrmEncerramento window(db, handOver, parent);
    window.exec();
    return window.settled();
}

} // namespace vb
