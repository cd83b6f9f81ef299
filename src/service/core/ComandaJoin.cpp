#include "service/core/ComandaJoin.h"

#include "foundation/core/DbError.h"
#include "service/core/AccountLock.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/OrderCharges.h"
#include "service/core/OrderLock.h"

#include <algorithm>
#include <memory>

namespace vb {

namespace {
// A workstation saving a line on one of the comandas holds it for a fraction of a second.
constexpr int LockWaitSeconds = 5;

Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}
} // namespace

QString ComandaJoin::busyMessage(qint64 comanda)
{
    return QStringLiteral("A comanda %1 está em uso em outra estação. Tente novamente.").arg(comanda);
}

std::optional<Money> ComandaJoin::value(qint64 comanda)
{
    const auto r = m_db.first(QStringLiteral("select count(*) linhas, ifnull(sum(r000002.total),0) soma"
                                             " from r000002 join r000001 on r000001.codigo = r000002.cod_mesa"
                                             " and r000001.tipo = r000002.tipo"
                                             " and r000001.NumPed = r000002.controle"
                                             " where r000002.cod_mesa = ? and r000002.tipo = 'C'"
                                             " and r000002.cancelado = 0 and r000002.faturado<1"
                                             " and r000001.faturado<1"),
                              {comanda});
    if (!r || r->integer(QStringLiteral("linhas")) == 0) return std::nullopt;
    return money(*r, "soma");
}

ComandaJoin::Prepared ComandaJoin::prepare(qint64 comanda, const QString& waiterCode,
                                           const QString& searchField)
{
    AccountOpening opening(m_db);
    if (value(comanda)) {
        if (const auto open = opening.findOpen(comanda, AccountKind::Comanda)) return {open->ref, false};
    }
    // An account already open without lines is the one its lines go to: never a second header.
    const AccountOpening::Opened opened =
        opening.findOrCreate(comanda, AccountKind::Comanda, waiterCode, QString::number(comanda));
    Prepared p{{AccountKind::Comanda, comanda, opened.order}, opened.created};

    EntryAccount account;
    account.ref = p.account;
    account.waiterCode = waiterCode;
    account.searchField = searchField;
    ConsumptionEntry entry(m_db);
    std::vector<qint64> written;
    for (const auto& [product, quantity] : entry.missingDefaultProducts(comanda, searchField))
        if (const auto saved = entry.saveLine(account, product, quantity, QString(), QStringLiteral("P")))
            written.push_back(saved->lineKey);
    if (!written.empty()) entry.confirm(account, written);
    return p;
}

ComandaJoin::Joined ComandaJoin::join(const std::vector<qint64>& comandas)
{
    Joined out;
    if (comandas.empty()) return out;
    const qint64 target = comandas.front();

    // Every comanda is held, in one order on every workstation, so two joins sharing comandas
    // never wait for each other in a circle.
    std::vector<qint64> held(comandas);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::vector<std::unique_ptr<AccountLock>> accountLocks;
    for (const qint64 number : held)
        accountLocks.push_back(std::make_unique<AccountLock>(m_db, number, QStringLiteral("C"),
                                                             LockWaitSeconds, busyMessage(number)));

    // The list was made a while ago: every comanda on it must still be the open account it was.
    AccountOpening opening(m_db);
    std::vector<AccountRef> sources;
    for (const qint64 number : held) {
        const auto open = opening.findOpen(number, AccountKind::Comanda);
        if (!open) throw ComandaGone(number);
        if (number == target)
            out.target = open->ref;
        else
            sources.push_back(open->ref);
    }

    // An order being settled at another workstation is not taken from under it.
    std::vector<std::pair<qint64, qint64>> orders{{out.target.order, target}};
    for (const AccountRef& s : sources)
        orders.emplace_back(s.order, s.number);
    std::sort(orders.begin(), orders.end());
    std::vector<std::unique_ptr<OrderLock>> orderLocks;
    for (const auto& [order, number] : orders) {
        orderLocks.push_back(std::make_unique<OrderLock>(m_db, order));
        if (!orderLocks.back()->held()) throw DbError(busyMessage(number), QStringLiteral("0"));
    }

    for (const AccountRef& source : sources)
        out.moved += moveOnto(source, out.target);

    // The target's products and complements as its lines now hold them; the service and cover
    // each comanda owed came with its lines.
    OrderCharges charges(m_db, out.target.order);
    const OrderCharges::ItemSums sums = charges.itemSums();
    charges.setProductsAndComplements(sums.net, charges.due(out.target).complements, std::nullopt);
    const Row order = *m_db.first(QStringLiteral("select ifnull(TaxCouvert,0) TaxCouvert,"
                                                 " ifnull(QtPessoas,1) QtPessoas from pedido where numped=?"),
                                  {out.target.order});
    charges.setCover(money(order, "TaxCouvert"),
                     std::clamp(int(order.integer(QStringLiteral("QtPessoas"))), 1, OrderCharges::MaxPeople));
    return out;
}

