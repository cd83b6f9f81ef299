/*
 * Reads and changes the priced extras of one consumption line, or of every flavour line of one
 * pizza in this account and order. ofThisLine builds the condition that picks those extras out of
 * cadcomplementoitens, and lineStillOpen the check that the line is neither cancelled nor billed
 * and that its account is still open on the same order. add and withdraw take the account lock,
 * make their writes depend on those checks, and call recharge after a change so the order's
 * charges follow. Each caller binds the account letter for every placeholder these conditions
 * carry.
 */
#include "service/core/Complements.h"

#include "service/core/AccountLock.h"
#include "service/core/OrderCharges.h"

#include <algorithm>

namespace vb {

namespace {
// Another workstation's change of the same account takes a fraction of a second.
constexpr int LockWaitSeconds = 5;

QString busyMessage()
{
    return QStringLiteral("A conta está em uso em outra estação. Tente novamente.");
}
} // namespace

// A pizza number of zero or below becomes "0", and add writes that into the Pizza column. For
// example, pizza = -3 gives m_pizza "0" and m_isPizza false.
Complements::Complements(Database& db, const AccountRef& account, qint64 lineKey, qint64 pizza)
    : m_db(db)
    , m_account(account)
    , m_line(QString::number(lineKey))
    , m_pizza(QString::number(pizza > 0 ? pizza : 0))
    , m_isPizza(pizza > 0)
{}

QString Complements::changedMessage()
{
    return QStringLiteral("Os complementos deste item foram alterados em outra estação. Confira a lista.");
}

QString Complements::goneMessage()
{
    return QStringLiteral("Este item foi cancelado ou a conta foi fechada em outra estação.");
}

// The result starts with " and", so it is appended after an existing where clause. Only the pizza
// form has a placeholder.
QString Complements::ofThisLine() const
{
    if (!m_isPizza) return QStringLiteral(" and cadcomplementoitens.PkR000002=") + m_line;
    // Whichever flavour an extra was chosen from, it is the pizza's; but only this account's pizza
    // of that number.
    return QStringLiteral(" and cadcomplementoitens.Pizza=") + m_pizza +
           QStringLiteral(
               " and cadcomplementoitens.PkR000002 in (select codigo from r000002 where codpizza=") +
           m_pizza + QStringLiteral(" and cod_mesa=") + QString::number(m_account.number) +
           QStringLiteral(" and tipo=? and controle=") + m_account.orderText() + QStringLiteral(")");
}

// Binds the type once. Joining r000001 on the order number makes the check fail once the account
// is billed or is open on a different order.
QString Complements::lineStillOpen() const
{
    return QStringLiteral("select 1 from r000002, r000001 where r000002.codigo=") + m_line +
           QStringLiteral(" and r000002.cod_mesa=") + QString::number(m_account.number) +
           QStringLiteral(" and r000002.tipo=? and r000002.controle=") + m_account.orderText() +
           (m_isPizza ? QStringLiteral(" and r000002.codpizza=") + m_pizza : QString()) +
           QStringLiteral(" and r000002.cancelado=0 and r000002.faturado<1"
                          " and r000001.codigo=r000002.cod_mesa and r000001.tipo=r000002.tipo"
                          " and r000001.faturado<1 and r000001.NumPed=") +
           m_account.orderText();
}

std::vector<Complements::Offered> Complements::offered()
{
    // The product is the one the line holds, whatever code the screen that opened it shows.
    std::vector<Offered> out;
    // If the line key matches no r000002 row, the subquery yields null and the list comes back
    // empty.
    for (const Row& r :
         m_db.select(QStringLiteral("select distinct cadcomplemento.CodCompl, cadcomplemento.Complemento, "
                                    "cadcomplemento.valor from cadcomplemento,cadcomplementosecao,cadprod"
                                    " where cadcomplemento.codcompl = cadcomplementosecao.codcompl"
                                    " and cadcomplementosecao.codsecao = cadprod.codsecao"
                                    " and cadprod.codprod = (select cod_produto from r000002 where codigo=") +
                     m_line + QStringLiteral(") order by cadcomplemento.complemento")))
        out.push_back({r.integer(QStringLiteral("CodCompl")), r.text(QStringLiteral("Complemento")),
                       Money::fromDouble(r.number(QStringLiteral("valor")))});
    return out;
}

std::vector<Complements::Chosen> Complements::chosen()
{
    QVariantList binds;
    // Only the pizza form of ofThisLine has a placeholder, so a plain line binds nothing.
    if (m_isPizza) binds << m_account.letter();
    // A complement taken out of the register still costs what it cost: it stays on the list.
    std::vector<Chosen> out;
    // With the left join, an extra whose register row is gone comes back with an empty name and
    // its own stored valor.
    for (const Row& r :
         m_db.select(QStringLiteral(" select cadcomplementoitens.valor,cadcomplementoitens."
                                    "codComplItem, cadcomplemento.Complemento"
                                    " from cadcomplementoitens left join cadcomplemento"
                                    " on cadcomplemento.CodCompl= cadcomplementoitens.codcompl"
                                    " where 1=1") +
                         ofThisLine() + QStringLiteral(" order by cadcomplementoitens.codComplItem"),
                     binds))
        out.push_back({r.integer(QStringLiteral("codComplItem")), r.text(QStringLiteral("Complemento")),
                       Money::fromDouble(r.number(QStringLiteral("valor")))});
    return out;
}

// Sums the values the items were stored with, not current register prices. An empty list gives a
// default Money.
Money Complements::total(const std::vector<Chosen>& chosen)
{
    Money sum;
    for (const Chosen& c : chosen)
        sum += c.value;
    return sum;
}

QStringList Complements::flavours()
{
    QStringList out;
    // A plain line has no flavours, so no query is run.
    if (!m_isPizza) return out;
    for (const Row& r : m_db.select(
             QStringLiteral("select cadprod.descricao from r000002,cadprod  where r000002.codpizza=") +
                 m_pizza +
                 QStringLiteral(" and r000002.cod_produto=cadprod.codprod and R000002.faturado<1"
                                " and r000002.cancelado=0 and r000002.cod_mesa=") +
                 QString::number(m_account.number) +
                 QStringLiteral(" and r000002.tipo=? and r000002.controle=") + m_account.orderText() +
                 QStringLiteral(" order by r000002.codigo"),
             {m_account.letter()}))
        out << r.text(QStringLiteral("descricao"));
    return out;
}

Complements::Outcome Complements::add(qint64 complement, const std::vector<qint64>& shown)
{
    // Two workstations on one line wait for each other here, and the second one finds the first
    // one's extra on the list it did not see.
    AccountLock lock(m_db, m_account, LockWaitSeconds, busyMessage());
    std::vector<qint64> held;
    for (const Chosen& c : chosen())
        held.push_back(c.key);
    std::vector<qint64> seen = shown;
    // Both lists are compared sorted, so display order does not matter. Shown {7,3} against held
    // {3,7} passes. Shown {3} against held {3,7} returns ChangedElsewhere and nothing is written.
    std::sort(held.begin(), held.end());
    std::sort(seen.begin(), seen.end());
    if (held != seen) return Outcome::ChangedElsewhere;

    const QString type = m_account.letter();
    // The insert copies the register's current valor. Its exists clause writes nothing if the line
    // is no longer open. The binds are the complement code first, then the type for
    // lineStillOpen's placeholder.
    const int added =
        m_db.execCount(QStringLiteral("insert into cadcomplementoitens (codcompl, PkR000002, Pizza, valor)"
                                      " select CodCompl, ") +
                           m_line + QStringLiteral(", ") + m_pizza +
                           QStringLiteral(", valor from cadcomplemento where CodCompl=? and exists (") +
                           lineStillOpen() + QStringLiteral(")"),
                       {complement, type});
    // When no row is inserted but the line is still open, the complement code was not in the
    // register. That case reports Done without a recharge.
    if (added != 1) return m_db.first(lineStillOpen(), {type}) ? Outcome::Done : Outcome::LineGone;
    recharge();
    return Outcome::Done;
}

Complements::Outcome Complements::withdraw(const std::vector<qint64>& keys)
{
    // An empty key list returns Done without taking the lock or reading anything.
    if (keys.empty()) return Outcome::Done;
    AccountLock lock(m_db, m_account, LockWaitSeconds, busyMessage());
    const QString type = m_account.letter();
    // A settled line keeps what it was paid with.
    if (!m_db.first(lineStillOpen(), {type})) return Outcome::LineGone;
    QStringList list;
    for (qint64 key : keys)
        list << QString::number(key);
    QVariantList binds;
    if (m_isPizza) binds << type;
    // The ofThisLine condition limits the delete to this line's extras. Keys from other lines, or
    // keys already withdrawn elsewhere, match nothing.
    const int removed =
        m_db.execCount(QStringLiteral("delete from cadcomplementoitens where codComplItem in (") +
                           list.join(QLatin1Char(',')) + QStringLiteral(")") + ofThisLine(),
                       binds);
    // Charges are rewritten only when a row was actually deleted.
    if (removed > 0) recharge();
    return Outcome::Done;
}

void Complements::recharge()
{
    OrderCharges(m_db, m_account.order).writeComplements(m_account);
}

} // namespace vb
