/*
 * Carries a delivery or app order through its life: finding or registering the customer by phone,
 * starting the order with its account, recomputing and writing its totals, closing it and
 * cancelling it while still unsent. Reads map rows into the header's structs through small
 * helpers, and writes bind the typed values. Totals always pass through compute, which checks the
 * discount and the change, and then apply, which writes the header and the charges in one batch.
 * When discount or change no longer fit, totals retries without them. DeliveryRefused carries the
 * messages this file raises for the screen.
 */
#include "delivery/core/DeliveryOrder.h"

#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "service/core/AccountLock.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/OrderCharges.h"

namespace vb {

namespace {
// Unlike the board's helper this one does not round; callers round where a stored value must
// match.
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}

// What the person typed is kept as typed, quotes and accents included: the values are bound.
QString clean(const QString& s)
{
    return s.trimmed();
}

// An empty text is stored as SQL NULL, a filled one as given.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant(QVariant::fromValue(nullptr)) : QVariant(s);
}

DeliveryCustomer customerFrom(const Row& r)
{
    DeliveryCustomer c;
    c.code = r.integer(QStringLiteral("codcli"));
    c.name = r.text(QStringLiteral("cliente"));
    c.tel1 = r.text(QStringLiteral("tel1"));
    c.tel2 = r.text(QStringLiteral("tel2"));
    c.tel3 = r.text(QStringLiteral("tel3"));
    c.address = r.text(QStringLiteral("endereco"));
    c.number = r.text(QStringLiteral("numero"));
    c.complement = r.text(QStringLiteral("complemento"));
    c.district = r.text(QStringLiteral("bairro"));
    c.city = r.text(QStringLiteral("cidade"));
    c.state = r.text(QStringLiteral("uf"));
    c.postalCode = r.text(QStringLiteral("cep"));
    // Checked for null so an absent code becomes an empty string, whatever text a null would read
    // as.
    c.cityCode =
        r.isNull(QStringLiteral("codmunicipio")) ? QString() : r.text(QStringLiteral("codmunicipio"));
    c.landmark = r.text(QStringLiteral("pontoreferencia"));
    return c;
}

// Describes a delivery account to the consumption code: waiter label DELIVERY, with service and
// shown both off.
EntryAccount entryAccount(const AccountRef& account)
{
    EntryAccount a;
    a.ref = account;
    a.waiterLabel = QStringLiteral("DELIVERY");
    a.service = false;
    a.shown = false;
    return a;
}

// Changing a line waits this long for another writer of the same account.
constexpr int LockWaitSeconds = 5;
} // namespace

// Takes a server lock named after the order number, waiting up to waitSeconds. When another
// station holds it the constructor throws, so an existing object always holds the lock.
DeliveryOrderLock::DeliveryOrderLock(Database& db, qint64 order, int waitSeconds)
    : ServerLock(db, QStringLiteral("/delivery/") + QString::number(order), waitSeconds)
{
    if (!held()) throw DeliveryRefused(QStringLiteral("Este pedido está aberto em outra estação."));
}

std::optional<DeliveryCustomer> DeliveryOrder::customerByPhone(const QString& phone)
{
    // Only tel1 and tel2 are searched, and of several matches the lowest customer code wins.
    const auto row =
        m_db.first(QStringLiteral("select * from cadcliente where tel1=? or tel2=? order by codcli limit 1"),
                   {phone, phone});
    if (!row) return std::nullopt;
    return customerFrom(*row);
}

Place DeliveryOrder::companyPlace()
{
    // With no company code in the session, the first company by code is used; otherwise the digits
    // of the code select it. No company row gives an empty Place.
    const QString company = Session::current().companyCode;
    const auto place =
        company.isEmpty()
            ? m_db.first(QStringLiteral("select cidade, uf from cadempresa order by codempresa limit 1"))
            : m_db.first(QStringLiteral("select cidade, uf from cadempresa where codempresa=?"),
                         {text::digitsOnly(company).toLongLong()});
    if (!place) return {};
    return {place->text(QStringLiteral("cidade")).trimmed().toUpper(),
            place->text(QStringLiteral("uf")).trimmed().toUpper()};
}

