#include "cash/ui/AccountSettlement.h"

namespace vb {

void openAccountSettlement(QWidget*, Database&, const SettlementHandOver&)
{
    // The account closing window is not part of the program yet.
}

} // namespace vb
