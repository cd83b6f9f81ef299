/*
 * Keeps the payment of one order: the instalments the cashier types are checked against the
 * balance, split to the centavo and written to cadformapag, and totals() weighs them and the
 * advances against the account total. settle() rereads the account and what it owes under the
 * order lock, and refuses when that differs from what the payment was made for. It then calls
 * write(), which replaces the order's receipts in contasreceber, adds a table's service line,
 * bills the order and releases the covered lines and the account. Each write step leaves its
 * reverse in an undo list, which runs backwards when a step throws or the account is not released.
 */
#include "cash/core/AccountSettlement.h"

#include "foundation/core/TextRules.h"
#include "service/core/OrderCharges.h"
#include "service/core/OrderLock.h"

#include <algorithm>

namespace vb {

namespace {
Money money(const Row& row, const QString& column)
{
    return Money::fromDouble(row.number(column));
}

qint64 digits(const QString& s)
{
    // Used for the customer, user, bank and cash register codes, which are bound as numbers;
    // toLongLong gives 0 when what is left is not a number.
    return text::digitsOnly(s).toLongLong();
}

// Document data of a part: "0" when the cashier left it empty.
QString documentText(const QString& s)
{
    const QString t = s.trimmed();
    // Whitespace-only text counts as empty too.
    return t.isEmpty() ? QStringLiteral("0") : t;
}
} // namespace

std::vector<PaymentMethod> AccountSettlement::methods()
{
    std::vector<PaymentMethod> out;
    // Two selects joined by union: 'D' rows get ordenacao 0 and every other type gets 1, so the
    // final order by puts cash first and sorts each group by name.
    for (const Row& r : m_db.select(QStringLiteral(
             "select  codmoeda,moeda,tipo,txadministrativa,0 ordenacao from cadmoeda  where tipo in ('D') "
             "union select  codmoeda,moeda,tipo,txadministrativa,1 ordenacao from cadmoeda  where tipo not "
             "in ('D') order by ordenacao , moeda")))
        out.push_back({r.integer(QStringLiteral("codmoeda")), r.text(QStringLiteral("moeda")),
                       r.text(QStringLiteral("tipo")).trimmed(),
                       money(r, QStringLiteral("txadministrativa"))});
    return out;
}

std::vector<SettlementPart> AccountSettlement::parts()
{
    std::vector<SettlementPart> out;
    // The join to cadmoeda supplies the method's name, so a part whose codmoeda has no cadmoeda
    // row is left out. Ordering by codforma matches the order receipts() numbers them in.
    for (const Row& r :
         m_db.select(QStringLiteral("select cadmoeda.codmoeda,cadmoeda.moeda,  cadformapag.* from "
                                    "cadformapag, cadmoeda where cadmoeda.codmoeda= "
                                    "cadformapag.codmoeda and  cadformapag.numped=") +
                     QString::number(m_order) + QStringLiteral(" order by cadformapag.codforma")))
        out.push_back({r.integer(QStringLiteral("codforma")), r.text(QStringLiteral("moeda")),
                       int(r.integer(QStringLiteral("parcela"))), money(r, QStringLiteral("valor")),
                       money(r, QStringLiteral("vldesconto"))});
    return out;
}

SqlText AccountSettlement::partsPerMethodText(qint64 order)
{
    // The order number is written into the text, so the read carries no binds.
    return {QStringLiteral("select  cadmoeda.codmoeda,cadmoeda.moeda, sum(cadformapag.valor) valor  from "
                           "cadformapag, cadmoeda where cadmoeda.codmoeda= cadformapag.codmoeda AND "
                           "cadformapag.numped=") +
                QString::number(order) +
                QStringLiteral(" GROUP BY cadmoeda.codmoeda order by cadmoeda.tipo desc, cadmoeda.moeda"),
            {}};
}

std::vector<MethodTotal> AccountSettlement::partsPerMethodFrom(const Rows& rows)
{
    std::vector<MethodTotal> out;
    for (const Row& r : rows)
        out.push_back({r.text(QStringLiteral("moeda")), money(r, QStringLiteral("valor"))});
    return out;
}

std::vector<MethodTotal> AccountSettlement::partsPerMethod()
{
    // Only the first result set of the trip is read, which is the single select of
    // partsPerMethodText.
    return partsPerMethodFrom(m_db.execAll(partsPerMethodText(m_order)).rows.front());
}

SettlementTotals AccountSettlement::totals(const std::vector<SettlementPart>& parts)
{
    SettlementTotals t;
    // ifnull makes an order with no advances give 0 rather than NULL; the Money() fallback covers
    // a missing row.
    const auto advance =
        m_db.first(QStringLiteral("select ifnull(sum(valor),0) valor from adiantamento  where numped=") +
                   QString::number(m_order));
    t.advances = advance ? money(*advance, QStringLiteral("valor")) : Money();
    // Summed part by part as the screen shows them, so the balance is exact to the centavo.
    for (const SettlementPart& part : parts) {
        t.entered += part.value + part.discount;
        t.discount += part.discount;
    }
    // Example: account 100,00, one part of 60,00 with 5,00 discount, and 10,00 advanced: entered
    // 65,00, discount 5,00, balance 100,00 − 75,00 = 25,00, accountNet 95,00, partsNet 60,00.
    t.balance = m_accountTotal - (t.entered + t.advances);
    t.accountNet = m_accountTotal - t.discount;
    t.partsNet = t.entered - t.discount;
    return t;
}

std::vector<Money> AccountSettlement::split(Money amount, int parts)
{
    // A zero or negative count is treated as one part, so the vector is never empty and back()
    // below is valid.
    if (parts < 1) parts = 1;
    const Money each = amount.share(parts, 2);
    std::vector<Money> out(size_t(parts), each);
    // The last share absorbs the rounding: 10,00 in 3 gives 3,33 and 3,33, then 10,00 − 6,66 =
    // 3,34 last.
    out.back() = amount - Money::fromUnits(each.units() * (parts - 1));
    return out;
}

QDate AccountSettlement::dueDate(const QDate& typed, int k)
{
    // Counted from the typed date each time, so a 31st stays the 31st after a short month.
    QDate d = typed.addMonths(k);
    // Only Sunday moves; a Saturday stays. The Monday is not checked again, so a Sunday on a
    // month's last day moves into the next month.
    if (d.dayOfWeek() == Qt::Sunday) d = d.addDays(1);
    return d;
}

AccountSettlement::AddResult AccountSettlement::add(const NewPayment& payment, Money balance)
{
    // Cash is taken as one part whatever was typed; other methods are held to 1..12, so 0 becomes
    // 1 and 15 becomes 12.
    const int n = payment.method.isCash() ? 1 : std::clamp(payment.instalments, 1, 12);
    // A negative discount would charge the customer more under the name of a discount.
    if (payment.discount < Money()) return AddResult::NegativeDiscount;
    // A zero discount skips this check, so a payment without discount is not refused here even
    // when the balance is zero.
    if (payment.discount > Money() && payment.discount > balance) return AddResult::DiscountAboveBalance;
    if (payment.amount <= Money()) return AddResult::InvalidAmount;
    // Cash is exempt, so a cash amount above the balance is still added, e.g. 50,00 handed over
    // for a balance of 42,00.
    if (payment.amount + payment.discount > balance && !payment.method.isCash())
        return AddResult::ExceedsBalance;

    const std::vector<Money> shares = split(payment.amount, n);
    // 0,05 in 12 would leave instalments of 0,00 (and 0,18 in 12 a last one below zero).
    if (std::any_of(shares.begin(), shares.end(), [](Money share) { return share < Money::fromCents(1); }))
        return AddResult::TooManyInstalments;
    // A discount given once is spread over the instalments, so the parts add up to it once.
    const std::vector<Money> discounts = split(payment.discount, n);
    const QString order = QString::number(m_order);
    int first = 1;
    // A single part continues the numbering of earlier rows with the same method and
    // authorization: with two such rows already saved, this one gets parcela 3. The count only
    // looks at tipo=1 and codfilial=1, which is what the insert writes. A payment in instalments
    // numbers its rows 1..n instead.
    if (n == 1) {
        const auto existing = m_db.first(
            QStringLiteral("select count(*) Parc,sum(valor) Valor from cadformapag where numped=") + order +
                QStringLiteral(" and codmoeda=? and autorizacao=? and tipo=1 and codfilial=1"),
            {payment.method.code, documentText(payment.authorization)});
        first = int(existing ? existing->integer(QStringLiteral("Parc")) : 0) + 1;
    }
    // vlbruto is each share plus its slice of the discount: 90,00 with a 3,00 discount in 3 gives
    // rows of 30,00 with 1,00 off and a vlbruto of 31,00.
    for (int k = 1; k <= n; ++k) {
        const Money value = shares[size_t(k - 1)];
        const Money discount = discounts[size_t(k - 1)];
        // The order number goes into the text and everything typed goes through binds. Empty
        // document fields are stored as "0", and the bank keeps only its digits.
        m_db.exec(
            QStringLiteral("insert into cadformapag set parcela=?, dtvencimento=?, forma=?, numped=") +
                order +
                QStringLiteral(", valor=?, vldesconto=?, vlbruto=?, tipo=1, codmoeda=?, txadministrativa=?, "
                               "documento=?, autorizacao=?, NumCheque=?, NumBanco=?, NossoNumero=?, "
                               "codfilial=1"),
            {n == 1 ? first : k, dueDate(payment.firstDue, k), payment.method.name, value.toSql(),
             discount.toSql(), (value + discount).toSql(), payment.method.code, payment.method.fee.toSql(),
             documentText(payment.document), documentText(payment.authorization),
             documentText(payment.cheque), digits(payment.bank), documentText(payment.ourNumber)});
    }
    return AddResult::Added;
}

void AccountSettlement::cancel(const std::vector<qint64>& keys)
{
    // There is one delete per key, by codforma alone; an empty list deletes nothing.
    for (const qint64 key : keys)
        m_db.exec(QStringLiteral("delete from cadformapag where codforma = ") + QString::number(key));
}

void AccountSettlement::discardParts()
{
    m_db.exec(QStringLiteral("delete from cadformapag where numped = ") + QString::number(m_order));
}

double AccountSettlement::commissionPercent(Database& db)
{
    // Without a parameters row the percent is 0.
    const auto params = db.first(QStringLiteral("select ComissaoGarcon from cadparametros"));
    return params ? params->number(QStringLiteral("ComissaoGarcon")) : 0;
}

bool AccountSettlement::printsBillFirst()
{
    const auto params = m_db.first(QStringLiteral("select * from cadparametros"));
    // Only an exact "S" after trimming counts; a missing parameters row or any other value gives
    // false.
    return params && params->text(QStringLiteral("ImpContaRecebimento")).trimmed() == QLatin1String("S");
}

AccountSettlement::Result AccountSettlement::settle(const SettlementClosing& closing)
{
    // The window holds this lock while it is open; taken again here it is only counted once more,
    // and it still guards the writes when the connection was made again meanwhile. The account and
    // what it owes come in the same trip, read under it.
    const AccountRef& account = closing.account;
    // The first read of the trip returns the order row only while this account, by number and type
    // letter, is still unbilled on it. The order's due lines follow as the second result.
    SqlText reads{QStringLiteral("select pedido.* from r000001, pedido where pedido.numped = r000001.numped"
                                 " and r000001.numped=") +
                      QString::number(m_order) + QStringLiteral(" and r000001.codigo=") +
                      QString::number(account.number) +
                      QStringLiteral(" and r000001.tipo=? and r000001.faturado<1"),
                  {account.letter()}};
    reads.then(OrderCharges(m_db, m_order).dueText(account));
    Database::Results first;
    // The reads are sent inside the lock, so what `first` holds was read while it was held. A lock
    // that is not held returns Busy with nothing written.
    OrderLock lock(m_db, m_order, 0, reads, first);
    if (!lock.held()) return {Outcome::Busy, {}};
    // An empty first result means the account is billed or gone, not just changed.
    if (first.rows.at(0).empty()) return {Outcome::Closed, {}};
    const Row order = first.rows.at(0).front();
    const AccountDue now = OrderCharges::dueFrom(first.rows.at(1));
    // Once cover() was called, the whole due (lines and total) must match; before that, only the
    // total is compared with the one the settlement was built with. Example: covered 120,00, but a
    // 15,00 line was added elsewhere, so Changed is returned with the new due.
    if (m_covered ? now != *m_covered : now.total() != m_accountTotal) return {Outcome::Changed, now};

    // Each write step records its reverse here. They run newest first, so the lines are reopened
    // before the order is unbilled, and the receipts are deleted last.
    std::vector<std::function<void()>> undo;
    const auto takeBack = [&undo] {
        for (auto step = undo.rbegin(); step != undo.rend(); ++step)
            (*step)();
    };
    bool released = false;
    try {
        // write() returns whether the release statement changed exactly one r000001 row.
        released = write(closing, now, order, undo);
    } catch (...) {
        // On any exception the recorded steps are reversed before the error is rethrown to the
        // caller.
        takeBack();
        throw;
    }
    if (released) return {Outcome::Settled, now};
    // When the account was not released, every write is reversed first, then the account is looked
    // up again to tell why.
    takeBack();
    // Not released: cancelled or settled meanwhile by a path that does not take the lock, or a
    // line saved while the receipts were being written.
    if (!m_db.first(QStringLiteral("select controle from r000001 where numped=") + QString::number(m_order) +
                        QStringLiteral(" and codigo=") + QString::number(account.number) +
                        QStringLiteral(" and tipo=? and faturado<1"),
                    {account.letter()}))
        return {Outcome::Closed, {}};
    // Still open: the due is reported as the database now holds it, so the cashier can cover it
    // again.
    return {Outcome::Changed, due(account)};
}

bool AccountSettlement::write(const SettlementClosing& closing, const AccountDue& due, const Row& order,
                              std::vector<std::function<void()>>& undo)
{
    const QString p = QString::number(m_order);
    const AccountRef& account = closing.account;
    // This row is read once and passed to both receipts() and writeServiceLine(), so both see the
    // same parameters.
    const auto params = m_db.first(QStringLiteral("select * from cadparametros"));

    // The order is still open, so any receipt it has is what an attempt that was cut off left: it
    // goes in the same trip that writes this attempt's.
    const QString dropReceipts = QStringLiteral("delete from contasreceber where numped=") + p;
    // The reverse is recorded before the write, so a failure inside writeReceipts still leads to
    // the order's receipts being deleted. execIgnoringError lets each reversal run whatever state
    // was reached.
    undo.push_back([this, dropReceipts] { m_db.execIgnoringError(dropReceipts); });
    writeReceipts(dropReceipts, closing, receipts(params));

    // The service line is decided on the order as it stood before the payment.
    if (account.kind == AccountKind::Table)
        if (const qint64 line = writeServiceLine(due, order, params))
            undo.push_back([this, line] {
                m_db.execIgnoringError(QStringLiteral("delete from pedidoitens where coditem=?"), {line});
            });

    // The old faturado, dtfatura, vlliquido and vldesconto come from the row read under the lock.
    // vldesconto is put back in its own statement, so a missing column fails alone and the other
    // three are still restored.
    undo.push_back([this, p, order] {
        m_db.execIgnoringError(
            QStringLiteral("update pedido set faturado=?, dtfatura=?, vlliquido=? where numped=") + p,
            {order.value(QStringLiteral("faturado")), order.value(QStringLiteral("dtfatura")),
             order.value(QStringLiteral("vlliquido"))});
        m_db.execIgnoringError(QStringLiteral("update pedido set vldesconto=? where numped=") + p,
                               {order.value(QStringLiteral("vldesconto"))});
    });
    // Billed and paid in one trip; the discount's statement comes last, as its failure on an
    // installation whose pedido lacks vldesconto is passed over.
    const OrderCharges charges(m_db, m_order);
    SqlText paid{QStringLiteral("update pedido set faturado='S', dtfatura=CURRENT_DATE where numped=") + p,
                 {}};
    // Three statements go in one trip: the bill flag and date, then what OrderCharges writes as
    // paid, then the discount.
    paid.then(charges.paidText()).then(charges.paidDiscountText());
    Database::Results done;
    try {
        m_db.execAll(paid, done);
    } catch (const DbError&) {
        // An error is passed over only when at least two results came back, that is once the first
        // two statements went through; any earlier failure reaches settle(), which undoes.
        if (done.rows.size() < 2) throw;
    }

    // Only the lines the payment covered; one saved meanwhile stays open and keeps the account open.
    SqlText release;
    // With no covered lines, no r000002 update is sent and only the account's release runs.
    if (!due.lines.empty()) {
        QStringList keys;
        for (const qint64 key : due.lines)
            keys << QString::number(key);
        // The keys are numbers written into the text, so the list needs no binds.
        const QString covered = QStringLiteral(" where controle=") + p + QStringLiteral(" and codigo in (") +
                                keys.join(QLatin1Char(',')) + QLatin1Char(')');
        undo.push_back([this, covered] {
            m_db.execIgnoringError(QStringLiteral("update r000002 set faturado=0") + covered +
                                   QStringLiteral(" and faturado=1"));
        });
        // Only lines still open are billed; the same `covered` clause limits the reversal.
        release.then(
            {QStringLiteral("update r000002 set faturado=1") + covered + QStringLiteral(" and faturado<1"),
             {}});
    }

    // The release itself, in one statement sent with the lines': the account closes only while no
    // line it did not pay for is open on it. Nothing follows it in the trip, as its count decides.
    release.then({QStringLiteral("update r000001 set faturado=1 where numped=") + p +
                      QStringLiteral(" and codigo=") + QString::number(account.number) +
                      QStringLiteral(" and tipo=? and faturado<1 and not exists (select 1 from r000002 where "
                                     "r000002.controle=") +
                      p + QStringLiteral(" and r000002.cod_mesa=") + QString::number(account.number) +
                      QStringLiteral(" and r000002.tipo=? and r000002.faturado<1 and r000002.cancelado=0)"),
                  {account.letter(), account.letter()}});
    // affected.back() is the count of the release statement alone. A 0 means the account was
    // already billed or a line it did not cover is open, and settle() then undoes everything.
    return m_db.execAll(release).affected.back() == 1;
}

std::vector<AccountSettlement::Receipt> AccountSettlement::receipts(const std::optional<Row>& params)
{
    std::vector<Receipt> out;
    // The waiters' percentage as a number: 12,5 % stays 12.5, it does not become 125.
    const double percent = params ? params->number(QStringLiteral("ComissaoGarcon")) : 0;
    // Parts are numbered 1, 2, ... in codforma order, whatever parcela they were stored with.
    int instalment = 0;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadformapag where numped=") +
                                    QString::number(m_order) + QStringLiteral(" order by codforma"))) {
        const Money value = money(r, QStringLiteral("valor"));
        // vldesconto goes as its SQL value so it can sit beside the NULL an advance carries.
        // Commission is taken on the net value: 80,00 at 12.5 gives 10,00, and the percent is
        // written as "12.50".
        out.push_back({++instalment, money(r, QStringLiteral("vlbruto")),
                       money(r, QStringLiteral("vldesconto")).toSql(), value,
                       r.date(QStringLiteral("dtvencimento")), money(r, QStringLiteral("txadministrativa")),
                       r.integer(QStringLiteral("codmoeda")), r.text(QStringLiteral("documento")),
                       r.text(QStringLiteral("autorizacao")), r.text(QStringLiteral("numcheque")),
                       r.text(QStringLiteral("numbanco")), r.text(QStringLiteral("NossoNumero")),
                       commission(value, percent), QString::number(percent, 'f', 2)});
    }
    // Advances follow the parts, in id order. Each keeps its own parcela text, has a gross equal
    // to its net and a NULL discount, and pays no commission.
    for (const Row& a : m_db.select(QStringLiteral("select * from adiantamento where numped=") +
                                    QString::number(m_order) + QStringLiteral(" order by id"))) {
        const Money value = money(a, QStringLiteral("valor"));
        out.push_back({a.text(QStringLiteral("parcela")), value, QVariant(), value,
                       a.date(QStringLiteral("dtvencimento")), money(a, QStringLiteral("txadministrativa")),
                       a.integer(QStringLiteral("moeda")), a.text(QStringLiteral("numerodocumento")),
                       a.text(QStringLiteral("autorizacao")), a.text(QStringLiteral("NumCheque")),
                       a.text(QStringLiteral("NumBanco")), a.text(QStringLiteral("NossoNumero")), Money(),
                       QStringLiteral("0")});
    }
    return out;
}

