/*
 * Composes the ticket that goes out with a delivery or app order, in the same two copies as the
 * bill: tagged printer lines and plain text at the paper width. inputFor gathers the payment
 * method, the courier and the customer's phones in one query. compose then reads the order,
 * customer, items, complements and establishment in separate queries as it lays out each part. App
 * orders take the address from the order's own columns and delivery orders from the customer
 * record; only delivery orders list telephones.
 */
#include "printing/core/DeliveryTicket.h"

#include "foundation/core/TextRules.h"
#include "printing/core/ItemLines.h"
#include "printing/core/PrintoutText.h"

namespace vb {

namespace {
using printout::fromDatabase;

Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}
} // namespace

// The three fields left empty are filled only when the order row is found. The left joins keep
// that row even when the order has no currency, courier or customer; those columns then come back
// null.
DeliveryTicket::Input DeliveryTicket::inputFor(qint64 order, qint64 account, bool app, const QString& user)
{
    Input in{order, account, app, {}, {}, {}, user};
    if (const auto r = m_db.first(
            QStringLiteral(
                "select cadmoeda.moeda, cadfunc.Apelido, cadcliente.tel1, cadcliente.tel2, "
                "cadcliente.tel3 from pedido left join cadmoeda on cadmoeda.codmoeda = pedido.codmoeda "
                "left join cadfunc on cadfunc.codfunc = pedido.codmotorista left join cadcliente on "
                "cadcliente.codcli = pedido.codcli where pedido.numped = ?"),
            {order})) {
        in.paymentMethod = r->text(QStringLiteral("moeda"));
        in.courier = r->text(QStringLiteral("Apelido"));
        in.telephones = {r->text(QStringLiteral("tel1")), r->text(QStringLiteral("tel2")),
                         r->text(QStringLiteral("tel3"))};
    }
    return in;
}