int ComandaJoin::moveOnto(const AccountRef& source, const AccountRef& target)
{
    const QString s = QString::number(source.number);
    const QString os = source.orderText();
    const QString t = QString::number(target.number);
    const QString o = target.orderText();

    // Each line moves in one statement with everything that places it; the line trigger takes
    // its order line along.
    const int moved = m_db.execCount(QStringLiteral("update r000002 set cod_mesa=") + t +
                                         QStringLiteral(", numped=") + o + QStringLiteral(", controle=") + o +
                                         QStringLiteral(", complemento=?, transf_mesa=") + s +
                                         QStringLiteral(" where cod_mesa=") + s +
                                         QStringLiteral(" and tipo='C' and faturado<1 and controle=") + os,
                                     {QStringLiteral("Transf. da Mesa ") + s});
    // Order lines without a line of their own, and the advances, follow the order.
    m_db.exec(QStringLiteral("update pedidoitens set numped=") + o + QStringLiteral(", mesa=") + t +
              QStringLiteral(" where numped=") + os + QStringLiteral("; update adiantamento set numped=") +
              o + QStringLiteral(" where numped=") + os);

    // What the source charged besides its products passes to the target in the same statement
    // that clears it from the source, so a second attempt finds nothing left to add.
    const Row c = *m_db.first(QStringLiteral("select ifnull(TaxGarcon,0) TaxGarcon, ifnull(vlcomissao,0)"
                                             " vlcomissao, ifnull(TaxCouvert,0) TaxCouvert,"
                                             " ifnull(QtPessoas,0) QtPessoas from pedido where numped=?"),
                              {source.order});
    const QString onTarget = QStringLiteral(" = case when numped=") + o + QStringLiteral(" then ");
    m_db.exec(QStringLiteral("update pedido set TaxGarcon") + onTarget +
                  QStringLiteral("ifnull(TaxGarcon,0)+? else 0 end, vlcomissao") + onTarget +
                  QStringLiteral("ifnull(vlcomissao,0)+? else 0 end, TaxCouvert") + onTarget +
                  QStringLiteral("ifnull(TaxCouvert,0)+? else 0 end, QtPessoas") + onTarget +
                  QStringLiteral("ifnull(QtPessoas,0)+? else 0 end where numped in (") + o +
                  QLatin1Char(',') + os + QLatin1Char(')'),
              {money(c, "TaxGarcon").toSql(), money(c, "vlcomissao").toSql(), money(c, "TaxCouvert").toSql(),
               c.integer(QStringLiteral("QtPessoas"))});

    // The source's header and order go together, and only while nothing is left on the order.
    m_db.exec(QStringLiteral("delete r000001, pedido from r000001 left join pedido on pedido.numped ="
                             " r000001.NumPed where r000001.NumPed=") +
              os + QStringLiteral(" and r000001.codigo=") + s +
              QStringLiteral(" and r000001.tipo='C' and r000001.faturado<1"
                             " and not exists (select 1 from r000002 where r000002.controle=") +
              os + QStringLiteral(" and r000002.faturado<1)"));
    return moved;
}

} // namespace vb
