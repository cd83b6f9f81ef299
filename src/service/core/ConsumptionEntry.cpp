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

// Another workstation's change of the same account takes a fraction of a second; one that holds
// the account longer is settling or cancelling it.
constexpr int LockWaitSeconds = 5;

QString busyMessage()
{
    return QStringLiteral("A conta está em uso em outra estação. Tente novamente.");
}

QString closedMessage()
{
    return QStringLiteral("A conta foi fechada ou cancelada em outra estação.");
}

QString keyList(const std::vector<qint64>& keys)
{
    QStringList out;
    for (qint64 key : keys)
        out << QString::number(key);
    return out.join(QLatin1Char(','));
}
} // namespace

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

SqlText ConsumptionEntry::stampText(const EntryAccount& account) const
{
    // The order's times and the account's last order. MySQL assigns left to right, so the stay is
    // measured from the arrival just set.
    return {QStringLiteral("update pedido set HrChegada=ifnull(HrChegada,CURRENT_TIMESTAMP), Estatistica='S',"
                           " HrSaidaCli=ifnull(HrSaidaCli,CURRENT_TIMESTAMP),"
                           " HrPermanencia=TIMEDIFF(CURRENT_TIMESTAMP,HrChegada) where numped=") +
                account.ref.orderText() +
                QStringLiteral("; update r000001 set hora=current_time ,MandaConta='N' where codigo=") +
                QString::number(account.ref.number) + QStringLiteral(" and tipo=? and faturado<1"),
            {account.ref.letter()}};
}