DeliveryCustomer DeliveryOrder::registerPhone(const QString& phone)
{
    // The restaurant delivers around itself: a new customer lives in the company's city.
    const Place place = companyPlace();
    DeliveryCustomer c;
    c.tel1 = phone;
    c.city = place.city;
    c.state = place.state;
    // Only phone, dates, city and state are stored, and an empty city or state goes in as NULL.
    // The returned customer carries the code the insert produced.
    c.code = m_db.insert(QStringLiteral("insert into cadcliente set tel1=?, dtcadastro=current_date,"
                                        " dtultalteracao=current_date, cidade=?, uf=?"),
                         {phone, textOrNull(c.city), textOrNull(c.state)});
    return c;
}

std::optional<DeliveryCustomer> DeliveryOrder::customer(qint64 code)
{
    const auto row = m_db.first(QStringLiteral("select * from cadcliente where codcli=?"), {code});
    if (!row) return std::nullopt;
    return customerFrom(*row);
}

void DeliveryOrder::saveCustomer(const DeliveryCustomer& c)
{
    // The municipality code is reduced by plainDigits and stored as a number, or as NULL when
    // nothing remains. Phones and postal code are stored as given; the other texts are trimmed.
    const QString cityCode = text::plainDigits(c.cityCode);
    m_db.exec(QStringLiteral("update cadcliente set cliente=?, tel1=?, tel2=?, tel3=?, endereco=?, numero=?,"
                             " complemento=?, bairro=?, cidade=?, uf=?, cep=?, codmunicipio=?,"
                             " pontoreferencia=?, dtultalteracao=current_date where codcli=?"),
              {clean(c.name), c.tel1, c.tel2, c.tel3, clean(c.address), clean(c.number), clean(c.complement),
               clean(c.district), clean(c.city), clean(c.state), c.postalCode,
               cityCode.isEmpty() ? QVariant(QVariant::fromValue(nullptr)) : QVariant(cityCode.toLongLong()),
               clean(c.landmark), c.code});
}

CustomerHistory DeliveryOrder::history(qint64 customer)
{
    CustomerHistory h;
    // Only orders flagged for statistics count. A customer with none gets 0 orders and, through
    // the ifnull, a total of 0.
    const auto stats =
        m_db.first(QStringLiteral("select COUNT(*) qtde, MIN(dtpedido) PRIMEIRO, MAX(dtpedido) ULTIMO,"
                                  " ifnull(SUM(vlliquido),0) TOTAL from pedido"
                                  " where codcli=? and Estatistica='S'"),
                   {customer});
    if (stats) {
        h.orders = int(stats->integer(QStringLiteral("qtde")));
        h.first = stats->date(QStringLiteral("PRIMEIRO"));
        h.last = stats->date(QStringLiteral("ULTIMO"));
        h.total = money(*stats, "TOTAL");
    }
    // Products the customer bought, summed over all counted orders and listed from the largest
    // quantity down.
    for (const Row& r : m_db.select(QStringLiteral("select cadprod.descricao, sum(pedidoitens.qt) Quantidade"
                                                   " from pedido, pedidoitens, cadprod"
                                                   " where pedido.numped = pedidoitens.numped"
                                                   " and pedidoitens.codprod = cadprod.codprod"
                                                   " and pedido.codcli=? and pedido.Estatistica='S'"
                                                   " group by cadprod.codprod order by Quantidade desc"),
                                    {customer}))
        h.mostBought.emplace_back(r.text(QStringLiteral("descricao")),
                                  r.number(QStringLiteral("Quantidade")));
    return h;
}

qint64 DeliveryOrder::consumerCustomer()
{
    const auto row = m_db.first(QStringLiteral("select CodCliConsumidor from cadparametos limit 1"));
    // 0 when the parameters table has no row.
    return row ? row->integer(QStringLiteral("CodCliConsumidor")) : 0;
}

