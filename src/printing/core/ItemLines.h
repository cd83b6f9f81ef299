#pragma once

#include "foundation/core/Database.h"

#include <QString>
#include <vector>

namespace vb {

struct PrintedLine {
    QString printer; // tagged, for the receipt printer
    QString plain;   // for the screen
};

struct ItemAccount {
    qint64 number = 0; // r000002.cod_mesa
    QString type;      // r000002.tipo
    qint64 order = 0;  // r000002.controle
};

// Each line of an order ("qtde", "pizza", "produto", "total", "codpizza", "codigo") as bills and
// tickets print it — "1/2x " for half a pizza, the value after dots — each followed by its
// complements, a pizza's after its last flavour. `tag` opens every line.
std::vector<PrintedLine> orderItemLines(Database& db, const std::vector<Row>& lines,
                                        const ItemAccount& account, int width, const QString& tag);

} // namespace vb
