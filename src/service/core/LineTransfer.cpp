#include "service/core/LineTransfer.h"

#include "foundation/core/DbError.h"
#include "foundation/core/TextRules.h"
#include "service/core/AccountLock.h"
#include "service/core/AccountOpening.h"
#include "service/core/OrderCharges.h"
#include "service/core/OrderLock.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace vb {

namespace {
QString busyMessage()
{
    return QStringLiteral("A conta está em uso em outra estação. Tente novamente.");
}

QString keyList(const std::vector<qint64>& keys)
{
    QStringList out;
    for (qint64 key : keys)
        out << QString::number(key);
    return out.join(QLatin1Char(','));
}

// The open header of an account on a given order, or on whichever order it has.
SqlText openHeaderText(const AccountRef& account, bool onItsOrder)
{
    return {QStringLiteral("select r000001.*, ifnull(pedido.QtPessoas,1) pessoas,"
                           " ifnull(pedido.TaxCouvert,0) couvert from r000001"
                           " left join pedido on pedido.numped = r000001.NumPed"
                           " where r000001.codigo=? and r000001.tipo=? and r000001.faturado<1") +
                (onItsOrder ? QStringLiteral(" and r000001.NumPed=") + account.orderText() : QString()) +
                QStringLiteral(" order by r000001.controle limit 1"),
            {account.number, account.letter()}};
}

// The order of the header openHeaderText finds on whichever order the account has, as a value.
SqlText openOrderText(const AccountRef& account)
{
    return {QStringLiteral("(select NumPed from r000001 where codigo=? and tipo=? and faturado<1"
                           " order by controle limit 1)"),
            {account.number, account.letter()}};
}

std::optional<Row> firstOf(const Rows& rows)
{
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

struct SourceLine {
    qint64 key = 0;
    qint64 pizza = 0;
    qint64 combo = 0;
};

// The lines asked for with every line of their pizzas and combos, grouped so that each pizza and
// each combo (and a pizza inside a combo with it) is one group.
std::vector<std::vector<SourceLine>> groupsToMove(const std::vector<SourceLine>& active,
                                                  const std::vector<qint64>& keys)
{
    std::set<qint64> wanted;
    for (const SourceLine& l : active)
        if (keys.empty() || std::find(keys.begin(), keys.end(), l.key) != keys.end()) wanted.insert(l.key);
    std::vector<std::vector<SourceLine>> groups;
    std::set<qint64> placed;
    for (const SourceLine& start : active) {
        if (!wanted.count(start.key) || placed.count(start.key)) continue;
        std::vector<SourceLine> group{start};
        placed.insert(start.key);
        // Grows until no line of the account shares a pizza or combo with the group.
        for (bool grew = true; grew;) {
            grew = false;
            for (const SourceLine& l : active) {
                if (placed.count(l.key)) continue;
                const bool sibling = std::any_of(group.begin(), group.end(), [&l](const SourceLine& g) {
                    return (l.pizza != 0 && l.pizza == g.pizza) || (l.combo > 0 && l.combo == g.combo);
                });
                if (!sibling) continue;
                group.push_back(l);
                placed.insert(l.key);
                grew = true;
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// A number from `taken`'s range that it does not hold, taken from then on.
qint64 freshNumber(std::set<qint64>& taken)
{
    const qint64 n = taken.empty() ? 1 : *taken.rbegin() + 1;
    taken.insert(n);
    return n;
}

// "case column when old then new ... else column end" for the numbers that change.
QString renumbered(const QString& column, const std::map<qint64, qint64>& changes)
{
    QString sql = QStringLiteral("case ") + column;
    for (const auto& [from, to] : changes)
        sql += QStringLiteral(" when %1 then %2").arg(from).arg(to);
    return sql + QStringLiteral(" else ") + column + QStringLiteral(" end");
}
} // namespace

QString LineTransfer::message(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Moved:
        return QString();
    case Outcome::SameAccount:
        return QStringLiteral("Mesa de destino igual a de Origem!");
    case Outcome::NoSuchDestination:
        return QStringLiteral("Mesa/Comanda de destino não existe!");
    case Outcome::SourceClosed:
        return QStringLiteral("A conta foi fechada ou cancelada em outra estação.");
    case Outcome::BillRequested:
        return QStringLiteral("Mesa/Comanda já pediu a conta");
    case Outcome::DestinationBilling:
        return QStringLiteral("Mesa/Comanda de destino já pediu a conta");
    case Outcome::NothingToMove:
        return QStringLiteral("Os itens já não estão nesta conta. A conta foi alterada em outra estação.");
    }
    return QString();
}

QString LineTransfer::note(const AccountRef& from)
{
    const QString number = QString::number(from.number).rightJustified(3, QLatin1Char('0'));
    return (from.kind == AccountKind::Comanda ? QStringLiteral("Transf. da Comanda ")
                                              : QStringLiteral("Transf. da Mesa ")) +
           number;
}

LineTransfer::Result LineTransfer::moveLines(const AccountRef& from, const AccountRef& target,
                                             const std::vector<qint64>& keys)
{
    Result result;
    AccountRef to{target.kind, target.number, 0};
    result.destination = to;
    if (to.kind == from.kind && to.number == from.number) return {Outcome::SameAccount, to, false, false, {}};
    // Only places a person opens can receive lines: the map's tables and numbered comandas.
    const bool exists = (to.kind == AccountKind::Table && to.number >= 1 && to.number <= TableCount) ||
                        (to.kind == AccountKind::Comanda && to.number >= 1 && to.number <= 999999999);
    if (!exists) return {Outcome::NoSuchDestination, to, false, false, {}};
    if (from.order <= 0) return {Outcome::SourceClosed, to, false, false, {}};

    // Always the same order, whichever way the lines go: two workstations moving between the same
    // two accounts in opposite directions wait for each other instead of each holding one. A
    // settlement holds its order for as long as its window is open: both orders are asked for too,
    // the destination's as the account holds it under its lock.
    const bool sourceFirst =
        std::make_pair(from.letter(), from.number) < std::make_pair(to.letter(), to.number);
    const AccountRef& first = sourceFirst ? from : to;
    const AccountRef& second = sourceFirst ? to : from;
    const SqlText destinationOrder = openOrderText(to);
    std::vector<ServerLocks::Request> requests{
        ServerLocks::Request::named(AccountLock::name(first), LockWaitSeconds),
        ServerLocks::Request::named(AccountLock::name(second), LockWaitSeconds),
        ServerLocks::Request::named(QStringLiteral("/pedido/") + from.orderText(), 0),
        {QStringLiteral("CONCAT('/pedido/', ") + destinationOrder.sql + QLatin1Char(')'),
         destinationOrder.binds, 0}};
    const QString ofSource = QStringLiteral(" cod_mesa=") + QString::number(from.number) +
                             QStringLiteral(" and tipo=? and controle=") + from.orderText() +
                             QStringLiteral(" and faturado<1 and cancelado=0");
    SqlText reads = openHeaderText(from, true);
    reads
        .then(
            {QStringLiteral("select codigo, ifnull(codpizza,0) codpizza, ifnull(combocontrol,0) combocontrol"
                            " from r000002 where") +
                 ofSource + QStringLiteral(" order by codigo"),
             {from.letter()}})
        .then(openHeaderText(to, false))
        .then(
            {QStringLiteral("select distinct ifnull(codpizza,0) codpizza, ifnull(combocontrol,0) combocontrol"
                            " from r000002 where cod_mesa=? and tipo=? and controle=") +
                 destinationOrder.sql,
             QVariantList{to.number, to.letter()} + destinationOrder.binds});
    Database::Results read;
    ServerLocks locks(m_db, requests, reads, read);
    if (locks.firstMissing() == 0 || locks.firstMissing() == 1)
        throw DbError(busyMessage(), QStringLiteral("0"));
    if (locks.firstMissing() == 2) throw DbError(OrderLock::busyMessage(), QStringLiteral("0"));

    const auto source = firstOf(read.rows.at(0));
    if (!source) return {Outcome::SourceClosed, to, false, false, {}};
    if (source->text(QStringLiteral("MandaConta")) == QLatin1String("S"))
        return {Outcome::BillRequested, to, false, false, {}};
    std::vector<SourceLine> active;
    for (const Row& r : read.rows.at(1))
        active.push_back({r.integer(QStringLiteral("codigo")), r.integer(QStringLiteral("codpizza")),
                          r.integer(QStringLiteral("combocontrol"))});
    const auto groups = groupsToMove(active, keys);
    if (groups.empty()) return {Outcome::NothingToMove, to, false, false, {}};

    AccountOpening opening(m_db);
    AccountOpening::Opened opened;
    if (const auto open = firstOf(read.rows.at(2))) {
        if (open->text(QStringLiteral("MandaConta")) == QLatin1String("S"))
            return {Outcome::DestinationBilling, to, false, false, {}};
        if (locks.firstMissing() == 3) throw DbError(OrderLock::busyMessage(), QStringLiteral("0"));
        opened.order = open->integer(QStringLiteral("NumPed"));
        opened.controle = open->integer(QStringLiteral("controle"));
    } else {
        // Served by the source's waiter: read under the destination's lock, so nobody opened it
        // meanwhile. Nobody settles an order that is not on any account yet, so it needs no lock.
        opened = opening.createHeld(to.number, to.kind, source->text(QStringLiteral("cod_funcionario")),
                                    QString::number(to.number));
    }
    to.order = opened.order;
    result.destination = to;
    result.destinationOpened = opened.created;

    // Pizza and combo numbers are only unique within an account: one the destination already uses
    // is given a number it does not.
    std::set<qint64> pizzasThere, combosThere, pizzasTaken, combosTaken;
    for (const Row& r : read.rows.at(3)) {
        if (r.integer(QStringLiteral("codpizza")) != 0)
            pizzasThere.insert(r.integer(QStringLiteral("codpizza")));
        if (r.integer(QStringLiteral("combocontrol")) > 0)
            combosThere.insert(r.integer(QStringLiteral("combocontrol")));
    }
    pizzasTaken = pizzasThere;
    combosTaken = combosThere;
    for (const SourceLine& l : active) {
        if (l.pizza != 0) pizzasTaken.insert(l.pizza);
        if (l.combo > 0) combosTaken.insert(l.combo);
    }

    const QString n = QString::number(to.number);
    const QString od = to.orderText();
    const QString os = from.orderText();
    const QString s = QString::number(from.number);
    // Both orders made to agree with where each line stands; what is left of the source goes
    // when nothing active is (an advance keeps it open to be settled). Its statement's count, at
    // closedAt from the start, tells whether it went.
    size_t closedAt = 0;
    const auto recompute = [&] {
        // Complements of a pizza are found by its number: they follow the number their line has.
        SqlText text{QStringLiteral("update cadcomplementoitens, r000002 set cadcomplementoitens.Pizza ="
                                    " r000002.codpizza where cadcomplementoitens.PkR000002 = r000002.codigo"
                                    " and cadcomplementoitens.Pizza <> 0 and cadcomplementoitens.Pizza <>"
                                    " r000002.codpizza and r000002.controle=") +
                         od + QStringLiteral(" and r000002.cod_mesa=") + n +
                         QStringLiteral(" and r000002.tipo=?"),
                     {to.letter()}};
        text.then(OrderCharges(m_db, to.order).afterMoveText(to));
        closedAt = Database::statementCount(text);
        const QString sourceGone = QStringLiteral(" and not exists (select 1 from r000001 where NumPed=") +
                                   os + QStringLiteral(" and codigo=") + s + QStringLiteral(" and tipo=?)");
        return text
            .then({QStringLiteral("delete r000001, pedido from r000001 left join pedido on pedido.numped ="
                                  " r000001.NumPed where r000001.NumPed=") +
                       os + QStringLiteral(" and r000001.codigo=") + s +
                       QStringLiteral(" and r000001.tipo=? and r000001.faturado<1"
                                      " and not exists (select 1 from r000002 where controle=") +
                       os +
                       QStringLiteral(" and cancelado=0 and faturado<1)"
                                      " and not exists (select 1 from adiantamento where numped=") +
                       os + QStringLiteral("); delete from r000002 where controle=") + os +
                       QStringLiteral(" and cod_mesa=") + s + QStringLiteral(" and tipo=? and faturado<1") +
                       sourceGone + QStringLiteral("; delete from pedidoitens where numped=") + os +
                       sourceGone,
                   {from.letter(), from.letter(), from.letter(), from.letter()}})
            .then(OrderCharges(m_db, from.order).afterMoveText(from));
    };

    // One statement per group: a line is in one account or the other, never between them. Every
    // group, the charges of both orders and the locks' release travel in one text.
    SqlText text;
    // An account opened by the move takes the source's people and cover: the customers moved with
    // their lines.
    if (opened.created)
        text = OrderCharges(m_db, to.order)
                   .coverText(Money::fromDouble(source->number(QStringLiteral("couvert"))).rounded(2),
                              std::clamp(int(source->integer(QStringLiteral("pessoas"))), 1,
                                         OrderCharges::MaxPeople));
    const QString set = QStringLiteral("update r000002 set cod_mesa=") + n +
                        QStringLiteral(", tipo=?, controle=") + od + QStringLiteral(", numped=") + od +
                        QStringLiteral(", complemento=?, transf_mesa=") + s;
    std::vector<std::pair<size_t, std::vector<qint64>>> groupAt; // statement index, keys
    for (const auto& group : groups) {
        std::map<qint64, qint64> pizzas, combos;
        std::vector<qint64> keysOfGroup;
        for (const SourceLine& l : group) {
            keysOfGroup.push_back(l.key);
            if (l.pizza != 0 && pizzasThere.count(l.pizza) && !pizzas.count(l.pizza))
                pizzas[l.pizza] = freshNumber(pizzasTaken);
            if (l.combo > 0 && combosThere.count(l.combo) && !combos.count(l.combo))
                combos[l.combo] = freshNumber(combosTaken);
        }
        QString sql = set;
        if (!pizzas.empty())
            sql += QStringLiteral(", codpizza=") + renumbered(QStringLiteral("codpizza"), pizzas);
        if (!combos.empty())
            sql += QStringLiteral(", combocontrol=") + renumbered(QStringLiteral("combocontrol"), combos);
        groupAt.emplace_back(Database::statementCount(text), keysOfGroup);
        text.then({sql + QStringLiteral(" where codigo in (") + keyList(keysOfGroup) +
                       QStringLiteral(") and") + ofSource,
                   {to.letter(), note(from), from.letter()}});
    }
    const size_t recomputeAt = Database::statementCount(text);
    text.then(recompute());
    closedAt += recomputeAt;

    Database::Results written;
    const auto movedFrom = [&] {
        for (const auto& [at, keysOfGroup] : groupAt)
            if (at < written.affected.size() && written.affected[at] > 0)
                result.moved.insert(result.moved.end(), keysOfGroup.begin(), keysOfGroup.end());
    };
    try {
        locks.releaseAfter(text, written);
    } catch (...) {
        // Each line stands where its last statement put it: the orders are made to agree with
        // that, and a destination opened for nothing goes again.
        movedFrom();
        try {
            m_db.execAll(recompute());
        } catch (...) {
        }
        if (opened.created && result.moved.empty()) {
            try {
                opening.removeIfEmpty(to);
            } catch (...) {
            }
        }
        throw;
    }
    movedFrom();
    result.sourceClosed = written.affected.at(closedAt) > 0;
    if (result.moved.empty()) {
        if (opened.created) opening.removeIfEmpty(to);
        result.outcome = Outcome::NothingToMove;
    }
    return result;
}

} // namespace vb
