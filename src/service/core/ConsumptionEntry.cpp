#include "service/core/ConsumptionEntry.h"

#include "foundation/core/TextRules.h"
#include "service/core/AccountLock.h"
#include "service/core/OrderCharges.h"
#include "service/core/Waiters.h"

namespace vb {

namespace {
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}

QString keyList(const std::vector<qint64>& keys)
{
    QStringList out;
    for (qint64 key : keys)
        out << QString::number(key);
    return out.join(QLatin1Char(','));
}
} // namespace

QString ConsumptionEntry::busyMessage()
{
    return QStringLiteral("A conta está em uso em outra estação. Tente novamente.");
}

QString ConsumptionEntry::closedMessage()
{
    return QStringLiteral("A conta foi fechada ou cancelada em outra estação.");
}

ConsumptionEntry::OrderInfo ConsumptionEntry::orderInfo(qint64 order)
{
    OrderInfo info;
    info.reference = m_db.first(QStringLiteral("select current_date d"))->date(QStringLiteral("d"));
    const auto row =
        m_db.first(QStringLiteral("select QtPessoas,HrPedido,dtpedido from pedido where numped=") +
                   QString::number(order));
    if (!row) return info;
    info.found = true;
    bool ok = false;
    info.people = row->text(QStringLiteral("QtPessoas")).toInt(&ok);
    if (!ok) info.people = 1;
    info.date = row->text(QStringLiteral("dtpedido"));
    info.time = row->text(QStringLiteral("HrPedido"));
    if (row->date(QStringLiteral("dtpedido")).isValid())
        info.reference = row->date(QStringLiteral("dtpedido"));
    return info;
}

ConsumptionEntry::CoverRule ConsumptionEntry::coverRule(const QDate& reference)
{
    static const char* const flags[] = {"CovertSeg", "CovertTer", "CovertQua", "CovertQui",
                                        "CovertSex", "CovertSab", "CovertDom"};
    const auto row =
        m_db.first(QStringLiteral("SELECT CovertSeg, CovertTer, CovertQua, CovertQui, CovertSex, CovertSab, "
                                  "CovertDom,QtCovert FROM cadparametros;"));
    if (!row || !reference.isValid()) return {};
    // dayOfWeek(): 1 Monday ... 7 Sunday.
    if (row->text(QString::fromLatin1(flags[reference.dayOfWeek() - 1])) != QLatin1String("S")) return {};
    return {true, int(row->integer(QStringLiteral("QtCovert")))};
}

QString ConsumptionEntry::openLinesText(const EntryAccount& account)
{
    // Binds the type twice.
    return QStringLiteral(" from r000002"
                          " join cadprod on r000002.cod_produto = cadprod.codprod"
                          " join r000001 on r000002.cod_mesa = r000001.codigo and r000002.tipo = r000001.tipo"
                          " join pedidoitens on pedidoitens.PkR000002 = r000002.codigo"
                          " and pedidoitens.TipoMesa = r000002.tipo"
                          " left join cadfunc on cadfunc.codfunc = pedidoitens.codfunc"
                          " where r000002.cancelado = 0 and r000002.cod_mesa = ") +
           QString::number(account.ref.number) + QStringLiteral(" and r000002.controle=") +
           account.ref.orderText() +
           QStringLiteral(
               " and r000001.faturado<1 and r000002.faturado<1 and r000001.tipo=? and r000002.tipo=?");
}

SqlText ConsumptionEntry::readText(const EntryAccount& account) const
{
    const QString n = QString::number(account.ref.number);
    const QString p = account.ref.orderText();
    const QString type = account.ref.letter();
    const QString openLines = openLinesText(account);
    SqlText text{
        QStringLiteral("select cadprod.") + searchColumn(account.searchField) +
            QStringLiteral(" as cod_produto, r000002.*, CONCAT(cadprod.descricao,' ', "
                           "ifnull(r000002.tamanho,' ')) produto, pedidoitens.coditem, cadfunc.apelido "
                           "garcom_item") +
            openLines + QStringLiteral(" group by r000002.codigo order by r000002.codigo"),
        {type, type}};
    // The complements of the very lines read above, in the same trip.
    text.then({complementsOf(QStringLiteral("select r000002.codigo") + openLines), {type, type}});
    text.then(Waiters::nicknameText(account.waiterCode));
    // The order's own lines only: a line left behind by an earlier customer of the same number
    // is not this customer's to pay. Whether the account is still open on this order comes in the
    // same trip, so a window left open after another workstation closed it never writes into the
    // closed order.
    text.then({QStringLiteral(
                   "select ifnull(sum(total),0) as soma, (select count(*) from r000001 where codigo = ") +
                   n + QStringLiteral(" and tipo=? and faturado<1 and NumPed=") + p +
                   QStringLiteral(") as aberta from r000002 where cod_mesa = ") + n +
                   QStringLiteral(" and controle=") + p +
                   QStringLiteral(" and (cancelado = 0 or cancelado is null) and tipo=? and  "
                                  "R000002.faturado<1"),
               {type, type}});
    return text;
}

