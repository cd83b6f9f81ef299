#include "delivery/core/DispatchBatch.h"

namespace vb {

namespace {
// Waiting for a courier: released to the kitchen (an order still being typed would leave without
// what is still to be typed) and neither finished nor paid.
const QString Ready =
    QStringLiteral(" and ifnull(pedido.status, '') not in ('I', 'F') and pedido.dtfatura is "
                   "null and ifnull(pedido.faturado, 'N') <> 'S'");

// An order's window holds the order's lock for as long as it is open. Adding waits this long: enough
// for a workstation that is only adding the same order, never for one that has it open.
constexpr int AddWaitSeconds = 2;

Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}

DispatchOrder orderFrom(const Row& r)
{
    DispatchOrder o;
    o.appId = r.integer(QStringLiteral("IdAPP"));
    o.order = r.integer(QStringLiteral("numped"));
    o.status = r.text(QStringLiteral("status")).trimmed();
    o.customer = r.text(QStringLiteral("cliente"));
    o.district = r.text(QStringLiteral("bairro"));
    o.address = r.text(QStringLiteral("endereco"));
    o.number = r.text(QStringLiteral("numero"));
    o.city = r.text(QStringLiteral("cidade"));
    o.state = r.text(QStringLiteral("uf"));
    o.changeFor = money(r, "TrocoPara");
    o.change = money(r, "VlTroco");
    o.total = money(r, "vlliquido");
    o.subtotal = money(r, "vltotal");
    o.fee = money(r, "TaxEntrega");
    o.discount = money(r, "VlDesconto");
    return o;
}
} // namespace

DispatchTotals dispatchTotals(const std::vector<DispatchOrder>& orders)
{
    DispatchTotals t;
    for (const DispatchOrder& o : orders) {
        t.orders += o.total;
        t.change += o.change;
        t.toCollect += o.total + o.change;
        ++t.count;
    }
    return t;
}

std::vector<DispatchOrder> DispatchBatch::waiting()
{
    // App orders carry the customer typed on them; delivery orders have a customer record.
    std::vector<DispatchOrder> out;
    for (const Row& r :
         m_db.select(QStringLiteral(
                         "select pedido.IdAPP, pedido.numped, pedido.xcliente cliente, pedido.xbairro bairro,"
                         " pedido.TrocoPara, pedido.VlTroco, pedido.vlliquido, pedido.status from pedido"
                         " where pedido.mesa > 10000000 and pedido.tipocomanda = 'A'"
                         " and pedido.estatistica = 'S' and (pedido.lote = 0 or pedido.lote is null)") +
                     Ready +
                     QStringLiteral(
                         " union select pedido.IdAPP, pedido.numped, cadcliente.cliente, cadcliente.bairro,"
                         " pedido.TrocoPara, pedido.VlTroco, pedido.vlliquido, pedido.status"
                         " from pedido, cadcliente where pedido.codcli = cadcliente.codcli"
                         " and pedido.tipocomanda = 'D' and pedido.estatistica = 'S'"
                         " and (pedido.lote = 0 or pedido.lote is null)") +
                     Ready + QStringLiteral(" order by bairro, numped")))
        out.push_back(orderFrom(r));
    return out;
}

std::vector<DispatchOrder> DispatchBatch::ofBatch(qint64 batch)
{
    std::vector<DispatchOrder> out;
    for (const Row& r : m_db.select(
             QStringLiteral(
                 "select pedido.IdAPP, pedido.TrocoPara, pedido.VlTroco, pedido.TaxEntrega, pedido.vlliquido,"
                 " pedido.vltotal, pedido.VlDesconto, pedido.xcliente cliente, pedido.xendereco endereco,"
                 " pedido.xbairro bairro, pedido.xnumero numero, pedido.xcidade cidade, pedido.xuf uf,"
                 " pedido.status, pedido.numped from pedido where pedido.mesa > 10000000"
                 " and pedido.tipocomanda = 'A' and pedido.status = 'S' and pedido.estatistica = 'S'"
                 " and pedido.lote = ?"
                 " union select pedido.IdAPP, pedido.TrocoPara, pedido.VlTroco, pedido.TaxEntrega,"
                 " pedido.vlliquido, pedido.vltotal, pedido.VlDesconto, cadcliente.cliente,"
                 " cadcliente.endereco, cadcliente.bairro, cadcliente.numero, cadcliente.cidade,"
                 " cadcliente.uf, pedido.status, pedido.numped from pedido, cadcliente"
                 " where pedido.codcli = cadcliente.codcli and pedido.tipocomanda = 'D'"
                 " and pedido.status = 'S' and pedido.estatistica = 'S' and pedido.lote = ?"
                 " order by bairro, numped"),
             {batch, batch}))
        out.push_back(orderFrom(r));
    return out;
}

