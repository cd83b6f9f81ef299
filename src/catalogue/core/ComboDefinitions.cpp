/*
 * Reads and writes combos, their fixed items, their steps and each step's offers in cadCombo,
 * cadcomboitens, cadpassos and cadpassositens, joined to cadprod for product data. File-local
 * helpers turn rows into the structs and the structs into column values. Each insert and update
 * first runs checkItem() or checkStep(), and refuseIf() turns a non-empty reason into ComboRefused
 * before any SQL runs. A combo's price changes only when storePrice() writes the current total().
 */
#include "catalogue/core/ComboDefinitions.h"

#include "foundation/core/RegisterTable.h"

#include <algorithm>

namespace vb {

namespace comboSize {
// shown() and word() must keep the same order: position 1 shows "MÉDIA" and is stored as "MEDIA".
QStringList shown()
{
    return {QStringLiteral("PEQUENA"), QString::fromUtf8("MÉDIA"), QStringLiteral("GRANDE"),
            QString::fromUtf8("FAMÍLIA")};
}

QString word(int position)
{
    static const char* const words[] = {"PEQUENA", "MEDIA", "GRANDE", "FAMILIA"};
    // A position outside 0 to 3 gives an empty word, which insertItem() and offer() take as "no
    // size chosen" for a pizza.
    return position >= 0 && position < 4 ? QString::fromLatin1(words[position]) : QString();
}
} // namespace comboSize

Money ComboProduct::proposed(int size) const
{
    // A non-pizza, or a size outside 0 to 3, gets punit. A pizza at size 1 gets punitm.
    if (!pizza || size < 0 || size > 3) return price;
    return sizePrices[size];
}

namespace {
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(QString::fromLatin1(column)));
}

bool isPizza(const Row& r)
{
    // Spaces and case are ignored: " s " counts as a pizza, while an empty or null column does
    // not.
    return r.text(QStringLiteral("pizza")).trimmed().toUpper() == QLatin1String("S");
}

Combo comboOf(const Row& r)
{
    return {r.integer(QStringLiteral("CodCombo")), r.text(QStringLiteral("Descricao")),
            r.text(QStringLiteral("Ativo")).trimmed().toUpper() != QLatin1String("N"), money(r, "Preco")};
}

ComboStep stepOf(const Row& r)
{
    ComboStep s;
    s.id = r.integer(QStringLiteral("id"));
    s.description = r.text(QStringLiteral("Descricao"));
    s.minimum = r.number(QStringLiteral("qtmin"));
    s.maximum = r.number(QStringLiteral("qtmax"));
    s.order = int(r.integer(QStringLiteral("ordem")));
    s.price = money(r, "Preco");
    return s;
}

RegisterTable::Values comboColumns(const QString& description, bool active)
{
    // Preco is left out, so updateCombo() never touches the stored price; insertCombo() adds a 0
    // itself.
    return {{QStringLiteral("Descricao"), description.trimmed().toUpper()},
            {QStringLiteral("Ativo"), active ? QStringLiteral("S") : QStringLiteral("N")}};
}

QVariantList stepValues(const ComboStep& v)
{
    // The order matches the placeholders of both insertStep() and updateStep(). The price is
    // stored to the centavo.
    return {v.description.trimmed().toUpper(), v.minimum, v.maximum, v.order, v.price.rounded(2).toDouble()};
}

void refuseIf(const QString& reason)
{
    if (!reason.isEmpty()) throw ComboRefused(reason);
}
} // namespace

QString ComboDefinitions::checkItem(double quantity, Money price)
{
    // The negated comparison also refuses NaN, which "quantity <= 0" would let through.
    if (!(quantity > 0)) return QStringLiteral("A quantidade deve ser maior que zero.");
    // The price is compared after rounding, so 0.004 rounds to 0.00 and is refused.
    if (price.rounded(2) <= Money()) return QString::fromUtf8("O preço deve ser maior que zero.");
    return {};
}

