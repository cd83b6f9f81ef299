#pragma once

#include "foundation/core/Money.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vb {

// One order of a courier's run as its list prints it: where to take it and what to collect.
struct BatchListOrder {
    qint64 order = 0; // numped
    QString customer;
    QString address; // endereco
    QString number;  // numero
    QString district;
    QString city;
    QString state;   // uf
    Money subtotal;  // vltotal
    Money fee;       // TaxEntrega
    Money discount;  // VlDesconto
    Money changeFor; // TrocoPara: the note the customer pays with
    Money change;    // VlTroco: what the courier carries to give back
    Money total;     // vlliquido
};

// The list the courier leaves with, `width` columns wide: each order with its address and amounts,
// then the run's totals. The amount to collect is the order's total plus the change carried out.
QStringList batchListLines(const std::vector<BatchListOrder>& orders, qint64 batch, int width);

} // namespace vb
