#include "cash/core/AccountSettlement.h"

#include "foundation/core/TextRules.h"
#include "service/core/OrderCharges.h"

#include <algorithm>

namespace vb {

namespace {
Money money(const Row& row, const QString& column)
{
    return Money::fromDouble(row.number(column));
}

qint64 digits(const QString& s)
{
    return text::digitsOnly(s).toLongLong();
}

// Document data of a part: "0" when the cashier left it empty.
QString documentText(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}
} // namespace

std::vector<PaymentMethod> AccountSettlement::methods()
{
    std::vector<PaymentMethod> out;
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

std::vector<MethodTotal> AccountSettlement::partsPerMethod()
{
    std::vector<MethodTotal> out;
    for (const Row& r : m_db.select(
             QStringLiteral("select  cadmoeda.codmoeda,cadmoeda.moeda, sum(cadformapag.valor) valor  from "
                            "cadformapag, cadmoeda where cadmoeda.codmoeda= cadformapag.codmoeda AND "
                            "cadformapag.numped=") +
             QString::number(m_order) +
             QStringLiteral(" GROUP BY cadmoeda.codmoeda order by cadmoeda.tipo desc, cadmoeda.moeda")))
        out.push_back({r.text(QStringLiteral("moeda")), money(r, QStringLiteral("valor"))});
    return out;
}

SettlementTotals AccountSettlement::totals(const std::vector<SettlementPart>& parts)
{
    SettlementTotals t;
    const auto advance =
        m_db.first(QStringLiteral("select ifnull(sum(valor),0) valor from adiantamento  where numped=") +
                   QString::number(m_order));
    t.advances = advance ? money(*advance, QStringLiteral("valor")) : Money();
    // Summed part by part as the screen shows them, so the balance is exact to the centavo.
    for (const SettlementPart& part : parts) {
        t.entered += part.value + part.discount;
        t.discount += part.discount;
    }
    t.balance = m_accountTotal - (t.entered + t.advances);
    t.accountNet = m_accountTotal - t.discount;
    t.partsNet = t.entered - t.discount;
    return t;
}

std::vector<Money> AccountSettlement::split(Money amount, int parts)
{
    if (parts < 1) parts = 1;
    const Money each = amount.share(parts, 2);
    std::vector<Money> out(size_t(parts), each);
    out.back() = amount - Money::fromUnits(each.units() * (parts - 1));
    return out;
}

QDate AccountSettlement::dueDate(const QDate& typed, int k)
{
    // Counted from the typed date each time, so a 31st stays the 31st after a short month.
    QDate d = typed.addMonths(k);
    if (d.dayOfWeek() == Qt::Sunday) d = d.addDays(1);
    return d;
}

AccountSettlement::AddResult AccountSettlement::add(const NewPayment& payment, Money balance)
{
    const int n = payment.method.isCash() ? 1 : std::clamp(payment.instalments, 1, 12);
    if (payment.amount <= Money()) return AddResult::InvalidAmount;
    if (payment.amount > balance && !payment.method.isCash()) return AddResult::ExceedsBalance;

    const std::vector<Money> shares = split(payment.amount, n);
    // A discount given once is spread over the instalments, so the parts add up to it once.
    const std::vector<Money> discounts = split(payment.discount, n);
    const QString order = QString::number(m_order);
    int first = 1;
    if (n == 1) {
        const auto existing = m_db.first(
            QStringLiteral("select count(*) Parc,sum(valor) Valor from cadformapag where numped=") + order +
                QStringLiteral(" and codmoeda=? and autorizacao=? and tipo=1 and codfilial=1"),
            {payment.method.code, documentText(payment.authorization)});
        first = int(existing ? existing->integer(QStringLiteral("Parc")) : 0) + 1;
    }
    for (int k = 1; k <= n; ++k) {
        const Money value = shares[size_t(k - 1)];
        const Money discount = discounts[size_t(k - 1)];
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
    for (const qint64 key : keys)
        m_db.exec(QStringLiteral("delete from cadformapag where codforma = ") + QString::number(key));
}

void AccountSettlement::discardParts()
{
    m_db.exec(QStringLiteral("delete from cadformapag where numped = ") + QString::number(m_order));
}

bool AccountSettlement::printsBillFirst()
{
    const auto params = m_db.first(QStringLiteral("select * from cadparametros"));
    return params && params->text(QStringLiteral("ImpContaRecebimento")).trimmed() == QLatin1String("S");
}

bool AccountSettlement::settle(const SettlementClosing& closing)
{
    const auto params = m_db.first(QStringLiteral("select * from cadparametros"));
    writeReceipts(closing, params);
    const bool released = release(closing, params);
    writeAdvanceReceipts(closing);
    OrderCharges(m_db, m_order).writePaid();
    return released;
}

void AccountSettlement::writeReceipts(const SettlementClosing& closing, const std::optional<Row>& params)
{
    // The waiters' percentage as a number: 12,5 % stays 12.5, it does not become 125.
    const double percent = params ? params->number(QStringLiteral("ComissaoGarcon")) : 0;
    int instalment = 0;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadformapag where numped=") +
                                    QString::number(m_order) + QStringLiteral(" order by codforma"))) {
        const Money value = money(r, QStringLiteral("valor"));
        insertReceipt(closing,
                      {++instalment, money(r, QStringLiteral("vlbruto")),
                       money(r, QStringLiteral("vldesconto")).toSql(), value,
                       r.date(QStringLiteral("dtvencimento")), money(r, QStringLiteral("txadministrativa")),
                       r.integer(QStringLiteral("codmoeda")), r.text(QStringLiteral("documento")),
                       r.text(QStringLiteral("autorizacao")), r.text(QStringLiteral("numcheque")),
                       r.text(QStringLiteral("numbanco")), r.text(QStringLiteral("NossoNumero")),
                       value.times(percent / 100.0).rounded(2), QString::number(percent, 'f', 2)});
    }
}

void AccountSettlement::insertReceipt(const SettlementClosing& closing, const Receipt& receipt)
{
    m_db.exec(
        QStringLiteral(
            "insert into contasreceber (numped,NumPedOrig,codcli,parcela,vltotal,vldesc,vlliq,dtfaturamento,"
            "acertado,dtvencimento,txadministrativa,moeda,moedaorig,lote,codusur,nomeusur,numerodocumento,"
            "autorizacao,NumCheque,NumBanco,NossoNumero,VLCOMISSAO,PERCCOMISS,CodVendedor,codbanco,codcaixa,"
            "tipo,codfilial) values "
            "(?,?,?,?,?,?,?,CURRENT_DATE,'S',?,?,?,?,'0',?,?,?,?,?,?,?,?,?,0,?,?,'F',1)"),
        {m_order,
         m_order,
         digits(closing.customer),
         receipt.instalment,
         receipt.gross.toSql(),
         receipt.discount,
         receipt.net.toSql(),
         receipt.due,
         receipt.fee.toSql(),
         receipt.method,
         QString::number(receipt.method),
         digits(closing.userCode),
         closing.loginName,
         receipt.document,
         receipt.authorization,
         receipt.cheque,
         receipt.bank,
         receipt.ourNumber,
         receipt.commission.toSql(),
         receipt.commissionPercent,
         digits(closing.cashRegister),
         digits(closing.cashRegister)});
}

bool AccountSettlement::release(const SettlementClosing& closing, const std::optional<Row>& params)
{
    const bool table = closing.account.kind == AccountKind::Table;
    if (!table && closing.controle <= 0) return false;
    const QString order = QString::number(m_order);
    // One release for the account, whichever way it is found: by its order, or by its control
    // number for lines that carry that. Lines are matched by control number only on this account,
    // since another account's order number may equal it.
    if (closing.controle > 0) {
        m_db.exec(QStringLiteral("update r000001 set faturado=1 where faturado<1 and (numped=") + order +
                      QStringLiteral(" or controle=?)"),
                  {closing.controle});
        m_db.exec(QStringLiteral("update r000002 set faturado=1 where faturado<1 and (numped=") + order +
                      QStringLiteral(" or (controle=? and cod_mesa=? and tipo=?))"),
                  {closing.controle, closing.account.number, closing.account.letter()});
    } else {
        m_db.exec(QStringLiteral("update r000001 set faturado=1 where faturado<1 and numped=") + order);
        m_db.exec(QStringLiteral("update r000002 set faturado=1 where faturado<1 and numped=") + order);
    }
    m_db.exec(QStringLiteral("update pedido set faturado='S', dtfatura=CURRENT_DATE where numped=") + order);
    if (table) writeServiceLine(params);
    return true;
}

void AccountSettlement::writeServiceLine(const std::optional<Row>& params)
{
    const QString order = QString::number(m_order);
    const auto o = m_db.first(QStringLiteral("select * from pedido where numped=") + order);
    if (!o) return;
    const Money services = money(*o, QStringLiteral("TaxEntrega")) + money(*o, QStringLiteral("TaxGarcon")) +
                           money(*o, QStringLiteral("TaxCouvert"));
    if (services <= Money()) return;
    const auto lines = m_db.first(
        QStringLiteral("select ifnull(sum(vlliq),0) valor from pedidoitens where numped=") + order);
    const Money products = lines ? money(*lines, QStringLiteral("valor")) : Money();
    if (money(*o, QStringLiteral("vlliquido")).rounded(2) != (services + products).rounded(2)) return;
    const qint64 serviceProduct = params ? params->integer(QStringLiteral("CodProdTxServico")) : 0;
    if (serviceProduct <= 0) return;
    m_db.exec(
        QStringLiteral("insert into pedidoitens (codprod, qt, punit, vlliq, numped) values (?, ?, 1, ?, ") +
            order + QLatin1Char(')'),
        {serviceProduct, services.toSql(), services.toSql()});
}

void AccountSettlement::writeAdvanceReceipts(const SettlementClosing& closing)
{
    for (const Row& a : m_db.select(QStringLiteral("select * from adiantamento where numped=") +
                                    QString::number(m_order) + QStringLiteral(" order by id"))) {
        const Money value = money(a, QStringLiteral("valor"));
        insertReceipt(closing,
                      {a.text(QStringLiteral("parcela")), value, QVariant(), value,
                       a.date(QStringLiteral("dtvencimento")), money(a, QStringLiteral("txadministrativa")),
                       a.integer(QStringLiteral("moeda")), a.text(QStringLiteral("numerodocumento")),
                       a.text(QStringLiteral("autorizacao")), a.text(QStringLiteral("NumCheque")),
                       a.text(QStringLiteral("NumBanco")), a.text(QStringLiteral("NossoNumero")), Money(),
                       QStringLiteral("0")});
    }
}

} // namespace vb
