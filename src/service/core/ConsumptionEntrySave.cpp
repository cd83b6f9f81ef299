// What a consumption entry writes: a line, a pizza's flavours or a combo's items, each in one trip
// with the order's times and charges and the lock's release, and the taking back of what a save
// that failed half-way left.
#include "service/core/ConsumptionEntry.h"

#include "foundation/core/TextRules.h"
#include "service/core/AccountLock.h"

namespace vb {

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

} // namespace vb
