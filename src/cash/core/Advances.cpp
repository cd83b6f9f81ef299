/*
 * Records money taken on an order before settlement in adiantamento, and lists, sums and removes
 * it, keeping to the order the object was made for. add() rounds the amount and takes the order
 * lock. It then checks the new total against the limit using freshly read rows, and inserts the
 * advance with the order's customer and the logged user and cash register. receipt() lays out the
 * printed receipt, with the amount in words.
 */
#include "cash/core/Advances.h"

#include "foundation/core/Database.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "platform/words/AmountInWords.h"
#include "service/core/OrderLock.h"

#include <cmath>

namespace vb {

namespace {

QString digits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.isDigit()) out += c;
    return out;
}

Money money(const Row& row, const QString& column)
{
    // Values are rounded to the centavo as they are read, so the totals sum rounded values.
    return Money::fromDouble(row.number(column)).rounded(2);
}

} // namespace

std::vector<Advance> Advances::list()
{
    std::vector<Advance> out;
    for (const Row& r :
         m_db.select(QStringLiteral("select adiantamento.dtLanc, adiantamento.hrLanc, adiantamento.id, "
                                    "adiantamento.valor, cadmoeda.moeda from adiantamento, cadmoeda where "
                                    "adiantamento.moeda = cadmoeda.codmoeda and adiantamento.numped = ? "
                                    "order by adiantamento.id"),
                     {m_order}))
        out.push_back({r.integer(QStringLiteral("id")), r.date(QStringLiteral("dtLanc")),
                       r.time(QStringLiteral("hrLanc")), r.text(QStringLiteral("moeda")),
                       money(r, QStringLiteral("valor"))});
    return out;
}

Money Advances::total(const std::vector<Advance>& advances)
{
    Money sum;
    for (const Advance& a : advances)
        sum += a.value;
    return sum;
}

Advances::AddResult Advances::add(const NewAdvance& advance, Money limit, const LoggedUser& user)
{
    const Money amount = advance.amount.rounded(2);
    if (amount <= Money()) return AddResult::InvalidAmount;
    // The settlement that opened this holds the order; taking it again keeps out any other window
    // that could add to the same order between the check and the write.
    const OrderLock lock(m_db, m_order, 10);
    // A busy order is reported by throwing, not by a result value.
    if (!lock.held()) throw DbError(OrderLock::busyMessage(), QString());
    // Against what the database holds now, not what the list showed.
    if (limit - (amount + total(list())) < Money()) return AddResult::AboveLimit;
    const auto customer = m_db.first(QStringLiteral("select codcli from pedido where numped = ?"), {m_order});
    bool fits = false;
    // A codcli with no digits, or digits that do not fit an int, leaves fits false, and the
    // advance is stored with customer 0; a missing order row also gives 0.
    const int customerCode = customer ? digits(customer->text(QStringLiteral("codcli"))).toInt(&fits) : 0;
    const auto orZero = [](const QString& s) {
        return s.trimmed().isEmpty() ? QStringLiteral("0") : s.trimmed();
    };
    // Gross, net and value all hold the rounded amount, with no discount, and the cash register
    // code fills both codbanco and codcaixa.
    m_db.exec(
        QStringLiteral("insert into adiantamento set numped = ?, codcli = ?, parcela = 1, vltotal = ?, "
                       "vlliq = ?, valor = ?, vldesc = 0, DTLANC = current_date, HRLANC = current_time, "
                       "dtfaturamento = current_date, acertado = 'S', dtvencimento = ?, "
                       "txadministrativa = ?, moeda = ?, codusur = ?, usuario = ?, numerodocumento = ?, "
                       "autorizacao = ?, NumCheque = '0', NumBanco = '0', NossoNumero = '0', "
                       "codbanco = ?, codcaixa = ?"),
        {m_order, fits ? customerCode : 0, amount.toSql(), amount.toSql(), amount.toSql(), advance.firstDue,
         advance.method.fee.toSql(), advance.method.code, digits(user.userCode).toInt(), user.loginName,
         orZero(advance.document), orZero(advance.authorization), user.cashRegisterCode,
         user.cashRegisterCode});
    return AddResult::Added;
}

bool Advances::remove(qint64 id)
{
    // The delete is limited to this order, so an id from another order deletes nothing and gives
    // false.
    return m_db.execCount(QStringLiteral("delete from adiantamento where id = ? and numped = ?"),
                          {id, m_order}) == 1;
}

QStringList Advances::receipt(const Advance& advance, int width, const QString& accountLabel,
                              const QString& loginName)
{
    const QString rule(width, QLatin1Char('-'));
    // "RECIBO DE ADIANTAMENTO" is 22 characters, so a padding of width/2 − 11 centres it: width 40
    // gives 9 spaces, and a width below 22 gives none.
    QStringList lines{rule,
                      QString(std::max(0, int(std::rint(width / 2.0 - 11))), QLatin1Char(' ')) +
                          QStringLiteral("RECIBO DE ADIANTAMENTO"),
                      rule};
    // The company heading is added only when cadempresa has a row.
    if (const auto c = m_db.first(QStringLiteral("select * from cadempresa"))) {
        const auto t = [&c](const char* column) { return c->text(QString::fromLatin1(column)); };
        lines << t("fantasia") << t("endereco") + QStringLiteral(", ") + t("numero") << t("bairro")
              << t("cidade") + QStringLiteral(" - ") + t("uf") << t("telefone") << t("email");
    }
    // The value is rounded, then turned into whole centavos by dividing Money's units by
    // Scale/100; the amount in words is written from those centavos.
    const qint64 cents = advance.value.rounded(2).units() / (Money::Scale / 100);
    // The order number is zero-padded to four digits, so 57 prints as 0057, and the blank lines
    // are `width` spaces so the preview keeps its width.
    lines << rule
          << QStringLiteral("PEDIDO...: ") + QStringLiteral("%1").arg(m_order, 4, 10, QLatin1Char('0'))
          << QStringLiteral("MESA.....: ") + accountLabel
          << QStringLiteral("DATA.....: ") + fmt::date(advance.date)
          << QStringLiteral("HORA.....: ") + advance.time.toString(QStringLiteral("hh:mm:ss"))
          << QStringLiteral("USUÁRIO..: ") + loginName << rule
          << QStringLiteral("VALOR....: ") + fmt::money(advance.value) << QString(width, QLatin1Char(' '))
          << amountInWordsPlain(cents) << QString(width, QLatin1Char(' ')) << rule
          << QString(width, QLatin1Char(' '));
    return lines;
}

} // namespace vb
