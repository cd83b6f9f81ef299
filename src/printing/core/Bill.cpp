/*
 * Composes the customer's bill for an account in two copies: tagged lines for the receipt printer
 * and a plain-text copy at the paper width. It also brings an order's stored sums and times up to
 * date before the bill is printed. prepare chains its writes into one database trip. compose
 * chains every read into one trip and finds each result set by an enum whose order must match the
 * order the statements were chained; it then lays out the header, items, charges, payments, Pix
 * code and the establishment. The layout helpers are also used by the delivery ticket, and a final
 * pass fits each line to the width.
 */
#include "printing/core/Bill.h"

#include "foundation/core/PixSettings.h"
#include "printing/core/ItemLines.h"
#include "printing/core/PrintoutText.h"

#include "cash/core/AccountSettlement.h"
#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Formats.h"
#include "foundation/core/TextRules.h"
#include "service/core/OrderCharges.h"
#include "service/core/ProductSummary.h"

#include <vector>

namespace vb {

namespace layout {

// The dots fill whatever the label and the amount leave of the width. With width 12, label "TOTAL"
// and a five-character amount, the line is "TOTAL", two dots, then the amount. When the amount
// alone is wider than the width, the label and dots vanish and the line is longer than the width.
QString valueLine(const QString& label, Money value, int width)
{
    const QString shown = fmt::money(value);
    // A label too long for the paper gives way: the amount is never the part that wraps or is cut.
    const QString fitted = label.left(qMax(0, width - int(shown.size())));
    return fitted + QString(qMax(0, width - int(fitted.size() + shown.size())), QLatin1Char('.')) + shown;
}

// Pads on the left only, with half the width less half the text, rounded toward zero: width 48 and
// 17 characters give 15 spaces. Text wider than the paper gets no padding rather than a negative
// count.
QString centred(const QString& text, int width)
{
    return QString(qMax(0, int(width / 2.0 - text.size() / 2.0)), QLatin1Char(' ')) + text;
}

QString rule(int width)
{
    return QString(width, QLatin1Char('-'));
}

} // namespace layout

namespace {
using printout::fitted;
using printout::fromDatabase;
using printout::quantityText;
// These printer tags are only ever put into the printer copy, never into the plain one.
const QString& kFnCe = printout::FnCe;
const QString& kFnAe = printout::FnAe;
const QString& kRule = printout::Rule;

// Called on rows that may be default-constructed when a record is missing, so every total on the
// bill goes through it.
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}

// Summary lines cut product names at 28 characters before the value line fits them to the width.
QString itemName(const QString& name)
{
    return fromDatabase(name).left(28);
}

// A kind outside the listed ones falls through to an empty title; the header still prints it as an
// empty bold line.
QString serviceTitle(AccountKind kind)
{
    switch (kind) {
    case AccountKind::Delivery:
        return QStringLiteral("ATENDIMENTO DELIVERY");
    case AccountKind::Comanda:
        return QStringLiteral("ATENDIMENTO COMANDA");
    case AccountKind::Table:
        return QStringLiteral("ATENDIMENTO MESA");
    case AccountKind::Counter:
        return QStringLiteral("ATENDIMENTO BALCÃO");
    case AccountKind::App:
        return QStringLiteral("ATENDIMENTO APLICATIVO");
    }
    return {};
}
} // namespace

// The order number is formatted from an integer, so only digits and a sign reach the SQL. The item
// pointers and the sums are written first, then the date copy and the stay, all in one execAll
// trip. The stay runs from HrPed to the database's current time.
void Bill::prepare(qint64 order)
{
    const QString p = QString::number(order);
    // One trip: the order lines pointed at the order, the sums written from them, the dates and
    // the stay.
    const OrderCharges charges(m_db, order);
    SqlText write = charges.pointItemsText();
    write.then(charges.fromItemsText(/*stampLeaving*/ true));
    // Copies the order's date onto each of its items.
    write.then({QStringLiteral("update pedidoitens, pedido set  pedidoitens.dtpedido= pedido.dtpedido"
                               " where pedidoitens.numped= pedido.numped and pedido.numped=") +
                    p,
                {}});
    write.then(
        {QStringLiteral("update pedido set HrPermanencia=TIMEDIFF(CURRENT_TIMESTAMP,HrPed) where numped=") +
             p,
         {}});
    m_db.execAll(write);
}

