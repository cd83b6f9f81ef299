/*
 * Finds, creates, reopens and removes the open account of a number and kind (an r000001 row)
 * together with its order (a pedido row), and sums the account's lines. Creation runs under
 * AccountLock with the lookup sent in the same trip. openForWaiter first takes a non-waiting lock
 * under an "/abertura/" name. When it gets that lock and the account exists but holds nothing, it
 * hands the account to the new waiter and returns the lock in Opened.hold.
 */
#include "service/core/AccountOpening.h"

#include "foundation/core/TextRules.h"
#include "service/core/AccountLock.h"

namespace vb {

OpenAccount OpenAccount::fromRow(const Row& r, AccountKind kind)
{
    // The ref takes codigo as the number and NumPed as the order. A MandaConta of "S" marks the
    // account as sent to closing.
    OpenAccount a;
    a.ref = {kind, r.integer(QStringLiteral("codigo")), r.integer(QStringLiteral("NumPed"))};
    a.controle = r.integer(QStringLiteral("controle"));
    a.date = r.date(QStringLiteral("data"));
    a.time = r.time(QStringLiteral("hora"));
    a.waiterCode = r.text(QStringLiteral("cod_funcionario"));
    a.sentToClosing = r.text(QStringLiteral("MandaConta")) == QLatin1String("S");
    return a;
}

namespace {
// True when the order of the r000001 row in the statement holds a line or an advance.
const QString kHoldsSomething =
    QStringLiteral("(exists (select 1 from r000002 where r000002.controle = r000001.NumPed)"
                   " or exists (select 1 from pedidoitens where pedidoitens.numped = r000001.NumPed)"
                   " or exists (select 1 from adiantamento where adiantamento.numped = r000001.NumPed))");

QString openingName(qint64 number, AccountKind kind)
{
    // This name differs from AccountLock's "/conta/" name, so the two locks never contend.
    return QStringLiteral("/abertura/") + QString::number(number) + QLatin1Char('/') + kindLetter(kind);
}

const QString kBusy = QStringLiteral("Esta conta está sendo aberta em outro terminal. Tente novamente.");
} // namespace

SqlText AccountOpening::findOpenText(qint64 number, AccountKind kind)
{
    // holds is 1 when the account's order has any line, pedido item or advance, and 0 otherwise.
    // Only unbilled accounts match.
    return {QStringLiteral("select *, ") + kHoldsSomething +
                QStringLiteral(" as holds from r000001 where codigo = ? and "
                               "r000001.tipo=? and r000001.faturado<1"),
            {number, kindLetter(kind)}};
}

std::optional<OpenAccount> AccountOpening::openFrom(const Rows& rows, qint64 number, AccountKind kind)
{
    if (rows.empty()) return std::nullopt;
    const Row& row = rows.front();
    OpenAccount a = OpenAccount::fromRow(row, kind);
    // Whether another workstation is opening it is asked only of an account that holds nothing.
    a.left =
        row.integer(QStringLiteral("holds")) == 0 && ServerLock(m_db, openingName(number, kind), 0).held();
    return a;
}

std::optional<OpenAccount> AccountOpening::findOpen(qint64 number, AccountKind kind)
{
    return openFrom(m_db.execAll(findOpenText(number, kind)).rows.front(), number, kind);
}

AccountOpening::Opened AccountOpening::findOrCreate(qint64 number, AccountKind kind,
                                                    const QString& waiterCode, const QString& mesa)
{
    Database::Results found;
    // The lookup runs in the lock's trip, so no other writer taking this lock can create the
    // account between the read and the insert.
    AccountLock lock(m_db, number, kindLetter(kind), LockWaitSeconds, kBusy, findOpenText(number, kind),
                     found);
    if (const auto open = openFrom(found.rows.front(), number, kind))
        return {open->controle, open->ref.order, false, nullptr};
    // The creation statements are sent through releaseAfter only when no account is open.
    return openedFrom(lock.releaseAfter(createText(number, kind, waiterCode, mesa)));
}

SqlText AccountOpening::createText(qint64 number, AccountKind kind, const QString& waiterCode,
                                   const QString& mesa)
{
    // The account, its order and the link between them in one trip: each takes the key the one
    // before it wrote from the server, not from a read.
    const QString type = kindLetter(kind);
    const QString waiter = text::digitsOnly(waiterCode);
    // The three placeholders are the account number, its kind letter for r000001.tipo and the same
    // letter for pedido.tipocomanda. The waiter code and mesa are inlined as digits only.
    // @vb_controle keeps r000001's new key for pedido.controle, and the final update copies
    // pedido's new numped back into r000001.
    return {QStringLiteral("insert into r000001 (codigo, data, hora, cod_funcionario, tipo) "
                           "values (?, current_date, current_time, ") +
                waiter +
                QStringLiteral(", ?); set @vb_controle = LAST_INSERT_ID(); "
                               "insert into pedido (dtpedido, hrpedido, codfunc, codcli, tipopedido, "
                               "Estatistica, STATUS, HrPed, mesa, tipocomanda, controle) values "
                               "(current_date, current_time, ") +
                waiter + QStringLiteral(", 1, 'I', 'S', 'I', current_timestamp, ") + text::digitsOnly(mesa) +
                QStringLiteral(", ?, @vb_controle); "
                               "update r000001 set numped = LAST_INSERT_ID() where controle = @vb_controle"),
            {number, type, type}};
}

AccountOpening::Opened AccountOpening::openedFrom(const Database::Results& written)
{
    Opened o;
    o.created = true;
    // insertIds are read by statement position: 0 is the r000001 insert and 2 is the pedido
    // insert, with the set statement at 1.
    o.controle = written.insertIds.at(0);
    o.order = written.insertIds.at(2);
    return o;
}

AccountOpening::Opened AccountOpening::createHeld(qint64 number, AccountKind kind, const QString& waiterCode,
                                                  const QString& mesa)
{
    // Sends the same creation statements without taking a lock and without first looking for an
    // open account.
    return openedFrom(m_db.execAll(createText(number, kind, waiterCode, mesa)));
}

AccountOpening::Opened AccountOpening::openForWaiter(qint64 number, AccountKind kind,
                                                     const QString& waiterCode, const QString& mesa)
{
    // Taken before the account is looked at, so no other workstation takes it over meanwhile.
    auto hold = std::make_shared<ServerLock>(m_db, openingName(number, kind), 0);
    Opened opened = findOrCreate(number, kind, waiterCode, mesa);
    // Only an existing account can be handed over, and only when this workstation got the opening
    // lock. The account is read again under the account lock because it may have changed since
    // findOrCreate.
    if (!opened.created && hold->held()) {
        AccountLock lock(m_db, number, kindLetter(kind), LockWaitSeconds, kBusy);
        const auto open = findOpen(number, kind);
        if (open && open->left) {
            const QString waiter = text::digitsOnly(waiterCode);
            // Restamps both rows with the current date and time and the new waiter, and clears
            // MandaConta, so the account reads as just opened; created is then reported as true.
            m_db.exec(QStringLiteral("update r000001 left join pedido on pedido.numped = r000001.NumPed"
                                     " set r000001.data = current_date, r000001.hora = current_time,"
                                     " r000001.cod_funcionario = ") +
                          waiter + QStringLiteral(", r000001.MandaConta = 'N', pedido.codfunc = ") + waiter +
                          QStringLiteral(", pedido.dtpedido = current_date, pedido.hrpedido = current_time,"
                                         " pedido.HrPed = current_timestamp where r000001.controle = ?"),
                      {open->controle});
            opened = {open->controle, open->ref.order, true, nullptr};
        }
    }
    // The opening lock is returned only when it was obtained; otherwise hold keeps what
    // findOrCreate set.
    if (hold->held()) opened.hold = std::move(hold);
    return opened;
}

bool AccountOpening::removeIfEmpty(const AccountRef& account)
{
    // Returns true when the statement deleted any row. The multi-table delete removes the r000001
    // row and its joined pedido row, and deletes nothing when the order holds a line, item or
    // advance or the account is billed.
    AccountLock lock(m_db, account, LockWaitSeconds, kBusy);
    // One statement, so nothing is left half-removed and no line slips in between the check and
    // the removal.
    return m_db.execCount(QStringLiteral("delete r000001, pedido from r000001"
                                         " left join pedido on pedido.numped = r000001.NumPed"
                                         " where r000001.NumPed = ? and r000001.codigo = ?"
                                         " and r000001.tipo = ? and r000001.faturado<1 and not ") +
                              kHoldsSomething,
                          {account.order, account.number, account.letter()}) > 0;
}

Money AccountOpening::tableTotal(qint64 number, qint64 numped)
{
    // Sums only the table lines ('M') of that order that are not cancelled, with a null cancelado
    // counting as not cancelled. No row at all gives zero.
    const auto row =
        m_db.first(QStringLiteral("select sum(total) as soma from r000002 where r000002.cod_mesa = ? and "
                                  "(r000002.cancelado = 0 or r000002.cancelado is null) and "
                                  "R000002.tipo='M' and r000002.controle=?"),
                   {number, numped});
    return Money::fromDouble(row ? row->number(QStringLiteral("soma")) : 0);
}

Money AccountOpening::comandaTotal(qint64 number)
{
    // Sums every uncancelled comanda line ('C') of the number, with no filter on order or billing.
    const auto row =
        m_db.first(QStringLiteral("select sum(total) as soma from r000002 where cod_mesa = ? and "
                                  "R000002.tipo='C' and cancelado = 0"),
                   {number});
    return Money::fromDouble(row ? row->number(QStringLiteral("soma")) : 0);
}

std::optional<Row> AccountOpening::order(qint64 numped)
{
    return m_db.first(QStringLiteral("select * from pedido where numped=?"), {numped});
}

std::optional<qint64> AccountOpening::orderNumber(qint64 numped)
{
    // Reads numped back from pedido; nullopt when no such order exists.
    const auto row = order(numped);
    if (!row) return std::nullopt;
    return row->integer(QStringLiteral("numped"));
}

QString AccountOpening::orderCustomer(qint64 numped)
{
    const auto row = order(numped);
    // Empty text when the order does not exist.
    return row ? row->text(QStringLiteral("codcli")) : QString();
}

std::optional<qint64> AccountOpening::comandaOrder(qint64 number)
{
    // Takes the first unbilled, uncancelled line, by codigo, of an unbilled comanda with this
    // number. Only its R000001.numped, aliased pedido, is used.
    const auto line = m_db.first(
        QStringLiteral(
            "select R000002.*, CONCAT(cadprod.descricao,' ', ifnull(r000002.tamanho,' ')) produto, "
            "cadprod.und unidade,r000001.cod_funcionario,"
            "r000002.codigo controlei,r000002.cod_mesa,r000002.codpizza pipi,r000002.tamanho"
            ",R000001.numped pedido"
            " from r000002, cadprod,R000001"
            " where r000002.cod_produto = cadprod.codprod"
            " and r000002.cod_mesa = r000001.codigo"
            " and r000002.tipo = r000001.tipo"
            " and cancelado = 0 and R000002.cod_mesa = ? and r000001.faturado<1"
            " and r000002.faturado<1"
            " and R000001.tipo='C'"
            " and R000002.tipo='C'"
            " group by codigo"
            " order by codigo"),
        {number});
    if (!line) return std::nullopt;
    // Also nullopt when that order has no pedido row.
    return orderNumber(line->integer(QStringLiteral("pedido")));
}

} // namespace vb