EntryValues ConsumptionEntry::valuesFrom(const Database::Results& read, size_t at)
{
    EntryValues v;
    for (const Row& r : read.rows.at(at))
        v.lines.push_back(ConsumptionLine::fromRow(r));
    assignComplements(v.lines, read.rows.at(at + 1));
    // The complements value is the sum of what the lines just read carry.
    for (const ConsumptionLine& line : v.lines)
        for (const auto& extra : line.complements)
            v.complements += extra.value;
    v.waiterName = Waiters::nicknameFrom(read.rows.at(at + 2));
    const Row& products = read.rows.at(at + 3).front();
    v.products = money(products, "soma");
    v.accountOpen = products.integer(QStringLiteral("aberta")) > 0;
    return v;
}

EntryValues ConsumptionEntry::readAndRecompute(const EntryAccount& account)
{
    EntryValues v = valuesFrom(m_db.execAll(readText(account)), 0);
    // A closed order's charges were settled with it; they are not this window's account any more.
    if (!v.accountOpen) {
        v.total = v.products + v.service + v.cover + v.complements;
        return v;
    }
    SqlText write =
        OrderCharges(m_db, account.ref.order)
            .productsAndComplementsText(v.products, v.complements,
                                        account.shown ? std::optional<int>(account.people) : std::nullopt);
    write.then({QStringLiteral("select vlliquido,vlcomissao,ifnull(TaxGarcon,0) TaxGarcon,"
                               "ifnull(TaxCouvert,0) TaxCouvert  from pedido where numped=") +
                    account.ref.orderText(),
                {}});
    const Database::Results written = m_db.execAll(write);
    if (!written.rows.back().empty()) {
        v.service = money(written.rows.back().front(), "TaxGarcon");
        v.cover = money(written.rows.back().front(), "TaxCouvert");
    }
    v.total = v.products + v.service + v.cover + v.complements;
    return v;
}

SqlText ConsumptionEntry::ratesText(qint64 openOrder, const EntryAccount* account) const
{
    // The general service percent and cover value, and the account waiter's own percent, in one
    // read; and, when asked, whether the account is still open on the order.
    SqlText text{QStringLiteral("select (select ComissaoGarcon from cadparametros limit 1) geral,"
                                " (select VlCovert from cadparametros limit 1) covert,"
                                " (select ifnull(percomiss,0) from cadfunc where codfunc in ("
                                " select ifnull(codfunc,0) from pedido where numped=") +
                     QString::number(openOrder) + QStringLiteral(") limit 1) own"),
                 {}};
    if (account) {
        text.sql += QStringLiteral(", (select count(*) from r000001 where codigo = ") +
                    QString::number(account->ref.number) +
                    QStringLiteral(" and tipo=? and faturado<1 and NumPed=") + account->ref.orderText() +
                    QStringLiteral(") aberta");
        text.binds << account->ref.letter();
    }
    return text;
}

ConsumptionEntry::Rates ConsumptionEntry::ratesFrom(const Row& r, qint64 openOrder, bool withAccount)
{
    Rates rates;
    rates.percent = r.number(QStringLiteral("own")) > 0 ? r.number(QStringLiteral("own"))
                                                        : r.number(QStringLiteral("geral"));
    rates.coverPerPerson = money(r, "covert");
    rates.open = withAccount && openOrder > 0 && r.integer(QStringLiteral("aberta")) > 0;
    return rates;
}

ConsumptionEntry::Rates ConsumptionEntry::rates(qint64 openOrder, const EntryAccount* account)
{
    return ratesFrom(m_db.execAll(ratesText(openOrder, account)).rows.front().front(), openOrder, account);
}

double ConsumptionEntry::commissionPercent(qint64 openOrder)
{
    return rates(openOrder).percent;
}

Money ConsumptionEntry::coverCharge(const EntryAccount& account, const Rates& rates) const
{
    return account.coverDay ? rates.coverPerPerson.times(account.people) : Money();
}

void ConsumptionEntry::requireOpen(const EntryAccount& account)
{
    if (account.ref.order <= 0 ||
        !m_db.first(QStringLiteral("select 1 from r000001 where codigo = ") +
                        QString::number(account.ref.number) +
                        QStringLiteral(" and tipo=? and faturado<1 and NumPed=") + account.ref.orderText(),
                    {account.ref.letter()}))
        throw EntryRefused(closedMessage());
}

