#pragma once

#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"

namespace vbt {

// Opens a table or comanda for a waiter, as a click and the waiter dialog do, and returns the
// account as the consumption entry sees it (`order` is the new order number).
inline vb::EntryAccount openForEntry(vb::Database& db, qint64 number, const QString& type, const QString& label,
                                     const QString& waiterCode, const QString& waiterLabel)
{
    vb::EntryAccount a;
    a.number = label;
    a.type = type;
    a.waiterCode = waiterCode;
    a.waiterLabel = waiterLabel;
    a.shown = true;
    a.order = QString::number(
        vb::AccountOpening(db).findOrCreate(number, type, waiterCode, QString::number(number)).numped);
    return a;
}

} // namespace vbt
