#pragma once

#include "foundation/core/Money.h"

#include <QDate>
#include <QString>

namespace vb::fmt {

// "##,##0.00": money on buttons, hints and labels (1.234,50; -0,50).
QString money(Money value);
// ",0.00;-,0.00": decimal fields of queries.
QString decimal(double value);
// Any number of decimals with Brazilian grouping ("###,###,##0.000" is decimals = 3).
QString number(Money value, int decimals);
QString number(double value, int decimals);
// "R$ ##,##0.00".
QString reais(Money value);
QString date(const QDate& d); // dd/MM/yyyy

} // namespace vb::fmt