EntryValues ConsumptionEntry::recount(const EntryAccount& account, const Rates& r,
                                      const Database::Results& read, size_t at) const
{
    // The account as read after the write tells whether a workstation that does not wait for the
    // account closed it meanwhile; what was written then goes back out before its ticket is released.
    EntryValues values = valuesFrom(read, at);
    if (!values.accountOpen) throw EntryRefused(closedMessage());
    // The service is what the order lines charge, each rounded on its own, as the bill, the panel
    // and the settlement sum it; the whole at the rate would differ from them by a centavo.
    values.service = account.service
                         ? OrderCharges::itemSumsFrom(read.rows.at(at + kReadStatements).front()).commission
                         : Money();
    values.cover = coverCharge(account, r).rounded(2);
    values.total = values.products + values.service + values.cover + values.complements;
    return values;
}

SqlText ConsumptionEntry::recountReads(const EntryAccount& account) const
{
    SqlText text = readText(account);
    return text.then(OrderCharges(m_db, account.ref.order).itemSumsText());
}

void ConsumptionEntry::writeCharges(const EntryAccount& account, const Rates& r)
{
    m_db.execAll(chargesText(account, r));
}

EntryValues ConsumptionEntry::addService(const EntryAccount& account)
{
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage());
    requireOpen(account);
    const EntryValues before = readAndRecompute(account);
    const Money service = before.products.times(rates(account.ref.order).percent / 100.0).rounded(2);
    OrderCharges(m_db, account.ref.order).setService(service, account.people);
    return readAndRecompute(account);
}

EntryValues ConsumptionEntry::removeService(const EntryAccount& account)
{
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage());
    requireOpen(account);
    OrderCharges(m_db, account.ref.order).clearService(account.people);
    return readAndRecompute(account);
}

EntryValues ConsumptionEntry::addCover(EntryAccount& account)
{
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage());
    requireOpen(account);
    if (account.people <= 0) account.people = 1;
    OrderCharges charges(m_db, account.ref.order);
    charges.setCover(charges.coverPerPerson().times(account.people).rounded(2), account.people);
    return readAndRecompute(account);
}

EntryValues ConsumptionEntry::removeCover(const EntryAccount& account)
{
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage());
    requireOpen(account);
    OrderCharges(m_db, account.ref.order).clearCover(account.people);
    return readAndRecompute(account);
}

ConsumptionEntry::Cancelled ConsumptionEntry::cancelLines(const EntryAccount& account,
                                                          const std::vector<ConsumptionLine>& lines,
                                                          bool waiterUser)
{
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage());
    requireOpen(account);
    const QString order = account.ref.orderText();
    // Pizza and combo numbers are only unique within an account (a combo's is the clock when it
    // began): every statement keyed by one names the account too.
    const QString ofAccount = QStringLiteral(" and cod_mesa = ") + QString::number(account.ref.number) +
                              QStringLiteral(" and tipo=? and controle = ") + order;
    const QVariantList type{account.ref.letter()};
    Cancelled out;
    for (const ConsumptionLine& line : lines) {
        if (line.cancelled) continue;
        if (line.novo == QLatin1String("N") && waiterUser) {
            ++out.refused;
            continue;
        }
        const QString item = QString::number(line.orderItem);
        // A line that is no longer open (billed meanwhile) keeps its order line and its stock.
        int changed = 0;
        if (line.pizzaGroup != 0) {
            // Every flavour of the pizza goes with it. Flavours the kitchen has not been sent yet
            // simply go, so it never gets a cancellation for a pizza it never saw.
            const QString pizza = QString::number(line.pizzaGroup);
            const QString items = QStringLiteral(" where codpizza = ") + pizza +
                                  QStringLiteral(" and numped = ") + order + QStringLiteral(" and mesa = ") +
                                  QString::number(account.ref.number) + QStringLiteral(" and TipoMesa=?");
            QStringList booked;
            for (const Row& r : m_db.select(QStringLiteral("select coditem from pedidoitens") + items, type))
                booked << r.text(QStringLiteral("coditem"));
            changed +=
                m_db.execCount(QStringLiteral("update r000002 set cancelado = 1 where codpizza = ") + pizza +
                                   ofAccount + QStringLiteral(" and Novo='N' and R000002.faturado<1"),
                               type);
            changed += m_db.execCount(QStringLiteral("delete from r000002 where codpizza = ") + pizza +
                                          ofAccount + QStringLiteral(" and Novo='S' and faturado<1"),
                                      type);
            if (changed > 0) {
                m_db.exec(QStringLiteral("delete from pedidoitens") + items, type);
                if (!booked.isEmpty())
                    m_db.exec(QStringLiteral("delete from cadcomposicaoitens where coditem in (") +
                              booked.join(QLatin1Char(',')) + QLatin1Char(')'));
            }
            continue;
        }
        const auto combo = m_db.first(QStringLiteral("select * from r000002  where codigo = ") +
                                      QString::number(line.lineKey) + QStringLiteral(" and combocontrol>0"));
        if (combo) {
            const QString control = combo->text(QStringLiteral("combocontrol"));
            changed +=
                m_db.execCount(QStringLiteral("update r000002 set cancelado = 1 where combocontrol = ") +
                                   control + ofAccount + QStringLiteral(" and Novo='N' and faturado<1"),
                               type);
            changed += m_db.execCount(QStringLiteral("delete from r000002 where combocontrol = ") + control +
                                          ofAccount + QStringLiteral(" and Novo='S' and faturado<1"),
                                      type);
            if (changed > 0)
                m_db.exec(QStringLiteral("delete from pedidoitens where combocontrol = ") + control +
                              QStringLiteral(" and numped = ") + order + QStringLiteral(" and mesa = ") +
                              QString::number(account.ref.number) + QStringLiteral(" and TipoMesa=?"),
                          type);
        } else {
            const QString key = QString::number(line.lineKey);
            changed += m_db.execCount(QStringLiteral("update r000002 set cancelado = 1 where codigo = ") +
                                      key + QStringLiteral(" and Novo='N' and faturado<1"));
            changed += m_db.execCount(QStringLiteral("delete from r000002 where codigo = ") + key +
                                      QStringLiteral(" and Novo='S' and faturado<1"));
            if (changed > 0) m_db.exec(QStringLiteral("delete from pedidoitens where coditem = ") + item);
        }
        if (changed > 0) m_db.exec(QStringLiteral("delete from cadcomposicaoitens where coditem = ") + item);
    }

    OrderCharges charges(m_db, account.ref.order);
    const OrderCharges::ItemSums remaining = charges.itemSums();
    const Money cover =
        remaining.net > Money() ? coverCharge(account, rates(account.ref.order)).rounded(2) : Money();
    charges.writeAfterCancel(remaining, cover, account.ref.kind);
    out.values = readAndRecompute(account);
    return out;
}