void AccountSettlement::writeReceipts(const QString& before, const SettlementClosing& closing,
                                      const std::vector<Receipt>& receipts)
{
    // With nothing to insert, the delete still runs, so receipts from a cut-off attempt are
    // cleared.
    if (receipts.empty()) {
        m_db.exec(before);
        return;
    }
    // The delete and the multi-row insert are joined by a semicolon into one text, so they go in
    // one trip.
    QString sql =
        before +
        QStringLiteral(
            "; insert into contasreceber "
            "(numped,NumPedOrig,codcli,parcela,vltotal,vldesc,vlliq,dtfaturamento,"
            "acertado,dtvencimento,txadministrativa,moeda,moedaorig,lote,codusur,nomeusur,numerodocumento,"
            "autorizacao,NumCheque,NumBanco,NossoNumero,VLCOMISSAO,PERCCOMISS,CodVendedor,codbanco,codcaixa,"
            "tipo,codfilial) values ");
    QVariantList binds;
    for (size_t i = 0; i < receipts.size(); ++i) {
        const Receipt& receipt = receipts[i];
        if (i > 0) sql += QLatin1Char(',');
        // Each row has 22 placeholders, matched in order by the 22 binds below, so a column added
        // to the list needs a placeholder and a bind in the same place. The literals fill
        // dtfaturamento, acertado, lote, CodVendedor, tipo and codfilial.
        sql += QStringLiteral("(?,?,?,?,?,?,?,CURRENT_DATE,'S',?,?,?,?,'0',?,?,?,?,?,?,?,?,?,0,?,?,'F',1)");
        // moedaorig gets the same method code as text, and the cash register code fills both
        // codbanco and codcaixa.
        binds << m_order << m_order << digits(closing.customer) << receipt.instalment << receipt.gross.toSql()
              << receipt.discount << receipt.net.toSql() << receipt.due << receipt.fee.toSql()
              << receipt.method << QString::number(receipt.method) << digits(closing.userCode)
              << closing.loginName << receipt.document << receipt.authorization << receipt.cheque
              << receipt.bank << receipt.ourNumber << receipt.commission.toSql() << receipt.commissionPercent
              << digits(closing.cashRegister) << digits(closing.cashRegister);
    }
    m_db.exec(sql, binds);
}

