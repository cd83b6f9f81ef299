/*
 * Reads the cash figures from the database and turns them into the results panel, the cash report
 * and that report's text lines. read sends three statements in one batch: sums per order type over
 * the orders whose receipts fall in a CashScope, receipt sums per payment-method type, and the
 * supply and withdrawal totals. It stores them in a Figures, which panel and report combine into
 * sales, fees and totals. Every money sum leaves the server as decimal text and is parsed into
 * Money. CashScope supplies both the closing-date condition and its bind values, which must stay
 * in step.
 */
#include "cash/core/CashSummary.h"

#include "cash/core/ReportText.h"
#include "foundation/core/Database.h"
#include "foundation/core/Formats.h"

#include <map>

namespace vb {

namespace {

// Each value rounded to 1/10000 before it is added, the sum exact, and handed over as text so
// no double stands between the server's decimal and ours.
QString sumOf(const QString& expression, const QString& name)
{
    // ifnull turns the null sum of no rows into 0, so the text always parses. The name follows as
    // the column alias, and an empty name leaves the column unnamed, as the movements subqueries
    // use it.
    return QStringLiteral("concat(ifnull(sum(cast(%1 as decimal(22,4))), 0)) %2").arg(expression, name);
}

Money money(const Row& row, const QString& name)
{
    // Text that Money cannot parse yields a zero Money rather than an error.
    return Money::fromDecimalText(row.text(name)).value_or(Money());
}

// A receipt whose method has no cadmoeda row, or no type, reads as '' here and so counts as money;
// only type PC is on the house.
const QString notOnTheHouse = QStringLiteral("ifnull(m.tipo, '') <> 'PC'");

// Each scoped subquery needs its own copy of the values, so for a Period {from, to} becomes {from,
// to, from, to}.
QVariantList twice(const QVariantList& binds)
{
    return binds + binds;
}

// The sum of `expression` over the rows where `condition` holds, as `sumOf` adds it.
QString sumWhere(const QString& condition, const QString& expression, const QString& name)
{
    // Rows that fail the condition give null to the sum, which ignores them; when none match,
    // ifnull makes the result 0.
    return QStringLiteral("concat(ifnull(sum(case when %1 then cast(%2 as decimal(22,4)) end), 0)) %3")
        .arg(condition, expression, name);
}

// The figures of one order type (p.tipocomanda). Every money field except onTheHouse covers only
// the orders that took some money in the scope.
struct ByType {
    int count = 0;
    Money gross, net, service, delivery, cover, complements, discount, change;
    // The on-the-house part of orders that were paid with money too.
    Money onTheHouse;
};

// orders is keyed by order type, with '' for receipts whose order has no type or no pedido row;
// receipts is keyed by method type.
struct Figures {
    std::map<QString, ByType> orders;
    std::map<QString, Money> receipts; // by method type, money only, orders with a type
    Money onTheHouse;
    int onTheHouseCount = 0;
    Money supplies, withdrawals;
};

// The cash's receipts are read once per order: whether any was money (the order belongs to the
// cash then) and what was on the house; each order is then looked up once. A month holds
// thousands of receipts, so reading them again per receipt costs more than the rest together.
SqlText ordersOf(const CashScope& scope)
{
    // An order is counted only when its receipts include money and its pedido row exists, so
    // orders paid wholly on the house add nothing to the sales sums.
    const QString sold = QStringLiteral("x.money = 1 and p.numped is not null");
    // Appends the separator so the next column can follow directly.
    const auto soldSum = [&](const QString& expression, const QString& name) {
        return sumWhere(sold, expression, name) + QStringLiteral(", ");
    };
    // The inner x groups receipts by order: money is 1 when any numbered receipt is not on the
    // house, housecount counts its on-the-house receipts, and house sums their vlliq. Receipts
    // with no order number share one x row with money 0. An order with 50 in cash and 10 on the
    // house adds 10 to both housemixed and house; an order paid only 30 on the house adds 30 to
    // house only and is not counted in n.
    return {
        QStringLiteral("select ifnull(p.tipocomanda, '') t, ifnull(sum(") + sold +
            QStringLiteral("), 0) n, ") +
            soldSum(QStringLiteral("ifnull(p.vltotal, 0)"), QStringLiteral("gross")) +
            soldSum(QStringLiteral("ifnull(p.vlliquido, 0)"), QStringLiteral("net")) +
            soldSum(QStringLiteral("ifnull(p.TaxGarcon, 0)"), QStringLiteral("service")) +
            soldSum(QStringLiteral("ifnull(p.TaxEntrega, 0)"), QStringLiteral("delivery")) +
            soldSum(QStringLiteral("ifnull(p.TaxCouvert, 0)"), QStringLiteral("cover")) +
            soldSum(QStringLiteral("ifnull(p.VlOutras, 0)"), QStringLiteral("complements")) +
            soldSum(QStringLiteral("abs(ifnull(p.vldesconto, 0))"), QStringLiteral("discount")) +
            soldSum(QStringLiteral("ifnull(p.VlTroco, 0)"), QStringLiteral("changegiven")) +
            sumWhere(QStringLiteral("x.money = 1"), QStringLiteral("x.house"), QStringLiteral("housemixed")) +
            QStringLiteral(", concat(ifnull(sum(x.house), 0)) house, ifnull(sum(x.housecount), 0) housecount "
                           "from (select r.numped, max(r.numped is not null and ") +
            notOnTheHouse + QStringLiteral(") money, sum(not (") + notOnTheHouse +
            QStringLiteral(")) housecount, sum(case when m.tipo = 'PC' then cast(r.vlliq as decimal(22,4)) "
                           "end) house from contasreceber r left join cadmoeda m on m.codmoeda = r.moeda "
                           "where ") +
            scope.condition(QStringLiteral("r.cxencerrado")) +
            QStringLiteral(" group by r.numped) x left join pedido p on p.numped = x.numped "
                           "group by ifnull(p.tipocomanda, '')"),
        scope.binds()};
}

// The group by gives each type one row, so per-type fields are assigned; only the cash-wide
// on-the-house totals accumulate across rows.
void readOrders(const Rows& rows, Figures& f)
{
    for (const Row& r : rows) {
        ByType& t = f.orders[r.text(QStringLiteral("t"))];
        t.count = int(r.integer(QStringLiteral("n")));
        t.gross = money(r, QStringLiteral("gross"));
        t.net = money(r, QStringLiteral("net"));
        t.service = money(r, QStringLiteral("service"));
        t.delivery = money(r, QStringLiteral("delivery"));
        t.cover = money(r, QStringLiteral("cover"));
        t.complements = money(r, QStringLiteral("complements"));
        t.discount = money(r, QStringLiteral("discount"));
        t.change = money(r, QStringLiteral("changegiven"));
        // On the house: every such receipt of the cash is shown; the part of orders that also
        // took money comes out of their sales.
        t.onTheHouse = money(r, QStringLiteral("housemixed"));
        f.onTheHouse += money(r, QStringLiteral("house"));
        f.onTheHouseCount += int(r.integer(QStringLiteral("housecount")));
    }
}

Figures read(Database& db, const CashScope& scope)
{
    // The three sums in one trip: the summary is read again whenever its page is shown.
    const QVariantList binds = scope.binds();
    // The first statement uses the scope values once, the second once and the third twice, so each
    // statement carries its own binds.
    SqlText text = ordersOf(scope);
    // The inner join to pedido drops receipts without an existing order, and orders with no type
    // are left out. Methods with no type group under ''.
    text.then({QStringLiteral("select ifnull(m.tipo, '') mt, ") + sumOf(QStringLiteral("r.vlliq"), "v") +
                   QStringLiteral(" from contasreceber r join pedido p on p.numped = r.numped left join "
                                  "cadmoeda m on m.codmoeda = r.moeda where ") +
                   scope.condition(QStringLiteral("r.cxencerrado")) + QStringLiteral(" and ") +
                   notOnTheHouse +
                   QStringLiteral(" and ifnull(p.tipocomanda, '') <> '' group by ifnull(m.tipo, '')"),
               binds});
    // Yields a one-column scalar subquery; its alias comes from the outer select.
    const auto movements = [&](const QString& table) {
        return QStringLiteral("(select ") + sumOf(QStringLiteral("ifnull(Valor, 0)"), QString()) +
               QStringLiteral(" from ") + table + QStringLiteral(" where ") +
               scope.condition(QStringLiteral("DtEncerramentoCaixa")) + QStringLiteral(")");
    };
    // A select without from returns exactly one row, so the third result always holds one row for
    // front() to read.
    text.then({QStringLiteral("select ") + movements(QStringLiteral("cadabastecimento")) +
                   QStringLiteral(" supplies, ") + movements(QStringLiteral("cadsangria")) +
                   QStringLiteral(" withdrawals"),
               twice(binds)});
    // The results come back in the order the statements were chained: orders, receipts by method,
    // drawer movements.
    const Database::Results r = db.execAll(text);

    Figures f;
    readOrders(r.rows.at(0), f);
    // mt is the method type, with '' for a null type.
    for (const Row& row : r.rows.at(1))
        f.receipts[row.text(QStringLiteral("mt"))] = money(row, QStringLiteral("v"));
    const Row& drawer = r.rows.at(2).front();
    f.supplies = money(drawer, QStringLiteral("supplies"));
    f.withdrawals = money(drawer, QStringLiteral("withdrawals"));
    return f;
}

// An absent type yields a static all-zero ByType, so callers add and subtract without checks; the
// returned reference outlives the call.
const ByType& of(const Figures& f, const char* type)
{
    static const ByType none;
    const auto it = f.orders.find(QLatin1String(type));
    return it == f.orders.end() ? none : it->second;
}

// An absent method type reads as a zero Money.
Money receiptOf(const Figures& f, const char* type)
{
    const auto it = f.receipts.find(QLatin1String(type));
    return it == f.receipts.end() ? Money() : it->second;
}

} // namespace

// Open matches rows whose closing date is still null, meaning the cash is not closed yet. Period's
// between includes both ends. The placeholders must match binds() in count and order.
QString CashScope::condition(const QString& column) const
{
    switch (kind) {
    case Kind::Open:
        return column + QStringLiteral(" is null");
    case Kind::Day:
        return column + QStringLiteral(" = ?");
    case Kind::Period:
        return column + QStringLiteral(" between ? and ?");
    }
    // Reached only for a value outside the enum, which gives an empty condition.
    return {};
}

QVariantList CashScope::binds() const
{
    // Open binds nothing because its condition has no placeholder; Day binds from once.
    switch (kind) {
    case Kind::Open:
        return {};
    case Kind::Day:
        return {from};
    case Kind::Period:
        return {from, to};
    }
    return {};
}

QString paymentTypeName(const QString& type, bool accents)
{
    static const std::map<QString, QString> names = {
        {QStringLiteral("AP"), QStringLiteral("ON-LINE")},
        {QStringLiteral("D"), QStringLiteral("DINHEIRO")},
        {QStringLiteral("BD"), QStringLiteral("BORDERÔ")},
        {QStringLiteral("CN"), QStringLiteral("CARNÊ")},
        {QStringLiteral("CC"), QStringLiteral("CARTÃO DE CRÉDITO")},
        {QStringLiteral("CD"), QStringLiteral("CARTÃO DE DÉBITO")},
        {QStringLiteral("CP"), QStringLiteral("CARTÃO DE PRESENTE")},
        {QStringLiteral("CH"), QStringLiteral("CHEQUE")},
        {QStringLiteral("CO"), QStringLiteral("CONSÓRCIO")},
        {QStringLiteral("CL"), QStringLiteral("CRÉDITO LOJA")},
        {QStringLiteral("DB"), QStringLiteral("DEPÓSITO BANCÁRIO")},
        {QStringLiteral("DC"), QStringLiteral("DESCONTO")},
        {QStringLiteral("DS"), QStringLiteral("DUPICATA SIMPLES")},
        {QStringLiteral("PO"), QStringLiteral("PONTOS CRM")},
        {QStringLiteral("PR"), QStringLiteral("PROMISSÓRIA")},
        {QStringLiteral("PX"), QStringLiteral("PIX")},
        {QStringLiteral("VA"), QStringLiteral("VALE ALIMENTAÇÃO")},
        {QStringLiteral("VC"), QStringLiteral("VALE COMBUSTÍVEL")},
        {QStringLiteral("VP"), QStringLiteral("VALE PRESENTE")},
        {QStringLiteral("VR"), QStringLiteral("VALE REFEIÇÃO")},
        {QStringLiteral("PC"), QStringLiteral("POR CONTA DA CASA")},
    };
    // The lookup trims and uppercases, so " cc" finds CARTÃO DE CRÉDITO; unknown types and '' give
    // NÃO DEFINIDO.
    const auto it = names.find(type.trimmed().toUpper());
    const QString name = it == names.end() ? QStringLiteral("NÃO DEFINIDO") : it->second;
    if (accents) return name;
    // Decomposition splits each accented letter into its base letter and a combining mark.
    // Removing the nonspacing marks then turns "CARTÃO DE CRÉDITO" into "CARTAO DE CREDITO" and
    // "VALE ALIMENTAÇÃO" into "VALE ALIMENTACAO".
    QString plain = name.normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return plain;
}

CashPanel CashSummary::panel()
{
    // The panel reads only the cash still open.
    const Figures f = read(m_db, CashScope::open());
    CashPanel p;
    // A type's sales are its net less the on-the-house part of orders that also took money: net
    // 100 with 10 on the house shows 90.
    const auto sales = [&](const char* type) {
        const ByType& t = of(f, type);
        return t.net - t.onTheHouse;
    };
    p.tables = sales("M");
    p.counter = sales("B");
    p.app = sales("A");
    p.comandas = sales("C");
    p.delivery = sales("D");
    // These are method types (cadmoeda.tipo), not order types: "D" here is money, while sales("D")
    // above is delivery orders.
    p.cash = receiptOf(f, "D");
    p.pix = receiptOf(f, "PX");
    p.credit = receiptOf(f, "CC");
    p.debit = receiptOf(f, "CD");
    p.supplies = f.supplies;
    p.withdrawals = f.withdrawals;
    // The total counts sales and drawer movements only; the per-method receipts are another view
    // of the same money and are not added.
    p.total = p.supplies - p.withdrawals + p.tables + p.counter + p.app + p.comandas + p.delivery;
    return p;
}

CashReport CashSummary::report(const CashScope& scope)
{
    const Figures f = read(m_db, scope);
    CashReport c;
    // A type with no orders reads as zeros through of().
    const ByType& b = of(f, "B");
    const ByType& co = of(f, "C");
    const ByType& d = of(f, "D");
    const ByType& m = of(f, "M");
    const ByType& a = of(f, "A");
    const ByType& p = of(f, "P");
    c.salesCounter = b.gross - b.onTheHouse;
    c.salesComanda = co.gross - co.onTheHouse;
    c.salesDelivery = d.gross - d.onTheHouse;
    // Tables start from net, which already has the discount taken out, and leave out the fees
    // added below. Net 120 with service 12 and cover 8 gives 100, and the total adds the 20 back.
    c.salesTable = m.net - (m.service + m.delivery + m.complements + m.cover) - m.onTheHouse;
    c.salesApp = a.gross - a.onTheHouse;
    // Pre-dated orders start from gross and take out service, delivery and complements, but not
    // cover.
    c.salesPreDated = p.gross - (p.service + p.delivery + p.complements) - p.onTheHouse;
    c.onTheHouse = f.onTheHouse;
    c.onTheHouseCount = f.onTheHouseCount;
    // Fees, change and discounts are summed over every type in the map, including '' and types
    // that have no sales line of their own.
    for (const auto& [type, t] : f.orders) {
        c.deliveryFee += t.delivery;
        c.cover += t.cover;
        c.service += t.service;
        c.complements += t.complements;
        c.change += t.change;
        // A table's net amount is already net of its discount.
        if (type != QLatin1String("M")) c.discounts += t.discount;
    }
    c.supplies = f.supplies;
    c.withdrawals = f.withdrawals;
    // The cash-wide on-the-house amount is printed but is not part of this total.
    c.total = c.salesCounter + c.salesComanda + c.salesDelivery + c.salesTable + c.salesApp +
              c.salesPreDated + c.deliveryFee + c.cover + c.service + c.complements + c.supplies -
              c.withdrawals - c.discounts;
    // Several codes can share a name, and every unknown code becomes NÃO DEFINIDO, so amounts are
    // merged by name; the map also orders the receipt lines by name.
    std::map<QString, Money> named;
    for (const auto& [type, value] : f.receipts)
        named[paymentTypeName(type)] += value;
    for (const auto& [name, value] : named) {
        c.receipts.emplace_back(name, value);
        c.receiptsTotal += value;
    }
    c.ordersCounter = b.count;
    c.ordersComanda = co.count;
    c.ordersDelivery = d.count;
    c.ordersTable = m.count;
    c.ordersPreDated = p.count;
    return c;
}

// Lists orders dated from to to, both ends included, with a positive net amount, ordered by date
// and then by number.
std::vector<PeriodOrder> CashSummary::periodOrders(const QDate& from, const QDate& to, bool onlyOpenCash)
{
    std::vector<PeriodOrder> out;
    QString sql = QStringLiteral("select p.dtpedido, p.tipocomanda, p.mesa, concat(cast(p.vlliquido as "
                                 "decimal(22,4))) vl, p.numped from pedido p where p.dtpedido between ? "
                                 "and ? and p.vlliquido > 0");
    // Keeps only orders with at least one receipt whose cash is not closed yet.
    if (onlyOpenCash)
        sql += QStringLiteral(" and exists(select 1 from contasreceber r where r.numped = p.numped and "
                              "r.cxencerrado is null)");
    sql += QStringLiteral(" order by p.dtpedido, p.numped");
    static const std::map<QString, QString> types = {
        {QStringLiteral("C"), QStringLiteral("COMANDA")},
        {QStringLiteral("M"), QStringLiteral("MESA")},
        {QStringLiteral("B"), QStringLiteral("BALCÃO")},
        {QStringLiteral("D"), QStringLiteral("DELIVERY")},
        {QStringLiteral("A"), QStringLiteral("APLICATIVO")},
    };
    for (const Row& r : m_db.select(sql, {from, to})) {
        // Any code not in the map, including '' and P, is shown as "NULL".
        const auto t = types.find(r.text(QStringLiteral("tipocomanda")));
        // The net amount arrives as decimal text and goes through money(), so an unparsable value
        // becomes zero.
        out.push_back({r.date(QStringLiteral("dtpedido")),
                       t == types.end() ? QStringLiteral("NULL") : t->second,
                       r.integer(QStringLiteral("mesa")), money(r, QStringLiteral("vl")),
                       r.integer(QStringLiteral("numped"))});
    }
    return out;
}

QStringList cashReportLines(const CashReport& c, const CashScope& scope, const QString& loginName,
                            const QDateTime& now)
{
    // Every line of the report is 47 columns wide.
    constexpr int W = 47;
    using report::dotted;
    const auto line = [](const QString& label, Money value) { return dotted(label, fmt::money(value), W); };
    // Counts are padded to at least two digits: 5 prints as "05" and 123 as "123".
    const auto count = [](const QString& label, int n) {
        return dotted(label, QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), W);
    };
    QStringList out;
    out << report::rule(W) << report::centred(QStringLiteral("FECHAMENTO DE CAIXA"), W) << report::rule(W);
    // Day prints only the date. Open prints the moment of printing, since the cash has no closing
    // date yet.
    switch (scope.kind) {
    case CashScope::Kind::Period:
        out << QStringLiteral("PERIODO.....: ") + fmt::date(scope.from) + QStringLiteral(" A ") +
                   fmt::date(scope.to);
        break;
    case CashScope::Kind::Day:
        out << QStringLiteral("DATA/HORA...: ") + fmt::date(scope.from);
        break;
    case CashScope::Kind::Open:
        out << QStringLiteral("DATA/HORA...: ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        break;
    }
    // Each QString() adds a blank line.
    out << QStringLiteral("IMPRESSO POR: ") + loginName << report::rule(W) << QString();
    out << line(QStringLiteral("(+) VENDAS BALCÃO"), c.salesCounter)
        << line(QStringLiteral("(+) VENDAS COMANDA"), c.salesComanda)
        << line(QStringLiteral("(+) VENDAS DELIVERY"), c.salesDelivery)
        << line(QStringLiteral("(+) VENDAS MESA"), c.salesTable)
        << line(QStringLiteral("(+) VENDAS APLICATIVO"), c.salesApp)
        << line(QStringLiteral("(+) VENDAS PRÉ-DATADAS"), c.salesPreDated)
        << line(QStringLiteral("( ) POR CONTA DA CASA"), c.onTheHouse)
        << line(QStringLiteral("(+) TAXA DE ENTREGA"), c.deliveryFee)
        << line(QStringLiteral("(+) TAXA DE COUVERT"), c.cover)
        << line(QStringLiteral("(+) TAXA DE COMISSÃO"), c.service)
        << line(QStringLiteral("(+) VALOR COMPLEMENTOS"), c.complements)
        << line(QStringLiteral("(+) ABASTECIMENTOS"), c.supplies)
        << line(QStringLiteral("(-) SANGRIAS"), c.withdrawals)
        << line(QStringLiteral("(-) DESCONTOS"), c.discounts) << QString()
        << line(QStringLiteral("(=) TOTAL DO CAIXA"), c.total);
    out << QString() << QString() << QStringLiteral("DETALHAMENTO DE RECEBIMENTOS") << report::rule(W);
    for (const auto& [name, value] : c.receipts)
        out << line(name, value);
    out << line(QStringLiteral("(=) TOTAL RECEBIMENTOS"), c.receiptsTotal);
    out << QString() << QString() << QStringLiteral("DETALHAMENTO DE ENTREGAS") << report::rule(W)
        << line(QStringLiteral("VALOR DE TROCO"), c.change);
    // orderCount adds the count of on-the-house receipts to the order counts of the five types.
    out << QString() << QString() << QStringLiteral("DETALHAMENTO DIVERSOS") << report::rule(W)
        << count(QStringLiteral("(+) PEDIDOS BALCÃO"), c.ordersCounter)
        << count(QStringLiteral("(+) PEDIDOS COMANDA"), c.ordersComanda)
        << count(QStringLiteral("(+) PEDIDOS DELIVERY"), c.ordersDelivery)
        << count(QStringLiteral("(+) PEDIDOS MESA"), c.ordersTable)
        << count(QStringLiteral("(+) PEDIDOS PRÉ-DATADOS"), c.ordersPreDated)
        << count(QStringLiteral("(+) PEDIDOS POR CONTA DA CASA"), c.onTheHouseCount) << QString()
        << count(QStringLiteral("(=) TOTAL DE PEDIDOS"), c.orderCount()) << QString() << report::rule(W);
    return out;
}

} // namespace vb
