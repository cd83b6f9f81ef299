#include "mainscreen/core/AccountReload.h"

#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/TextRules.h"

#include <map>

namespace vb {

namespace {
// The joins every line query of the panel shares.
const QString kLineJoin = QStringLiteral(" where r000002.cod_produto = cadprod.codprod"
                                         " and r000002.cod_mesa = r000001.codigo"
                                         " and r000002.tipo = r000001.tipo");
} // namespace

void AccountReload::ensureSearchField(Session& session)
{
    if (!session.searchFieldName.isEmpty()) return;
    if (const auto row = m_db.first(QStringLiteral("SELECT TipoPesquisa FROM cadparametros;")))
        session.searchFieldName = SchemaUpgrade::searchFieldFor(row->text(QStringLiteral("TipoPesquisa")));
}

AccountValues AccountReload::reload(const QString& numberLabel, const QString& orderLabel,
                                    const QString& type, Session& session)
{
    const QString n = text::digitsOnly(numberLabel);
    const QString p = text::digitsOnly(orderLabel);
    ensureSearchField(session);
    // The name is one of three known columns, never typed text; an unknown search type still shows
    // the internal code rather than failing every reload.
    const QString f = session.searchFieldName.isEmpty() ? QStringLiteral("CODPROD") : session.searchFieldName;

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

    const Rows products =
        m_db.select(QStringLiteral("select cadprod.") + f +
                    QStringLiteral(" codprod,"
                                   " sum(pedidoitens.vlliq) total,  sum(pedidoitens.qt) qtde,"
                                   " pedidoitens.punit unitario,"
                                   " cadprod.descricao produto"
                                   " from  cadprod,pedidoitens,pedido"
                                   " where pedidoitens.codprod = cadprod.codprod"
                                   " and pedido.numped = pedidoitens.numped"
                                   " and pedido.numped=") +
                    p +
                    QStringLiteral(" group by  cadprod.codprod"
                                   " order by produto"));
    for (const Row& r : products)
        v.products.push_back({r.text(QStringLiteral("codprod")), r.text(QStringLiteral("produto")),
                              r.number(QStringLiteral("qtde")), r.number(QStringLiteral("unitario")),
                              r.number(QStringLiteral("total"))});

    if (!lines.empty()) v.lastOrderTime = lines.front().text(QStringLiteral("HoraConsumo"));

    // The complements of the account's active lines; `tables` and `where` narrow it down further.
    auto complementQuery = [&](const QString& select, const QString& tables, const QString& where) {
        return select + QStringLiteral(" from r000002, cadprod,R000001,pedidoitens, cadcomplementoitens") +
               tables + kLineJoin +
               QStringLiteral(" and pedidoitens.PkR000002 = cadcomplementoitens.PkR000002"
                              " and pedidoitens.TipoMesa = r000002.tipo"
                              " and pedidoitens.PkR000002 = r000002.codigo"
                              " and cancelado = 0 and R000002.cod_mesa = ") +
               n + QStringLiteral(" and R000001.tipo=? and R000002.tipo=? and r000001.faturado<1") + where;
    };
    const auto complements = m_db.first(
        complementQuery(QStringLiteral("select   ifnull(SUM( cadcomplementoitens.valor),0) VlComplemento"),
                        {}, {}),
        {type, type});
    v.complements = Money::fromDouble(complements ? complements->number(QStringLiteral("VlComplemento")) : 0);

    std::map<qint64, size_t> byKey;
    QStringList keys;
    for (const Row& r : lines) {
        ConsumptionLine line;
        line.code = r.text(QStringLiteral("cod_produto"));
        line.product = r.text(QStringLiteral("produto"));
        line.quantity = r.number(QStringLiteral("qtde"));
        line.unitPrice = r.number(QStringLiteral("unitario"));
        line.total = r.number(QStringLiteral("total"));
        line.lineKey = r.integer(QStringLiteral("controlei"));
        line.account = r.integer(QStringLiteral("cod_mesa"));
        line.pizzaGroup = r.integer(QStringLiteral("pipi"));
        line.size = r.text(QStringLiteral("tamanho"));
        byKey[line.lineKey] = v.lines.size();
        keys << QString::number(line.lineKey);
        v.lines.push_back(std::move(line));
    }
    // The complements of all the lines in one read rather than one read per line: the panel is
    // reloaded every time an account is chosen.
    if (!keys.isEmpty()) {
        const Rows extras = m_db.select(
            complementQuery(QStringLiteral("select   r000002.codigo linha, cadcomplemento.complemento,"
                                           "cadcomplementoitens.valor "),
                            QStringLiteral(", cadcomplemento"),
                            QStringLiteral(" and cadcomplemento.CodCompl= cadcomplementoitens.codcompl"
                                           " and r000002.codigo in (") +
                                keys.join(QLatin1Char(',')) +
                                QStringLiteral(") group by cadcomplementoitens.codComplItem"
                                               " order by cadcomplementoitens.codComplItem")),
            {type, type});
        for (const Row& e : extras)
            v.lines[byKey.at(e.integer(QStringLiteral("linha")))].complements.push_back(
                {e.text(QStringLiteral("complemento")),
                 Money::fromDouble(e.number(QStringLiteral("valor")))});
    }

    if (const auto account = m_db.first(QStringLiteral("select * from r000001"
                                                       " where codigo = ") +
                                            n +
                                            QStringLiteral(" and R000001.tipo=? and r000001.faturado<1"
                                                           " and R000001.numped=") +
                                            p,
                                        {type})) {
        if (const auto waiter =
                m_db.first(QStringLiteral("select apelido nome from cadfunc where codfunc = ") +
                           text::digitsOnly(account->text(QStringLiteral("cod_funcionario")))))
            v.waiterName = waiter->text(QStringLiteral("nome"));
    }

    m_db.exec(QStringLiteral("update r000002, pedidoitens set pedidoitens.numped= r000002.controle"
                             " where pedidoitens.PkR000002= r000002.codigo"
                             " and r000002.controle=") +
              p);

    const Row sums = *m_db.first(QStringLiteral("select ifnull(sum(vlliq),0) soma,ifnull(sum(punit),0) punit,"
                                                " ifnull(sum(punit*qt),0) total"
                                                " ,ifnull(sum(vlcomissao),0) vlcomissao"
                                                " from pedidoitens where numped=") +
                                 p);
    const Money soma = Money::fromDouble(sums.number(QStringLiteral("soma")));
    const Money commission = Money::fromDouble(sums.number(QStringLiteral("vlcomissao")));
    m_db.exec(QStringLiteral("update pedido set vltotal=?,  TaxGarcon=?,  vlcomissao=? where numped=") + p,
              {soma.toSql(), commission.toSql(), commission.toSql()});
    m_db.exec(QStringLiteral(
                  " update pedido  set vlliquido=vltotal+vlcomissao+TaxCouvert+VlOutras  where numped=") +
              p);

    if (const auto order = m_db.first(QStringLiteral("select * from pedido where numped=") + p))
        v.people = (type == QLatin1String("B") || type == QLatin1String("D"))
                       ? 0
                       : int(order->integer(QStringLiteral("qtPessoas")));

    v.productsValue = soma;
    if (const auto charges =
            m_db.first(QStringLiteral("select vlliquido,vlcomissao,ifnull(TaxGarcon,0) TaxGarcon,"
                                      "ifnull(TaxCouvert,0) TaxCouvert "
                                      " from pedido"
                                      " where pedido.numped=") +
                       p)) {
        v.service = Money::fromDouble(charges->number(QStringLiteral("TaxGarcon")));
        v.cover = Money::fromDouble(charges->number(QStringLiteral("TaxCouvert")));
    }
    v.total = v.productsValue + v.service + v.cover + v.complements;
    return v;
}

} // namespace vb