QString ComboDefinitions::checkStep(const ComboStep& v)
{
    if (v.description.trimmed().isEmpty()) return QString::fromUtf8("Digite a descrição do passo.");
    if (!(v.minimum > 0) || !(v.maximum > 0)) return QStringLiteral("A quantidade deve ser maior que zero.");
    if (v.minimum > v.maximum)
        return QString::fromUtf8("A quantidade mínima não pode ser maior que a máxima.");
    // Order 0 is allowed; only negative orders are refused.
    if (v.order < 0) return QStringLiteral("A ordem não pode ser negativa.");
    if (v.price.rounded(2) <= Money()) return QString::fromUtf8("O preço deve ser maior que zero.");
    return {};
}

std::vector<Combo> ComboDefinitions::combos(bool onlyActive)
{
    std::vector<Combo> out;
    const QString sql = onlyActive
                            ? QStringLiteral("select * from cadCombo where Ativo='S' order by descricao")
                            : QStringLiteral("select * from cadCombo order by descricao");
    for (const Row& r : m_db.select(sql))
        out.push_back(comboOf(r));
    return out;
}

std::optional<Combo> ComboDefinitions::combo(qint64 code)
{
    const auto r = m_db.first(QStringLiteral("select * from cadCombo where CodCombo=?"), {code});
    if (!r) return std::nullopt;
    return comboOf(*r);
}

qint64 ComboDefinitions::insertCombo(const QString& description, bool active)
{
    RegisterTable::Values values = comboColumns(description, active);
    values.emplace_back(QStringLiteral("Preco"), 0.0);
    return RegisterTable(m_db, QStringLiteral("cadCombo"), QStringLiteral("CodCombo")).insert(values);
}

void ComboDefinitions::updateCombo(qint64 code, const QString& description, bool active)
{
    RegisterTable(m_db, QStringLiteral("cadCombo"), QStringLiteral("CodCombo"))
        .update(code, comboColumns(description, active));
}

std::optional<ComboDefinition> ComboDefinitions::read(qint64 code)
{
    // A missing combo gives nullopt. steps() already comes ordered by ordem and id, and the stable
    // sort keeps that tie order. Then each step's offers are read with one query per step.
    auto header = combo(code);
    if (!header) return std::nullopt;
    ComboDefinition d{*header, items(code), steps(code)};
    std::stable_sort(d.steps.begin(), d.steps.end(),
                     [](const ComboStep& a, const ComboStep& b) { return a.order < b.order; });
    for (ComboStep& s : d.steps)
        s.offers = offers(s.id);
    return d;
}

std::vector<ComboProduct> ComboDefinitions::products(qint64 section)
{
    QString sql = QStringLiteral("select * from cadprod where ifnull(descricao,'')<>'' and excluido='N'");
    QVariantList binds;
    // A section of 0 or below means no filter, which is how the leading "NENHUMA" entry of
    // sections() selects every product.
    if (section > 0) {
        sql += QStringLiteral(" and codsecao=?");
        binds << section;
    }
    sql += QStringLiteral(" order by descricao");
    std::vector<ComboProduct> out;
    for (const Row& r : m_db.select(sql, binds)) {
        ComboProduct p;
        p.codprod = r.integer(QStringLiteral("codprod"));
        p.description = r.text(QStringLiteral("descricao"));
        p.pizza = isPizza(r);
        p.section = r.integer(QStringLiteral("codsecao"));
        p.price = money(r, "punit");
        p.sizePrices[0] = money(r, "punitp");
        p.sizePrices[1] = money(r, "punitm");
        p.sizePrices[2] = money(r, "punitg");
        p.sizePrices[3] = money(r, "punitgg");
        out.push_back(p);
    }
    return out;
}

std::vector<ComboSection> ComboDefinitions::sections()
{
    std::vector<ComboSection> out{{0, QStringLiteral(" << NENHUMA >>")}};
    for (const Row& r :
         m_db.select(QStringLiteral("select * from cadsecao where ifnull(secao,'')<>'' order by secao")))
        out.push_back({r.integer(QStringLiteral("codsecao")), r.text(QStringLiteral("secao"))});
    return out;
}