// Composes at the caller's width and leaves the print settings alone.
Printout Bill::compose(const Input& in, int width, const QDateTime& now)
{
    return compose(in, width, nullptr, now);
}

Printout Bill::compose(const Input& in, PrintSettings& settings, const QDateTime& now)
{
    // The 0 is overwritten by the width read from the settings in the same trip.
    return compose(in, 0, &settings, now);
}

Printout Bill::compose(const Input& in, int width, PrintSettings* settings, const QDateTime& now)
{
    // The account number and the order text are spliced into the SQL. The account's type letter
    // goes in as a bound parameter, twice per query, because both tables are filtered on it.
    const QString n = QString::number(in.account.number);
    const QString p = in.account.orderText();
    const QString type = in.account.letter();
    Printout out;
    // Adds a line to both copies at once. The printer-only commands are pushed straight onto
    // out.printer, so the two lists need not have the same length.
    auto both = [&out](const QString& printer, const QString& plain) {
        out.printer << printer;
        out.plain << plain;
    };

    // Everything the bill shows but its detailed lines and the payments, in one trip. The advance
    // comes last: an advance that cannot be read counts as none, and the rest is read all the same.
    const auto employee = [](const QString& code) {
        // A code with no digits yields "1=0", a query with no rows. The statement still takes its
        // slot, so the result indexes below stay aligned.
        const QString digits = text::digitsOnly(code);
        return SqlText{QStringLiteral("select nome from cadfunc where ") +
                           (digits.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("codfunc = ") + digits),
                       {}};
    };
    SqlText read = employee(in.waiterCode);
    read.then(employee(in.userEmployee));
    read.then({QStringLiteral(
                   "select r000002.*, CONCAT(cadprod.descricao,' ', ifnull(r000002.tamanho,' ')) produto, "
                   "cadprod.pizza, pedido.HrPed, pedido.HrSaidaCli, pedido.HrPermanencia"
                   " from r000002, cadprod, r000001, pedidoitens, pedido"
                   " where r000002.cod_produto = cadprod.codprod"
                   " and r000002.cod_mesa = r000001.codigo and r000002.tipo = r000001.tipo"
                   " and pedidoitens.PkR000002 = r000002.codigo and pedido.numped = pedidoitens.numped"
                   " and r000001.tipo=? and r000002.tipo=? and pedido.numped=") +
                   p + QStringLiteral(" and R000002.controle=") + p +
                   QStringLiteral(" and R000002.cod_mesa=") + n +
                   QStringLiteral(" and r000002.cancelado = 0 and r000001.faturado<1 and r000002.faturado<1"
                                  " group by r000002.codigo order by r000002.codigo"),
               {type, type}});
    read.then({QStringLiteral("select * from pedido where numped=") + p, {}});
    read.then(
        {QStringLiteral(
             "select ifnull(sum(cadcomplementoitens.valor),0) valor from r000002, r000001, pedidoitens, "
             "cadcomplementoitens where r000002.cod_mesa = r000001.codigo and r000002.tipo = r000001.tipo"
             " and pedidoitens.PkR000002 = r000002.codigo and cadcomplementoitens.PkR000002 = r000002.codigo"
             " and r000001.tipo=? and r000002.tipo=? and pedidoitens.numped=") +
             p + QStringLiteral(" and r000002.cod_mesa=") + n +
             QStringLiteral(" and r000002.cancelado = 0 and r000001.faturado<1 and r000002.faturado<1"),
         {type, type}});
    // The discount the cashier gave on the parts typed so far: the bill printed while paying shows
    // it, so what it asks for is what the payments below add up to.
    read.then(
        {QStringLiteral("select ifnull(sum(vldesconto),0) valor from cadformapag where numped=") + p, {}});
    read.then({QStringLiteral("select impSintetico from cadparametros"), {}});
    read.then(productSummaryText(in.account.order, in.searchField));
    read.then({QStringLiteral("select cadfunc.nome from cadfunc,pedidoitens where pedidoitens.numped= ") + p +
                   QStringLiteral(" and cadfunc.codfunc=pedidoitens.codfunc group by cadfunc.codfunc "
                                  "order by cadfunc.nome"),
               {}});
    read.then({QStringLiteral("select fantasia, telefone, telefone2, fax from cadempresa"), {}});
    read.then(PixSettings::readText());
    read.then(AccountSettlement::partsPerMethodText(in.account.order));
    read.then(PrintSettings::readText());
    read.then(
        {QStringLiteral("select ifnull(sum(vlliq),0) valor  from  adiantamento  where  numped =") + p, {}});
    // Each name is the position of a statement's rows in r.rows, in the order the statements were
    // chained above; Pix and PixCompany both follow PixSettings::readText. Adding or moving a
    // statement means moving its name here too.
    enum {
        Own,
        User,
        Lines,
        Order,
        Extras,
        Given,
        Params,
        Summary,
        WaiterNames,
        Company,
        Pix,
        PixCompany,
        Payments,
        Printing,
        Advance
    };
    Database::Results r;
    try {
        m_db.execAll(read, r);
    } catch (const DbError&) {
        // A failure is tolerated only when every set before Advance came back. With fewer sets,
        // something the bill needs is missing and the error goes on. With exactly Advance sets,
        // the advance stays zero below.
        if (r.rows.size() < Advance) throw;
    }
    // The width from the settings replaces the caller's before any line is laid out.
    if (settings) {
        *settings = PrintSettings::from(r.rows.at(Printing));
        width = settings->width;
    }
    // Gives the first row of a result set, or nothing when the set came back empty.
    const auto firstOf = [&r](int i) {
        return r.rows.at(i).empty() ? std::optional<Row>() : r.rows.at(i).front();
    };

    QString operatorName;
    // The current waiter's name comes first; the logged-in employee's name is used only when the
    // waiter code gives no row.
    if (const auto own = firstOf(Own))
        operatorName = fromDatabase(own->text(QStringLiteral("nome")));
    else if (const auto user = firstOf(User))
        operatorName = fromDatabase(user->text(QStringLiteral("nome")));
    const Rows& lines = r.rows.at(Lines);
    const auto order = firstOf(Order);
    // Arrival, leaving and stay come from the first detailed line, which carries them through its
    // join with pedido. With no lines they come from the order row, and with neither they print
    // blank.
    const Row times = lines.empty() ? order.value_or(Row()) : lines.front();
    const auto extras = firstOf(Extras);
    const Money complements = extras ? money(*extras, "valor") : Money();
    Money advance;
    if (r.rows.size() > Advance)
        if (const auto a = firstOf(Advance)) advance = money(*a, "valor");
    const auto given = firstOf(Given);
    const Money discount = given ? money(*given, "valor") : Money();
    const Row o = order.value_or(Row());

    // Header.
    const QString title = serviceTitle(in.account.kind);
    // The printer copy opens with "</zera>" and the tagged rule and titles; the plain copy draws
    // the same header as dashes and centred text.
    out.printer << QStringLiteral("</zera>") << kFnCe << kRule << QStringLiteral("<N>COMANDA ELETRONICA</N>")
                << QStringLiteral("<N>") + title + QStringLiteral("</N>") << kRule;
    out.plain << layout::rule(width) << layout::centred(QStringLiteral("COMANDA ELETRONICA"), width)
              << layout::centred(title, width) << layout::rule(width);
    // On a narrow paper a date and time loses its seconds, not a digit of them.
    auto stampLine = [width](const QString& label, const QString& stamp) {
        // With the 14-character label and a 19-character date and time, 33 characters exceed a
        // width of 32. The last three characters, colon and seconds, are dropped, leaving 30. The
        // check for ':' keeps a stamp of another shape from losing digits.
        if (label.size() + stamp.size() > width && stamp.size() > 3 && stamp.at(stamp.size() - 3) == ':')
            return label + stamp.chopped(3);
        return label + stamp;
    };
    const QString printed =
        stampLine(QStringLiteral("EMPRESSO EM.: "), now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    both(kFnAe + printed, printed);
    both(kFnAe + QStringLiteral("IMPRESSO POR: ") + operatorName,
         QStringLiteral("IMPRESSO POR: ") + operatorName);
    both(kRule, layout::rule(width));
    both(kFnAe + QStringLiteral("MESA/COMANDA: ") + in.account.label(),
         QStringLiteral("MESA/COMANDA: ") + in.account.label());
    // Turning the order text into a number and back drops any leading zeros; text that is not a
    // number prints as 0. The result is padded to four.
    const QString orderNumber = text::leftPad(QString::number(p.toLongLong()), 4);
    both(kFnAe + QStringLiteral("PEDIDO......: ") + orderNumber,
         QStringLiteral("PEDIDO......: ") + orderNumber);
    both(kFnAe, QString());
    const QString arrival = stampLine(QStringLiteral("CHEGADA.....: "), times.text(QStringLiteral("HrPed")));
    both(kFnAe + arrival, arrival);
    const QString leaving =
        stampLine(QStringLiteral("SAIDA.......: "), times.text(QStringLiteral("HrSaidaCli")));
    both(kFnAe + leaving, leaving);
    both(kFnAe + QStringLiteral("PERMANENCIA.: ") + times.text(QStringLiteral("HrPermanencia")),
         QStringLiteral("PERMANENCIA.: ") + times.text(QStringLiteral("HrPermanencia")));
    both(kRule, layout::rule(width));
    both(QStringLiteral("<N>DESCRICAO DOS PRODUTOS</N>"),
         layout::centred(QStringLiteral("DESCRICAO DOS PRODUTOS"), width));
    both(kRule, layout::rule(width));

    // Items.
    const auto params = firstOf(Params);
    // Detailed lines are printed only when the parameter row exists and says "N"; a missing
    // parameter row gives the summary.
    const bool detailed = params && params->text(QStringLiteral("impSintetico")) == QLatin1String("N");
    if (detailed) {
        for (const PrintedLine& l :
             orderItemLines(m_db, lines, {in.account.number, type, in.account.order}, width, kFnCe))
            both(l.printer, l.plain);
    } else {
        // One line per product: the quantity, "x ", the name cut to 28, then dots and the total.
        for (const ProductSummary& s : productSummaryFrom(r.rows.at(Summary))) {
            const QString itemLine = layout::valueLine(
                quantityText(s.quantity) + QStringLiteral("x ") + itemName(s.product), s.total, width);
            both(kFnCe + itemLine, itemLine);
        }
    }
    both(kRule, layout::rule(width));

    // Charges.
    const Money toReceive = money(o, "VlLiquido") + money(o, "VlTroco") - advance - discount;
    std::vector<std::pair<QString, Money>> totals = {
        {QStringLiteral("(=)TOTAL DOS PRODUTOS"), money(o, "vltotal")},
        {QStringLiteral("(+)TAXA DE SERVICO"), money(o, "TaxGarcon")},
        {QStringLiteral("(+)TAXA DE COUVERT"), money(o, "TaxCouvert")},
        {QStringLiteral("(+)VALOR COMPLEMENTOS"), complements},
        {QStringLiteral("(-)VALOR ADIANTAMENTO"), advance},
    };
    // Only a bill with a discount carries the line: the others stay as customers know them.
    if (!discount.isZero()) totals.emplace_back(QStringLiteral("(-)VALOR DESCONTO"), discount);
    totals.emplace_back(QStringLiteral("(=)VALOR A RECEBER"), toReceive);
    // The plain copy drops the three-character sign prefix such as "(=)", which leaves the label
    // three more columns before it is cut.
    for (const auto& [label, value] : totals)
        both(kFnCe + QStringLiteral("<N>") + layout::valueLine(label, value, width) + QStringLiteral("</N>"),
             layout::valueLine(label.mid(3), value, width));
    both(kFnCe, QString());

    // Payments already recorded.
    const std::vector<MethodTotal> payments = AccountSettlement::partsPerMethodFrom(r.rows.at(Payments));
    // The heading and its trailing blank line appear only when some payment part is recorded.
    if (!payments.empty()) {
        both(kFnCe + QStringLiteral("<N>FORMA DE PAGAMENTO</N>"),
             layout::centred(QStringLiteral("FORMA DE PAGAMENTO"), width));
        for (const MethodTotal& pay : payments) {
            const QString line = layout::valueLine(fromDatabase(pay.method), pay.value, width);
            both(kFnAe + QStringLiteral("<N>") + line + QStringLiteral("</N>"), line);
        }
        both(kFnCe, QString());
    }
    both(kFnCe, QString());

    // Waiters and the establishment.
    both(kFnAe + QStringLiteral("<N>GARCON: </N>"), QStringLiteral("GARCON: "));
    // Waiter names are indented eight spaces under the heading. The query groups by waiter, so
    // each one appears once, sorted by name.
    for (const Row& w : r.rows.at(WaiterNames))
        both(kFnAe + QStringLiteral("        ") + fromDatabase(w.text(QStringLiteral("nome"))),
             QStringLiteral("        ") + fromDatabase(w.text(QStringLiteral("nome"))));
    both(kFnCe, QString());
    both(kFnCe + QStringLiteral("<N>OBRIGADO PELA PREFERENCIA</N>"),
         layout::centred(QStringLiteral("OBRIGADO PELA PREFERENCIA"), width));
    both(kFnCe, QString());
    // With the establishment's key set, the customer pays what is left by scanning the bill.
    if (const auto pix =
            PixSettings::from(r.rows.at(Pix), r.rows.at(PixCompany)).payload(toReceive, p.toLongLong())) {
        both(kRule, layout::rule(width));
        both(kFnCe + QStringLiteral("<N>PAGUE COM PIX</N>"),
             layout::centred(QStringLiteral("PAGUE COM PIX"), width));
        const QString value = layout::valueLine(QStringLiteral("VALOR"), toReceive, width);
        both(kFnAe + QStringLiteral("<N>") + value + QStringLiteral("</N>"), value);
        out.printer << QStringLiteral("<qrcode>") + *pix + QStringLiteral("</qrcode>");
        out.plain << QStringLiteral("PIX COPIA E COLA:");
        for (qsizetype i = 0; i < pix->size(); i += width)
            out.plain << pix->mid(i, width);
        both(kFnCe, QString());
    }
    both(kRule, layout::rule(width));
    const Row c = firstOf(Company).value_or(Row());
    QString phones;
    // A phone is shown only when its digits form a number above zero, so blank or all-zero fields
    // are skipped. The second phone and the fax are each prefixed with '|'.
    if (text::plainDigits(c.text(QStringLiteral("telefone"))).toLongLong() > 0)
        phones += fromDatabase(c.text(QStringLiteral("telefone")));
    for (const char* other : {"telefone2", "fax"})
        if (text::plainDigits(c.text(QString::fromLatin1(other))).toLongLong() > 0)
            phones += QLatin1Char('|') + fromDatabase(c.text(QString::fromLatin1(other)));
    // The name and the phones are cut to the width, so centred never gets text wider than the
    // paper.
    const QString name = fromDatabase(c.text(QStringLiteral("fantasia"))).left(width);
    phones.truncate(width);
    both(kFnCe + QStringLiteral("<N>") + name + QStringLiteral("</N>"), layout::centred(name, width));
    both(kFnCe + QStringLiteral("<N>") + phones + QStringLiteral("</N>"), layout::centred(phones, width));
    both(kRule, layout::rule(width));
    // Four tagged blank lines feed the paper before the cut command; they go to the printer copy
    // only.
    for (int i = 0; i < 4; ++i)
        out.printer << kFnCe;
    out.printer << QStringLiteral("</corte_total>");
    // The QR code's line is a command, not text to fit on the paper.
    for (QStringList* copy : {&out.printer, &out.plain})
        for (QString& line : *copy)
            if (!line.startsWith(QLatin1String("<qrcode>"))) line = fitted(line, width);
    return out;
}

} // namespace vb
