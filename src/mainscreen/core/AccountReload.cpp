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

AccountValues AccountReload::readAndRecompute(const AccountRef& account, const QString& searchField)
{
    const QString n = QString::number(account.number);
    const QString p = account.orderText();
    const QString type = account.letter();
    const QString f = searchColumn(searchField);

    AccountValues v;
    const Rows lines = m_db.select(
        QStringLiteral("select cadprod.") + f +
            QStringLiteral(
                " as cod_produto , R000002.*, CONCAT(cadprod.descricao,' ', ifnull(r000002.tamanho,' ')) "
                "produto, cadprod.und unidade,r000001.cod_funcionario,"
                "r000002.codigo controlei,r000002.cod_mesa,r000002.codpizza pipi,r000002.tamanho"
                ",R000001.numped,R000001.hora HoraConsumo"
                " from r000002, cadprod,R000001") +
            kLineJoin + QStringLiteral(" and cancelado = 0 and R000002.cod_mesa = ") + n +
            QStringLiteral(" and r000002.controle=") + p +
            QStringLiteral(" and r000001.faturado<1"
                           " and R000001.tipo=?"
                           " and R000002.tipo=?"
                           " group by codigo"
                           " order by codigo"),
        {type, type});

    v.products = readProductSummary(m_db, account.order, searchField);

    if (!lines.empty()) v.lastOrderTime = lines.front().text(QStringLiteral("HoraConsumo"));

    for (const Row& r : lines)
        v.lines.push_back(ConsumptionLine::fromRow(r));
    readComplements(m_db, v.lines);

    if (const auto open = m_db.first(QStringLiteral("select * from r000001"
                                                    " where codigo = ") +
                                         n +
                                         QStringLiteral(" and R000001.tipo=? and r000001.faturado<1"
                                                        " and R000001.numped=") +
                                         p,
                                     {type}))
        v.waiterName = Waiters(m_db).nickname(open->text(QStringLiteral("cod_funcionario")));

    OrderCharges charges(m_db, account.order);
    charges.writeFromItems();

    if (const auto order = m_db.first(QStringLiteral("select * from pedido where numped=") + p))
        v.people = (account.kind == AccountKind::Counter || account.kind == AccountKind::Delivery)
                       ? 0
                       : int(order->integer(QStringLiteral("qtPessoas")));

    // The same reading the settlement makes of the account, so the total handed to it agrees.
    const AccountDue due = charges.due(account);
    v.productsValue = due.products;
    v.service = due.service;
    v.cover = due.cover;
    v.complements = due.complements;
    v.total = due.total();
    return v;
}

} // namespace vb