std::vector<ComboItem> ComboDefinitions::items(qint64 combo)
{
    std::vector<ComboItem> out;
    // When tamanho is null, the description ends in two blanks, from the concat's separator and
    // the ifnull default.
    for (const Row& r : m_db.select(
             QStringLiteral(
                 "select cadcomboitens.id, cadcomboitens.codprod, cadcomboitens.qt, cadcomboitens.preco, "
                 "concat(cadprod.descricao,' ',ifnull(cadcomboitens.tamanho,' ')) descricao, "
                 "cadprod.pizza, cadcomboitens.tamanho from cadcomboitens, cadprod "
                 "where cadcomboitens.codprod = cadprod.codprod and cadcomboitens.codcombo = ? "
                 "group by cadcomboitens.id order by cadprod.descricao"),
             {combo})) {
        ComboItem i;
        i.id = r.integer(QStringLiteral("id"));
        i.codprod = r.integer(QStringLiteral("codprod"));
        i.description = r.text(QStringLiteral("descricao"));
        i.quantity = r.number(QStringLiteral("qt"));
        i.price = money(r, "preco");
        i.size = r.text(QStringLiteral("tamanho")).trimmed();
        i.pizza = isPizza(r);
        out.push_back(i);
    }
    return out;
}

qint64 ComboDefinitions::insertItem(qint64 combo, const ComboProduct& product, double quantity, Money price,
                                    int size)
{
    // Refused values throw here, before the size check or any SQL.
    refuseIf(checkItem(quantity, price));
    // A size belongs to pizzas only; anything else keeps the column empty.
    const QString word = product.pizza ? comboSize::word(size) : QString();
    if (product.pizza && word.isEmpty()) throw ComboRefused(QStringLiteral("Escolha o tamanho da pizza."));
    QString sql = QStringLiteral("insert into cadcomboitens set codprod=?,qt=?,preco=?,codcombo=?");
    QVariantList binds{product.codprod, quantity, price.rounded(2).toDouble(), combo};
    // Non-pizza items leave tamanho unset rather than storing an empty word.
    if (product.pizza) {
        sql += QStringLiteral(",tamanho=?");
        binds << word;
    }
    return m_db.insert(sql, binds);
}

bool ComboDefinitions::removeItem(qint64 combo, qint64 item)
{
    // Matching on codcombo as well means an item id from another combo deletes nothing and gives
    // false.
    return m_db.execCount(QStringLiteral("delete from cadcomboitens where id=? and codcombo=?"),
                          {item, combo}) > 0;
}

std::vector<ComboStep> ComboDefinitions::steps(qint64 combo)
{
    std::vector<ComboStep> out;
    for (const Row& r :
         m_db.select(QStringLiteral("select * from cadpassos where CodCombo=? order by ordem, id"), {combo}))
        out.push_back(stepOf(r));
    return out;
}

std::optional<ComboStep> ComboDefinitions::step(qint64 id)
{
    const auto r = m_db.first(QStringLiteral("select * from cadpassos where id=?"), {id});
    if (!r) return std::nullopt;
    return stepOf(*r);
}

qint64 ComboDefinitions::insertStep(qint64 combo, const ComboStep& values)
{
    refuseIf(checkStep(values));
    QVariantList binds = stepValues(values);
    binds << combo;
    return m_db.insert(
        QStringLiteral("insert into cadpassos set Descricao=?,qtmin=?,qtmax=?,ordem=?,Preco=?,CodCombo=?"),
        binds);
}

void ComboDefinitions::updateStep(qint64 combo, qint64 id, const ComboStep& values)
{
    refuseIf(checkStep(values));
    QVariantList binds = stepValues(values);
    // The bind order is the five step values, then the id, then the combo, as the placeholders
    // expect.
    binds << id << combo;
    // The step may be rewritten with the values it already holds: the row is looked for, not counted.
    m_db.exec(QStringLiteral("update cadpassos set Descricao=?,qtmin=?,qtmax=?,ordem=?,Preco=? "
                             "where id=? and CodCombo=?"),
              binds);
    // A step that is gone, or that belongs to another combo, throws DbError after the update
    // matched nothing.
    if (!m_db.first(QStringLiteral("select id from cadpassos where id=? and CodCombo=?"), {id, combo}))
        throw DbError(RegisterTable::recordGone(), QStringLiteral("0"));
}

