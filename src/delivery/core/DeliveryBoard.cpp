/*
 * Reads the delivery board's lists from the order, batch, courier and customer tables, each method
 * running one query and mapping its rows into the header's structs. Money columns pass through one
 * helper that rounds to two places, and ages are judged against thresholds in seconds that the
 * server computes. The methods share only the database reference and may be called in any order.
 * Only opening writes: it marks an order paid at the cashier as finished.
 */
#include "delivery/core/DeliveryBoard.h"

namespace vb {

namespace {
// Thresholds compared with the server's elapsed seconds: 1800 for half an hour, 3600 for an hour.
constexpr int HalfHour = 30 * 60;
constexpr int Hour = 60 * 60;

// Reads a numeric column as Money rounded to two decimals; every money field on the board goes
// through it.
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column))).rounded(2);
}
} // namespace

std::vector<DeliveryBoard::Order> DeliveryBoard::orders()
{
    std::vector<Order> out;
    // Lists only unfinished, counted delivery orders with an account number above the query's
    // threshold. The CASE turns the status letter into the situation text, and the elapsed time
    // comes both as text and, with null made 0, as seconds for the late rule.
    for (const Row& r : m_db.select(QStringLiteral(
             "select pedido.mesa, pedido.numped, pedido.hrpedido, cadcliente.cliente, pedido.hrsaida, "
             "cadcliente.bairro, cadcliente.cidade, pedido.TaxEntrega, pedido.vlliquido, pedido.hrped, "
             "pedido.status, CASE pedido.status WHEN 'F' THEN 'FINALIZADO' WHEN 'S' THEN 'ENTREGA' WHEN 'I' "
             "THEN 'INICIADO' ELSE 'AGUARDANDO' END SITUACAOPED, TIMEDIFF(CURRENT_TIMESTAMP, HrPed) Tempo, "
             "ifnull(TIME_TO_SEC(TIMEDIFF(CURRENT_TIMESTAMP, HrPed)), 0) segundos "
             "from pedido straight_join cadcliente on pedido.codcli = cadcliente.codcli where pedido.status "
             "<> 'F' "
             "and pedido.mesa > 100000000 and pedido.estatistica = 'S' and pedido.tipocomanda = 'D' "
             "order by pedido.numped desc"))) {
        Order o;
        o.account = r.integer(QStringLiteral("mesa"));
        o.order = r.integer(QStringLiteral("numped"));
        // Trimmed because the letter comparisons below must match exactly.
        o.status = r.text(QStringLiteral("status")).trimmed();
        o.situation = r.text(QStringLiteral("SITUACAOPED"));
        o.started = r.text(QStringLiteral("hrped"));
        o.elapsed = r.text(QStringLiteral("Tempo"));
        o.departure = r.text(QStringLiteral("hrsaida"));
        o.customer = r.text(QStringLiteral("cliente"));
        o.district = r.text(QStringLiteral("bairro"));
        o.city = r.text(QStringLiteral("cidade"));
        o.fee = money(r, "TaxEntrega");
        o.total = money(r, "vlliquido");
        // The checks run in order and each later match overwrites the look. Status 'A' with no
        // departure after 40 minutes ends Late, a departure time or status 'S' makes it Out, and
        // status 'I' is Started whatever came before.
        if (o.status == QLatin1String("A")) o.look = Look::Waiting;
        // Late needs both no departure time and more than 1800 seconds; exactly 1800 is not late.
        if (o.departure.isEmpty() && r.integer(QStringLiteral("segundos")) > HalfHour) o.look = Look::Late;
        if (!o.departure.isEmpty() || o.status == QLatin1String("S")) o.look = Look::Out;
        if (o.status == QLatin1String("I")) o.look = Look::Started;
        out.push_back(o);
    }
    return out;
}