SqlText ConsumptionEntry::chargesText(const EntryAccount& account, const Rates& r) const
{
    // What recount computes from the account read back, summed by the server from the same rows and
    // rounded as the program rounds money, so it travels with the lines instead of after them. Only
    // while the account is still open on the order: one a workstation that does not wait for the
    // account closed meanwhile keeps what it was billed (the lines then go back out).
    const QString n = QString::number(account.ref.number);
    const QString p = account.ref.orderText();
    const QString type = account.ref.letter();
    const auto rounded = [](const QString& sum) {
        return QStringLiteral("round(cast(ifnull(") + sum + QStringLiteral(",0) as decimal(30,8)),4)");
    };
    const QString service = account.service
                                ? QStringLiteral("(select ") + rounded(QStringLiteral("sum(vlcomissao)")) +
                                      QStringLiteral(" from pedidoitens where numped=") + p + QLatin1Char(')')
                                : QStringLiteral("0");
    const QString stillOpen = QStringLiteral(" and exists (select 1 from r000001 where codigo = ") + n +
                              QStringLiteral(" and tipo=? and faturado<1 and NumPed=") + p + QLatin1Char(')');
    SqlText text{
        QStringLiteral("update pedido set vltotal=(select ") + rounded(QStringLiteral("sum(total)")) +
            QStringLiteral(" from r000002 where cod_mesa = ") + n + QStringLiteral(" and controle=") + p +
            QStringLiteral(" and (cancelado = 0 or cancelado is null) and tipo=? and faturado<1),"
                           " VlOutras=(select ") +
            rounded(QStringLiteral("sum(valor)")) +
            QStringLiteral(" from cadcomplementoitens where PkR000002 in (select r000002.codigo") +
            openLinesText(account) + QStringLiteral(")), vlcomissao=") + service +
            QStringLiteral(", TaxGarcon=") + service + QStringLiteral(", TaxCouvert=?, tipocomanda=?") +
            (account.shown ? QStringLiteral(", QtPessoas=") + QString::number(account.people) : QString()) +
            QStringLiteral(" where numped=") + p + stillOpen +
            QStringLiteral("; update pedido set vlliquido=vltotal+vlcomissao+TaxCouvert+VlOutras"
                           " where numped=") +
            p + stillOpen +
            QStringLiteral("; update pedido, pedidoitens set pedidoitens.codcli=pedido.codcli"
                           " where pedido.numped=") +
            p + QStringLiteral(" and pedidoitens.numped=pedido.numped") + stillOpen,
        {type, type, type, coverCharge(account, r).rounded(2).toSql(), kindLetter(account.ref.kind), type,
         type, type}};
    if (account.shown)
        text.then({QStringLiteral("update r000001 set qtpessoas=") + QString::number(account.people) +
                       QStringLiteral(" where NumPed=") + p + QStringLiteral(" and faturado<1"),
                   {}});
    return text;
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

void ConsumptionEntry::withdraw(const EntryAccount& account, const Rates& r, qint64 lineKey) noexcept
{
    // The line's order line and its ticket go with it (trigger DeletaItem), and its stock comes back.
    // An order line whose line another workstation took away meanwhile is taken as well.
    if (!m_db.execIgnoringError(QStringLiteral("delete from r000002 where codigo = ?; "
                                               "delete from pedidoitens where PkR000002 = ?"),
                                {lineKey, lineKey})) {
        m_unfinished.push_back(lineKey);
        return;
    }
    // The order's figures may already count the line; the next change corrects them if this fails.
    try {
        writeCharges(account, r);
    } catch (...) {
    }
}

void ConsumptionEntry::removeUnfinished()
{
    while (!m_unfinished.empty()) {
        m_db.exec(QStringLiteral(
                      "delete from r000002 where codigo = ?; delete from pedidoitens where PkR000002 = ?"),
                  {m_unfinished.back(), m_unfinished.back()});
        m_unfinished.pop_back();
    }
}

ConsumptionEntry::Written ConsumptionEntry::writeLines(const EntryAccount& account, const Rates& r,
                                                       ServerLock& lock, const std::vector<NewLine>& lines,
                                                       const SqlText& after)
{
    // Every line and its order line, the order's times and charges, the account read back, what
    // follows and the lock's release, in one trip: the order line takes its line's own key from
    // LAST_INSERT_ID(), which a trigger's inserts do not change.
    SqlText text;
    for (const NewLine& line : lines)
        text.then(line.line).then(line.item);
    text.then(stampText(account));
    text.then(chargesText(account, r));
    const size_t read = Database::statementCount(text);
    text.then(recountReads(account));
    const size_t followed = Database::statementCount(text);
    text.then(after);
    Database::Results answers;
    Written out;
    try {
        lock.releaseAfter(text, answers);
        for (size_t i = 0; i < lines.size(); ++i)
            out.keys.push_back(answers.insertIds.at(2 * i));
        out.values = recount(account, r, answers, read);
    } catch (const EntryRefused&) {
        // Closed at another workstation meanwhile: the lines go back out, under the account's lock
        // again when it can be had.
        ServerLock again(m_db, AccountLock::name(account.ref), LockWaitSeconds);
        for (qint64 key : out.keys)
            withdraw(account, r, key);
        throw;
    } catch (...) {
        // Once the account was read back the lines and the charges are written, and what followed
        // them failed on its own.
        if (answers.rows.size() >= followed) throw;
        // Up to where the server stopped, each line written is taken back, its order line with it.
        for (size_t i = 0; i < lines.size() && 2 * i < answers.insertIds.size(); ++i)
            out.keys.push_back(answers.insertIds[2 * i]);
        for (qint64 key : out.keys)
            withdraw(account, r, key);
        throw;
    }
    return out;
}

std::optional<ConsumptionEntry::Saved> ConsumptionEntry::saveLine(const EntryAccount& account,
                                                                  const SaleProduct& product, double quantity,
                                                                  const QString& obs,
                                                                  const QString& printState)
{
    if (product.code.isEmpty() || !(quantity > 0) || quantity > QuantityLimit) return std::nullopt;
    const QString number = QString::number(account.ref.number);
    const QString order = account.ref.orderText();
    const QString type = account.ref.letter();
    // The kitchen must not get a second ticket for what an earlier failed attempt wrote.
    removeUnfinished();
    // Settling or cancelling at another workstation waits for the line, or the line for them.
    Database::Results first;
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage(),
                     ratesText(account.ref.order, &account), first);
    const Rates r = ratesFrom(first.rows.front().front(), account.ref.order, true);
    if (!r.open) throw EntryRefused(closedMessage());
    // The column keeps centavos: the total is rounded here, by the rule its order line follows,
    // not by the server.
    const Money quantityKept = Money::fromDouble(quantity).rounded(3);
    const Money total = product.price.times(quantityKept.toDouble()).rounded(2);
    // Delivery lines carry no service, on the order line either.
    const double percent = account.service ? r.percent : 0;

    // The line's own key ties its order line to it, whatever other workstations write meanwhile.
    NewLine line;
    line.line = {
        QStringLiteral("INSERT INTO r000002  set cod_mesa=") + number +
            QStringLiteral(", cod_produto=?, qtde=?, unitario=?, total=?, tipo=?, garcon=?, controle=") +
            order + QStringLiteral(", impresso=?, numped=") + order + QStringLiteral(", Novo='S', Obs=?"),
        {product.codprod, quantityKept.toSql(), product.price.toSql(), total.toSql(), type,
         text::cleanText(account.waiterLabel), printState, text::cleanText(obs)}};
    line.item = {
        QStringLiteral("INSERT INTO PEDIDOITENS SET numped=") + order + QStringLiteral(", codprod=?, mesa=") +
            number + QStringLiteral(", qt=?, punit=?, codfunc=") + text::digitsOnly(account.waiterCode) +
            QStringLiteral(", perComissao=?, vlcomissao=?, vlliq=?, TipoMesa=?, PkR000002=LAST_INSERT_ID()"),
        {product.codprod, quantityKept.toSql(), product.price.rounded(2).toSql(), percent,
         total.times(percent / 100.0).rounded(2).toSql(), total.toSql(), type}};
    Written written = writeLines(account, r, lock, {line});
    return Saved{written.keys.front(), std::move(written.values)};
}

