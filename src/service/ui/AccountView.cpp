#include "service/ui/AccountView.h"

namespace vb {

void openAccountView(QWidget*, Database&, const AccountViewHandOver&)
{
    // The account view window is not part of the program yet.
}

} // namespace vb
