#include "delivery/ui/PizzaSale.h"

namespace vb {

void openPizzaSale(QWidget*, Database&, const PizzaSaleHandOver&)
{
    // The pizza sale window is not part of the program yet.
}

} // namespace vb
