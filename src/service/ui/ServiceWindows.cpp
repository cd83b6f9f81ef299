#include "service/ui/ServiceWindows.h"

#include "foundation/ui/UiGuard.h"
#include "service/ui/TfrmComanda.h"
#include "service/ui/TfrmComplemento.h"
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/TfrmMesa.h"
#include "service/ui/Tfrmmesa_abertura.h"
#include "service/ui/TfrmMesa_consumo.h"
#include "service/ui/TfrmUnirComandas.h"
#include "service/ui/TfrmVendaPizza.h"
#include "service/ui/TfrmVendasCombo.h"

#include <memory>

namespace vb {

std::optional<Waiters::Waiter> chooseWaiter(QWidget* parent, Database& db, const QString& accountLabel)
{
    Tfrmmesa_abertura dialog(db, accountLabel, parent);
    dialog.exec();
    return dialog.confirmed();
}

void askTable(QWidget* parent, std::function<void(int)> openTable)
{
    TfrmMesa prompt(std::move(openTable), parent);
    prompt.exec();
}

void askComanda(QWidget* parent, std::function<void(qint64)> openComanda)
{
    TfrmComanda prompt(std::move(openComanda), parent);
    prompt.exec();
}

void openConsumptionEntry(QWidget* parent, Database& db, const ConsumptionHandOver& handOver)
{
    TfrmLancConsumo entry(db, handOver, parent);
    entry.exec();
}

void openPizzaSale(QWidget* parent, Database& db, const PizzaSaleHandOver& handOver)
{
    // The window takes its place on the server as it is made; a server that cannot be reached
    // then is told, and the entry stays as it was.
    std::unique_ptr<TfrmVendaPizza> sale;
    if (!guarded([&] { sale = std::make_unique<TfrmVendaPizza>(db, handOver, parent); })) return;
    sale->exec();
}

void openJoinComandas(QWidget* parent, Database& db, const JoinHandOver& handOver)
{
    TfrmUnirComandas window(db, handOver, parent);
    window.exec();
}

void openComplements(QWidget* parent, Database& db, const ComplementHandOver& handOver)
{
    // A section without extras has nothing to choose from: the window is not shown at all.
    std::vector<Complements::Offered> offered;
    if (!guarded([&] {
            offered = Complements(db, handOver.account, handOver.lineKey, handOver.pizzaGroup).offered();
        }) ||
        offered.empty())
        return;
    TfrmComplemento window(db, handOver, std::move(offered), parent);
    window.exec();
}

void openAccountView(QWidget* parent, Database& db, const AccountViewHandOver& handOver)
{
    TfrmMesa_consumo view(db, handOver, parent);
    view.exec();
}

void openComboSale(QWidget* parent, Database& db, const ItemSaleHandOver& handOver)
{
    TfrmVendasCombo sale(db, handOver, parent);
    sale.exec();
}

} // namespace vb
