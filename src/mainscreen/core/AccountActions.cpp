#include "mainscreen/core/AccountActions.h"

#include "foundation/core/TextRules.h"

namespace vb {

namespace {
QString searchColumn(const QString& field)
{
    if (field == QLatin1String("EAN13") || field == QLatin1String("REFERENCIA")) return field;
    return QStringLiteral("CODPROD");
}
} // namespace

void AccountActions::recomputeNet(const QString& order)
{
    m_db.exec(QStringLiteral(
                  " update pedido  set vlliquido=vltotal+vlcomissao+TaxCouvert+VlOutras  where numped=") +
              order);
}

Rows AccountActions::lines(const Account& a, const QString& searchField)
{
    return m_db.select(QStringLiteral("select cadprod.") + searchColumn(searchField) +
                           QStringLiteral(" as cod_produto ,R000002.*, CONCAT(cadprod.descricao,' ', "
                                          "ifnull(r000002.tamanho,' ')) produto, cadprod.und unidade,"
                                          "r000001.cod_funcionario"
                                          " from r000002, cadprod,R000001"
                                          " where r000002.cod_produto = cadprod.codprod"
                                          " and r000002.cod_mesa = r000001.codigo"
                                          " and r000002.tipo = r000001.tipo"
                                          " and cancelado = 0 and R000002.cod_mesa = ") +
                           text::digitsOnly(a.number) +
                           QStringLiteral(" and r000001.faturado<1 and r000002.faturado<1"
                                          " and R000001.tipo=? and R000002.tipo=? and r000002.controle=") +
                           text::digitsOnly(a.order) + QStringLiteral(" group by codigo order by codigo"),
                       {a.type, a.type});
}

void AccountActions::cancel(const Account& a)
{
    const QString p = text::digitsOnly(a.order);
    m_db.exec(QStringLiteral("update r000002 set cancelado = 1 where controle = ") + p +
                  QStringLiteral(" and tipo=?"),
              {a.type});
    m_db.exec(QStringLiteral("delete from r000001 where numped = ") + p);
    m_db.exec(QStringLiteral("delete from r000002 where controle = ") + p);
    m_db.exec(QStringLiteral("delete from pedido where numped = ") + p);
    m_db.exec(QStringLiteral("delete from pedidoitens where numped = ") + p);
}

std::optional<Row> AccountActions::sendToClosing(const Account& a)
{
    const QString n = text::digitsOnly(a.number);
    const QString p = text::digitsOnly(a.order);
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
        {a.type, a.type});
    if (active.empty()) return std::nullopt;
    m_db.exec(QStringLiteral("update R000001 set MandaConta='S' where codigo=") + n +
                  QStringLiteral(" and R000001.tipo=? and r000001.faturado<1"),
              {a.type});
    m_db.exec(QStringLiteral("update pedido set HrSaidaCli=CURRENT_TIMESTAMP where numped=") + p);
    m_db.exec(QStringLiteral("update pedido set HrPermanencia=TIMEDIFF(HrSaidaCli,HrChegada) where numped=") +
              p);
    return m_db.first(QStringLiteral("select * from R000001 where MandaConta='S' and codigo=") + n +
                          QStringLiteral(" and R000001.tipo=? and r000001.faturado<1"),
                      {a.type});
}

void AccountActions::removeService(const Account& a)
{
    const QString p = text::digitsOnly(a.order);
    m_db.exec(QStringLiteral("update pedidoitens set vlcomissao=0 where numped=") + p);
    m_db.exec(QStringLiteral(
                  "update pedido set vlcomissao=0,TaxGarcon=0,vlliquido=vltotal+TaxCouvert where numped=") +
              p);
    recomputeNet(p);
}

void AccountActions::addService(const Account& a, Money productsValue)
{
    const QString p = text::digitsOnly(a.order);
    const auto params = m_db.first(QStringLiteral("select * from cadparametros"));
    const double percent = params ? params->number(QStringLiteral("ComissaoGarcon")) : 0;
    // The reload after this recomputes the order's service from its lines, so a removal that set the
    // lines to zero must be undone on the lines too, or the service would not come back.
    m_db.exec(
        QStringLiteral("update pedidoitens set vlcomissao=round(vlliq*if(perComissao>0,perComissao,?)/100,2) "
                       "where numped=") +
            p,
        {percent});
    const Money service = productsValue.times(percent / 100.0).rounded(2);
    m_db.exec(QStringLiteral(" update pedido  set  vlcomissao=?,TaxGarcon=? where numped=") + p,
              {service.toSql(), service.toSql()});
    recomputeNet(p);
}

void AccountActions::addCover(const Account& a, int people)
{
    const QString p = text::digitsOnly(a.order);
    const auto params = m_db.first(QStringLiteral("select * from cadparametros"));
    const Money perPerson = Money::fromDouble(params ? params->number(QStringLiteral("VlCovert")) : 0);
    m_db.exec(QStringLiteral(" update pedido set   TaxCouvert=?, qtPessoas=? where numped=") + p,
              {perPerson.times(people).toSql(), people});
    recomputeNet(p);
}

void AccountActions::removeCover(const Account& a)
{
    const QString p = text::digitsOnly(a.order);
    m_db.exec(QStringLiteral("update pedido set  TaxCouvert=0 where numped=") + p);
    recomputeNet(p);
}

} // namespace vb