void ConsumptionEntry::close(const EntryAccount& account, const std::vector<qint64>& written)
{
    // A line an earlier failed save could not take back must not reach the kitchen.
    removeUnfinished();
    // Both steps in one trip; the server stops at a statement that fails, so the confirmation never
    // runs before the tickets are released.
    SqlText text = releaseText(account);
    m_db.execAll(text.then(confirmText(account, written)));
}

SqlText ConsumptionEntry::releaseText(const EntryAccount& account) const
{
    // Only this account's held tickets: a comanda with the same number as this table may still be
    // being entered at another station.
    return {QStringLiteral("update imprimir set impressao='N' where mesa=") +
                QString::number(account.ref.number) + QStringLiteral(" and Tipo=? and impressao='O'"),
            {account.ref.letter()}};
}

void ConsumptionEntry::releaseTickets(const EntryAccount& account)
{
    // A line an earlier failed save could not take back must not reach the kitchen.
    removeUnfinished();
    m_db.execAll(releaseText(account));
}

SqlText ConsumptionEntry::confirmText(const EntryAccount& account, const std::vector<qint64>& written) const
{
    // Another workstation's entry on the same account may still be open: its lines stay new, so it
    // can still take them back without a trace.
    SqlText text;
    if (!written.empty())
        text.then({QStringLiteral("update r000002 set Novo='N' where Novo='S' and codigo in (") +
                       keyList(written) + QLatin1Char(')'),
                   {}});

    // One statement books every order line of the order that has a recipe and no booking yet:
    // two workstations closing the same account at once cannot both find a line unbooked. The
    // quantity is rounded half away from zero as a decimal, not as the double it is stored in.
    return text.then(
        {QStringLiteral("insert into cadcomposicaoitens (coditem, codprodvenda, codproduso, qtde)"
                        " select PEDIDOITENS.coditem, PEDIDOITENS.codprod, cadcomposicao.codproduso,"
                        " round(cast(PEDIDOITENS.qt as decimal(20,6))"
                        " * cast(cadcomposicao.qtde as decimal(20,6)), 3)"
                        " from PEDIDOITENS join cadcomposicao"
                        " on cadcomposicao.codprodvenda = PEDIDOITENS.codprod"
                        " where PEDIDOITENS.numped=") +
             account.ref.orderText() +
             QStringLiteral(" and not exists (select 1 from cadcomposicaoitens booked"
                            " where booked.coditem = PEDIDOITENS.coditem)"
                            " order by PEDIDOITENS.coditem, cadcomposicao.codcompo"),
         {}});
}

void ConsumptionEntry::confirm(const EntryAccount& account, const std::vector<qint64>& written)
{
    m_db.execAll(confirmText(account, written));
}

} // namespace vb
