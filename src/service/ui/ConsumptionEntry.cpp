#include "service/ui/ConsumptionEntry.h"

namespace vb {

void openConsumptionEntry(QWidget*, Database&, const ConsumptionHandOver&)
{
    // The consumption entry window is not part of the program yet: choosing an account only
    // selects it.
}

} // namespace vb
