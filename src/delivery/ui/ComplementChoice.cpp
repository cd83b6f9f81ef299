#include "delivery/ui/ComplementChoice.h"

namespace vb {

void openComplements(QWidget*, Database&, const ComplementHandOver&)
{
    // The complement choice window is not part of the program yet.
}

} // namespace vb
