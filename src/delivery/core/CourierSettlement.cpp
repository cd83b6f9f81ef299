/*
 * Reads a courier run's orders and receipts and closes the run; CourierOrderPayment turns the
 * payment parts typed for one order into that order's receipts. orders() and order() share one
 * query and one row mapper. The run's close compares the summed order totals with the summed
 * receipts before a guarded update. An order's close takes the order lock, re-reads the order,
 * claims it by billing it, then writes the receipts and marks its lines in one exec call. If that
 * call throws, the steps are undone and the error is rethrown.
 */
#include "delivery/core/CourierSettlement.h"

#include "foundation/core/TextRules.h"
#include "service/core/OrderLock.h"

#include <algorithm>

namespace vb {

namespace {
// Every money column goes through this helper, so the comparisons made while closing compare
// values rounded to cents.
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column))).rounded(2);
}

// Only the digits are kept, so "12-3" becomes 123; text with no digits gives 0.
qint64 digits(const QString& s)
{
    return text::digitsOnly(s).toLongLong();
}

// The keys are joined with commas for an in (...) list. Callers skip empty lists.
QString keyList(const Rows& rows, const QString& column)
{
    QStringList keys;
    for (const Row& r : rows)
        keys << QString::number(r.integer(column));
    return keys.join(QLatin1Char(','));
}
} // namespace

QString CourierSettlement::courier()
{
    const auto r =
        m_db.first(QStringLiteral("select cadfunc.nome, cadfunc.Apelido from cadlote join cadfunc "
                                  "on cadfunc.codfunc = cadlote.codmotorista where cadlote.codlote = ?"),
                   {m_batch});
    // A run with no courier row gives "---", as does a courier whose nickname and name are both
    // blank.
    if (!r) return QStringLiteral("---");
    const QString nickname = r->text(QStringLiteral("Apelido")).trimmed();
    const QString name = nickname.isEmpty() ? r->text(QStringLiteral("nome")).trimmed() : nickname;
    return name.isEmpty() ? QStringLiteral("---") : name;
}

QString CourierSettlement::select() const
{
    // App orders carry who and where on the order itself; delivery orders on the customer's record.
    return QStringLiteral(
        "select pedido.IdAPP, pedido.faturado, pedido.codcli, pedido.VlDesconto, pedido.numped, "
        "pedido.mesa, pedido.tipocomanda, pedido.TrocoPara, pedido.VlTroco, pedido.vlliquido, "
        "pedido.status, pedido.TaxEntrega, pedido.vltotal, "
        "if(pedido.tipocomanda = 'A', pedido.xcliente, cadcliente.cliente) cliente, "
        "if(pedido.tipocomanda = 'A', pedido.xendereco, cadcliente.endereco) endereco, "
        "if(pedido.tipocomanda = 'A', pedido.xnumero, cadcliente.numero) numero, "
        "if(pedido.tipocomanda = 'A', pedido.xbairro, cadcliente.bairro) bairro, "
        "if(pedido.tipocomanda = 'A', pedido.xcidade, cadcliente.cidade) cidade, "
        "if(pedido.tipocomanda = 'A', pedido.xuf, cadcliente.uf) uf "
        "from pedido force index (idx_pedido_lote) left join cadcliente on pedido.codcli = cadcliente.codcli "
        "where pedido.estatistica = 'S' and pedido.lote = ? and pedido.mesa > 10000000");
}

// An unrecognised tipocomanda letter falls back to Delivery. An order counts as billed only when
// faturado trims to exactly "S".
RunOrder CourierSettlement::fromRow(const Row& r) const
{
    RunOrder o;
    o.order = r.integer(QStringLiteral("numped"));
    o.account = {
        kindFromLetter(r.text(QStringLiteral("tipocomanda")).trimmed()).value_or(AccountKind::Delivery),
        r.integer(QStringLiteral("mesa")), o.order};
    o.appId = r.integer(QStringLiteral("IdAPP"));
    o.customerCode = r.text(QStringLiteral("codcli"));
    o.customer = r.text(QStringLiteral("cliente"));
    o.address = r.text(QStringLiteral("endereco"));
    o.number = r.text(QStringLiteral("numero"));
    o.district = r.text(QStringLiteral("bairro"));
    o.city = r.text(QStringLiteral("cidade"));
    o.state = r.text(QStringLiteral("uf"));
    o.products = money(r, "vltotal");
    o.fee = money(r, "TaxEntrega");
    o.discount = money(r, "VlDesconto");
    o.total = money(r, "vlliquido");
    o.change = money(r, "VlTroco");
    o.changeFor = money(r, "TrocoPara");
    o.billed = r.text(QStringLiteral("faturado")).trimmed() == QLatin1String("S");
    return o;
}

