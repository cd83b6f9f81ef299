#include "catalogue/ui/CatalogueWindows.h"

namespace vb {

void openProductRegister(QWidget*, Database&)
{
}

void openPricing(QWidget*, Database&)
{
}

} // namespace vb