std::vector<ListEntry> DispatchBatch::couriers()
{
    return DeliveryOrder(m_db).couriers();
}

qint64 DispatchBatch::create(AccountKind kind, qint64 courier, const QString& login)
{
    if (waiting().empty())
        throw DispatchRefused(QStringLiteral("Não há pedidos para serem montada a entrega"));
    // The name carries the server's clock, like the dates beside it.
    return m_db.insert(
        QStringLiteral(
            "insert into cadlote (datalote, dtsaida, dtaberto, hraberto, tipocomanda, codmotorista, lote)"
            " values (current_date, current_date, current_date, current_time, ?, ?,"
            " concat(?, ' - ', date_format(now(), '%d/%m/%Y %H:%i:%s')))"),
        {kindLetter(kind), courier, login});
}

void DispatchBatch::add(qint64 batch, qint64 order)
{
    const DeliveryOrderLock lock(m_db, order, AddWaitSeconds);
    if (m_db.execCount(QStringLiteral("update pedido set status = 'S', lote = ? where numped = ?"
                                      " and (lote = 0 or lote is null) and estatistica = 'S'"
                                      " and tipocomanda in ('A', 'D')") +
                           Ready,
                       {batch, order}) == 1)
        return;
    const auto now = m_db.first(
        QStringLiteral("select ifnull(lote, 0) lote, status from pedido where numped = ?"), {order});
    if (!now) throw DispatchRefused(QStringLiteral("Este pedido foi excluído em outra estação."));
    const qint64 holder = now->integer(QStringLiteral("lote"));
    if (holder == batch) return; // added already: a second click changes nothing
    if (holder > 0)
        throw DispatchRefused(QStringLiteral("O pedido %1 já foi adicionado à entrega %2 em outra estação.")
                                  .arg(order)
                                  .arg(holder));
    if (now->text(QStringLiteral("status")).trimmed() == QLatin1String("I"))
        throw DispatchRefused(QStringLiteral("O pedido %1 ainda está sendo digitado.").arg(order));
    throw DispatchRefused(QStringLiteral("O pedido %1 não está mais aguardando entrega.").arg(order));
}

void DispatchBatch::takeOut(qint64 batch, qint64 order)
{
    if (m_db.execCount(QStringLiteral("update pedido set status = 'A', lote = 0 where numped = ? and lote = ?"
                                      " and status = 'S'"),
                       {order, batch}) != 1)
        throw DispatchRefused(QStringLiteral("O pedido %1 não está mais nesta entrega.").arg(order));
}

void DispatchBatch::saveCourier(qint64 batch, qint64 courier)
{
    m_db.exec(QStringLiteral("update cadlote set codmotorista = ? where codlote = ?"), {courier, batch});
}

void DispatchBatch::cancel(qint64 batch)
{
    const auto settled = m_db.first(
        QStringLiteral(
            "select count(*) qt from pedido where lote = ? and (status = 'F' or dtfatura is not null"
            " or ifnull(faturado, 'N') = 'S')"),
        {batch});
    if (settled && settled->integer(QStringLiteral("qt")) > 0)
        throw DispatchRefused(
            QStringLiteral("Esta entrega já tem pedidos acertados e não pode ser cancelada."));
    // The orders first: a cancellation cut short leaves the run with fewer orders, never orders
    // in a run that no longer exists.
    m_db.exec(QStringLiteral("update pedido set lote = 0, status = 'A' where lote = ?;"
                             " delete from cadlote where codlote = ?"
                             " and not exists (select 1 from pedido where lote = ?)"),
              {batch, batch, batch});
}

void DispatchBatch::leave(qint64 batch)
{
    const std::vector<DispatchOrder> orders = ofBatch(batch);
    if (orders.empty()) return;
    m_db.exec(
        QStringLiteral("update pedido set HrSaidaCli = CURRENT_TIMESTAMP where lote = ? and status = 'S'"),
        {batch});
    // One order at a time: the server refuses a stay it cannot hold (an order started weeks ago)
    // only for the first row of a statement, and would write the largest time it can for any other.
    for (const DispatchOrder& o : orders) {
        try {
            m_db.exec(QStringLiteral("update pedido set HrPermanencia = TIMEDIFF(HrSaidaCli, HrChegada)"
                                     " where numped = ? and lote = ?"),
                      {o.order, batch});
        } catch (const DbError& e) {
            if (e.isServerAway() || e.isBusy()) throw;
            // Left empty rather than made up: an invented stay would count in every figure made of it.
            m_db.exec(QStringLiteral("update pedido set HrPermanencia = null where numped = ? and lote = ?"),
                      {o.order, batch});
        }
    }
}

} // namespace vb
