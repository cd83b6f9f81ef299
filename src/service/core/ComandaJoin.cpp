#include "service/core/ComandaJoin.h"

#include "foundation/core/DbError.h"
#include "service/core/AccountLock.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/OrderCharges.h"

#include <algorithm>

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
    // never wait for each other in a circle; then the order each one holds under its lock, which
    // a settlement at another workstation holds while its window is open. The list was made a
    // while ago: every comanda on it is read again under its lock, in the same trip.
    std::vector<qint64> held(comandas);
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::vector<ServerLocks::Request> requests;
    SqlText reads;
    for (const qint64 number : held) {
        requests.push_back(
            ServerLocks::Request::named(AccountLock::name(number, QStringLiteral("C")), LockWaitSeconds));
        reads.then(AccountOpening::findOpenText(number, AccountKind::Comanda));
    }
    for (const qint64 number : held)
        requests.push_back({QStringLiteral("CONCAT('/pedido/', (select NumPed from r000001 where codigo=?"
                                           " and tipo='C' and faturado<1 order by controle limit 1))"),
                            {number},
                            0});
    Database::Results read;
    ServerLocks locks(m_db, requests, reads, read);
    const int missing = locks.firstMissing();
    if (missing >= 0 && size_t(missing) < held.size())
        throw DbError(busyMessage(held[size_t(missing)]), QStringLiteral("0"));
    std::vector<AccountRef> sources;
    for (size_t i = 0; i < held.size(); ++i) {
        if (read.rows.at(i).empty()) throw ComandaGone(held[i]);
        const AccountRef ref = OpenAccount::fromRow(read.rows[i].front(), AccountKind::Comanda).ref;
        if (held[i] == target)
            out.target = ref;
        else
            sources.push_back(ref);
    }
    if (missing >= 0) throw DbError(busyMessage(held[size_t(missing) - held.size()]), QStringLiteral("0"));

    // Every source and the target's charges in one text, with the locks' release.
    SqlText text;
    std::vector<size_t> linesAt;
    for (const AccountRef& source : sources) {
        linesAt.push_back(Database::statementCount(text));
        text.then(moveOntoText(source, out.target));
    }
    // The target's products and complements as its lines now hold them; the service and cover
    // each comanda owed came with its lines.
    text.then(OrderCharges(m_db, out.target.order).afterJoinText(out.target));
    Database::Results written;
    locks.releaseAfter(text, written);
    for (const size_t at : linesAt)
        out.moved += std::max(0, written.affected.at(at));
    return out;
}

SqlText ComandaJoin::moveOntoText(const AccountRef& source, const AccountRef& target)
{
    const QString s = QString::number(source.number);
    const QString os = source.orderText();
    const QString t = QString::number(target.number);
    const QString o = target.orderText();

    // Each line moves in one statement with everything that places it; the line trigger takes
    // its order line along. Order lines without a line of their own, and the advances, follow the
    // order.
    SqlText text{QStringLiteral("update r000002 set cod_mesa=") + t + QStringLiteral(", numped=") + o +
                     QStringLiteral(", controle=") + o + QStringLiteral(", complemento=?, transf_mesa=") + s +
                     QStringLiteral(" where cod_mesa=") + s +
                     QStringLiteral(" and tipo='C' and faturado<1 and controle=") + os +
                     QStringLiteral("; update pedidoitens set numped=") + o + QStringLiteral(", mesa=") + t +
                     QStringLiteral(" where numped=") + os +
                     QStringLiteral("; update adiantamento set numped=") + o +
                     QStringLiteral(" where numped=") + os,
                 {QStringLiteral("Transf. da Mesa ") + s}};

    // What the source charged besides its products passes to the target in the same statement
    // that clears it from the source, so a second attempt finds nothing left to add.
    const QString onTarget = QStringLiteral(" = case when numped=") + o + QStringLiteral(" then ");
    text.then({QStringLiteral("set @vb_garcon = 0, @vb_comissao = 0, @vb_couvert = 0, @vb_pessoas = 0;"
                              " select ifnull(TaxGarcon,0), ifnull(vlcomissao,0), ifnull(TaxCouvert,0),"
                              " ifnull(QtPessoas,0) into @vb_garcon, @vb_comissao, @vb_couvert, @vb_pessoas"
                              " from pedido where numped=") +
                   os + QStringLiteral("; update pedido set TaxGarcon") + onTarget +
                   QStringLiteral("ifnull(TaxGarcon,0)+@vb_garcon else 0 end, vlcomissao") + onTarget +
                   QStringLiteral("ifnull(vlcomissao,0)+@vb_comissao else 0 end, TaxCouvert") + onTarget +
                   QStringLiteral("ifnull(TaxCouvert,0)+@vb_couvert else 0 end, QtPessoas") + onTarget +
                   QStringLiteral("ifnull(QtPessoas,0)+@vb_pessoas else 0 end where numped in (") + o +
                   QLatin1Char(',') + os + QLatin1Char(')'),
               {}});

    // The source's header and order go together, and only while nothing is left on the order.
    return text.then({QStringLiteral("delete r000001, pedido from r000001 left join pedido on pedido.numped ="
                                     " r000001.NumPed where r000001.NumPed=") +
                          os + QStringLiteral(" and r000001.codigo=") + s +
                          QStringLiteral(" and r000001.tipo='C' and r000001.faturado<1"
                                         " and not exists (select 1 from r000002 where r000002.controle=") +
                          os + QStringLiteral(" and r000002.faturado<1)"),
                      {}});
}

} // namespace vb
