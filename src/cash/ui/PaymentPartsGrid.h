#pragma once

#include "cash/core/AccountSettlement.h"

#include <vector>

class QTableWidget;
class QWidget;

namespace vb {

// The parts typed on a settlement, as every payment window lists them: a check box each (a touch
// on the row ticks it), the method, the instalment and its value, the part's key in a hidden column.
QTableWidget* paymentPartsGrid(QWidget* parent);
void fillPaymentParts(QTableWidget* grid, const std::vector<SettlementPart>& parts);
// The parts summed per method, beside them.
QTableWidget* partsPerMethodGrid(QWidget* parent);
void fillPartsPerMethod(QTableWidget* grid, const std::vector<MethodTotal>& perMethod);
void checkAllPaymentParts(QTableWidget* grid, bool checked);
// The keys of the ticked parts, once the cashier confirms their cancellation; none otherwise.
std::vector<qint64> paymentPartsToCancel(QTableWidget* grid);

} // namespace vb