std::vector<RunOrder> CourierSettlement::orders()
{
    std::vector<RunOrder> out;
    // "bairro" is the computed column from select(), so app orders sort by their own district.
    for (const Row& r : m_db.select(select() + QStringLiteral(" order by bairro, pedido.numped"), {m_batch}))
        out.push_back(fromRow(r));
    return out;
}

std::optional<RunOrder> CourierSettlement::order(qint64 numped)
{
    // This uses the same filters as orders(), so an order that has left this run gives no result.
    const auto r = m_db.first(select() + QStringLiteral(" and pedido.numped = ?"), {m_batch, numped});
    if (!r) return std::nullopt;
    return fromRow(*r);
}

// subtotal adds up each order's total (vlliquido), not its products. This is the sum close
// compares with the receipts.
RunSums CourierSettlement::sums(const std::vector<RunOrder>& orders)
{
    RunSums s;
    for (const RunOrder& o : orders) {
        ++s.orders;
        s.products += o.products;
        s.fees += o.fee;
        s.change += o.change;
        s.subtotal += o.total;
        s.changeFor += o.changeFor;
        s.discount += o.discount;
    }
    return s;
}

std::vector<MethodTotal> CourierSettlement::receiptsPerMethod()
{
    std::vector<MethodTotal> out;
    // Found through the run's orders, so a run's receipts are read without walking every receipt
    // ever taken.
    for (const Row& r : m_db.select(
             QStringLiteral("select cadmoeda.codmoeda, cadmoeda.moeda, sum(contasreceber.vlliq) valor "
                            "from pedido force index (idx_pedido_lote) straight_join contasreceber on "
                            "contasreceber.numped = pedido.numped join cadmoeda on cadmoeda.codmoeda = "
                            "contasreceber.moeda where pedido.lote = ? and contasreceber.lote = ? "
                            "group by cadmoeda.codmoeda order by cadmoeda.tipo desc, cadmoeda.moeda"),
             {m_batch, QString::number(m_batch)}))
        out.push_back({r.text(QStringLiteral("moeda")), money(r, "valor")});
    return out;
}

Money CourierSettlement::receipts()
{
    Money total;
    for (const MethodTotal& m : receiptsPerMethod())
        total += m.value;
    return total;
}

CourierSettlement::Closed CourierSettlement::close(const QString& userCode)
{
    // The orders and receipts are read again here rather than taken from the window.
    const std::vector<RunOrder> list = orders();
    const std::vector<MethodTotal> perMethod = receiptsPerMethod();
    Money received;
    for (const MethodTotal& m : perMethod)
        received += m.value;
    const bool hasReceipts = !perMethod.empty();
    // Unbilled is checked first, even when receipts already exist.
    if (std::any_of(list.begin(), list.end(), [](const RunOrder& o) { return !o.billed; }))
        return {Closing::Unbilled, hasReceipts};
    // For example, orders of 30.00 and 20.00 give 50.00. Receipts of 45.00 and 5.00 let the close
    // go ahead; a total of 49.99 returns NotSettled.
    if (!hasReceipts || sums(list).subtotal != received) return {Closing::NotSettled, hasReceipts};
    // Once, and only while no order of the run is left unpaid.
    const int closed = m_db.execCount(
        QStringLiteral(
            "update cadlote set dtconclusao = current_date, dtchegada = current_date, "
            "dtfechamento = current_date, dtprestacaodecontas = current_date, "
            "hrfechado = current_time, codusurpretacaodecontas = ? where codlote = ? "
            "and dtprestacaodecontas is null and not exists (select 1 from pedido where "
            "pedido.lote = ? and pedido.estatistica = 'S' and ifnull(pedido.faturado, 'N') <> 'S')"),
        {digits(userCode), m_batch, m_batch});
    // Any row count other than one is reported as AlreadyClosed, including when an unbilled order
    // appeared after the checks above.
    return {closed == 1 ? Closing::Closed : Closing::AlreadyClosed, true};
}