ConsumptionEntry::PizzaSaved ConsumptionEntry::savePizza(const EntryAccount& account,
                                                         const std::vector<PizzaFlavour>& flavours,
                                                         qint64 pizza, const QString& size,
                                                         const QString& printState, const SqlText& after)
{
    const QString number = QString::number(account.ref.number);
    const QString order = account.ref.orderText();
    const QString type = account.ref.letter();
    const QString group = QString::number(pizza);
    removeUnfinished();
    SqlText reads = ratesText(account.ref.order, &account);
    reads.then({QStringLiteral("select codigo from r000002 where codpizza = ") + group +
                    QStringLiteral(" and cod_mesa = ") + number +
                    QStringLiteral(" and tipo=? and controle = ") + order +
                    QStringLiteral(" order by codigo"),
                {type}});
    Database::Results first;
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage(), reads, first);
    const Rates r = ratesFrom(first.rows.front().front(), account.ref.order, true);
    if (!r.open) throw EntryRefused(closedMessage());
    const double percent = account.service ? r.percent : 0;

    PizzaSaved saved;
    for (const Row& line : first.rows.at(1))
        saved.lineKeys.push_back(line.integer(QStringLiteral("codigo")));
    if (!saved.lineKeys.empty()) {
        saved.values = readAndRecompute(account);
        if (!after.sql.isEmpty()) lock.releaseAfter(after);
        return saved;
    }

    std::vector<NewLine> lines;
    for (const PizzaFlavour& f : flavours) {
        const Money share = Money::fromDouble(f.share).rounded(2);
        NewLine line;
        line.line = {
            QStringLiteral("INSERT INTO r000002  set cod_mesa=") + number +
                QStringLiteral(", cod_produto=?, qtde=?, unitario=?, total=?, tamanho=?, tipo=?, codpizza=") +
                group + QStringLiteral(", garcon=?, impresso=?, numped=") + order +
                QStringLiteral(", controle=") + order + QStringLiteral(", Novo='S'"),
            {f.codprod, share.toSql(), f.unitPrice.toSql(), f.total.toSql(), size, type,
             text::cleanText(account.waiterLabel), printState}};
        line.item = {QStringLiteral("INSERT INTO PEDIDOITENS SET numped=") + order +
                         QStringLiteral(", codprod=?, mesa=") + number +
                         QStringLiteral(", qt=?, punit=?, vlliq=?, perComissao=?, vlcomissao=?, TipoMesa=?,"
                                        " PkR000002=LAST_INSERT_ID(), codpizza=") +
                         group + QStringLiteral(", codfunc=") + text::digitsOnly(account.waiterCode),
                     {f.codprod, share.toSql(), f.unitPrice.rounded(2).toSql(), f.total.toSql(), percent,
                      f.total.times(percent / 100.0).rounded(2).toSql(), type}};
        lines.push_back(std::move(line));
    }
    Written written = writeLines(account, r, lock, lines, after);
    saved.lineKeys = std::move(written.keys);
    saved.values = std::move(written.values);
    return saved;
}

