#include "cash/ui/CashWindows.h"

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

bool openQuickSettlement(QWidget* parent, Database& db, const QuickSettlementHandOver& handOver)
{
    TfrmEncerramento window(db, handOver, parent);
    window.exec();
    return window.settled();
}

// The advances window is not part of the program yet; the settlement already calls its opener.
void openAdvances(QWidget*, Database&, const AdvancesHandOver&) {}

} // namespace vb
