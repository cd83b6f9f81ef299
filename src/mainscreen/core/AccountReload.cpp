/*
 * Reads what the account panel shows for one open account and recomputes the order's charges in
 * two database round trips. The first batch reads the lines, the product summary, the complements
 * and the open account row, and re-points the order lines at the order. The second batch writes
 * the charges, reads the waiter's nickname when there is an open account row, reads the order and
 * reads the amount due. Each result set is picked by the position its statement was added in, so
 * the order of the `then` calls matters.
 */
#include "mainscreen/core/AccountReload.h"

#include "catalogue/core/SaleProduct.h"
#include "service/core/OrderCharges.h"
#include "service/core/Waiters.h"

namespace vb {

namespace {
// The joins every line query of the panel shares.
const QString kLineJoin = QStringLiteral(" where r000002.cod_produto = cadprod.codprod"
                                         " and r000002.cod_mesa = r000001.codigo"
                                         " and r000002.tipo = r000001.tipo");
} // namespace

// Account and order numbers go straight into the SQL text; only the account's type letter is
// bound, once for each '?' in the statement.
AccountValues AccountReload::readAndRecompute(const AccountRef& account, const QString& searchField)
{
    const QString n = QString::number(account.number);
    const QString p = account.orderText();
    const QString type = account.letter();
    const QString f = searchColumn(searchField);
    OrderCharges charges(m_db, account.order);

    // What the panel shows and what the order's charges are recomputed from, in two trips: the
    // reads and the order lines pointed at the order, then the charges written and read back.
    const QString openLines = QStringLiteral(" from r000002, cadprod,R000001") + kLineJoin +
                              QStringLiteral(" and cancelado = 0 and R000002.cod_mesa = ") + n +
                              QStringLiteral(" and r000002.controle=") + p +
                              QStringLiteral(" and r000001.faturado<1"
                                             " and R000001.tipo=?"
                                             " and R000002.tipo=?");
    SqlText read{QStringLiteral("select cadprod.") + f +
                     QStringLiteral(
                         " as cod_produto , R000002.*, CONCAT(cadprod.descricao,' ', "
                         "ifnull(r000002.tamanho,' ')) produto, cadprod.und unidade,r000001.cod_funcionario,"
                         "r000002.codigo controlei,r000002.cod_mesa,r000002.codpizza pipi,r000002.tamanho"
                         ",R000001.numped,R000001.hora HoraConsumo") +
                     openLines + QStringLiteral(" group by codigo order by codigo"),
                 {type, type}};
    read.then(productSummaryText(account.order, searchField));
    read.then({complementsOf(QStringLiteral("select r000002.codigo") + openLines), {type, type}});
    read.then({QStringLiteral("select * from r000001 where codigo = ") + n +
                   QStringLiteral(" and R000001.tipo=? and r000001.faturado<1 and R000001.numped=") + p,
               {type}});
    read.then(charges.pointItemsText());
    const Database::Results first = m_db.execAll(read);
    // Set 0 holds the lines, set 1 the product summary, set 2 the complements and set 3 the open
    // account row, in the order the statements were chained above.
    const Rows& lines = first.rows.at(0);
    const Rows& open = first.rows.at(3);

    AccountValues v;
    v.products = productSummaryFrom(first.rows.at(1));
    // HoraConsumo is the account row's hour, so every line carries the same value and the first
    // line's copy is enough; an account with no lines leaves the time empty.
    if (!lines.empty()) v.lastOrderTime = lines.front().text(QStringLiteral("HoraConsumo"));
    for (const Row& r : lines)
        v.lines.push_back(ConsumptionLine::fromRow(r));
    assignComplements(v.lines, first.rows.at(2));

    SqlText then = charges.fromItemsText(false);
    // The nickname's result index is the number of statements queued before it; 0 means no
    // nickname query was added, which happens when no open account row came back.
    const size_t nickname = open.empty() ? 0 : Database::statementCount(then);
    if (!open.empty()) then.then(Waiters::nicknameText(open.front().text(QStringLiteral("cod_funcionario"))));
    then.then({QStringLiteral("select * from pedido where numped=") + p, {}});
    // The same reading the settlement makes of the account, so the total handed to it agrees.
    then.then(charges.dueText(account));
    const Database::Results second = m_db.execAll(then);
    if (nickname > 0) v.waiterName = Waiters::nicknameFrom(second.rows.at(nickname));

    // The order row is second to last because the due reading is chained after it and is read from
    // the last set.
    const Rows& order = second.rows.at(second.rows.size() - 2);
    // With no order row, people stays 0; counter and delivery accounts also show 0, whatever
    // qtPessoas holds.
    if (!order.empty())
        v.people = (account.kind == AccountKind::Counter || account.kind == AccountKind::Delivery)
                       ? 0
                       : int(order.front().integer(QStringLiteral("qtPessoas")));
    const AccountDue due = OrderCharges::dueFrom(second.rows.back());
    v.productsValue = due.products;
    v.service = due.service;
    v.cover = due.cover;
    v.complements = due.complements;
    v.total = due.total();
    return v;
}

} // namespace vb
