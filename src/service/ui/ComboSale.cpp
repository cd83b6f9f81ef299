#include "service/ui/ComboSale.h"

namespace vb {

void openComboSale(QWidget*, Database&)
{
    // The combo sale window is not part of the program yet.
}

} // namespace vb
