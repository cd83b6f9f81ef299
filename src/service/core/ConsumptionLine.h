#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <vector>

namespace vb {

// One consumption line of an account (an r000002 row) as every window shows it. The queries that
// list lines differ in what they join; they all read their rows through fromRow, and a column a
// query does not carry reads as empty.
struct ConsumptionLine {
    struct Complement {
        QString name;
        Money value;
    };
    qint64 lineKey = 0; // r000002.codigo, which its order line carries in PkR000002
    QString code;       // the product code by the search field (cod_produto of the query)
    QString product;    // description and size
    double quantity = 0;
    Money unitPrice;
    Money total;
    qint64 account = 0;    // cod_mesa
    qint64 pizzaGroup = 0; // codpizza: every flavour of one pizza carries the same
    QString size;          // tamanho
    qint64 orderItem = 0;  // pedidoitens.coditem, where the query joins the order line
    bool cancelled = false;
    QString novo; // 'S' until the entry that wrote it closes
    QString obs;
    QString note;              // r000002.complemento: where a transferred line came from
    QString waiter;            // nickname of the line's own waiter, where the query joins it
    QString accountWaiterCode; // r000001.cod_funcionario, where the query joins the account
    std::vector<Complement> complements;

    static ConsumptionLine fromRow(const Row& row);
};

// Reads the complements of all the lines in one statement, rather than one per line: the lines
// are read every time an account is chosen.
void readComplements(Database& db, std::vector<ConsumptionLine>& lines);
// The same read for the lines a subquery names (their keys), sent with the read of the lines
// themselves; the answer is put on the lines with assignComplements.
QString complementsOf(const QString& lineKeys);
void assignComplements(std::vector<ConsumptionLine>& lines, const Rows& extras);

} // namespace vb