CourierOrderPayment::Totals CourierOrderPayment::totals(const std::vector<SettlementPart>& parts) const
{
    Totals t;
    for (const SettlementPart& part : parts)
        t.parts += part.value;
    // For a total of 50.00 and parts of 20.00 and 10.00, the balance is 20.00. Parts above the
    // total give a negative balance.
    t.balance = m_order.total - t.parts;
    return t;
}

CourierOrderPayment::AddResult CourierOrderPayment::add(NewPayment payment)
{
    // The balance comes from the parts the database holds now, because totals() reloads them.
    const Totals t = totals();
    // Zero and negative amounts are refused; an amount equal to the balance is allowed.
    if (payment.amount <= Money()) return AddResult::InvalidAmount;
    if (payment.amount > t.balance) return AddResult::ExceedsBalance;
    // Courier payments never carry a discount, whatever the caller set.
    payment.discount = Money();
    // Discount-related results from the settlement are folded into the two results this class
    // exposes.
    switch (m_settlement.add(payment, t.balance)) {
    case AccountSettlement::AddResult::Added:
        return AddResult::Added;
    case AccountSettlement::AddResult::TooManyInstalments:
        return AddResult::TooManyInstalments;
    case AccountSettlement::AddResult::ExceedsBalance:
    case AccountSettlement::AddResult::DiscountAboveBalance:
        return AddResult::ExceedsBalance;
    case AccountSettlement::AddResult::InvalidAmount:
    case AccountSettlement::AddResult::NegativeDiscount:
        break;
    }
    return AddResult::InvalidAmount;
}