qint64 AccountSettlement::writeServiceLine(const AccountDue& due, const Row& order,
                                           const std::optional<Row>& params)
{
    // The service charges are the delivery, waiter and couvert taxes of the order row read before
    // billing.
    const Money services = money(order, QStringLiteral("TaxEntrega")) +
                           money(order, QStringLiteral("TaxGarcon")) +
                           money(order, QStringLiteral("TaxCouvert"));
    if (services <= Money()) return 0;
    // A line is written only when the order's vlliquido, to the centavo, is exactly the products
    // owed plus those charges. Products of 80,00 and a waiter tax of 8,00 with vlliquido 88,00
    // give a line of 8,00; a vlliquido of 90,00 gives none.
    if (money(order, QStringLiteral("vlliquido")).rounded(2) != (services + due.products).rounded(2))
        return 0;
    const qint64 serviceProduct = params ? params->integer(QStringLiteral("CodProdTxServico")) : 0;
    // With no service product in the parameters nothing is written, and the 0 tells write() there
    // is nothing to undo.
    if (serviceProduct <= 0) return 0;
    // The amount is carried as the quantity at unit price 1, and the returned key is what the undo
    // deletes by.
    return m_db.insert(
        QStringLiteral("insert into pedidoitens (codprod, qt, punit, vlliq, numped) values (?, ?, 1, ?, ") +
            QString::number(m_order) + QLatin1Char(')'),
        {serviceProduct, services.toSql(), services.toSql()});
}

} // namespace vb
