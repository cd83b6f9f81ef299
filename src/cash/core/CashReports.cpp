/*
 * Builds the cash reports: the detailed closing of one day, sales per waiter, products sold, stock
 * and prices. Each report is a list of text lines that is W characters wide, with W read from the
 * parameters by printWidth(). Some lists carry tags for the receipt printer, and waiterSales()
 * gives both a plain preview and a tagged printer version. Amounts are fetched as decimal text
 * through decimalOf() and parsed by moneyOf(), so they never pass through a floating-point number.
 * textPageReport() lays any list of lines out on page-printer pages.
 */
#include "cash/core/CashReports.h"

#include "cash/core/CashSummary.h"
#include "cash/core/ReportText.h"
#include "foundation/core/Database.h"
#include "foundation/core/Formats.h"
#include "foundation/core/TextRules.h"
#include "platform/pagereport/PageReport.h"

#include <cmath>
#include <map>
#include <QRegularExpression>

namespace vb {

namespace {

using report::centred;
using report::dotted;
using report::rule;
using text::cleanText;

Money moneyOf(const Row& row, const QString& name)
{
    // Text that does not parse, including an empty value, counts as the default Money.
    return Money::fromDecimalText(row.text(name)).value_or(Money());
}

QString decimalOf(const QString& column, const QString& name)
{
    // The cast to decimal(22,4) fixes four decimals, and the concat makes the server return the
    // value as text. A null column reads as 0.
    return QStringLiteral("concat(cast(ifnull(%1, 0) as decimal(22,4))) %2").arg(column, name);
}

QString stamp(const QDateTime& now)
{
    return now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

} // namespace

QString quantityText(double quantity)
{
    // Whole quantities are written with no decimals, so 2.0 gives "2". Other quantities are
    // formatted with three decimals and lose their trailing zeros, so 1.5 is written with one
    // decimal.
    if (quantity == std::floor(quantity)) return QString::number(qint64(quantity));
    return fmt::number(quantity, 3).remove(QRegularExpression(QStringLiteral("0+$")));
}

PageReport textPageReport(const QString& title, const QStringList& lines, int width)
{
    // Six lines to the inch on a page of eleven; the pitch is the widest that keeps the line
    // within eight inches.
    constexpr int linesPerPage = 60;
    // Pitches by width: 48 or 80 columns use 10 cpi, 96 uses 12, 100 uses 15, and anything wider
    // than 120 uses 17.
    const int cpi = width <= 80 ? 10 : width <= 96 ? 12 : width <= 120 ? 15 : 17;
    PageReport page(title, 66, cpi);
    int line = 0;
    for (const QString& text : lines) {
        // A new page starts before the 61st line, so each page holds 60 lines.
        if (line == linesPerPage) {
            page.newPage();
            line = 0;
        }
        ++line;
        // Lines are placed from row 3, which leaves two rows above. An empty line still uses up
        // its row.
        if (!text.isEmpty()) page.put(line + 2, 1, text, {cpi});
    }
    return page;
}

int CashReports::printWidth()
{
    const auto row = m_db.first(QStringLiteral("select QtColunasImpressao from cadparametros limit 1"));
    const qint64 width = row ? row->integer(QStringLiteral("QtColunasImpressao")) : 0;
    // A missing row, or a zero or negative setting, gives 48 columns.
    return width > 0 ? int(width) : 48;
}

QStringList CashReports::detailedClosing(const QDate& day, const QString& loginName, const QDateTime& now)
{
    const int W = printWidth();
    // Today's closing also shows what the open cash holds: the orders of the receipts not yet closed.
    QString set = QStringLiteral("select numped from pedido where cxencerrado = ?");
    QVariantList binds{day};
    if (day == now.date())
        set += QStringLiteral(" union select numped from contasreceber where cxencerrado is null");
    const Rows orders = m_db.select(
        QStringLiteral("select p.numped, ") +
            decimalOf(QStringLiteral("p.vltotal"), QStringLiteral("vltotal")) + ", " +
            decimalOf(QStringLiteral("p.vlliquido"), QStringLiteral("vlliquido")) + ", " +
            decimalOf(QStringLiteral("p.TaxEntrega"), QStringLiteral("TaxEntrega")) + ", " +
            decimalOf(QStringLiteral("p.TaxCouvert"), QStringLiteral("TaxCouvert")) + ", " +
            decimalOf(QStringLiteral("p.TaxGarcon"), QStringLiteral("TaxGarcon")) + ", " +
            decimalOf(QStringLiteral("p.VlOutras"), QStringLiteral("VlOutras")) + QStringLiteral(" from (") +
            set + QStringLiteral(") s join pedido p on p.numped = s.numped order by p.numped"),
        binds);
    // An empty list means nothing is printed.
    if (orders.empty()) return {};
    // Every order's money receipts in one reading.
    std::map<qint64, std::map<QString, Money>> received;
    // Receipts of type 'PC' are left out. A missing payment method reads as type ''. Different
    // types that share a display name add into one entry through the +=.
    for (const Row& r : m_db.select(
             QStringLiteral("select r.numped, ifnull(m.tipo, '') mt, concat(sum(cast(r.vlliq as "
                            "decimal(22,4)))) v from (") +
                 set +
                 QStringLiteral(") s join contasreceber r on r.numped = s.numped left join cadmoeda m on "
                                "m.codmoeda = r.moeda where ifnull(m.tipo, '') <> 'PC' group by r.numped, "
                                "ifnull(m.tipo, '')"),
             binds))
        received[r.integer(QStringLiteral("numped"))][paymentTypeName(r.text(QStringLiteral("mt")), false)] +=
            moneyOf(r, QStringLiteral("v"));

    // This prefix starts each body line of the printer text.
    const QString left = QStringLiteral("</fn></ae>");
    QStringList out{QStringLiteral("</zera>"),
                    QStringLiteral("</fn></ce>"),
                    QStringLiteral("</Linha_Simples>"),
                    QStringLiteral("<N>FECHAMENTO DE CAIXA DETALHADO</N>"),
                    QStringLiteral("</Linha_Simples>"),
                    left + QStringLiteral("DATA/HORA...: ") + fmt::date(day),
                    left + QStringLiteral("IMPRESSO POR: ") + loginName,
                    QStringLiteral("</Linha_Simples>")};
    for (const Row& o : orders) {
        const qint64 numped = o.integer(QStringLiteral("numped"));
        const auto value = [&](const QString& label, const char* column) {
            return dotted(label, fmt::money(moneyOf(o, QLatin1String(column))), W);
        };
        out << left + QStringLiteral("PEDIDO.........: ") + QString::number(numped)
            << left + value(QStringLiteral(" VALOR PRODUTOS"), "vltotal")
            << left + value(QStringLiteral(" VALOR COMISSAO"), "TaxGarcon")
            << left + value(QStringLiteral(" VALOR DELIVERY"), "TaxEntrega")
            << left + value(QStringLiteral(" VALOR COUVERT"), "TaxCouvert")
            << left + value(QStringLiteral(" VALOR COMPLEM"), "VlOutras")
            << QStringLiteral("<N>") + value(QStringLiteral(" VALOR LIQUIDO"), "vlliquido") +
                   QStringLiteral("</N>")
            << left + QStringLiteral("FINANCEIRO:");
        Money total;
        // Payment names come out in alphabetical order, because the map sorts them. An order with
        // no receipts still gets an entry here, shows no lines and totals 0.
        for (const auto& [name, amount] : received[numped]) {
            out << left + dotted(name, fmt::money(amount), W);
            total += amount;
        }
        // This total is the sum of the received amounts shown above, not the order's net value.
        out << QStringLiteral("<N>") + dotted(QStringLiteral("VALOR TOTAL"), fmt::money(total), W) +
                   QStringLiteral("</N>")
            << QStringLiteral("</Linha_Simples>");
    }
    out << QStringLiteral("</Linha_Simples>") << left << left << QStringLiteral("</corte_total>");
    return out;
}

TwoWayReport CashReports::waiterSales(const QDate& from, const QDate& to, bool synthetic,
                                      const QString& loginName, const QDateTime& now)
{
    const int W = printWidth();
    const QString period =
        QStringLiteral("PERÍODO ") + fmt::date(from) + QStringLiteral(" A ") + fmt::date(to);
    TwoWayReport r;
    // With W = 48, the title's indent is 24 − 8.5 = 15.5, which rounds to 16 blanks.
    r.preview << rule(W)
              << QString(int(std::nearbyint(W / 2.0 - 8.5)), QLatin1Char(' ')) +
                     QStringLiteral("RELAÇÃO DE VENDAS")
              << centred(period, W) << rule(W) << QStringLiteral("IMPRESSO POR : ") + loginName
              << QStringLiteral("IMPRESSO EM  : ") + stamp(now) << QString(W, QLatin1Char(' '));
    r.printer << QStringLiteral("</zera>") << QStringLiteral("</fn></ce>")
              << QStringLiteral("</Linha_Simples>") << QStringLiteral("<N>RELACAO DE VENDAS</N>") << period
              << QStringLiteral("</Linha_Simples>") << QStringLiteral("</fn></ae>IMPRESSO POR : ") + loginName
              << QStringLiteral("</fn></ae>IMPRESSO EM  : ") + stamp(now)
              << QStringLiteral("</Linha_Simples>");
    // Only orders with a waiter fee above zero count, and only those whose order date falls in the
    // period. The join on `cadfunc` takes the waiter from each item line.
    const QString tables = QStringLiteral(
        " from pedidoitens, cadfunc, cadprod, pedido where pedidoitens.codfunc = cadfunc.codfunc and "
        "pedidoitens.codprod = cadprod.codprod and pedidoitens.numped = pedido.numped and pedido.TaxGarcon > "
        "0 "
        "and pedido.dtpedido between ? and ?");
    Money totalSales, totalCommission;
    // One row per waiter, sorted by nickname and then code. Its totals are the sums of its item
    // lines.
    for (const Row& waiter : m_db.select(
             QStringLiteral("select cadfunc.Apelido, cadfunc.codfunc, ") +
                 decimalOf(QStringLiteral("sum(pedidoitens.vlliq)"), QStringLiteral("vlvenda")) + ", " +
                 decimalOf(QStringLiteral("sum(pedidoitens.vlcomissao)"), QStringLiteral("vlcomissao")) +
                 tables +
                 QStringLiteral(" group by cadfunc.codfunc order by cadfunc.Apelido, cadfunc.codfunc"),
             {from, to})) {
        const QString nick = waiter.text(QStringLiteral("Apelido"));
        r.preview << QStringLiteral("GARÇON: ") + nick << QString(W, QLatin1Char(' '));
        r.printer << QStringLiteral("</ae><N>GARCON: ") + nick;
        // A synthetic report leaves the product lines out of the printer text only; the preview
        // always lists them.
        if (!synthetic) r.printer << QStringLiteral("</Linha_Simples>");
        // The binds fill the two period placeholders in `tables` first, then the waiter code.
        for (const Row& p : m_db.select(
                 QStringLiteral(
                     "select pedidoitens.codprod, cadprod.descricao produto, sum(pedidoitens.qt) qtde, ") +
                     decimalOf(QStringLiteral("sum(pedidoitens.vlliq)"), QStringLiteral("total")) + tables +
                     QStringLiteral(
                         " and cadfunc.codfunc = ? group by cadprod.codprod order by cadprod.descricao"),
                 {from, to, waiter.integer(QStringLiteral("codfunc"))})) {
            const QString line =
                dotted(quantityText(p.number(QStringLiteral("qtde"))) + QStringLiteral("x ") +
                           cleanText(p.text(QStringLiteral("produto")).left(28)),
                       fmt::money(moneyOf(p, QStringLiteral("total"))), W);
            r.preview << line;
            if (!synthetic) r.printer << QStringLiteral("</fn></ce>") + line;
        }
        const Money sales = moneyOf(waiter, QStringLiteral("vlvenda"));
        const Money commission = moneyOf(waiter, QStringLiteral("vlcomissao"));
        // The grand totals add up the per-waiter sums as they were read, so they equal the sum of
        // the lines printed above.
        totalSales += sales;
        totalCommission += commission;
        r.preview << QString(W, QLatin1Char(' ')) << QStringLiteral("TOTALIZADORES:");
        if (!synthetic)
            r.printer << QStringLiteral("</Linha_Simples>") << QStringLiteral("<N></ce>TOTALIZADORES</N>");
        r.preview << dotted(QStringLiteral("VALOR DA VENDA"), fmt::money(sales), W)
                  << dotted(QStringLiteral("VALOR DA COMISSÃO"), fmt::money(commission), W) << rule(W);
        r.printer << QStringLiteral("<N></ce>") +
                         dotted(QStringLiteral("VALOR DA VENDA"), fmt::money(sales), W)
                  << QStringLiteral("<N></ce>") +
                         dotted(QStringLiteral("VALOR DA COMISSAO"), fmt::money(commission), W)
                  << QStringLiteral("</Linha_Simples>");
    }
    r.printer << QStringLiteral("</fn></ce>") << QStringLiteral("</fn></ce>")
              << QStringLiteral("</Linha_Simples>")
              << QStringLiteral("<N></ce>") +
                     dotted(QStringLiteral("VALOR TOTAL DA VENDA"), fmt::money(totalSales), W)
              << QStringLiteral("<N></ce>") +
                     dotted(QStringLiteral("VALOR TOTAL DA COMISSAO"), fmt::money(totalCommission), W)
              << QStringLiteral("</Linha_Simples>");
    // These four extra lines sit between the totals and the cut.
    for (int i = 0; i < 4; ++i)
        r.printer << QStringLiteral("</fn></ce>");
    r.printer << QStringLiteral("</corte_total>");
    r.preview << dotted(QStringLiteral("VALOR TOTAL DA VENDA"), fmt::money(totalSales), W)
              << dotted(QStringLiteral("VALOR TOTAL DA COMISSAO"), fmt::money(totalCommission), W);
    return r;
}

std::vector<SoldProduct> CashReports::soldProducts(const QDate& from, const QDate& to)
{
    // Quantities, not lines: two lines of one and one line of three are five of a product.
    std::vector<SoldProduct> out;
    // Orders with a nonzero `numnota` are left out, and a null one counts as 0.
    for (const Row& r :
         m_db.select(QStringLiteral(
                         "select pedidoitens.codprod, cadprod.descricao, sum(pedidoitens.qt) qtde from "
                         "pedidoitens inner join cadprod on pedidoitens.codprod = cadprod.codprod inner join "
                         "pedido on pedidoitens.numped = pedido.numped where pedido.dtpedido between ? and ? "
                         "and ifnull(pedido.numnota, 0) = 0 group by pedidoitens.codprod order by "
                         "cadprod.descricao"),
                     {from, to}))
        out.push_back({r.integer(QStringLiteral("codprod")), r.text(QStringLiteral("descricao")),
                       r.number(QStringLiteral("qtde"))});
    return out;
}

QStringList CashReports::productList(const QString& where, const QVariantList& binds, int W)
{
    // `where` is inserted before the `numnota` filter, so `binds` must fill exactly its own
    // placeholders.
    QStringList out{QStringLiteral("CODIGO | DESCRIÇÃO                | QTDE"), rule(W)};
    for (const Row& r : m_db.select(
             QStringLiteral(
                 "select pedidoitens.codprod, cadprod.descricao, sum(pedidoitens.qt) qtde from "
                 "pedidoitens inner join cadprod on pedidoitens.codprod = cadprod.codprod inner join "
                 "pedido on pedidoitens.numped = pedido.numped where ") +
                 where +
                 QStringLiteral(" and ifnull(pedido.numnota, 0) = 0 group by pedidoitens.codprod order by "
                                "cadprod.descricao"),
             binds)) {
        // The code is zero-padded to 6 digits, and the description is cut or padded to exactly 25
        // characters. That makes `start` 34 characters long.
        const QString start =
            QStringLiteral("%1").arg(r.integer(QStringLiteral("codprod")), 6, 10, QLatin1Char('0')) +
            QStringLiteral(" | ") + cleanText(r.text(QStringLiteral("descricao"))).left(25).leftJustified(25);
        // The quantity fills the rest of the line after the bar. With W = 48 it is right-justified
        // to 48 − 34 − 1 = 13 characters, and the width never goes below 0.
        out << start + QLatin1Char('|') +
                   quantityText(r.number(QStringLiteral("qtde")))
                       .rightJustified(std::max(W - int(start.size()) - 1, 0));
    }
    return out;
}

QStringList CashReports::soldProductsLines(const QDate& from, const QDate& to, bool perOrder,
                                           const QString& loginName, const QDateTime& now)
{
    const int W = printWidth();
    QStringList out{
        rule(W),
        centred(QStringLiteral("PRODUTOS VENDIDOS"), W),
        centred(QStringLiteral("PERÍODO ") + fmt::date(from) + QStringLiteral(" A ") + fmt::date(to), W),
        rule(W),
        QStringLiteral("DATA/HORA...: ") + stamp(now),
        QStringLiteral("IMPRESSO POR: ") + loginName,
        rule(W),
        QString(),
        rule(W)};
    // Without per-order detail, the period gives a single product list.
    if (!perOrder) {
        out << productList(QStringLiteral("pedido.dtpedido between ? and ?"), {from, to}, W);
        return out;
    }
    static const std::map<QString, QString> types = {{QStringLiteral("D"), QStringLiteral("DELIVERY")},
                                                     {QStringLiteral("M"), QStringLiteral("MESA")},
                                                     {QStringLiteral("B"), QStringLiteral("BALCAO")}};
    // Each order once, however many lines it has.
    const Rows orders = m_db.select(
        QStringLiteral("select p.numped, p.dtpedido, p.tipocomanda, p.mesa, ") +
            decimalOf(QStringLiteral("p.vltotal"), QStringLiteral("vltotal")) + ", " +
            decimalOf(QStringLiteral("p.TaxCouvert"), QStringLiteral("cover")) + ", " +
            decimalOf(QStringLiteral("p.TaxEntrega"), QStringLiteral("delivery")) + ", " +
            decimalOf(QStringLiteral("p.TaxGarcon"), QStringLiteral("service")) + ", " +
            decimalOf(QStringLiteral("abs(p.vldesconto)"), QStringLiteral("discount")) + ", " +
            decimalOf(QStringLiteral("p.vlliquido"), QStringLiteral("net")) +
            QStringLiteral(
                " from pedido p where p.dtpedido between ? and ? and p.Estatistica = 'S' and exists "
                "(select 1 from pedidoitens i where i.numped = p.numped) order by p.numped, "
                "p.tipocomanda"),
        {from, to});
    for (const Row& o : orders) {
        const QString type = o.text(QStringLiteral("tipocomanda"));
        const auto t = types.find(type);
        const auto value = [&](const QString& label, Money v) { return dotted(label, fmt::money(v), W); };
        const Money cover = moneyOf(o, QStringLiteral("cover"));
        const Money delivery = moneyOf(o, QStringLiteral("delivery"));
        const Money service = moneyOf(o, QStringLiteral("service"));
        out << dotted(QStringLiteral("PEDIDO"), o.text(QStringLiteral("numped")), W)
            << dotted(QStringLiteral("DATA"), fmt::date(o.date(QStringLiteral("dtpedido"))), W)
            << dotted(QStringLiteral("TIPO"), t == types.end() ? QStringLiteral("OUTROS") : t->second, W);
        // Only table orders show a table number, padded to 3 digits, so 7 prints as "007".
        if (type == QLatin1String("M"))
            out << dotted(
                QStringLiteral("MESA"),
                QStringLiteral("%1").arg(o.integer(QStringLiteral("mesa")), 3, 10, QLatin1Char('0')), W);
        // The product value is the order total less its three fees. For example, a total of 100
        // with cover 5, delivery 8 and service 10 shows 77.
        out << value(QStringLiteral("(+) VALOR"),
                     moneyOf(o, QStringLiteral("vltotal")) - (cover + delivery + service))
            << value(QStringLiteral("(+) TAXA DE ENTREGA"), delivery)
            << value(QStringLiteral("(+) TAXA DE GARÇON"), service)
            << value(QStringLiteral("(+) TAXA DE COUVERT"), cover)
            << value(QStringLiteral("(-) DESCONTO"), moneyOf(o, QStringLiteral("discount")))
            << value(QStringLiteral("(=) VALOR LIQUIDO"), moneyOf(o, QStringLiteral("net"))) << rule(W);
        // Each order gets its own product list, with the same sums and exclusions as the period
        // list.
        out << productList(QStringLiteral("pedido.numped = ?"), {o.integer(QStringLiteral("numped"))}, W);
        out << QString() << rule(W);
    }
    return out;
}

QStringList CashReports::stockLines(const QString& loginName, const QDateTime& now)
{
    const int W = printWidth();
    QStringList out{rule(W),
                    centred(QStringLiteral("RELAÇÃO DE ESTOQUE"), W),
                    rule(W),
                    QString(),
                    QStringLiteral("Impresso em.: ") + stamp(now),
                    QStringLiteral("Impresso por: ") + loginName,
                    QString(),
                    QStringLiteral("CÓDIGO DESCRIÇÃO                            QTDE"),
                    rule(W)};
    // Only resale products are listed, and a null stock is shown as 0. Codes are padded to 4
    // digits.
    for (const Row& r : m_db.select(
             QStringLiteral("select codprod, descricao, ifnull(qtestoque, 0) qtestoque from cadprod where "
                            "revenda = 'S' order by descricao")))
        out << dotted(
            QStringLiteral("%1").arg(r.integer(QStringLiteral("codprod")), 4, 10, QLatin1Char('0')) +
                QStringLiteral("  ") + cleanText(r.text(QStringLiteral("descricao"))).left(28),
            quantityText(r.number(QStringLiteral("qtestoque"))), W);
    out << rule(W);
    return out;
}

QStringList CashReports::priceTableLines(const QString& loginName, const QDateTime& now)
{
    const int W = printWidth();
    QStringList out{rule(W),
                    QStringLiteral("                TABELA DE PREÇOS"),
                    rule(W),
                    QString(),
                    QStringLiteral("Impresso em.: ") + stamp(now),
                    QStringLiteral("Impresso por: ") + loginName,
                    QString(),
                    QStringLiteral("CÓDIGO DESCRIÇÃO"),
                    rule(W)};
    for (const Row& r : m_db.select(QStringLiteral("select codprod, descricao, pizza, ") +
                                    decimalOf(QStringLiteral("punit"), "punit") + ", " +
                                    decimalOf(QStringLiteral("punitp"), "punitp") + ", " +
                                    decimalOf(QStringLiteral("punitm"), "punitm") + ", " +
                                    decimalOf(QStringLiteral("punitg"), "punitg") + ", " +
                                    decimalOf(QStringLiteral("punitgg"), "punitgg") +
                                    QStringLiteral(" from cadprod order by descricao"))) {
        out << QStringLiteral("%1").arg(r.integer(QStringLiteral("codprod")), 4, 10, QLatin1Char('0')) +
                   QStringLiteral(" - ") + r.text(QStringLiteral("descricao"));
        // The label is dotted out to 30 columns, and the price follows at that column regardless
        // of W.
        const auto price = [&](const QString& label, const char* column) {
            return dotted(label, QString(), 30) + fmt::money(moneyOf(r, QLatin1String(column)));
        };
        // Products flagged as pizza list their four size prices; every other product gets the
        // single `punit` price.
        if (r.text(QStringLiteral("pizza")) == QLatin1String("S"))
            out << price(QStringLiteral("       Preço Pequena"), "punitp")
                << price(QStringLiteral("       Preço Média"), "punitm")
                << price(QStringLiteral("       Preço Grande"), "punitg")
                << price(QStringLiteral("       Preço Família"), "punitgg");
        else
            out << QStringLiteral("       Preço: ") + fmt::money(moneyOf(r, QStringLiteral("punit")));
        out << QString();
    }
    out << rule(W);
    return out;
}

} // namespace vb
