/*
 * Records a pizza on an open account one flavour at a time, prices it, and writes it to the
 * account when complete. Each PizzaSale makes an owner string when built and holds a server lock
 * named after it while it lives. Every working row in r00002aux carries that owner, and ofThis
 * limits queries to the account's number, kind and owner. record inserts flavour rows, withdraw
 * marks them cancelled, and composition reads the live rows back and prices them through
 * pizza::price. save hands them to ConsumptionEntry::savePizza, which deletes the working rows in
 * its last trip.
 */
#include "service/core/PizzaSale.h"

#include "service/core/AccountLock.h"

#include <algorithm>
#include <cmath>
#include <QRandomGenerator>

namespace vb {

namespace {
Money money(const Row& r, const QString& column)
{
    return Money::fromDouble(r.number(column));
}

// adoptLeftovers checks an owner's lock under this same name, so the constructor's ServerLock and
// that check must build it alike.
QString lockName(const QString& owner)
{
    return QStringLiteral("/pizza/") + owner;
}

// How long adoptLeftovers waits for the account lock before giving up with its message.
constexpr int LockWaitSeconds = 5;
} // namespace

namespace pizza {

const QStringList& sizeLabels()
{
    static const QStringList labels = {QStringLiteral("PEQUENA"), QStringLiteral("MÉDIA"),
                                       QStringLiteral("GRANDE"), QStringLiteral("FAMÍLIA")};
    return labels;
}

// Any count other than 2, 3 or 4, including 0 and negatives, is written as a whole pizza. A third
// is stored as 0.33; flavoursOf reads it back.
double share(int flavours)
{
    switch (flavours) {
    case 2:
        return 0.5;
    case 3:
        return 0.33;
    case 4:
        return 0.25;
    default:
        return 1;
    }
}

int flavoursOf(double share)
{
    // The negated test also catches NaN. Zero, negative and near-whole shares all count as one
    // flavour.
    if (!(share > 0) || share >= 0.999) return 1;
    // Example: 0.33 gives 1/0.33 = 3.03, so 3; 0.25 gives 4; 0.2 would give 5, clamped to
    // MaxFlavours.
    return std::clamp(int(std::lround(1.0 / share)), 1, MaxFlavours);
}

PizzaPriceRule ruleFrom(const QString& parameter)
{
    // Only "MAIOR", ignoring case and surrounding blanks, selects Highest; any other value, empty
    // included, prices by shares.
    return parameter.trimmed().toUpper() == QLatin1String("MAIOR") ? PizzaPriceRule::Highest
                                                                   : PizzaPriceRule::Shares;
}

std::vector<PricedFlavour> price(const std::vector<Money>& sizePrices, int flavours, PizzaPriceRule rule)
{
    // A flavour count outside 1..MaxFlavours is priced as the nearest bound.
    const int n = std::clamp(flavours, 1, MaxFlavours);
    // With no prices the loop below does not run, so the zero dearest is never used.
    const Money dearest =
        sizePrices.empty() ? Money() : *std::max_element(sizePrices.begin(), sizePrices.end());
    std::vector<PricedFlavour> out;
    Money whole;
    Money shares;
    for (const Money& own : sizePrices) {
        const Money unit = rule == PizzaPriceRule::Highest ? dearest : own;
        out.push_back({unit, unit.share(n, 2)});
        whole += unit;
        shares += out.back().total;
    }
    // Halves and quarters are exact shares, each taken to the centavo as the lines always were. A
    // third is not, and a rule that charges one price for the whole pizza must charge exactly that:
    // then the pizza's price is rounded once and the last flavour takes what the shares left over.
    const bool roundedOnce = rule == PizzaPriceRule::Highest || n == 3;
    // Worked example, Shares with three flavours at 10.00 each: each share is 3.33 and the shares
    // sum to 9.99. The whole is 30.00, whose third is 10.00, so the last flavour becomes 3.34. The
    // correction applies only once all n flavours are recorded, so a partial pizza is not topped
    // up.
    if (roundedOnce && int(sizePrices.size()) == n) out.back().total += whole.share(n, 2) - shares;
    return out;
}

} // namespace pizza

PizzaSale::PizzaSale(Database& db, const AccountRef& account, const QString& searchField)
    : m_db(db)
    , m_account(account)
    , m_searchField(searchField)
{
    // The connection's id keeps owners apart among the workstations running now; the random part
    // keeps a later connection that gets the same id after a server restart from taking the rows
    // as its own without noticing.
    m_owner = QStringLiteral("%1-%2")
                  .arg(m_db.connectionId())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // Held while this composition lives; the server lets it go when the workstation drops out, which
    // is how the next composition on the account knows the rows are left over.
    m_alive = std::make_unique<ServerLock>(m_db, lockName(m_owner), 0);
    // Without a parameters row the rule stays at Shares.
    if (const auto p = m_db.first(QStringLiteral("select PrecoPizza from cadparametros limit 1")))
        m_rule = pizza::ruleFrom(p->text(QStringLiteral("PrecoPizza")));
}

PizzaSale::~PizzaSale() = default;

QString PizzaSale::ofThis() const
{
    // Binds two parameters, the kind letter and then the owner, so callers pass them after any
    // parameters earlier in the statement.
    return QStringLiteral(" r00002aux.cod_mesa = ") + QString::number(m_account.number) +
           QStringLiteral(" and r00002aux.tipo = ? and r00002aux.dono = ?");
}

PizzaProduct PizzaSale::fromRow(const Row& r) const
{
    PizzaProduct p;
    p.product = SaleProduct::fromRow(r, m_searchField);
    p.details = r.text(QStringLiteral("DescrComplementar"));
    // Index i matches the order of sizeLabels, so prices[i] is the price at that size.
    static const char* const columns[] = {"punitp", "punitm", "punitg", "punitgg"};
    // App orders are charged the app's prices where the product has them.
    const bool app = m_account.kind == AccountKind::App;
    for (size_t i = 0; i < p.prices.size(); ++i) {
        const QString column = QString::fromLatin1(columns[i]);
        const Money appPrice = money(r, column + QStringLiteral("APP"));
        // An app price of zero or less falls back to the product's normal price.
        p.prices[i] = app && appPrice > Money() ? appPrice : money(r, column);
    }
    return p;
}

std::vector<PizzaProduct> PizzaSale::pizzas()
{
    std::vector<PizzaProduct> out;
    for (const Row& r :
         m_db.select(QStringLiteral("select * from cadprod where pizza='S' order by descricao")))
        out.push_back(fromRow(r));
    return out;
}

std::optional<PizzaProduct> PizzaSale::pizza(const QString& code)
{
    // The column compared is the one searchColumn picks for the search field; a product not marked
    // pizza='S' yields nothing.
    const auto r = m_db.first(QStringLiteral("select * from cadprod where cadprod.") +
                                  searchColumn(m_searchField) + QStringLiteral(" = ? and pizza='S'"),
                              {code});
    if (!r) return std::nullopt;
    return fromRow(*r);
}

int PizzaSale::adoptLeftovers()
{
    // Taken so that two compositions starting on the same account at once do not both adopt the
    // same rows.
    AccountLock lock(m_db, m_account, LockWaitSeconds,
                     QStringLiteral("A conta está em uso em outra estação. Tente novamente."));
    int adopted = 0;
    for (const Row& r :
         m_db.select(QStringLiteral("select distinct dono from r00002aux where cod_mesa = ") +
                         QString::number(m_account.number) +
                         QStringLiteral(" and tipo = ? and cancelado = 0 and ifnull(dono,'') <> ?"),
                     {m_account.letter(), m_owner})) {
        const QString owner = r.text(QStringLiteral("dono"));
        const auto freeLock = m_db.first(
            QStringLiteral("select IS_FREE_LOCK(CONCAT('vb', MD5(CONCAT(DATABASE(), ?)))) AS livre"),
            {lockName(owner)});
        // Rows with no owner are always adopted. Rows of an owner whose lock is free are adopted,
        // since that composition is no longer running. A held lock, or no answer from the check,
        // leaves them alone.
        if (owner.isEmpty() || (freeLock && freeLock->integer(QStringLiteral("livre")) == 1))
            adopted += m_db.execCount(QStringLiteral("update r00002aux set dono = ? where cod_mesa = ") +
                                          QString::number(m_account.number) +
                                          QStringLiteral(" and tipo = ? and ifnull(dono,'') = ?"),
                                      {m_owner, m_account.letter(), owner});
    }
    return adopted;
}

PizzaSale::Composition PizzaSale::composition(int flavours)
{
    Composition c;
    std::vector<Money> prices;
    // Only rows whose account is still unbilled are read, in key order, so the front flavour is
    // the first one recorded.
    for (const Row& r : m_db.select(
             QStringLiteral("select r00002aux.*, cadprod.") + searchColumn(m_searchField) +
                 QStringLiteral(
                     " as codigo_produto, CONCAT(cadprod.descricao,' ', ifnull(r00002aux.tamanho,' '))"
                     " produto from r00002aux, cadprod, r000001"
                     " where r00002aux.cod_produto = cadprod.codprod"
                     " and r00002aux.cod_mesa = r000001.codigo and r000001.tipo = r00002aux.tipo"
                     " and r000001.faturado<1 and cancelado = 0 and") +
                 ofThis() + QStringLiteral(" order by r00002aux.codigo"),
             {m_account.letter(), m_owner})) {
        Flavour f;
        f.key = r.integer(QStringLiteral("codigo"));
        f.codprod = r.integer(QStringLiteral("cod_produto"));
        f.code = r.text(QStringLiteral("codigo_produto"));
        f.product = r.text(QStringLiteral("produto"));
        f.size = r.text(QStringLiteral("tamanho"));
        f.share = r.number(QStringLiteral("qtde"));
        f.sizePrice = money(r, QStringLiteral("unitario"));
        prices.push_back(f.sizePrice);
        c.flavours.push_back(f);
    }
    // Each recorded row gets one priced entry, so priced has as many entries as c.flavours.
    const auto priced = pizza::price(prices, flavours, m_rule);
    for (size_t i = 0; i < c.flavours.size(); ++i) {
        c.flavours[i].priced = priced[i];
        c.total += priced[i].total;
    }
    return c;
}

bool PizzaSale::record(const PizzaProduct& p, int size, int flavours)
{
    // Example: with flavours 2 and two live rows already, nothing is written and false is
    // returned.
    if (int(composition(flavours).flavours.size()) >= flavours) return false;
    // An out-of-range size index is taken as the nearest valid size.
    const int s = std::clamp(size, 0, int(p.prices.size()) - 1);
    const double share = pizza::share(flavours);
    // The stored total is the share of the flavour's own price, whatever the rule. composition
    // reprices it on every read; for example 45.00 at 0.33 is stored as 14.85.
    const Money total = p.prices[s].times(share).rounded(2);
    m_db.exec(
        QStringLiteral("INSERT INTO r00002aux (cod_mesa, cod_produto, qtde, unitario, total, tamanho, tipo,"
                       " dono) VALUES (") +
            QString::number(m_account.number) + QStringLiteral(", ?, ?, ?, ?, ?, ?, ?)"),
        {p.product.codprod, share, p.prices[s].toSql(), total.toSql(), pizza::sizeLabels().at(s),
         m_account.letter(), m_owner});
    // Marks the account's time of last activity, only while it is unbilled.
    m_db.exec(QStringLiteral(" update r000001  set hora=current_time where codigo=") +
                  QString::number(m_account.number) + QStringLiteral(" AND TIPO=? and r000001.faturado<1"),
              {m_account.letter()});
    return true;
}

void PizzaSale::withdraw(const std::vector<qint64>& keys)
{
    // A key outside this composition matches no row through ofThis and changes nothing.
    for (qint64 key : keys)
        m_db.exec(QStringLiteral("update r00002aux set cancelado = 1 where codigo = ? and") + ofThis(),
                  {key, m_account.letter(), m_owner});
}

void PizzaSale::forgetWithdrawn()
{
    m_db.exec(QStringLiteral("delete from r00002aux where cancelado = 1 and") + ofThis(),
              {m_account.letter(), m_owner});
}

PizzaSale::Saved PizzaSale::save(const EntryAccount& account, int flavours, const QString& printState)
{
    const Composition c = composition(flavours);
    Saved saved;
    // An empty composition writes nothing and returns a Saved whose pizzaGroup is 0.
    if (c.flavours.empty()) return saved;
    std::vector<ConsumptionEntry::PizzaFlavour> lines;
    for (const Flavour& f : c.flavours)
        lines.push_back({f.codprod, f.share, f.priced.unitPrice, f.priced.total});
    saved.pizzaGroup = c.flavours.front().key;
    saved.first = c.flavours.front();
    // The trailing statement deletes every working row of this owner, withdrawn ones included,
    // once the pizza lines are written. The print state defaults to "O" when none is given.
    ConsumptionEntry entry(m_db);
    // Withdrawn flavours go too, once the pizza is written: in the same trip as its last writes.
    const auto written = entry.savePizza(
        account, lines, saved.pizzaGroup, c.flavours.front().size,
        printState.isEmpty() ? QStringLiteral("O") : printState,
        {QStringLiteral("delete from r00002aux where") + ofThis(), {m_account.letter(), m_owner}});
    saved.lineKeys = written.lineKeys;
    saved.values = written.values;
    return saved;
}

} // namespace vb
