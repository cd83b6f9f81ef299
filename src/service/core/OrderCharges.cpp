/*
 * Reads and writes the money columns of one order across pedido, pedidoitens, r000001 and
 * cadcomplementoitens. Most operations come in pairs: a ...Text method builds an SqlText of SQL
 * and positional binds that a caller can chain into a larger batch with then, and a write or set
 * method runs the same text at once through m_db. Totals are worked out on the server from sums
 * over pedidoitens. Many changes to vltotal, vlcomissao, TaxCouvert or VlOutras are followed by
 * netStatement so that vlliquido agrees with them. The binds are positional, so their order must
 * match the order of the ? marks in the concatenated SQL.
 */
#include "service/core/OrderCharges.h"

namespace vb {

namespace {
// Reads the column by its Latin-1 name as a double and converts it to Money.
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}
} // namespace

QString OrderCharges::accountPeopleToo() const
{
    // Is appended after a statement that already binds the people count, and adds one more ?. This
    // is why callers pass *people twice. Only unbilled headers (faturado<1) of this order change.
    return QStringLiteral("; update r000001 set qtpessoas=? where NumPed=") + m_order +
           QStringLiteral(" and faturado<1");
}

QString OrderCharges::netStatement() const
{
    // Net is the sum of the four charge columns; for example 100 + 10 + 5 + 3 gives vlliquido 118.
    return QStringLiteral(" update pedido  set vlliquido=vltotal+vlcomissao+TaxCouvert+VlOutras ") + where();
}

void OrderCharges::recomputeNet()
{
    m_db.exec(netStatement());
}

SqlText OrderCharges::itemSumsText() const
{
    // Each sum is wrapped in ifnull, so an order with no items yields zeros instead of nulls.
    return {QStringLiteral("select ifnull(sum(vlliq),0) vlliq,ifnull(sum(punit),0) punit, "
                           "ifnull(sum(punit*qt),0) total ,ifnull(sum(vlcomissao),0) "
                           "vlcomissao from pedidoitens") +
                where(),
            {}};
}

OrderCharges::ItemSums OrderCharges::itemSumsFrom(const Row& sums)
{
    // Net comes from the vlliq sum, gross from sum(punit*qt), and commission from the vlcomissao
    // sum.
    return {money(sums, "vlliq"), money(sums, "total"), money(sums, "vlcomissao")};
}

OrderCharges::ItemSums OrderCharges::itemSums()
{
    // An aggregate without group by always returns one row, which is what the dereference relies
    // on.
    return itemSumsFrom(*m_db.first(itemSumsText().sql));
}

SqlText OrderCharges::pointItemsText() const
{
    // Makes each pedidoitens row of a line on this order carry that line's controle as its numped.
    return {QStringLiteral("update r000002, pedidoitens set pedidoitens.numped= r000002.controle"
                           " where pedidoitens.PkR000002= r000002.codigo and r000002.controle=") +
                m_order,
            {}};
}

SqlText OrderCharges::fromItemsText(bool stampLeaving) const
{
    // The service sum is cast to decimal and rounded to four places on the server. The same
    // subquery feeds both TaxGarcon and vlcomissao.
    const QString service = QStringLiteral("(select round(cast(ifnull(sum(vlcomissao),0) as decimal(30,8)),4)"
                                           " from pedidoitens") +
                            where() + QStringLiteral(")");
    SqlText text{QStringLiteral("update pedido set vltotal=") + productsOfItems() +
                     QStringLiteral(", TaxGarcon=") + service + QStringLiteral(", vlcomissao=") + service +
                     (stampLeaving ? QStringLiteral(", HrSaidaCli=CURRENT_TIMESTAMP") : QString()) + where(),
                 {}};
    // Net runs after the update in the same text, so it sees the new vltotal and vlcomissao.
    return text.then({netStatement(), {}});
}

SqlText OrderCharges::productsAndComplementsText(Money products, Money complements,
                                                 std::optional<int> people) const
{
    // With people there are four binds in this order: products, complements, people for pedido,
    // and people again for r000001 through accountPeopleToo.
    if (people)
        return {QStringLiteral("update pedido set vltotal=?, VlOutras=?, QtPessoas=?") + where() +
                    accountPeopleToo(),
                {products.toSql(), complements.toSql(), *people, *people}};
    return {QStringLiteral("update pedido set vltotal=?, VlOutras=?") + where(),
            {products.toSql(), complements.toSql()}};
}