CourierOrderPayment::Outcome CourierOrderPayment::close(const Cashier& by)
{
    const qint64 numped = m_order.order;
    // The lock object stays in scope until the method returns or throws, so the whole close runs
    // under it.
    OrderLock lock(m_db, numped);
    if (!lock.held()) return Outcome::Busy;
    const auto o = m_db.first(QStringLiteral("select faturado, dtfatura, status, vlliquido, codcli, mesa, "
                                             "tipocomanda from pedido where numped = ? and lote = ? and "
                                             "estatistica = 'S'"),
                              {numped, m_batch});
    // The order must still be in this run and still counted; otherwise nothing is written.
    if (!o) return Outcome::Gone;
    if (o->text(QStringLiteral("faturado")).trimmed() == QLatin1String("S")) return Outcome::AlreadyBilled;
    const Rows parts =
        m_db.select(QStringLiteral("select * from cadformapag where numped = ? order by codforma"), {numped});
    Money entered;
    for (const Row& part : parts)
        entered += money(part, "valor");
    // The order as it stands now, not as the window read it.
    if (money(*o, "vlliquido") != entered) return Outcome::Balance;

    // The account number and kind are read once, so the line update and its undo target the same
    // account.
    const QString mesa = QString::number(o->integer(QStringLiteral("mesa")));
    const QString letter = o->text(QStringLiteral("tipocomanda")).trimmed();
    // What this attempt will bill, so a failure gives back exactly that.
    const Rows lines = m_db.select(QStringLiteral("select codigo from r000002 where controle = ? and "
                                                  "cod_mesa = ? and tipo = ? and faturado < 1"),
                                   {numped, mesa, letter});
    // Only rows not yet billed are captured, before any write, so an undo resets just the rows
    // this attempt billed.
    const Rows headers = m_db.select(
        QStringLiteral("select controle from r000001 where numped = ? and faturado < 1"), {numped});

    // The conditional update claims the order: it changes one row only if no other cashier billed
    // it first. On any other count, nothing further is written.
    if (m_db.execCount(QStringLiteral("update pedido set faturado = 'S', dtfatura = current_date where "
                                      "numped = ? and ifnull(faturado, 'N') <> 'S'"),
                       {numped}) != 1)
        return Outcome::AlreadyBilled;

    // The commission percent is read once and used for every part.
    const double percent = AccountSettlement::commissionPercent(m_db);
    QString sql;
    QVariantList binds;
    // With no parts, only the three updates below run.
    if (!parts.empty()) {
        sql = QStringLiteral(
            "insert into contasreceber (numped, codcli, parcela, vlliq, dtfaturamento, acertado, "
            "dtvencimento, txadministrativa, moeda, lote, codusur, nomeusur, moedaorig, numerodocumento, "
            "autorizacao, NumCheque, NumBanco, VLCOMISSAO, PERCCOMISS, CodVendedor, codbanco, codcaixa, "
            "NumPedOrig, NossoNumero, tipo, codfilial) values ");
        // The instalment counter also places the commas: the first tuple gets none.
        int instalment = 0;
        for (const Row& part : parts) {
            const Money value = money(part, "valor");
            if (instalment > 0) sql += QLatin1Char(',');
            sql +=
                QStringLiteral("(?, ?, ?, ?, current_date, 'S', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, "
                               "?, ?, ?, 'F', 1)");
            // The bound values follow the column list. codbanco and codcaixa both get the cash
            // register's digits, moeda is bound as a number while moedaorig is bound as text, and
            // NumPedOrig gets the order number.
            binds << numped << digits(o->text(QStringLiteral("codcli"))) << ++instalment << value.toSql()
                  << part.date(QStringLiteral("dtvencimento")) << money(part, "txadministrativa").toSql()
                  << part.integer(QStringLiteral("codmoeda")) << QString::number(m_batch)
                  << digits(by.userCode) << by.loginName
                  << QString::number(part.integer(QStringLiteral("codmoeda")))
                  << part.text(QStringLiteral("documento")) << part.text(QStringLiteral("autorizacao"))
                  << part.text(QStringLiteral("numcheque")) << part.text(QStringLiteral("numbanco"))
                  << AccountSettlement::commission(value, percent).toSql() << percent
                  << digits(by.cashRegister) << digits(by.cashRegister) << numped
                  << part.text(QStringLiteral("NossoNumero"));
        }
        // The receipt insert and the three updates are sent as one text to a single exec call.
        sql += QStringLiteral("; ");
    }
    // Every line of the order, pizzas included: they all carry the order number, and the account's
    // number and kind keep another account's lines out.
    sql += QStringLiteral("update r000002 set faturado = 1 where controle = ? and cod_mesa = ? and tipo = ? "
                          "and faturado < 1; update r000001 set faturado = 1 where numped = ? and "
                          "faturado < 1; update pedido set status = 'F' where numped = ?");
    // These binds come after the receipt binds, in the same order as their placeholders.
    binds << numped << mesa << letter << numped << numped;
    try {
        m_db.exec(sql, binds);
    } catch (...) {
        const QString p = QString::number(numped);
        // The undo deletes this order's receipts for this run.
        m_db.execIgnoringError(QStringLiteral("delete from contasreceber where numped = ? and lote = ?"),
                               {numped, QString::number(m_batch)});
        if (!lines.empty())
            m_db.execIgnoringError(QStringLiteral("update r000002 set faturado = 0 where faturado = 1 and "
                                                  "codigo in (") +
                                   keyList(lines, QStringLiteral("codigo")) + QLatin1Char(')'));
        if (!headers.empty())
            m_db.execIgnoringError(QStringLiteral("update r000001 set faturado = 0 where faturado = 1 and "
                                                  "controle in (") +
                                   keyList(headers, QStringLiteral("controle")) + QLatin1Char(')'));
        // The order's billed flag, date and status go back to the values read at the start. Each
        // undo step ignores its own error, so one failure does not stop the rest, and the original
        // error is rethrown afterwards.
        m_db.execIgnoringError(
            QStringLiteral("update pedido set faturado = ?, dtfatura = ?, status = ? where numped = ") + p,
            {o->value(QStringLiteral("faturado")), o->value(QStringLiteral("dtfatura")),
             o->value(QStringLiteral("status"))});
        throw;
    }
    return Outcome::Closed;
}

} // namespace vb
