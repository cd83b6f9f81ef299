/*
 * Builds consumption lines from query rows and attaches their complements. fromRow copies each
 * named column of one row into a ConsumptionLine. readComplements joins the lines' keys into one
 * comma-separated list, and complementsOf turns that list into a single select over
 * cadcomplementoitens. assignComplements then appends each returned row to the line whose lineKey
 * equals its PkR000002. The lines must be read first, because the complement query is built from
 * their keys.
 */
#include "service/core/ConsumptionLine.h"

#include <map>
#include <QStringList>

namespace vb {

ConsumptionLine ConsumptionLine::fromRow(const Row& r)
{
    ConsumptionLine line;
    line.lineKey = r.integer(QStringLiteral("codigo"));
    line.code = r.text(QStringLiteral("cod_produto"));
    line.product = r.text(QStringLiteral("produto"));
    line.quantity = r.number(QStringLiteral("qtde"));
    // Money columns arrive as doubles and are converted through Money::fromDouble, the same way
    // the complement values are.
    line.unitPrice = Money::fromDouble(r.number(QStringLiteral("unitario")));
    line.total = Money::fromDouble(r.number(QStringLiteral("total")));
    line.account = r.integer(QStringLiteral("cod_mesa"));
    line.pizzaGroup = r.integer(QStringLiteral("codpizza"));
    line.size = r.text(QStringLiteral("tamanho"));
    line.orderItem = r.integer(QStringLiteral("coditem"));
    // Any nonzero value counts as cancelled, so 1 and 2 both give true.
    line.cancelled = r.integer(QStringLiteral("cancelado")) != 0;
    line.novo = r.text(QStringLiteral("Novo"));
    line.obs = r.text(QStringLiteral("obs"));
    line.note = r.text(QStringLiteral("complemento"));
    line.waiter = r.text(QStringLiteral("garcom_item"));
    line.accountWaiterCode = r.text(QStringLiteral("cod_funcionario"));
    return line;
}

// The key list goes into the in (...) clause as given. Rows come back one per codComplItem, in
// codComplItem order, and assignComplements appends them in that order.
QString complementsOf(const QString& lineKeys)
{
    return QStringLiteral("select cadcomplementoitens.PkR000002, cadcomplemento.complemento, "
                          "cadcomplementoitens.valor from cadcomplementoitens"
                          " left join cadcomplemento on cadcomplemento.CodCompl = "
                          "cadcomplementoitens.codcompl"
                          " where cadcomplementoitens.PkR000002 in (") +
           lineKeys +
           QStringLiteral(") group by cadcomplementoitens.codComplItem"
                          " order by cadcomplementoitens.codComplItem");
}

void assignComplements(std::vector<ConsumptionLine>& lines, const Rows& extras)
{
    // Maps each lineKey to its index. If two lines share a key, the later index overwrites the
    // earlier one, so only that line receives the complements.
    std::map<qint64, size_t> byKey;
    for (size_t i = 0; i < lines.size(); ++i)
        byKey[lines[i].lineKey] = i;
    for (const Row& e : extras) {
        const auto line = byKey.find(e.integer(QStringLiteral("PkR000002")));
        // A complement row whose PkR000002 names none of the lines is skipped.
        if (line == byKey.end()) continue;
        lines[line->second].complements.push_back(
            {e.text(QStringLiteral("complemento")), Money::fromDouble(e.number(QStringLiteral("valor")))});
    }
}

void readComplements(Database& db, std::vector<ConsumptionLine>& lines)
{
    // With no lines there is no query, which also avoids sending an empty in () clause.
    if (lines.empty()) return;
    QStringList keys;
    for (const ConsumptionLine& line : lines)
        keys << QString::number(line.lineKey);
    assignComplements(lines, db.select(complementsOf(keys.join(QLatin1Char(',')))));
}

} // namespace vb