void OrderCharges::setProductsAndComplements(Money products, Money complements, std::optional<int> people)
{
    m_db.execAll(productsAndComplementsText(products, complements, people));
}

SqlText OrderCharges::afterSaveText(Money net, Money service, Money cover, AccountKind kind) const
{
    // vlliquido is written directly from net here instead of through netStatement. The second
    // statement then copies the order's codcli onto every pedidoitens row of the order. Service is
    // bound twice, once for vlcomissao and once for TaxGarcon.
    return {QStringLiteral(
                "update pedido set vlliquido=?, vlcomissao=?, tipocomanda=?, TaxCouvert=?, TaxGarcon=?") +
                where() +
                QStringLiteral("; update pedido,pedidoitens  set pedidoitens.codcli=pedido.codcli where "
                               "pedido.numped=") +
                m_order + QStringLiteral(" and pedidoitens.numped=pedido.numped"),
            {net.toSql(), service.toSql(), kindLetter(kind), cover.toSql(), service.toSql()}};
}

void OrderCharges::writeAfterSave(Money net, Money service, Money cover, AccountKind kind)
{
    m_db.execAll(afterSaveText(net, service, cover, kind));
}

SqlText OrderCharges::deliveryText(Money products, Money complements, Money fee, Money discount, Money net,
                                   Money changeFor, Money change) const
{
    // A delivery has its service and cover zeroed, and its net is written as the caller computed
    // it.
    return {QStringLiteral("update pedido set vltotal=?, VlOutras=?, TaxEntrega=?, vldesconto=?, vlliquido=?,"
                           " TrocoPara=?, VlTroco=?, vlcomissao=0, TaxGarcon=0, TaxCouvert=0") +
                where(),
            {products.toSql(), complements.toSql(), fee.toSql(), discount.toSql(), net.toSql(),
             changeFor.toSql(), change.toSql()}};
}

void OrderCharges::writeDelivery(Money products, Money complements, Money fee, Money discount, Money net,
                                 Money changeFor, Money change)
{
    m_db.execAll(deliveryText(products, complements, fee, discount, net, changeFor, change));
}

void OrderCharges::writeAfterCancel(const ItemSums& remaining, Money cover, AccountKind kind)
{
    // When the remaining net is positive, gross becomes vltotal and the commission, rounded to two
    // places, fills both service columns; vlliquido is left alone. Otherwise every charge column
    // is zeroed, including the cover and vlliquido, whatever cover was passed in.
    if (remaining.net > Money()) {
        const Money service = remaining.commission.rounded(2);
        m_db.exec(
            QStringLiteral("update pedido set vltotal=?, vlcomissao=?, TaxGarcon=?, tipocomanda=?, "
                           "TaxCouvert=?") +
                where(),
            {remaining.gross.toSql(), service.toSql(), service.toSql(), kindLetter(kind), cover.toSql()});
    } else {
        m_db.exec(QStringLiteral("update pedido set vltotal=0 ,vlcomissao=0, tipocomanda=? ,TaxCouvert=0 "
                                 ",TaxGarcon=0 ,vlliquido=0") +
                      where(),
                  {kindLetter(kind)});
    }
}

SqlText OrderCharges::afterMoveText(const AccountRef& account) const
{
    // The sums rounded on the server as the program rounds money: the double to eight decimals,
    // then to four, and the service to cents.
    const QString service =
        QStringLiteral("(select round(round(cast(ifnull(sum(vlcomissao),0) as decimal(30,8)),4),2)"
                       " from pedidoitens") +
        where() + QStringLiteral(")");
    // Items are first repointed to their line's order so that moved lines count on their new
    // order; only then are the sums taken. Both binds are the account letter: the first for the
    // complements subquery's tipo, the second for tipocomanda.
    return {QStringLiteral("update r000002, pedidoitens set pedidoitens.numped= r000002.controle"
                           " where pedidoitens.PkR000002= r000002.codigo and r000002.controle=") +
                m_order + QStringLiteral("; update pedido set vltotal=") + productsOfItems() +
                QStringLiteral(", TaxGarcon=") + service + QStringLiteral(", vlcomissao=") + service +
                QStringLiteral(", VlOutras=") + complementsOfOpenLines(account) +
                QStringLiteral(", tipocomanda=?") + where() + QStringLiteral(";") + netStatement(),
            {account.letter(), account.letter()}};
}

