#pragma once

#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"

#include <utility>
#include <vector>

namespace vbt {

// Opens a table or comanda for a waiter, as a click and the waiter dialog do, and returns the
// account as the consumption entry sees it.
inline vb::EntryAccount openForEntry(vb::Database& db, qint64 number, vb::AccountKind kind,
                                     const QString& waiterCode, const QString& waiterLabel)
{
    vb::EntryAccount a;
    a.waiterCode = waiterCode;
    a.waiterLabel = waiterLabel;
    a.shown = true;
    a.ref = {kind, number,
             vb::AccountOpening(db).findOrCreate(number, kind, waiterCode, QString::number(number)).order};
    return a;
}

// Waiter 3, ZECA, and two products by the unit: 1 CERVEJA at 10,00 and 2 PICANHA at 30,00.
inline void addZecaAndTwoProducts(vb::Database& db)
{
    db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values (3, 'JOSE', 'ZECA', "
            "'S', 'S')");
    db.exec("insert into cadprod (codprod, descricao, und, punit, excluido) values (1, 'CERVEJA', 'UN', 10, "
            "'N'), (2, 'PICANHA', 'UN', 30, 'N')");
}

// Enters the lines (product code, quantity) and closes the entry, so they stand confirmed and
// their tickets go to the kitchen, as after a waiter's visit.
inline void enterAndClose(vb::Database& db, const vb::EntryAccount& a,
                          const std::vector<std::pair<QString, double>>& lines)
{
    vb::ConsumptionEntry entry(db);
    std::vector<qint64> written;
    for (const auto& [code, quantity] : lines)
        written.push_back(entry.saveLine(a, *entry.loadByCode(code, "CODPROD"), quantity, "", "O")->lineKey);
    entry.close(a, written);
}

} // namespace vbt
