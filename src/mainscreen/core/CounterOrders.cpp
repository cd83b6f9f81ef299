/*
 * Creates, lists and looks up counter orders of type B and places their buttons on screen. Each
 * order is a pair: an r000001 account row and a pedido row linked through the account's controle.
 * Once both rows exist, the account's number is set to the order number. Totals and open checks
 * read the same type-B rows that are not yet billed.
 */
#include "mainscreen/core/CounterOrders.h"

#include "foundation/core/Formats.h"

#include <algorithm>

namespace vb {

qint64 CounterOrders::create()
{
    // The account row is inserted first, with number 0, so its controle can be stored on the order
    // row.
    const qint64 controle =
        m_db.insert(QStringLiteral("insert into r000001 (codigo, data, hora, cod_funcionario, tipo) values "
                                   "(0, current_date, current_time, 0, 'B')"));
    const qint64 numped = m_db.insert(
        QStringLiteral(
            "insert into pedido (dtpedido, hrpedido, codfunc, codcli, tipopedido, Estatistica, STATUS, "
            "HrPed, mesa, tipocomanda, controle) values (current_date, current_time, 0, 1, 'I', 'S', "
            "'I', current_timestamp, 0, 'B', ?)"),
        {controle});
    // The order number is unique, so it doubles as the account number with no lock needed.
    m_db.exec(QStringLiteral("update r000001 set numped = ?, codigo = ? where controle = ?"),
              {numped, numped, controle});
    return numped;
}

std::vector<CounterOrder> CounterOrders::open()
{
    std::vector<CounterOrder> out;
    // An order counts as open when it is counted (estatistica 'S'), has no invoice date and is of
    // comanda type B; its net value comes from vlliquido.
    for (const Row& r :
         m_db.select(QStringLiteral("select numped, vlliquido from pedido where estatistica='S' "
                                    "and dtfatura is null and tipocomanda='B' order by numped")))
        out.push_back(
            {r.integer(QStringLiteral("numped")), Money::fromDouble(r.number(QStringLiteral("vlliquido")))});
    return out;
}

std::optional<OpenAccount> CounterOrders::findOpen(qint64 numped)
{
    const auto row = m_db.first(
        QStringLiteral("select * from r000001 where numped = ? and tipo='B' and r000001.faturado<1"),
        {numped});
    // No unbilled type-B account carries this order number.
    if (!row) return std::nullopt;
    return OpenAccount::fromRow(*row, AccountKind::Counter);
}

Money CounterOrders::total(qint64 numped)
{
    // Sums the order's type-B lines that are not yet billed and not cancelled, where a null
    // cancelled flag counts as not cancelled; when no row comes back the total is zero.
    const auto row =
        m_db.first(QStringLiteral("select sum(total) as soma from r000002 where numped = ? and "
                                  "(cancelado = 0 or cancelado is null) and R000002.tipo='B' and "
                                  "R000002.faturado<1"),
                   {numped});
    return Money::fromDouble(row ? row->number(QStringLiteral("soma")) : 0);
}

QPoint CounterOrders::buttonPosition(int index, int top, int width)
{
    // On a narrow screen a row ends before a button would be cut at the tab's edge.
    const int perRow = std::clamp((width - 1) / ButtonWidth, 1, int(ButtonsPerRow));
    return {1 + ButtonWidth * (index % perRow), top + ButtonHeight * (index / perRow)};
}

QString CounterOrders::hint(Money net)
{
    return QStringLiteral("CONSUMO ATÉ O MOMENTO ") + fmt::money(net);
}

} // namespace vb