// Lists app orders that are not yet invoiced, not put in a batch and carry an app id, lowest order
// number first.
std::vector<DeliveryBoard::AppOrder> DeliveryBoard::appOrders()
{
    std::vector<AppOrder> out;
    for (const Row& r : m_db.select(QStringLiteral(
             "select numped, IdAPP, vlliquido, "
             "ifnull(TIME_TO_SEC(TIMEDIFF(current_time, hrpedido)), 0) segundos from pedido "
             "where estatistica = 'S' and dtfatura is null and dtpedido > 20220101 and tipocomanda = 'A' "
             "and (lote = 0 or lote is null) and IdAPP <> 0 order by numped")))
        out.push_back({r.integer(QStringLiteral("numped")), r.integer(QStringLiteral("IdAPP")),
                       money(r, "vlliquido"), r.integer(QStringLiteral("segundos")) > HalfHour});
    return out;
}

std::vector<DeliveryBoard::Courier> DeliveryBoard::couriers()
{
    // The code-0 entry comes first, so choosing it asks runs for every courier.
    std::vector<Courier> out{{0, QStringLiteral("  << TODOS >>")}};
    for (const Row& r :
         m_db.select(QStringLiteral("select codfunc, Apelido from cadfunc where Motorista = 'S' "
                                    "and Ativo = 'S' and Apelido <> '' order by Apelido")))
        out.push_back({r.integer(QStringLiteral("codfunc")), r.text(QStringLiteral("Apelido"))});
    return out;
}

std::vector<DeliveryBoard::Run> DeliveryBoard::runs(qint64 courier)
{
    // Counts and sums each batch's unfinished delivery and app orders, joined to the batch and its
    // courier. The courier filter is appended only when asked for, before the grouping.
    QString sql = QStringLiteral(
        "select count(*) qt, cadlote.codlote, cadfunc.Apelido, sum(pedido.vlliquido) vlliquido, "
        "cadlote.hraberto, TIMEDIFF(current_time, hraberto) abertura, "
        "ifnull(TIME_TO_SEC(TIMEDIFF(current_time, hraberto)), 0) segundos "
        "from pedido straight_join cadlote on cadlote.codlote = pedido.lote straight_join cadfunc on "
        "cadlote.codmotorista = cadfunc.codfunc where pedido.status <> 'F' and pedido.estatistica = 'S' "
        "and pedido.tipocomanda in ('A','D')");
    QVariantList binds;
    // A code of 0 or below leaves the filter out, so every courier's runs come back.
    if (courier > 0) {
        sql += QStringLiteral(" and cadlote.codmotorista = ?");
        binds << courier;
    }
    sql += QStringLiteral(" group by cadlote.codlote order by cadlote.codlote");
    std::vector<Run> out;
    for (const Row& r : m_db.select(sql, binds)) {
        const qint64 seconds = r.integer(QStringLiteral("segundos"));
        // Age follows the time since opening: 4000 seconds is Overdue, 2500 is Long, and 1800 or
        // less is Fresh.
        out.push_back({r.integer(QStringLiteral("codlote")), r.text(QStringLiteral("Apelido")).trimmed(),
                       int(r.integer(QStringLiteral("qt"))), money(r, "vlliquido"),
                       r.text(QStringLiteral("hraberto")), r.text(QStringLiteral("abertura")),
                       seconds > Hour       ? Age::Overdue
                       : seconds > HalfHour ? Age::Long
                                            : Age::Fresh});
    }
    return out;
}

