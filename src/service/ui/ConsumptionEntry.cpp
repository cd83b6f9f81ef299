/*
 * Opens the consumption entry window modally and returns once it closes.
 */
#include "service/ui/ConsumptionEntry.h"

#include "service/ui/TfrmLancConsumo.h"

namespace vb {

void openConsumptionEntry(QWidget* parent, Database& db, const ConsumptionHandOver& handOver)
{
    TfrmLancConsumo entry(db, handOver, parent);
    entry.exec();
}

} // namespace vb