QString OrderCharges::productsOfItems() const
{
    // Sums item vlliq as a decimal rounded to four places, the same rounding used for the service.
    return QStringLiteral("(select round(cast(ifnull(sum(vlliq),0) as decimal(30,8)),4) from pedidoitens") +
           where() + QStringLiteral(")");
}

SqlText OrderCharges::afterJoinText(const AccountRef& account) const
{
    // QtPessoas is clamped to the range 1 to MaxPeople: null or 0 becomes 1, and anything above
    // MaxPeople becomes MaxPeople. The result is copied onto unbilled r000001 headers, then net is
    // recomputed. The only bind is the complements subquery's tipo.
    return {QStringLiteral("update pedido set vltotal=") + productsOfItems() + QStringLiteral(", VlOutras=") +
                complementsOfOpenLines(account) +
                QStringLiteral(", QtPessoas=least(greatest(ifnull(QtPessoas,1),1),") +
                QString::number(MaxPeople) + QStringLiteral(")") + where() +
                QStringLiteral("; update r000001 set qtpessoas=(select QtPessoas from pedido") + where() +
                QStringLiteral(") where NumPed=") + m_order + QStringLiteral(" and faturado<1;") +
                netStatement(),
            {account.letter()}};
}

void OrderCharges::writeAfterMove(const AccountRef& account)
{
    m_db.execAll(afterMoveText(account));
}

void OrderCharges::setItemService(double generalPercent)
{
    // Each item uses its own perComissao when positive, otherwise generalPercent. For example,
    // vlliq 40 with perComissao 0 and 10 percent general gives vlcomissao 4.00.
    m_db.exec(QStringLiteral(
                  "update pedidoitens set vlcomissao=round(vlliq*if(perComissao>0,perComissao,?)/100,2)") +
                  where(),
              {generalPercent});
}

void OrderCharges::setService(Money service, std::optional<int> people)
{
    // The same service value goes to vlcomissao and TaxGarcon, and net is recomputed in a separate
    // statement.
    if (people)
        m_db.exec(QStringLiteral("update pedido set vlcomissao=?, TaxGarcon=?, QtPessoas=?") + where() +
                      accountPeopleToo(),
                  {service.toSql(), service.toSql(), *people, *people});
    else
        m_db.exec(QStringLiteral("update pedido set vlcomissao=?, TaxGarcon=?") + where(),
                  {service.toSql(), service.toSql()});
    recomputeNet();
}

void OrderCharges::clearService(std::optional<int> people, bool onItemsToo)
{
    // Without onItemsToo the items keep their vlcomissao, so a later fromItemsText, which sums
    // them, would bring the service back.
    if (onItemsToo) m_db.exec(QStringLiteral("update pedidoitens set vlcomissao=0") + where());
    const QString set =
        QStringLiteral("update pedido set vlcomissao=0, TaxGarcon=0, vlliquido=vltotal+TaxCouvert+VlOutras");
    if (people)
        m_db.exec(set + QStringLiteral(", QtPessoas=?") + where() + accountPeopleToo(), {*people, *people});
    else
        m_db.exec(set + where());
    // Runs the full net formula again, now with vlcomissao at 0.
    recomputeNet();
}

SqlText OrderCharges::coverText(Money cover, int people) const
{
    // Binds cover, then people for pedido, then people for r000001, and net follows in the same
    // text.
    return {QStringLiteral("update pedido set TaxCouvert=?, QtPessoas=?") + where() + accountPeopleToo() +
                QStringLiteral(";") + netStatement(),
            {cover.toSql(), people, people}};
}

void OrderCharges::setCover(Money cover, int people)
{
    m_db.execAll(coverText(cover, people));
}

void OrderCharges::clearCover(std::optional<int> people)
{
    if (people)
        m_db.exec(QStringLiteral("update pedido set TaxCouvert=0, QtPessoas=?") + where() +
                      accountPeopleToo(),
                  {*people, *people});
    else
        m_db.exec(QStringLiteral("update pedido set TaxCouvert=0") + where());
    recomputeNet();
}

