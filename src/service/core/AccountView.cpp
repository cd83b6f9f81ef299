/*
 * Reads an account's active, unbilled lines and its state, and cancels lines of an open account.
 * Every line query is built from ofAccount, whose single placeholder takes the account's kind
 * letter, so callers pass account.letter() as the only bound value. Cancellation holds the
 * account's lock for the whole call, reads the state under it, widens the ticked keys to whole
 * pizzas and combos, writes the log entry and only then hands the lines to ConsumptionEntry.
 */
#include "service/core/AccountView.h"

#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Formats.h"
#include "foundation/core/SystemLog.h"
#include "service/core/AccountLock.h"
#include "service/core/ConsumptionEntry.h"

#include <algorithm>

namespace vb {

namespace {
// Shown by AccountLock when another workstation holds the account too long.
QString busyMessage()
{
    return QStringLiteral("A conta está em uso em outra estação. Tente novamente.");
}

// An empty list gives "0" so the "in (...)" clauses built from it stay well-formed SQL.
QString keyList(const std::vector<qint64>& keys)
{
    QStringList out;
    for (qint64 key : keys)
        out << QString::number(key);
    return out.isEmpty() ? QStringLiteral("0") : out.join(QLatin1Char(','));
}

// The lines of the account's order, of its kind only: a comanda with the table's number is
// another account.
QString ofAccount(const AccountRef& account)
{
    // The tipo condition is a placeholder, so every query using this text must bind the kind
    // letter first.
    return QStringLiteral(" r000002.cod_mesa=") + QString::number(account.number) +
           QStringLiteral(" and r000002.tipo=? and r000002.controle=") + account.orderText() +
           QStringLiteral(" and r000002.faturado<1 and r000002.cancelado=0");
}
} // namespace

std::vector<ConsumptionLine> AccountView::lines(const AccountRef& account, const QString& searchField)
{
    std::vector<ConsumptionLine> out;
    // The left join on pedidoitens can yield several rows for one line; grouping by r000002.codigo
    // keeps one per line. The join on r000001 also drops lines whose header is billed.
    for (const Row& r : m_db.select(
             QStringLiteral("select cadprod.") + searchColumn(searchField) +
                 QStringLiteral(" as cod_produto, r000002.*, CONCAT(cadprod.descricao,' ',"
                                " ifnull(r000002.tamanho,' ')) produto, r000001.cod_funcionario,"
                                " pedidoitens.coditem from r000002"
                                " join cadprod on cadprod.codprod = r000002.cod_produto"
                                " join r000001 on r000001.codigo = r000002.cod_mesa and r000001.tipo ="
                                " r000002.tipo and r000001.NumPed = r000002.controle and r000001.faturado<1"
                                " left join pedidoitens on pedidoitens.PkR000002 = r000002.codigo where") +
                 ofAccount(account) + QStringLiteral(" group by r000002.codigo order by r000002.codigo"),
             {account.letter()}))
        out.push_back(ConsumptionLine::fromRow(r));
    return out;
}

Money AccountView::total(const std::vector<ConsumptionLine>& lines)
{
    Money sum;
    for (const ConsumptionLine& line : lines)
        sum += line.total;
    return sum;
}

AccountView::State AccountView::state(const AccountRef& account)
{
    const auto row = m_db.first(QStringLiteral("select MandaConta from r000001 where codigo=? and tipo=?"
                                               " and faturado<1 and NumPed=?"),
                                {account.number, account.letter(), account.order});
    // A header row with a non-positive order still counts as closed.
    if (!row || account.order <= 0) return State::Closed;
    return row->text(QStringLiteral("MandaConta")) == QLatin1String("S") ? State::BillRequested : State::Open;
}

AccountView::Cancelled AccountView::cancel(const AccountRef& account, const std::vector<qint64>& keys,
                                           const QString& userLogin, const QString& attendant,
                                           const QString& searchField)
{
    // The lock lives until the function returns, so the state check, the reads and the
    // cancellation all happen under it.
    AccountLock lock(m_db, account, 5, busyMessage());
    Cancelled out;
    out.state = state(account);
    // A closed or bill-requested account is returned with no lines and no value.
    if (out.state != State::Open) return out;

    // What goes: the lines ticked and, with them, the rest of their pizzas and combos.
    const QString keysText = keyList(keys);
    // Lines sharing a non-zero codpizza or a positive combocontrol with a ticked key are taken
    // too, limited to this account's active lines.
    const Rows rows = m_db.select(
        QStringLiteral("select r000002.codigo from r000002 where") + ofAccount(account) +
            QStringLiteral(" and (r000002.codigo in (") + keysText +
            QStringLiteral(") or (r000002.codpizza<>0 and r000002.codpizza in (select codpizza from r000002"
                           " where codigo in (") +
            keysText +
            QStringLiteral("))) or (r000002.combocontrol>0 and r000002.combocontrol in (select combocontrol"
                           " from r000002 where codigo in (") +
            keysText + QStringLiteral("))))"),
        {account.letter()});
    std::vector<qint64> goingKeys;
    for (const Row& r : rows)
        goingKeys.push_back(r.integer(QStringLiteral("codigo")));
    QStringList described;
    std::vector<ConsumptionLine> ticked;
    // Value and description cover every line that goes, but only lines whose own key was ticked
    // are handed to cancelLines; for a two-part pizza with one part ticked, both totals are summed
    // and one line is passed.
    for (const ConsumptionLine& line : lines(account, searchField)) {
        if (std::find(goingKeys.begin(), goingKeys.end(), line.lineKey) == goingKeys.end()) continue;
        out.value += line.total;
        described << QStringLiteral("%1 x %2 %3")
                         .arg(QString::number(line.quantity), line.product.trimmed(), fmt::money(line.total));
        if (std::find(keys.begin(), keys.end(), line.lineKey) != keys.end()) ticked.push_back(line);
    }
    // None of the ticked keys is still an active line here: nothing is logged or cancelled.
    if (ticked.empty()) return out;
    // Written before cancelLines, so a log failure that throws leaves every line as it was.
    SystemLog(m_db).writeLinesCancellation(account.orderText(), userLogin, attendant, described,
                                           fmt::money(out.value));

    ConsumptionEntry entry(m_db);
    EntryAccount entryAccount;
    entryAccount.ref = account;
    entryAccount.searchField = searchField;
    const auto order = m_db.first(QStringLiteral("select ifnull(QtPessoas,1) pessoas, ifnull(TaxCouvert,0)"
                                                 " couvert from pedido where numped=?"),
                                  {account.order});
    // The cover stays as the order charges it now, for the people it counts.
    entryAccount.people = order ? int(order->integer(QStringLiteral("pessoas"))) : 1;
    entryAccount.coverDay = order && order->number(QStringLiteral("couvert")) > 0;
    entry.cancelLines(entryAccount, ticked, false);
    // Counts every line that went, including the rest of their pizzas and combos.
    out.lines = int(goingKeys.size());
    return out;
}

} // namespace vb
