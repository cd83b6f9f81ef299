#pragma once

#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"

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
             vb::AccountOpening(db).findOrCreate(number, kind, waiterCode, QString::number(number)).numped};
    return a;
}

} // namespace vbt