ConsumptionEntry::ComboSaved ConsumptionEntry::saveCombo(const EntryAccount& account,
                                                         const std::vector<ComboLine>& lines, qint64 combo,
                                                         qint64 control, const QString& obs,
                                                         const QString& printState)
{
    const QString number = QString::number(account.ref.number);
    const QString order = account.ref.orderText();
    const QString type = account.ref.letter();
    const QString tag = QStringLiteral(", codcombo=") + QString::number(combo) +
                        QStringLiteral(", combocontrol=") + QString::number(control);
    removeUnfinished();
    Database::Results first;
    AccountLock lock(m_db, account.ref, LockWaitSeconds, busyMessage(),
                     ratesText(account.ref.order, &account), first);
    const Rates r = ratesFrom(first.rows.front().front(), account.ref.order, true);
    if (!r.open) throw EntryRefused(closedMessage());
    // Delivery lines carry no service, on the order line either.
    const double percent = account.service ? r.percent : 0;

    std::vector<NewLine> toWrite;
    for (const ComboLine& line : lines) {
        const Money quantity = line.quantity.rounded(3);
        const Money total = line.unitPrice.times(quantity.toDouble()).rounded(2);
        const QString pizza = line.pizza
                                  ? QStringLiteral(", codpizza=") +
                                        QString::number(line.pizzaNumber > 0 ? line.pizzaNumber : control)
                                  : QString();
        NewLine row;
        row.line = {
            QStringLiteral("INSERT INTO r000002  set cod_mesa=") + number +
                QStringLiteral(", cod_produto=?, qtde=?, unitario=?, total=?, tamanho=?, tipo=?, garcon=?,"
                               " controle=") +
                order + QStringLiteral(", impresso=?, numped=") + order +
                QStringLiteral(", Novo='S', Obs=?") + tag + pizza,
            {line.codprod, quantity.toSql(), line.unitPrice.toSql(), total.toSql(),
             line.pizza ? QVariant(line.size) : QVariant(QVariant::fromValue(nullptr)), type,
             text::cleanText(account.waiterLabel), printState, text::cleanText(obs)}};
        row.item = {QStringLiteral("INSERT INTO PEDIDOITENS SET numped=") + order +
                        QStringLiteral(", codprod=?, mesa=") + number +
                        QStringLiteral(", qt=?, punit=?, codfunc=") + text::digitsOnly(account.waiterCode) +
                        QStringLiteral(", perComissao=?, vlcomissao=?, vlliq=?, TipoMesa=?, "
                                       "PkR000002=LAST_INSERT_ID()") +
                        tag + pizza,
                    {line.codprod, quantity.toSql(), line.unitPrice.rounded(2).toSql(), percent,
                     total.times(percent / 100.0).rounded(2).toSql(), total.toSql(), type}};
        toWrite.push_back(std::move(row));
    }
    ComboSaved saved;
    Written written = writeLines(account, r, lock, toWrite);
    saved.lineKeys = std::move(written.keys);
    saved.values = std::move(written.values);
    return saved;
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
