#include "service/ui/ServiceWindows.h"

#include "service/ui/TfrmComanda.h"
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/TfrmMesa.h"
#include "service/ui/Tfrmmesa_abertura.h"
#include "service/ui/TfrmUnirComandas.h"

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

void openJoinComandas(QWidget* parent, Database& db, const JoinHandOver& handOver)
{
    TfrmUnirComandas window(db, handOver, parent);
    window.exec();
}

// The windows below are not part of the program yet; their openers are where they will be called.

void openAccountView(QWidget*, Database&, const AccountViewHandOver&) {}

void openPizzaSale(QWidget*, Database&, const PizzaSaleHandOver&) {}

void openComboSale(QWidget*, Database&, const ItemSaleHandOver&) {}

void openComplements(QWidget*, Database&, const ComplementHandOver&) {}

} // namespace vb
