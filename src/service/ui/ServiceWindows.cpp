#include "service/ui/ServiceWindows.h"

#include "service/ui/TfrmComanda.h"
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/TfrmMesa.h"
#include "service/ui/Tfrmmesa_abertura.h"
#include "service/ui/TfrmVendaPizza.h"

#include "foundation/ui/UiGuard.h"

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

// The windows below are not part of the program yet; their openers are where they will be called.

void openAccountView(QWidget*, Database&, const AccountViewHandOver&) {}

void openJoinComandas(QWidget*, Database&, const JoinHandOver&) {}

void openComboSale(QWidget*, Database&, const ItemSaleHandOver&) {}

void openComplements(QWidget*, Database&, const ComplementHandOver&) {}

} // namespace vb