AccountRef DeliveryOrder::start(AccountKind kind, qint64 customer, const QString& waiterCode,
                                const QString& userCode, const QString& login)
{
    const QString type = kindLetter(kind);
    // The default fee is the one the parameters row points to. Without it the order starts with
    // fee code 0 and a fee of "0".
    const auto fee =
        m_db.first(QStringLiteral("select cadtaxaentrega.codtaxa, cadtaxaentrega.valor"
                                  " from cadparametros, cadtaxaentrega"
                                  " where cadtaxaentrega.codtaxa = cadparametros.codtaxa limit 1"));
    // The order is inserted with status 'I', batch 0, no courier and no discount, and its
    // generated number becomes the order key.
    const qint64 order = m_db.insert(
        QStringLiteral("insert into pedido set dtpedido=current_date, hrpedido=current_time,"
                       " HrChegada=CURRENT_TIMESTAMP, HrPed=CURRENT_TIMESTAMP, tipopedido='E', tipocomanda=?,"
                       " Estatistica='S', STATUS='I', lote=0, codfunc=0, codcli=?, codmoeda=1, codusur=?,"
                       " usuariodig=?, vldesconto=0, codtaxa=?, TaxEntrega=?"),
        {type, customer, text::digitsOnly(userCode).toLongLong(), login,
         fee ? fee->integer(QStringLiteral("codtaxa")) : 0,
         fee ? money(*fee, "valor").toSql() : QStringLiteral("0")});
    // The account number is the order number plus FirstAccount, so each order gets its own
    // account.
    const AccountRef ref{kind, FirstAccount + order, order};
    try {
        // Both statements run in one call: the account number is written to the order and the
        // account row is created. Then totals writes the initial sums.
        m_db.exec(QStringLiteral("update pedido set mesa=? where numped=?;"
                                 " INSERT INTO R000001 (codigo, data, hora, cod_funcionario, tipo, numped)"
                                 " values (?, current_date, current_time, ?, ?, ?)"),
                  {ref.number, order, ref.number, text::digitsOnly(waiterCode).toLongLong(), type, order});
        totals(ref);
    } catch (...) {
        // An order without its account would sit on the board with nothing to open.
        m_db.execIgnoringError(QStringLiteral("delete from r000001 where codigo=? and tipo=?;"
                                              " delete from pedido where numped=?"),
                               {ref.number, type, order});
        // The cleanup ignores its own errors, so the original exception is the one rethrown.
        throw;
    }
    return ref;
}

std::optional<DeliveryHeader> DeliveryOrder::read(qint64 order)
{
    const auto r = m_db.first(
        QStringLiteral(
            "select mesa, tipocomanda, codcli, ifnull(codtaxa,0) codtaxa, ifnull(codmoeda,1) codmoeda,"
            " ifnull(codmotorista,0) codmotorista, ifnull(vldesconto,0) vldesconto,"
            " ifnull(TrocoPara,0) TrocoPara, obs1, STATUS, ifnull(lote,0) lote, usuariodig, HrPed"
            " from pedido where numped=?"),
        {order});
    if (!r) return std::nullopt;
    DeliveryHeader h;
    // An unknown kind letter falls back to Delivery. The query's ifnull defaults give 0 for fee,
    // courier, discount, change and batch, and 1 for payment.
    h.ref = {kindFromLetter(r->text(QStringLiteral("tipocomanda"))).value_or(AccountKind::Delivery),
             r->integer(QStringLiteral("mesa")), order};
    h.terms.customer = r->integer(QStringLiteral("codcli"));
    h.terms.fee = r->integer(QStringLiteral("codtaxa"));
    h.terms.payment = r->integer(QStringLiteral("codmoeda"));
    h.terms.courier = r->integer(QStringLiteral("codmotorista"));
    h.terms.discount = money(*r, "vldesconto");
    h.terms.changeFor = money(*r, "TrocoPara");
    h.terms.remark = r->text(QStringLiteral("obs1"));
    h.status = r->text(QStringLiteral("STATUS"));
    h.batch = r->integer(QStringLiteral("lote"));
    h.user = r->text(QStringLiteral("usuariodig"));
    h.started = r->value(QStringLiteral("HrPed")).toDateTime();
    return h;
}

std::optional<AppDelivery> DeliveryOrder::appDelivery(qint64 order)
{
    const auto r =
        m_db.first(QStringLiteral("select ifnull(IdAPP,0) IdAPP, xcliente, xcep, xendereco, xnumero,"
                                  " xcomplemento, xbairro, xcidade, xuf, xreferencia"
                                  " from pedido where numped=?"),
                   {order});
    if (!r) return std::nullopt;
    AppDelivery a;
    a.appId = r->integer(QStringLiteral("IdAPP"));
    a.customer = r->text(QStringLiteral("xcliente"));
    a.postalCode = r->text(QStringLiteral("xcep"));
    a.address = r->text(QStringLiteral("xendereco"));
    a.number = r->text(QStringLiteral("xnumero"));
    a.complement = r->text(QStringLiteral("xcomplemento"));
    a.district = r->text(QStringLiteral("xbairro"));
    a.city = r->text(QStringLiteral("xcidade"));
    a.state = r->text(QStringLiteral("xuf"));
    a.landmark = r->text(QStringLiteral("xreferencia"));
    return a;
}