Printout DeliveryTicket::compose(const Input& in, int width, const QDateTime& now)
{
    const QString& ae = printout::FnAe;
    const QString& ce = printout::FnCe;
    // The type letter selects the account's items: "A" for app orders, "D" for delivery.
    const QString type = in.app ? QStringLiteral("A") : QStringLiteral("D");
    // A missing order leaves an empty Row, so the ticket still prints, with blank fields.
    const Row o =
        m_db.first(QStringLiteral("select * from pedido where numped=?"), {in.order}).value_or(Row());
    Printout out;
    auto both = [&out](const QString& printer, const QString& plain) {
        out.printer << printer;
        out.plain << plain;
    };
    // text adds a line with the given tag to the printer copy and without it to the plain one;
    // bold always uses the AE tag.
    auto text = [&](const QString& tag, const QString& line) { both(tag + line, line); };
    auto bold = [&](const QString& line) {
        both(ae + QStringLiteral("<N>") + line + QStringLiteral("</N>"), line);
    };
    auto rule = [&] { both(printout::Rule, layout::rule(width)); };
    // A long remark or landmark goes on as many lines as it takes, at the paper's width: a fixed
    // cut at 48 lost text on narrow paper and printed it twice on wide paper.
    auto long_ = [&](const QString& value) {
        for (const QString& line : printout::wrapped(fromDatabase(value), width))
            text(ae, line);
    };

    // The reset and the first CE tag go to the printer copy only.
    out.printer << QStringLiteral("</zera>");
    out.printer << ce;
    const QString title = in.app ? QStringLiteral("PEDIDO APLICATIVO") : QStringLiteral("PEDIDO DELIVERY");
    both(QStringLiteral("<N>") + title + QStringLiteral("</N>"), layout::centred(title, width));
    text(ce, QStringLiteral("DATA: ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    text(ce, QStringLiteral("IMPRESSO POR: ") + fromDatabase(in.user));
    rule();
    // Only app orders carry the app's id, padded to four like the order number.
    if (in.app) text(ae, QStringLiteral("ID....: ") + text::leftPad(o.text(QStringLiteral("IdAPP")), 4));
    text(ae, QStringLiteral("PEDIDO: ") + text::leftPad(QString::number(in.order), 4));
    text(ae, QStringLiteral("DATA..: ") +
                 o.date(QStringLiteral("dtpedido")).toString(QStringLiteral("dd/MM/yyyy")));
    text(ae, QStringLiteral("HORA..: ") + o.text(QStringLiteral("hrpedido")));
    rule();

    if (in.app) {
        auto f = [&o](const char* column) {
            return fromDatabase(o.text(QString::fromLatin1(column))).trimmed();
        };
        // The customer's name is cut to the width; the other address lines are left to the final
        // fitting pass.
        bold(f("xcliente").left(width));
        bold(f("xendereco") + QStringLiteral(", ") + f("xnumero"));
        bold(f("xbairro"));
        bold(f("xcidade") + QStringLiteral(" - ") + f("xuf"));
        if (!f("xcomplemento").isEmpty()) text(ae, f("xcomplemento"));
        if (!f("xreferencia").isEmpty()) {
            text(ae, QStringLiteral("PONTO DE REFERENCIA:"));
            long_(f("xreferencia"));
        }
    } else {
        const Row c = m_db.first(QStringLiteral("select * from cadcliente where codcli=?"),
                                 {o.integer(QStringLiteral("codcli"))})
                          .value_or(Row());
        auto f = [&c](const char* column) {
            return fromDatabase(c.text(QString::fromLatin1(column))).trimmed();
        };
        bold(f("cliente").left(width));
        bold(f("endereco") + QStringLiteral(", ") + f("numero"));
        bold(f("bairro"));
        bold(f("cidade") + QStringLiteral(" - ") + f("uf"));
        if (!f("complemento").isEmpty()) text(ae, f("complemento"));
        if (!f("pontoreferencia").isEmpty()) {
            bold(QStringLiteral("PONTO DE REFERENCIA:"));
            long_(f("pontoreferencia"));
        }
        text(ae, QStringLiteral("TELEFONES:"));
        // Phones whose digits form no number above zero are left out, while the heading prints
        // even when none remain.
        for (const QString& phone : in.telephones)
            if (text::plainDigits(phone).toLongLong() > 0)
                text(ae, QStringLiteral(" * ") + fromDatabase(phone));
        rule();
    }
    // The remark is tested after trimming, so a remark made only of blanks prints nothing; long_
    // then decodes and wraps it.
    const QString remark = o.text(QStringLiteral("obs1")).trimmed();
    if (!remark.isEmpty()) {
        text(ae, QStringLiteral("OBSERVAÇÃO ENTREGA:"));
        long_(remark);
        out.printer << ce;
    }
    rule();
    both(QStringLiteral("<N>DESCRICAO DOS PRODUTOS</N>"),
         layout::centred(QStringLiteral("DESCRICAO DOS PRODUTOS"), width));

    // Only this account's and order's live items are read, those not cancelled and not yet
    // invoiced, ordered by their code.
    const std::vector<Row> lines = m_db.select(
        QStringLiteral(
            "select r000002.*, cadprod.pizza, concat(cadprod.descricao,' ',ifnull(r000002.tamanho,' ')) "
            "produto from r000002 join cadprod on cadprod.codprod = r000002.cod_produto "
            "where r000002.cod_mesa=? and r000002.tipo=? and r000002.controle=? "
            "and r000002.cancelado = 0 and r000002.faturado<1 order by r000002.codigo"),
        {in.account, type, in.order});
    for (const PrintedLine& l : orderItemLines(m_db, lines, {in.account, type, in.order}, width, ae))
        both(l.printer, l.plain);
    // Complements are summed under the same filters as the items, so their total matches the lines
    // printed above.
    const auto extras =
        m_db.first(QStringLiteral("select ifnull(sum(cadcomplementoitens.valor),0) valor from r000002 join "
                                  "cadcomplementoitens on cadcomplementoitens.PkR000002 = r000002.codigo "
                                  "where r000002.cod_mesa=? and r000002.tipo=? and r000002.controle=? "
                                  "and r000002.cancelado = 0 and r000002.faturado<1"),
                   {in.account, type, in.order});
    const Money complements = extras ? money(*extras, "valor") : Money();

    out.printer << ce;
    bold(QStringLiteral("PAGAMENTO: ") + fromDatabase(in.paymentMethod));
    // Each value is printed as it is stored in the order; the total here is the stored net value,
    // not a sum worked out from the lines above it.
    const std::pair<QString, Money> values[] = {
        {QStringLiteral("(+) VALOR DOS PRODUTOS"), money(o, "vltotal")},
        {QStringLiteral("(+) TAXA ENTREGA"), money(o, "TaxEntrega")},
        {QStringLiteral("(+) VALOR COMPLEMENTOS"), complements},
        {QStringLiteral("(-) VALOR DESCONTO"), money(o, "VlDesconto")},
        {QStringLiteral("(+) TOTAL DA COMPRA"), money(o, "vlliquido")},
    };
    for (const auto& [label, value] : values)
        text(ae, layout::valueLine(label, value, width));
    out.printer << ce;
    // The courier carries the change and collects the note the customer pays with.
    bold(layout::valueLine(QStringLiteral("( ) VALOR DO TROCO"), money(o, "VlTroco"), width));
    // The courier leaves with the change and collects the total plus the change: a net value of
    // 42.00 with 8.00 of change means collecting a note of 50.00.
    bold(layout::valueLine(QStringLiteral("(=) VALOR A RECEBER"), money(o, "vlliquido") + money(o, "VlTroco"),
                           width));
    out.printer << ce;
    text(ae, QStringLiteral("ENTREGADOR: ") + fromDatabase(in.courier));
    out.printer << ce;
    text(ce, QStringLiteral("OBRIGADO PELA PREFERENCIA"));
    out.printer << ce;
    rule();
    const Row company =
        m_db.first(QStringLiteral("select fantasia, telefone, telefone2, fax from cadempresa"))
            .value_or(Row());
    const QString name = fromDatabase(company.text(QStringLiteral("fantasia")));
    both(ce + QStringLiteral("<N>") + name + QStringLiteral("</N>"), layout::centred(name, width));
    QStringList phones;
    // Phones are joined with '|' only between the numbers kept, so a blank first phone leaves no
    // leading separator.
    for (const char* column : {"telefone", "telefone2", "fax"})
        if (text::plainDigits(company.text(QString::fromLatin1(column))).toLongLong() > 0)
            phones << fromDatabase(company.text(QString::fromLatin1(column)));
    const QString phoneLine = phones.join(QLatin1Char('|'));
    both(ce + QStringLiteral("<N>") + phoneLine + QStringLiteral("</N>"), layout::centred(phoneLine, width));
    rule();
    out.printer << ce << ce << QStringLiteral("</corte_total>");
    // There is no QR line on this ticket, so every line of both copies is fitted to the width.
    for (QStringList* copy : {&out.printer, &out.plain})
        for (QString& line : *copy)
            line = printout::fitted(line, width);
    return out;
}

} // namespace vb
