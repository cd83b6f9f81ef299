/*
 * Each function builds its window on the stack, runs it modally with exec, and the window is
 * destroyed on return.
 */
#include "catalogue/ui/CatalogueWindows.h"

#include "catalogue/ui/TfrmCadComplemento.h"
#include "catalogue/ui/TfrmCadProd.h"
#include "catalogue/ui/TfrmCadProdPadrao.h"
#include "catalogue/ui/TfrmComposicao.h"
#include "catalogue/ui/TfrmListaCombos.h"
#include "catalogue/ui/TfrmLoc_produto.h"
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

void openComplementRegister(QWidget* parent, Database& db)
{
    TfrmCadComplemento window(db, parent);
    window.exec();
}

void openComboList(QWidget* parent, Database& db)
{
    TfrmListaCombos window(db, parent);
    window.exec();
}

void openDefaultProducts(QWidget* parent, Database& db)
{
    TfrmCadProdPadrao window(db, parent);
    window.exec();
}

void openRecipe(QWidget* parent, Database& db, const RecipeProduct& product)
{
    // The window receives the product's code and description as handed over.
    TfrmComposicao window(db, product, parent);
    window.exec();
}

std::optional<SaleProduct> chooseProduct(QWidget* parent, Database& db)
{
    TfrmLoc_produto lookup(db, parent);
    lookup.exec();
    // The choice is read after exec ends but before the window goes out of scope.
    return lookup.chosen();
}

std::optional<SaleProduct> chooseProduct(QWidget* parent, Database& db, const std::vector<SaleProduct>& found,
                                         ProductLookup::By by)
{
    TfrmLoc_produto lookup(db, parent);
    // The results are filled in before exec, so the user sees them as soon as the window opens.
    lookup.showFound(found, by);
    lookup.exec();
    return lookup.chosen();
}

} // namespace vb
