#include "cash/ui/Advances.h"

namespace vb {

void openAdvances(QWidget*, Database&, const QString&)
{
    // The advances window is not part of the program yet.
}

} // namespace vb