SqlText OrderCharges::paidText() const
{
    // Sets net to the sum of the order's contasreceber vlliq, or 0 when the order has no receipts.
    return {QStringLiteral("update pedido set vlliquido=(select ifnull(sum(vlliq),0) from contasreceber "
                           "where numped=") +
                m_order + QStringLiteral(")") + where(),
            {}};
}

SqlText OrderCharges::paidDiscountText() const
{
    // The discount the receipts took off, recorded as they record it, so the order and its
    // receipts never disagree on its sign.
    return {QStringLiteral("update pedido set vldesconto=(select ifnull(sum(vldesc),0) from contasreceber "
                           "where numped=") +
                m_order + QStringLiteral(")") + where(),
            {}};
}

void OrderCharges::writePaid()
{
    m_db.execAll(paidText());
    // Installations whose pedido lacks vldesconto still settle.
    m_db.execIgnoringError(paidDiscountText().sql);
}

QString OrderCharges::openLines(const AccountRef& account) const
{
    // Selects the unbilled lines of this order on this account number, with the type left as one ?
    // for the caller to bind.
    return QStringLiteral(" r000002.controle=") + m_order + QStringLiteral(" and r000002.cod_mesa=") +
           QString::number(account.number) + QStringLiteral(" and r000002.tipo=? and r000002.faturado<1");
}

QString OrderCharges::complementsOfOpenLines(const AccountRef& account) const
{
    // Complements as the bill counts them: of this order's open lines, never of an earlier
    // customer of the same number. Binds the type once.
    return QStringLiteral("(select ifnull(sum(cadcomplementoitens.valor),0) from r000002, pedidoitens,"
                          " cadcomplementoitens where pedidoitens.PkR000002 = r000002.codigo"
                          " and cadcomplementoitens.PkR000002 = r000002.codigo and pedidoitens.numped=") +
           m_order + QStringLiteral(" and r000002.cancelado=0 and") + openLines(account) +
           QStringLiteral(")");
}

void OrderCharges::writeComplements(const AccountRef& account)
{
    // One trip: the net follows the complements it adds.
    m_db.exec(QStringLiteral("update pedido set VlOutras=") + complementsOfOpenLines(account) + where() +
                  QStringLiteral(";") + netStatement(),
              {account.letter()});
}

SqlText OrderCharges::dueText(const AccountRef& account) const
{
    // The type is bound twice: once in the complements subquery and once in the line_keys
    // subquery, in that order in the SQL.
    const QString type = account.letter();
    const QString open = openLines(account);
    // The lines come as "key:cancelled" pairs.
    return {QStringLiteral("select (select ifnull(sum(vlliq),0) from pedidoitens") + where() +
                QStringLiteral(") products, ifnull(TaxGarcon,0) service, ifnull(TaxCouvert,0) cover, ") +
                complementsOfOpenLines(account) +
                QStringLiteral(
                    " complements, (select group_concat(codigo, ':', ifnull(cancelado,0) order by codigo)"
                    " from r000002 where") +
                open + QStringLiteral(") line_keys from pedido") + where(),
            {type, type}};
}

AccountDue OrderCharges::dueFrom(const Rows& rows)
{
    AccountDue d;
    // With no pedido row the result is an empty AccountDue with zero money.
    if (rows.empty()) return d;
    const Row& r = rows.front();
    d.products = money(r, "products");
    d.service = money(r, "service");
    d.cover = money(r, "cover");
    d.complements = money(r, "complements");
    // For example, "5:0,7:1" gives lines {5, 7} and active {5}. SkipEmptyParts makes a null or
    // empty line_keys give no lines.
    for (const QString& pair :
         r.text(QStringLiteral("line_keys")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        d.lines.push_back(pair.section(QLatin1Char(':'), 0, 0).toLongLong());
        if (pair.section(QLatin1Char(':'), 1, 1).toInt() == 0) d.active.push_back(d.lines.back());
    }
    return d;
}

AccountDue OrderCharges::due(const AccountRef& account)
{
    // Only the single statement's rows are used, namely the first result set.
    return dueFrom(m_db.execAll(dueText(account)).rows.front());
}

Money OrderCharges::coverPerPerson()
{
    // When cadparametros has no row the cover per person is a zero Money.
    const auto params = m_db.first(QStringLiteral("select VlCovert from cadparametros"));
    return params ? money(*params, "VlCovert") : Money();
}

} // namespace vb
