#include "catalogue/ui/CatalogueWindows.h"

#include "catalogue/ui/TfrmCadProd.h"
#include "catalogue/ui/TfrmPrecificacao.h"

namespace vb {

void openProductRegister(QWidget* parent, Database& db)
{
    TfrmCadProd window(db, parent);
    window.exec();
}

void openPricing(QWidget* parent, Database& db)
{
    TfrmPrecificacao window(db, parent);
    window.exec();
}

} // namespace vb