std::vector<StepOffer> ComboDefinitions::offers(qint64 step)
{
    std::vector<StepOffer> out;
    for (const Row& r : m_db.select(
             QStringLiteral(
                 "select cadpassositens.id, cadprod.codprod, concat(cadprod.descricao,' ',"
                 "ifnull(cadpassositens.tamanho,' ')) descricao, cadprod.pizza, cadpassositens.tamanho "
                 "from cadpassositens, cadprod where cadpassositens.codprod = cadprod.codprod and "
                 "cadpassositens.idPassos=? order by 3"),
             {step})) {
        StepOffer o;
        o.id = r.integer(QStringLiteral("id"));
        o.codprod = r.integer(QStringLiteral("codprod"));
        o.description = r.text(QStringLiteral("descricao"));
        o.size = r.text(QStringLiteral("tamanho")).trimmed();
        o.pizza = isPizza(r);
        out.push_back(o);
    }
    return out;
}

std::optional<qint64> ComboDefinitions::offer(qint64 step, const ComboProduct& product, int size)
{
    const QString word = product.pizza ? comboSize::word(size) : QString();
    if (product.pizza && word.isEmpty()) throw ComboRefused(QStringLiteral("Escolha o tamanho da pizza."));
    // One statement looks and writes, so an offer another workstation made meanwhile is seen.
    const int written = m_db.execCount(
        QStringLiteral("insert into cadpassositens (idPassos, codprod, tamanho) select ?, ?, ? from dual "
                       "where not exists (select 1 from cadpassositens where idPassos=? and codprod=?)"),
        {step, product.codprod, word.isEmpty() ? QVariant() : QVariant(word), step, product.codprod});
    if (written == 0) return std::nullopt;
    // The new id is read back by step and product, the pair the insert just made unique.
    return offerOf(step, product.codprod);
}

std::optional<qint64> ComboDefinitions::offerOf(qint64 step, qint64 codprod)
{
    const auto r = m_db.first(QStringLiteral("select * from cadpassositens where idPassos=? and codprod=?"),
                              {step, codprod});
    if (!r) return std::nullopt;
    return r->integer(QStringLiteral("id"));
}

bool ComboDefinitions::removeOffer(qint64 step, qint64 offer)
{
    return m_db.execCount(QStringLiteral("delete from cadpassositens where id=? and idPassos=?"),
                          {offer, step}) > 0;
}

// Worked example: an item with qt 2 and preco 10.50 adds 21.00, and a step priced 5.00 adds 5.00,
// for a total of 26.00.
Money ComboDefinitions::total(qint64 combo)
{
    // Each line's product is rounded to 1/10000 on its way in, as the price a sale charges is.
    Money sum;
    for (const Row& r : m_db.select(QStringLiteral("select cadcomboitens.qt, cadcomboitens.preco from "
                                                   "cadcomboitens, cadprod where cadcomboitens.codprod = "
                                                   "cadprod.codprod and cadcomboitens.codcombo = ?"),
                                    {combo}))
        sum += money(r, "preco").times(r.number(QStringLiteral("qt")));
    for (const Row& r :
         m_db.select(QStringLiteral("select Preco from cadpassos where cadpassos.codcombo = ?"), {combo}))
        sum += money(r, "Preco");
    return sum;
}

Money ComboDefinitions::storePrice(qint64 combo)
{
    // The total is rounded to two places before it is written, and that rounded value is what is
    // returned.
    const Money price = total(combo).rounded(2);
    m_db.exec(QStringLiteral("update cadCombo set Preco=? where CodCombo=?"), {price.toDouble(), combo});
    return price;
}

} // namespace vb