std::vector<DeliveryBoard::Batch> DeliveryBoard::openBatches()
{
    std::vector<Batch> out;
    // App batches too: listed only by their kind, they could not be reached once their orders were
    // finished.
    for (const Row& r : m_db.select(QStringLiteral(
             "select cadlote.codlote, cadlote.lote, ifnull(cadlote.tipocomanda, 'D') tipo, count(*) qt, "
             "sum(pedido.TaxEntrega) TxEntrega, sum(pedido.vltotal) subtotal, sum(pedido.VlTroco) vltroco, "
             "sum(pedido.vlliquido) total, cadlote.dtaberto, cadlote.hraberto from cadlote "
             // Most orders were never in a batch: the statistics make the orders' batch column look
             // useless and the server would read every order ever taken.
             "straight_join pedido force index (idx_pedido_lote) on pedido.lote = cadlote.codlote "
             "where cadlote.dtconclusao is null and cadlote.dtchegada is "
             "null "
             "and cadlote.dtfechamento is null and cadlote.dtprestacaodecontas is null "
             "and pedido.estatistica = 'S' and ifnull(cadlote.tipocomanda, 'D') in ('D', 'A') "
             "group by cadlote.codlote order by cadlote.dtaberto desc, cadlote.hraberto desc"))) {
        // The query turns a missing type into 'D', so only 'D' or 'A' reach here.
        Batch b;
        b.batch = r.integer(QStringLiteral("codlote"));
        b.name = r.text(QStringLiteral("lote"));
        b.type = r.text(QStringLiteral("tipo")).trimmed();
        b.orders = int(r.integer(QStringLiteral("qt")));
        b.subtotal = money(r, "subtotal");
        b.fees = money(r, "TxEntrega");
        b.change = money(r, "vltroco");
        b.total = money(r, "total");
        b.opened = r.date(QStringLiteral("dtaberto"));
        b.openedAt = r.text(QStringLiteral("hraberto"));
        out.push_back(b);
    }
    return out;
}

std::vector<DeliveryBoard::PeriodRun> DeliveryBoard::runsOfPeriod(const QDate& from, const QDate& to)
{
    std::vector<PeriodRun> out;
    // Batches opened between the two dates, both included, with the courier's name, the order
    // count and the summed courier share of each order's fee. An order whose fee code finds no fee
    // adds 0. A batch whose courier code finds no employee is dropped by the inner join.
    for (const Row& r : m_db.select(
             QStringLiteral(
                 "select cadlote.codlote, cadlote.dtaberto, cadlote.hraberto, cadfunc.nome, "
                 "count(*) qtde, sum(ifnull(cadtaxaentrega.VlEntregador, 0)) vlEntregador "
                 "from cadlote join cadfunc on cadlote.codmotorista = cadfunc.codfunc "
                 "straight_join pedido force index (idx_pedido_lote) on pedido.lote = cadlote.codlote "
                 "left join cadtaxaentrega on pedido.CodTaxa = cadtaxaentrega.codtaxa "
                 "where cadlote.dtaberto between ? and ? group by cadlote.codlote "
                 "order by cadlote.dtaberto, cadlote.hraberto"),
             {from, to}))
        out.push_back({r.integer(QStringLiteral("codlote")), r.date(QStringLiteral("dtaberto")),
                       r.text(QStringLiteral("hraberto")), r.text(QStringLiteral("nome")),
                       int(r.integer(QStringLiteral("qtde"))), money(r, "vlEntregador")});
    return out;
}

DeliveryBoard::Opening DeliveryBoard::opening(qint64 order)
{
    const auto o =
        m_db.first(QStringLiteral("select dtfatura, status, lote from pedido where numped = ?"), {order});
    // A missing order is Gone. The checks then test paid first, so an order that is both invoiced
    // and in a batch answers Paid.
    if (!o) return Opening::Gone;
    if (!o->isNull(QStringLiteral("dtfatura"))) {
        // Paid at the cashier meanwhile: it leaves the board.
        m_db.exec(QStringLiteral("update pedido set status = 'F' where numped = ? and status <> 'F'"),
                  {order});
        // Paid is returned whether or not the update changed a row, since its status guard skips
        // orders already finished.
        return Opening::Paid;
    }
    // What a dispatch writes: the order in a batch, with the courier.
    if (o->integer(QStringLiteral("lote")) > 0 ||
        o->text(QStringLiteral("status")).trimmed() == QLatin1String("S"))
        return Opening::WithCourier;
    // Open only when the order is not invoiced, not in a batch and not in status 'S'.
    return Opening::Open;
}

} // namespace vb