void DeliveryOrder::saveAppDelivery(const AccountRef& account, const AppDelivery& a)
{
    // Checked first because an update of a missing order would match no row and raise no error.
    if (!m_db.first(QStringLiteral("select numped from pedido where numped=?"), {account.order}))
        throw DeliveryRefused(QStringLiteral("Este pedido foi excluído em outra estação."));
    m_db.exec(QStringLiteral("update pedido set IdAPP=?, xcliente=?, xcep=?, xendereco=?, xnumero=?,"
                             " xcomplemento=?, xbairro=?, xcidade=?, xuf=?, xreferencia=? where numped=?"),
              {a.appId, clean(a.customer), textOrNull(a.postalCode), clean(a.address), clean(a.number),
               clean(a.complement), clean(a.district), clean(a.city), clean(a.state), clean(a.landmark),
               account.order});
}

Money DeliveryOrder::priceFor(AccountKind kind, qint64 codprod, const Money& price)
{
    // Only app orders use the app price, and only when it is above zero; a punitAPP of 0 or a
    // missing product keeps the given price.
    if (kind != AccountKind::App) return price;
    const auto r = m_db.first(
        QStringLiteral("select ifnull(punitAPP,0) punitAPP from cadprod where codprod=?"), {codprod});
    const Money app = r ? money(*r, "punitAPP") : Money();
    return app > Money() ? app : price;
}

DeliveryTotals DeliveryOrder::compute(const AccountRef& account, const DeliveryTerms& terms)
{
    // The order's sums, and the fee and whether the method is cash as the registers hold them now,
    // in one trip.
    SqlText read = OrderCharges(m_db, account.order).dueText(account);
    // The second query's single row holds the fee's value and the payment method's type.
    read.then({QStringLiteral("select (select ifnull(valor,0) from cadtaxaentrega where codtaxa=?) fee,"
                              " (select tipo from cadmoeda where codmoeda=?) tipo"),
               {terms.fee, terms.payment}});
    // Results come back in the order queued: the due sums first, the fee-and-type row second.
    const Database::Results answers = m_db.execAll(read);
    const AccountDue due = OrderCharges::dueFrom(answers.rows.at(0));
    const Row& r = answers.rows.at(1).front();
    DeliveryTotals t;
    t.products = due.products;
    t.complements = due.complements;
    // No fee code means no fee, whatever the fee table holds.
    t.fee = terms.fee > 0 ? money(r, "fee").rounded(2) : Money();
    t.discount = terms.discount.rounded(2);
    const Money gross = t.products + t.complements + t.fee;
    // A negative discount or one above gross is refused. With products 50, complements 5 and fee
    // 8, gross is 63, and a discount of 3 leaves a total of 60.
    if (t.discount < Money() || t.discount > gross)
        throw DeliveryRefused(QStringLiteral("O desconto não pode ser maior que o total do pedido."));
    t.total = gross - t.discount;
    // Change is only carried for cash.
    t.changeFor =
        r.text(QStringLiteral("tipo")).trimmed() == QLatin1String("D") ? terms.changeFor.rounded(2) : Money();
    // With that total of 60 and a cash method, change for 100 gives change 40, change for 50 is
    // refused, and change for 0 means no change. Other methods always get 0.
    if (t.changeFor < Money() || (t.changeFor > Money() && t.changeFor < t.total))
        throw DeliveryRefused(QStringLiteral("O valor de \"Troco para\" é menor que o total do pedido."));
    t.change = t.changeFor > Money() ? t.changeFor - t.total : Money();
    return t;
}

DeliveryTotals DeliveryOrder::apply(const AccountRef& account, const DeliveryTerms& terms)
{
    const DeliveryTotals t = compute(account, terms);
    // The order number is written into the text and the five terms are bound. The charge
    // statements are chained on so everything runs in one execAll.
    const QString order = account.orderText();
    SqlText write{
        QStringLiteral(
            "update pedido set codcli=?, codtaxa=?, codmoeda=?, codmotorista=?, obs1=? where numped=") +
            order +
            QStringLiteral("; update pedido, pedidoitens set pedidoitens.codcli=pedido.codcli, "
                           "pedidoitens.mesa=pedido.mesa where pedido.numped=") +
            order + QStringLiteral(" and pedidoitens.numped=pedido.numped"),
        {terms.customer, terms.fee, terms.payment, terms.courier, terms.remark}};
    m_db.execAll(write.then(
        OrderCharges(m_db, account.order)
            .deliveryText(t.products, t.complements, t.fee, t.discount, t.total, t.changeFor, t.change)));
    return t;
}

