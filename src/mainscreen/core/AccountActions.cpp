/*
 * Carries out the main screen's account operations against the database: listing an account's open
 * consumption lines, cancelling the whole account, sending it to closing, and adding or removing
 * service charge and cover. An account is named by its number, type letter and order, and each
 * query keeps to rows not yet billed (faturado<1) of that type. Cancellation runs under an
 * OrderLock and deletes in a fixed order, so a run cut short can be repeated. The charge
 * operations hand the account's order to OrderCharges.
 */
#include "mainscreen/core/AccountActions.h"

#include "catalogue/core/SaleProduct.h"
#include "service/core/OrderCharges.h"
#include "service/core/OrderLock.h"

namespace vb {

// Returns the account's uncancelled, unbilled lines joined with the product description and size,
// the unit and the account's employee, in ascending line code. searchColumn(searchField) picks the
// product column that is returned as cod_produto.
std::vector<ConsumptionLine> AccountActions::lines(const AccountRef& a, const QString& searchField)
{
    const QString type = a.letter();
    std::vector<ConsumptionLine> out;
    // The type letter is bound twice, once for each tipo=? placeholder, and group by codigo keeps
    // one row per line.
    for (const Row& r :
         m_db.select(QStringLiteral("select cadprod.") + searchColumn(searchField) +
                         QStringLiteral(" as cod_produto ,R000002.*, CONCAT(cadprod.descricao,' ', "
                                        "ifnull(r000002.tamanho,' ')) produto, cadprod.und unidade,"
                                        "r000001.cod_funcionario"
                                        " from r000002, cadprod,R000001"
                                        " where r000002.cod_produto = cadprod.codprod"
                                        " and r000002.cod_mesa = r000001.codigo"
                                        " and r000002.tipo = r000001.tipo"
                                        " and cancelado = 0 and R000002.cod_mesa = ") +
                         QString::number(a.number) +
                         QStringLiteral(" and r000001.faturado<1 and r000002.faturado<1"
                                        " and R000001.tipo=? and R000002.tipo=? and r000002.controle=") +
                         a.orderText() + QStringLiteral(" group by codigo order by codigo"),
                     {type, type}))
        out.push_back(ConsumptionLine::fromRow(r));
    return out;
}

// Returns Busy when the order lock cannot be taken, and NotOpen when no unbilled account row
// matches or its order is billed. It returns HasAdvances with their sum when advances exist, and
// Cancelled after the deletions. Nothing is deleted in the first three cases.
AccountActions::Cancellation AccountActions::cancel(const AccountRef& a,
                                                    const std::function<void(Money total)>& log)
{
    using Result = Cancellation::Result;
    const QString p = a.orderText();
    const QString n = QString::number(a.number);
    const QString type = a.letter();
    // The lock is held until the function returns, across every statement below.
    OrderLock lock(m_db, a.order);
    if (!lock.held()) return {Result::Busy, {}};
    // One query reads the order's billing flag ('N' when the left join finds no order row), the
    // sum of its advances (0 when none) and how many log entries it already has.
    const auto open = m_db.first(
        QStringLiteral("select ifnull(pedido.faturado,'N') faturado,"
                       " (select ifnull(sum(valor),0) from adiantamento where numped=") +
            p + QStringLiteral(") adiantado, (select count(*) from log_sistema where numped=") + p +
            QStringLiteral(") registrado from r000001 left join pedido on pedido.numped=r000001.numped"
                           " where r000001.numped=") +
            p + QStringLiteral(" and r000001.codigo=") + n +
            QStringLiteral(" and r000001.tipo=? and r000001.faturado<1"),
        {type});
    if (!open || open->text(QStringLiteral("faturado")) == QLatin1String("S")) return {Result::NotOpen, {}};
    const Money advances = Money::fromDouble(open->number(QStringLiteral("adiantado")));
    // For example, advances of 20.00 return HasAdvances(20.00), and the account stays as it is.
    if (advances > Money()) return {Result::HasAdvances, advances};
    // The total due is computed before any line is deleted and is logged only when the order has
    // no log entry yet, so repeating a cancellation cut off half-way does not log twice.
    if (open->integer(QStringLiteral("registrado")) == 0) log(OrderCharges(m_db, a.order).due(a).total());

    // Tickets the kitchen never saw (held by an entry still open, or never to be printed) go with
    // their lines. The others become cancellations through the line trigger, and the trigger of
    // the deletion leaves those waiting for the printer.
    const QString lines =
        QStringLiteral("delete imprimir from imprimir, r000002 where imprimir.codigo = r000002.codigo"
                       " and r000002.controle = ") +
        p +
        QStringLiteral(" and r000002.tipo=? and imprimir.impressao in ('O','P');"
                       " update r000002 set cancelado = 1 where controle = ") +
        p + QStringLiteral(" and tipo=? and cancelado = 0; delete from r000002 where controle = ") + p +
        QStringLiteral(" and tipo=?");
    // The batch holds three tipo=? placeholders, so the type letter is passed three times, in
    // statement order.
    m_db.exec(lines, {type, type, type});
    // The order and its items go after the lines but before the account row, as the comment below
    // requires.
    m_db.exec(QStringLiteral("delete from pedido where numped = ") + p +
              QStringLiteral("; delete from pedidoitens where numped = ") + p);
    // Last, so that a cancellation cut off half-way leaves the account on the map to be cancelled
    // again; then once more for a line another workstation saved while the account was going.
    m_db.exec(QStringLiteral("delete from r000001 where numped = ") + p + QStringLiteral(" and codigo=") + n +
                  QStringLiteral(" and tipo=? and faturado<1"),
              {type});
    m_db.exec(lines, {type, type, type});
    return {Result::Cancelled, {}};
}

// Returns nullopt when the account has no active line matched to its order and order items, or
// when the flagged account row cannot be read back; otherwise it returns that row's controle.
std::optional<qint64> AccountActions::sendToClosing(const AccountRef& a)
{
    const QString n = QString::number(a.number);
    const QString p = a.orderText();
    const QString type = a.letter();
    const Rows active = m_db.select(
        QStringLiteral(
            "select R000002.*, cadprod.descricao produto ,cadprod.und unidade,r000001.cod_funcionario,"
            "r000001.controle from r000002, cadprod,R000001,pedidoitens,pedido"
            " where r000002.cod_produto = cadprod.codprod and pedido.numped = pedidoitens.numped"
            " and r000002.cod_mesa = r000001.codigo and pedidoitens.mesa = r000001.codigo"
            " and R000002.tipo=R000001.tipo and R000002.tipo=? and R000001.tipo=? and pedido.numped=") +
            p + QStringLiteral(" and R000002.controle=") + p +
            QStringLiteral(" and cancelado = 0 and R000002.cod_mesa =") + n +
            QStringLiteral(" and r000001.faturado<1 and r000002.faturado<1 group by codigo order by codigo"),
        {type, type});
    if (active.empty()) return std::nullopt;
    // Flagging MandaConta='S' is what the later select looks for to find the account row.
    m_db.exec(QStringLiteral("update R000001 set MandaConta='S' where codigo=") + n +
                  QStringLiteral(" and R000001.tipo=? and r000001.faturado<1"),
              {type});
    // Departure is stamped in its own statement, so the next one computes the stay from the saved
    // value.
    m_db.exec(QStringLiteral("update pedido set HrSaidaCli=CURRENT_TIMESTAMP where numped=") + p);
    // The stay is HrSaidaCli minus HrChegada; for example, arrival 19:00 and departure 21:30 give
    // 02:30:00.
    m_db.exec(QStringLiteral("update pedido set HrPermanencia=TIMEDIFF(HrSaidaCli,HrChegada) where numped=") +
              p);
    // Read back to return the account's controle.
    const auto account = m_db.first(QStringLiteral("select * from R000001 where MandaConta='S' and codigo=") +
                                        n + QStringLiteral(" and R000001.tipo=? and r000001.faturado<1"),
                                    {type});
    if (!account) return std::nullopt;
    return account->integer(QStringLiteral("controle"));
}

void AccountActions::removeService(const AccountRef& a)
{
    OrderCharges(m_db, a.order).clearService(std::nullopt, true);
}

void AccountActions::addService(const AccountRef& a, Money productsValue)
{
    const auto params = m_db.first(QStringLiteral("select * from cadparametros"));
    // ComissaoGarcon is the service percentage; when there is no parameter row it is 0, so no
    // service is charged.
    const double percent = params ? params->number(QStringLiteral("ComissaoGarcon")) : 0;
    OrderCharges charges(m_db, a.order);
    // The reload after this recomputes the order's service from its lines, so a removal that set the
    // lines to zero must be undone on the lines too, or the service would not come back.
    charges.setItemService(percent);
    // For example, products of 150.00 at 10% give 15.00, rounded to two decimals.
    charges.setService(productsValue.times(percent / 100.0).rounded(2));
}

void AccountActions::addCover(const AccountRef& a, int people)
{
    OrderCharges charges(m_db, a.order);
    // For example, a cover of 8.00 per person for 3 people stores 24.00, together with the head
    // count.
    charges.setCover(charges.coverPerPerson().times(people), people);
}

void AccountActions::removeCover(const AccountRef& a)
{
    OrderCharges(m_db, a.order).clearCover();
}

} // namespace vb