DeliveryTotals DeliveryOrder::totals(const AccountRef& account)
{
    const auto header = read(account.order);
    if (!header) throw DeliveryRefused(QStringLiteral("Este pedido foi excluído em outra estação."));
    DeliveryTerms terms = header->terms;
    // A discount or change the lines taken away since made too large is dropped, not kept wrong.
    try {
        return apply(account, terms);
    } catch (const DeliveryRefused&) {
        terms.discount = Money();
        terms.changeFor = Money();
        // Any failure of this second attempt goes to the caller.
        return apply(account, terms);
    }
}

void DeliveryOrder::close(const AccountRef& account, const std::vector<qint64>& written)
{
    // Only an order still being typed moves to 'A', so closing again or after dispatch leaves the
    // status as it is. The consumption entry is closed either way.
    m_db.exec(QStringLiteral("update pedido set STATUS='A' where numped=? and STATUS='I'"), {account.order});
    ConsumptionEntry(m_db).close(entryAccount(account), written);
}

void DeliveryOrder::cancel(const AccountRef& account)
{
    // The lock waits up to five seconds and the object lives until the method returns; the message
    // is the one shown when another station has the account.
    AccountLock lock(m_db, account, LockWaitSeconds,
                     QStringLiteral("A conta está em uso em outra estação. Tente novamente."));
    const auto state =
        m_db.first(QStringLiteral("select STATUS, ifnull(lote,0) lote,"
                                  " (select count(*) from contasreceber where numped=pedido.numped) pagos"
                                  " from pedido where numped=?"),
                   {account.order});
    if (!state) throw DeliveryRefused(QStringLiteral("Este pedido foi excluído em outra estação."));
    const QString status = state->text(QStringLiteral("STATUS"));
    // Cancelling is refused once the order is in a batch, has any receivable, or has a status
    // other than 'I' or 'A'.
    if (state->integer(QStringLiteral("lote")) > 0 || state->integer(QStringLiteral("pagos")) > 0 ||
        (status != QLatin1String("I") && status != QLatin1String("A")))
        throw DeliveryRefused(
            QStringLiteral("Este pedido já saiu para entrega ou foi pago: não pode ser cancelado."));

    ConsumptionEntry entry(m_db);
    const EntryAccount a = entryAccount(account);
    // Lines the kitchen was sent become cancellations for it; held ones simply go.
    const EntryValues values = entry.readAndRecompute(a);
    if (!values.lines.empty()) entry.cancelLines(a, values.lines, false);

    // The six binds serve the three deletes in order: the order for the items; number, letter and
    // order for r000002; then number and letter for r000001. Rows already invoiced stay.
    const QVariantList keys{account.order, account.number, account.letter(),
                            account.order, account.number, account.letter()};
    // The order goes last: a cancellation cut short leaves it on the board to be cancelled again.
    m_db.exec(QStringLiteral("delete from pedidoitens where numped=?;"
                             " delete from r000002 where cod_mesa=? and tipo=? and controle=? and faturado<1;"
                             " delete from r000001 where codigo=? and tipo=? and faturado<1"),
              keys);
    m_db.exec(QStringLiteral("delete from pedido where numped=?"), {account.order});
}

std::vector<ListEntry> DeliveryOrder::fees()
{
    std::vector<ListEntry> out;
    for (const Row& r :
         m_db.select(QStringLiteral("select codtaxa, descricao from cadtaxaentrega order by descricao")))
        out.push_back({r.integer(QStringLiteral("codtaxa")), r.text(QStringLiteral("descricao")), {}});
    return out;
}

// Lists every employee flagged as courier, active or not, unlike the board's list.
std::vector<ListEntry> DeliveryOrder::couriers()
{
    std::vector<ListEntry> out;
    for (const Row& r : m_db.select(
             QStringLiteral("select codfunc, apelido from cadfunc where motorista='S' order by apelido")))
        out.push_back({r.integer(QStringLiteral("codfunc")), r.text(QStringLiteral("apelido")), {}});
    return out;
}

std::vector<ListEntry> DeliveryOrder::paymentMethods()
{
    std::vector<ListEntry> out;
    // The trimmed type rides along as the third field; it is the same letter compute tests for
    // cash.
    for (const Row& r :
         m_db.select(QStringLiteral("select codmoeda, moeda, tipo from cadmoeda order by moeda")))
        out.push_back({r.integer(QStringLiteral("codmoeda")), r.text(QStringLiteral("moeda")),
                       r.text(QStringLiteral("tipo")).trimmed()});
    return out;
}

} // namespace vb
